// The ledger benchmark's floors read the rows the windows show: on a small site
// generated as the benchmark generates its large one, every floor row equals the
// window's row, record for record, with and without the planner's statistics.

#include "large_site.h"
#include "ledger_floors.h"
#include "ledger_window_steps.h"

#include "common/ledger_row_model.h"
#include "common/writeoff_receipt_model.h"
#include "other/other_ledger_page.h"
#include "other/other_ledger_window.h"
#include "owner/owner_window.h"
#include "shell/writeoff_dialog.h"
#include "support/test_env.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Seed handed to CachedSite with the tiny shape; every test here reads the one site built from it
// in initTestCase.
constexpr quint32 kSeed = 7;

// A code and its name as a grid shows them: "无" without a code.
LedgerCode CodeOf(const FloorRow &row, int code, int name)
{
    // An empty code column means no choice at all, whatever the name column holds, so the shared
    // none entry is returned.
    if (row.string(code).isEmpty())
        return CodeListEntry::none();
    // With a code present, a NULL name column gives kNoChoiceEntry as the name while the code is
    // kept.
    return {row.string(code), row.isNull(name) ? kNoChoiceEntry : row.string(name)};
}

// The columns of a floor row from its key on: key, item code and name, amount, date,
// summary, invoice type, invoice no, method, voucher no, person, remark.
void ReadCommon(const FloorRow &row, int key, LedgerRow &r)
{
    // Fifteen columns in fixed order from key on; with key 1, as RecordOf passes, the amount is
    // column 4, the date column 5 and the remark column 15.
    r.key = row.number(key);
    r.itemCode = row.string(key + 1);
    r.itemName = row.string(key + 2);
    // A NULL amount becomes the default Money; any other text is parsed and the parsed value taken
    // directly.
    r.amount = row.isNull(key + 3) ? Money() : *Money::parse(row.string(key + 3));
    r.date = Dialect::isoDate(row.string(key + 4));
    r.summary = row.string(key + 5);
    r.invoiceType = CodeOf(row, key + 6, key + 7);
    r.invoiceNo = row.string(key + 8);
    r.method = CodeOf(row, key + 9, key + 10);
    r.voucherNo = row.string(key + 11);
    r.person = CodeOf(row, key + 12, key + 13);
    r.remark = row.string(key + 14);
}

// One owner floor row as the record a ledger grid keeps.
LedgerRow RecordOf(const FloorRow &row, const QString &owner, const QString &ownerName)
{
    // Party key and name come from the caller, not the row; the owner test passes an empty name
    // and sets the one ReadOwnerMonthFloor returns later.
    LedgerRow r;
    r.partyKey = owner;
    r.partyName = ownerName;
    // Column 0 holds the grid number the caller sorts rows by, so the shared columns begin at 1.
    ReadCommon(row, 1, r);
    return r;
}

// One other-party floor row; the name has its place after the key, the office comes last.
LedgerRow OtherRecordOf(const FloorRow &row)
{
    LedgerRow r;
    r.key = row.number(0);
    // Columns 2 to 15 hold the same fields ReadCommon reads with key 1, but here the key sits at 0
    // and column 1 is the party, which fills both party key and name.
    r.partyKey = r.partyName = row.string(1);
    r.itemCode = row.string(2);
    r.itemName = row.string(3);
    r.amount = row.isNull(4) ? Money() : *Money::parse(row.string(4));
    r.date = Dialect::isoDate(row.string(5));
    r.summary = row.string(6);
    r.invoiceType = CodeOf(row, 7, 8);
    r.invoiceNo = row.string(9);
    r.method = CodeOf(row, 10, 11);
    r.voucherNo = row.string(12);
    r.person = CodeOf(row, 13, 14);
    r.remark = row.string(15);
    // Office code and name close the row; owner rows leave them empty.
    r.office = row.string(16);
    r.officeName = row.string(17);
    return r;
}

// Sixteen fields joined with '|' so a failed QCOMPARE prints the whole record; amounts compare by
// units, dates as ISO text, coded fields by their text().
QString Describe(const LedgerRow &r)
{
    return QStringList{QString::number(r.key), r.partyKey, r.partyName, r.itemCode, r.itemName,
                       QString::number(r.amount.units()), r.date.toString(Qt::ISODate), r.summary,
                       r.invoiceType.text(), r.invoiceNo, r.method.text(), r.voucherNo, r.person.text(), r.remark,
                       r.office, r.officeName}
        .join(u'|');
}

