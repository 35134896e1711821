// The ledger benchmark's floors read the rows the windows show: on a small site
// generated as the benchmark generates its large one, every floor row equals the
// window's row, record for record.

#include "large_site.h"
#include "ledger_floors.h"
#include "ledger_window_steps.h"

#include "common/ledger_row_model.h"
#include "common/writeoff_receipt_model.h"
#include "owner/owner_window.h"
#include "shell/writeoff_dialog.h"
#include "support/test_env.h"

#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

constexpr quint32 kSeed = 7;

// A code and its name as a grid shows them: "无" without a code.
LedgerCode CodeOf(const QVariant &code, const QVariant &name)
{
    if (code.toString().isEmpty())
        return CodeListEntry::none();
    return {code.toString(), name.isNull() ? kNoChoiceEntry : name.toString()};
}

// One floor row as the record a ledger grid keeps.
LedgerRow RecordOf(const QSqlQuery &q, const QString &owner, const QString &ownerName)
{
    LedgerRow r;
    r.key = q.value(1).toLongLong();
    r.partyKey = owner;
    r.partyName = ownerName;
    r.itemCode = q.value(2).toString();
    r.itemName = q.value(3).toString();
    r.amount = Money::fromVariant(q.value(4));
    r.date = Dialect::readDate(q.value(5));
    r.summary = q.value(6).toString();
    r.invoiceType = CodeOf(q.value(7), q.value(8));
    r.invoiceNo = q.value(9).toString();
    r.method = CodeOf(q.value(10), q.value(11));
    r.voucherNo = q.value(12).toString();
    r.person = CodeOf(q.value(13), q.value(14));
    r.remark = q.value(15).toString();
    return r;
}

QString Describe(const LedgerRow &r)
{
    return QStringList{QString::number(r.key), r.partyKey, r.partyName, r.itemCode, r.itemName,
                       QString::number(r.amount.units()), r.date.toString(Qt::ISODate), r.summary,
                       r.invoiceType.text(), r.invoiceNo, r.method.text(), r.voucherNo, r.person.text(), r.remark}
        .join(u'|');
}

QString RoomKey(qint64 room, qint64 owner)
{
    return QStringLiteral("@%1Z%2").arg(room).arg(owner);
}

const std::function<void()> kNoMeasure = [] {};

} // namespace

class TestBenchSite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_site;
    SiteShape m_shape = SiteShape::tiny();
    SiteParties m_parties;
    std::unique_ptr<RecordingPrompts> m_prompts;