// One string per model row in model order, so comparing two lists also checks row order.
QStringList Described(const LedgerRowModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << Describe(model.row(i));
    return out;
}

// Finds the grid by object name under parent; the cast result is dereferenced, so its model must
// be a LedgerRowModel.
const LedgerRowModel &ModelOf(const QWidget *parent, const QString &grid)
{
    const auto *view = parent->findChild<QTableView *>(grid);
    Q_ASSERT(view);
    return *qobject_cast<const LedgerRowModel *>(view->model());
}

// Key of an owner's room node: room 101 and owner 1 give "@101Z1".
QString RoomKey(qint64 room, qint64 owner)
{
    return QStringLiteral("@%1Z%2").arg(room).arg(owner);
}

// Empty hook for steps that take a measuring callback; these tests time nothing.
const std::function<void()> kNoMeasure = [] {};

} // namespace

class TestBenchSite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Site the current test opens; data-driven tests set it per row, the others read whatever the
    // previous test left, which starts as the plain site.
    QString m_site;
    QString m_plainSite;
    // Copy of the plain site with planner statistics from FloorDb::analyze, so each data row runs
    // on identical rows with and without them.
    QString m_analyzedSite;
    SiteShape m_shape = SiteShape::tiny();
    SiteParties m_parties;
    std::unique_ptr<RecordingPrompts> m_prompts;