private slots:
    void initTestCase()
    {
        m_site = CachedSite(m_shape, kSeed, QStringLiteral(CORVANE_DB_DIR "/schema_sqlite.sql"), m_dir.path());
        m_parties = PartiesOf(m_shape);
    }
    void init() { m_prompts = std::make_unique<RecordingPrompts>(); }
    void cleanup()
    {
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->texts().join(u'\n')));
        m_prompts.reset();
    }

    void ownerMonthRowsEqualTheWindows_data()
    {
        QTest::addColumn<int>("who");   // 0 busy, 1 normal, 2 write-off owner
        QTest::addColumn<int>("month"); // 0 the busy month, 1 the month before
        QTest::newRow("busy owner, busy month") << 0 << 0;
        QTest::newRow("normal owner, its month") << 1 << 0;
        QTest::newRow("normal owner, the month before") << 1 << 1;
        QTest::newRow("write-off owner") << 2 << 0;
    }
    void ownerMonthRowsEqualTheWindows()
    {
        QFETCH(int, who);
        QFETCH(int, month);
        const SiteParties &p = m_parties;
        const qint64 owner = who == 0 ? p.busyOwner : who == 1 ? p.normalOwner : p.writeOffOwner;
        const qint64 room = who == 0 ? p.busyRoom : who == 1 ? p.normalRoom : p.writeOffRoom;
        const PeriodMonth period = month == 0 ? p.busyMonth : p.otherMonth;

        WindowSteps w(m_site);
        w.chooseOffice(p.office);
        w.click(QStringLiteral("$%1").arg(p.building));
        w.chooseMonth(period);
        w.click(RoomKey(room, owner));

        std::vector<LedgerRow> floor[3];
        QString name;
        name = ReadOwnerMonthFloor(owner, period, [&](const QSqlQuery &q) {
            floor[q.value(0).toInt() - 1].push_back(RecordOf(q, QString::number(owner), QString()));
        });
        int total = 0;
        for (int t = 0; t < 3; ++t) {
            const auto *grid = w.window().findChild<QTableView *>(QStringLiteral("MSFlexGrid%1").arg(t + 1));
            QVERIFY(grid);
            const auto *model = qobject_cast<const LedgerRowModel *>(grid->model());
            QVERIFY(model);
            QCOMPARE(model->rowCount(), int(floor[t].size()));
            for (int i = 0; i < model->rowCount(); ++i) {
                LedgerRow expected = floor[t][size_t(i)];
                expected.partyName = name;
                LedgerRow shown = model->row(i);
                shown.office.clear();
                shown.officeName.clear();
                QCOMPARE(Describe(shown), Describe(expected));
            }
            total += model->rowCount();
        }
        QVERIFY(total > 0);
    }

    void officeTreeEqualsTheJoinedQuery()
    {
        WindowSteps w(m_site);
        w.officeTree(m_parties, kNoMeasure);
        QStringList expected;
        qint64 building = -1;
        ReadOfficeTreeFloor(m_parties.office, false, [&](const QSqlQuery &q) {
            if (q.value(0).toLongLong() != building) {
                building = q.value(0).toLongLong();
                QString text;
                for (int c = 1; c <= 8; ++c)
                    text += q.value(c).toString();
                expected << QStringLiteral("$%1 %2").arg(building).arg(text);
            }
            const QString room = q.value(10).isNull() ? QString() : q.value(10).toString() + q.value(11).toString();
            expected << QStringLiteral("  %1 %2 %3")
                            .arg(RoomKey(q.value(9).toLongLong(), q.value(12).toLongLong()), room,
                                 q.value(13).toString());
        });
        QStringList shown;
        const auto *tree = w.window().findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        for (int b = 0; b < tree->topLevelItemCount(); ++b) {
            const QTreeWidgetItem *node = tree->topLevelItem(b);
            shown << node->data(0, Qt::UserRole).toString() + u' ' + node->text(0);
            for (int r = 0; r < node->childCount(); ++r)
                shown << QStringLiteral("  ") + node->child(r)->data(0, Qt::UserRole).toString() + u' '
                             + node->child(r)->text(0);
        }
        QCOMPARE(shown.size(), m_shape.buildings + m_shape.rooms());
        QCOMPARE(shown, expected);
    }

    void writeOffRowsEqualTheDialogs()
    {
        WindowSteps w(m_site);
        QStringList shown;
        w.writeOffDialog(m_parties, kNoMeasure, [&shown](WriteOffDialog &d) {
            const auto *model = d.Model();
            for (int i = 0; i < model->rowCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < WriteOffReceiptModel::ColumnCount; ++c)
                    cells << model->data(model->index(i, c)).toString();
                const WriteOffReceipt &r = d.Rules().Receipts()[size_t(i)];
                cells << QString::number(r.amount.units()) << QString::number(r.balance.units());
                shown << cells.join(u'|');
            }
        });
        QStringList expected;
        ReadWriteOffFloor(m_parties.writeOffOwner, [&expected](const QSqlQuery &q) {
            const Money amount = Money::fromVariant(q.value(4));
            const Money balance = amount - Money::fromUnits(q.value(5).toLongLong());
            if (balance <= Money())
                return;
            expected << QStringList{QString::number(expected.size() + 1),
                                    Dialect::readDate(q.value(1)).toString(QStringLiteral("yyyy-MM-dd")),
                                    q.value(2).toString(), q.value(3).toString(), amount.toString(),
                                    balance.toString(), QString(), q.value(0).toString(), q.value(6).toString(),
                                    QString::number(amount.units()), QString::number(balance.units())}
                            .join(u'|');
        });
        QVERIFY(expected.size() > 0);
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(TestBenchSite)
#include "tst_bench_site.moc"