private slots:
    void initTestCase()
    {
        // Builds or reuses the generated site in the temporary directory from shape, seed and
        // schema.
        m_plainSite = CachedSite(m_shape, kSeed, QStringLiteral(CORVANE_DB_DIR "/schema_sqlite.sql"), m_dir.path());
        m_analyzedSite = m_dir.filePath(QStringLiteral("analyzed.db"));
        // Copied before analyze so the plain site stays without statistics.
        QVERIFY(QFile::copy(m_plainSite, m_analyzedSite));
        FloorDb::analyze(m_analyzedSite);
        m_site = m_plainSite;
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
        QTest::addColumn<bool>("analyzed");
        // Each of the four cases is added plain and with ANALYZE, eight rows in all; the write-off
        // owner case uses the busy month.
        for (bool analyzed : {false, true}) {
            const char *stats = analyzed ? ", ANALYZE" : "";
            QTest::addRow("busy owner, busy month%s", stats) << 0 << 0 << analyzed;
            QTest::addRow("normal owner, its month%s", stats) << 1 << 0 << analyzed;
            QTest::addRow("normal owner, the month before%s", stats) << 1 << 1 << analyzed;
            QTest::addRow("write-off owner%s", stats) << 2 << 0 << analyzed;
        }
    }
    void ownerMonthRowsEqualTheWindows()
    {
        QFETCH(int, who);
        QFETCH(int, month);
        QFETCH(bool, analyzed);
        m_site = analyzed ? m_analyzedSite : m_plainSite;
        const SiteParties &p = m_parties;
        const qint64 owner = who == 0 ? p.busyOwner : who == 1 ? p.normalOwner : p.writeOffOwner;
        const qint64 room = who == 0 ? p.busyRoom : who == 1 ? p.normalRoom : p.writeOffRoom;
        const PeriodMonth period = month == 0 ? p.busyMonth : p.otherMonth;

        WindowSteps w(m_site);
        w.chooseOffice(p.office);
        w.click(QStringLiteral("$%1").arg(p.building));
        w.chooseMonth(period);
        // Another owner's rows first: the grids' new rows take the room of theirs.
        w.click(RoomKey(who == 0 ? p.normalRoom : p.busyRoom, who == 0 ? p.normalOwner : p.busyOwner));
        w.click(RoomKey(room, owner));

        std::vector<LedgerRow> floor[3];
        QString name;
        const FloorDb db(m_site);
        name = ReadOwnerMonthFloor(db, owner, period, [&](const FloorRow &row) {
            // Column 0 is the 1-based grid number, so a row with 2 lands in floor[1] and is
            // compared with MSFlexGrid2.
            floor[row.number(0) - 1].push_back(RecordOf(row, QString::number(owner), QString()));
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
                // The name comes back from ReadOwnerMonthFloor once for all rows, so it is set
                // only here.
                expected.partyName = name;
                LedgerRow shown = model->row(i);
                // RecordOf fills no office, so the shown office fields are cleared before
                // comparing.
                shown.office.clear();
                shown.officeName.clear();
                QCOMPARE(Describe(shown), Describe(expected));
            }
            total += model->rowCount();
        }
        // Guards against all grids and floors being empty, which would pass the row checks
        // trivially.
        QVERIFY(total > 0);
    }

    void officeTreeEqualsTheJoinedQuery()
    {
        WindowSteps w(m_site);
        w.officeTree(m_parties, kNoMeasure);
        QStringList expected;
        // -1 matches no building id, so the first row always opens a header.
        qint64 building = -1;
        ReadOfficeTreeFloor(FloorDb(m_site), m_parties.office, false, [&](const FloorRow &q) {
            // A header is added whenever the building id changes, so the query's rows must come
            // grouped by building for the lists to agree; its text is columns 1 to 8 joined with
            // nothing between.
            if (q.number(0) != building) {
                building = q.number(0);
                QString text;
                for (int c = 1; c <= 8; ++c)
                    text += q.string(c);
                expected << QStringLiteral("$%1 %2").arg(building).arg(text);
            }
            // A NULL column 10 gives an empty room text; otherwise columns 10 and 11 are joined.
            const QString room = q.isNull(10) ? QString() : q.string(10) + q.string(11);
            expected << QStringLiteral("  %1 %2 %3").arg(RoomKey(q.number(9), q.number(12)), room, q.string(13));
        });
        QStringList shown;
        const auto *tree = w.window().findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        for (int b = 0; b < tree->topLevelItemCount(); ++b) {
            const QTreeWidgetItem *node = tree->topLevelItem(b);
            // Tree lines are built the same way: key from UserRole, then text, children indented
            // by two spaces.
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
            // Amount and balance units come from Rules().Receipts() at the model's row index, so
            // model rows and receipts must stay in the same order.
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
        ReadWriteOffFloor(FloorDb(m_site), m_parties.writeOffOwner, [&expected](const FloorRow &q) {
            const Money amount = *Money::parse(q.string(4));
            // Balance is the amount less the units in column 5; rows with nothing left open are
            // skipped.
            const Money balance = amount - Money::fromUnits(q.number(5));
            if (balance <= Money())
                return;
            // The number counts kept rows only: if the second floor row is settled, the third
            // shows 2.
            expected << QStringList{QString::number(expected.size() + 1),
                                    Dialect::isoDate(q.string(1)).toString(QStringLiteral("yyyy-MM-dd")),
                                    q.string(2), q.string(3), amount.toString(), balance.toString(), QString(),
                                    q.string(0), q.string(6), QString::number(amount.units()),
                                    QString::number(balance.units())}
                            .join(u'|');
        });
        QVERIFY(expected.size() > 0);
        QCOMPARE(shown, expected);
    }

    void otherMonthRowsEqualTheWindows_data()
    {
        QTest::addColumn<bool>("analyzed");
        QTest::newRow("without statistics") << false;
        QTest::newRow("ANALYZE") << true;
    }
    void otherMonthRowsEqualTheWindows()
    {
        QFETCH(bool, analyzed);
        m_site = analyzed ? m_analyzedSite : m_plainSite;
        const SiteParties &p = m_parties;
        const FloorDb db(m_site);
        // Reads receipts or payments of the busy month for the given offices, each described like
        // a grid row.
        auto floor = [&](bool payments, const QStringList &offices) {
            QStringList rows;
            ReadOtherMonthFloor(db, payments, offices, p.busyMonth,
                                [&rows](const FloorRow &row) { rows << Describe(OtherRecordOf(row)); });
            return rows;
        };

        OtherWindowSteps w(m_site, p.busyMonth);
        QVERIFY(w.open(kNoMeasure) > 0);
        // Both offices together, as the window lists them before an office is picked.
        const QStringList everyOffice{p.office, p.secondOffice};
        const QStringList receipts = floor(false, everyOffice);
        QCOMPARE(Described(ModelOf(w.window().ReceiptPage(), QStringLiteral("MSFlexGrid1"))), receipts);
        QCOMPARE(Described(ModelOf(w.window().PaymentPage(), QStringLiteral("MSFlexGrid2"))),
                 floor(true, everyOffice));

        // The receipt page is refreshed explicitly after picking the office, then read again.
        w.pickOffice(p.office);
        w.window().ReceiptPage()->refresh();
        const QStringList ofOffice = floor(false, {p.office});
        // The office's rows must be non-empty and fewer than all, so the filter is shown to narrow
        // the list.
        QVERIFY(!ofOffice.isEmpty() && ofOffice.size() < receipts.size());
        QCOMPARE(Described(ModelOf(w.window().ReceiptPage(), QStringLiteral("MSFlexGrid1"))), ofOffice);
    }
};

QTEST_MAIN(TestBenchSite)
#include "tst_bench_site.moc"
