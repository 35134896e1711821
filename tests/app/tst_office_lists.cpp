/*
 * Checks the windows that list offices for a user limited to department 0201 who holds the grants
 * 02 and 06. init builds a test database of demo data with an office 06 added and both grants
 * given to user 1001, logs that user in, and clears CanSeeAllOffices; cleanup tears the objects
 * down again for the next data row. Each row opens one window and checks three things: its office
 * list holds 01 and 04 in order, exactly one error prompt was shown, and the rest of the window
 * still loads and works.
 */
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "other/other_ledger_window.h"
#include "owner/owner_window.h"
#include "shell/item_tree.h"
#include "statements/owner_statement_window.h"
#include "summary/other_statement_window.h"
#include "summary/summary_window.h"
#include "support/grid_probe.h"
#include "support/named_child.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// setCurrentIndex alone does not emit activated, which QComboBox sends only on a user's choice, so
// the signal is emitted by hand to run the window's handler for office 01.
void PickFirst(QComboBox *combo)
{
    combo->setCurrentIndex(0);
    emit combo->activated(0);
}

// QTreeWidgetItemIterator walks every item at every depth, so this counts children as well as
// top-level items; the const_cast is needed because the iterator takes a non-const tree.
int NodeCount(const QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        ++n;
    return n;
}

} // namespace

// Every window that lists offices, for a user of department 0201 (offices 01 and 04)
// who holds the grants 02 and 06, the second of which cannot be read.
class TestOfficeLists : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(
            TestDatabase::WithDemoData,
            QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) "
                           "VALUES ('06', '新区管理处', NULL, NULL, '0209');"
                           "INSERT INTO 授权小区 (工号, 管理处代号) VALUES ('1001', '02'), ('1001', '06')"));
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0201"), QStringLiteral("一管理处"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
        CanSeeAllOffices = false;
    }
    // The objects are reset in the reverse of the order init made them: clock, prompts, then the
    // database.
    void cleanup()
    {
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    // The offices read before the bad grant stay in the list, the failure shows
    // once, and the ledgers let the user work in the offices listed.
    void badGrantKeepsTheOfficesReadBeforeIt_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("owner ledger") << 0;
        QTest::newRow("other-party ledger") << 1;
        QTest::newRow("owner statement") << 2;
        QTest::newRow("other-party statement") << 3;
        QTest::newRow("summary") << 4;
    }
    // Each branch builds its window on the stack, so the window is destroyed before cleanup resets
    // the database and prompts it used.
    void badGrantKeepsTheOfficesReadBeforeIt()
    {
        QFETCH(int, window);
        const QStringList expected{"01 阳光花园管理处", "04 滨江商城管理处"};
        if (window == 0) {
            OwnerLedgerWindow w;
            auto *offices = NamedChild<QComboBox>(&w, QStringLiteral("Combo1"));
            QCOMPARE(ComboTexts(offices), expected);
            checkOneErrorBox();
            // The item picker and the lists after the office list are loaded all the same.
            QVERIFY(NodeCount(NamedChild<QTreeWidget>(&w, QStringLiteral("TreeView2"))) > 2);
            // Picking office 01 must fill TreeView1 with two top-level items and leave the tab
            // widget enabled, showing the failed grant did not block the office that was read.
            PickFirst(offices);
            QCOMPARE(NamedChild<QTreeWidget>(&w, QStringLiteral("TreeView1"))->topLevelItemCount(), 2);
            QVERIFY(NamedChild<QTabWidget>(&w, QStringLiteral("SSTab1"))->isEnabled());
        } else if (window == 1) {
            OtherLedgerWindow w;
            auto *receiptOffices = NamedChild<QComboBox>(&w, QStringLiteral("Combo7"));
            QCOMPARE(ComboTexts(receiptOffices), expected);
            QCOMPARE(ComboTexts(NamedChild<QComboBox>(&w, QStringLiteral("Combo8"))), expected);
            checkOneErrorBox();
            QVERIFY(NodeCount(NamedChild<QTreeWidget>(&w, QStringLiteral("TreeView2"))) > 1);
            QVERIFY(NodeCount(NamedChild<QTreeWidget>(&w, QStringLiteral("TreeView1"))) > 1);
            for (const char *button : {"Command5", "Command2", "Command11", "Command10"})
                QVERIFY2(NamedChild<QPushButton>(&w, QString::fromLatin1(button))->isEnabled(), button);
            PickFirst(receiptOffices);
            // The staff department follows the logged-in user's 0201, and Combo1 lists that
            // department's staff after 无.
            QCOMPARE(w.StaffDepartment(), QStringLiteral("0201"));
            QCOMPARE(ComboTexts(NamedChild<QComboBox>(&w, QStringLiteral("Combo1"))),
                     (QStringList{"无", "1001 张明", "1002 李红", "1004 赵丽"}));
        } else if (window == 2) {
            OwnerStatementWindow w;
            w.load();
            QCOMPARE(ComboTexts(w.officeList()), expected);
            checkOneErrorBox();
            PickFirst(w.officeList());
            QCOMPARE(w.partyTree()->topLevelItemCount(), 2);
        } else if (window == 3) {
            OtherStatementWindow w;
            w.load();
            QStringList offices;
            for (int i = 0; i < w.officeList()->count(); ++i)
                offices << w.officeList()->item(i)->text();
            QCOMPARE(offices, expected);
            checkOneErrorBox();
            // The item tree is loaded all the same, and a run over the offices listed
            // lists their other parties.
            QVERIFY(NodeCount(w.itemTree()) > 1);
            // The window is shown before the clicks so QTest delivers them to visible widgets.
            w.show();
            QTest::mouseClick(NamedChild<QCheckBox>(&w, QStringLiteral("Check1")), Qt::LeftButton);
            QCOMPARE(w.officeList()->selectedItems().size(), 2);
            NamedChild<QCheckBox>(&w, QStringLiteral("Check2"))->setChecked(true);
            FindNodeByKey(w.itemTree(), QStringLiteral("Root"))->setCheckState(0, Qt::Checked);
            w.endDate()->setDate(QDate(2026, 11, 30));
            QTest::mouseClick(w.runButton(), Qt::LeftButton);
            // The count is still one, the error from loading, so the run itself raised no further
            // prompt.
            QCOMPARE(m_prompts->messages.size(), 1);
            const QStringList lines = w.gridModel()->table().lines();
            QCOMPARE(lines.first(), QStringLiteral("1|收入|绿化公司|停车费|800.00|2026-11-20|场地占用|收据||银行转账||赵丽|"));
            // The total row's first field is the line count: with the single 800.00 line the table
            // has two lines and the last reads "2||总计||800.00||||||||".
            QCOMPARE(lines.last(), QStringLiteral("%1||总计||800.00||||||||").arg(lines.size()));
        } else {
            SummaryWindow w;
            w.load();
            for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByOther}) {
                QTreeWidget *tree = w.groupTree(tab);
                QStringList offices;
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    offices << tree->topLevelItem(i)->text(0);
                QCOMPARE(offices, expected);
            }
            checkOneErrorBox();
            // The item and department trees are loaded all the same, and a run over the
            // offices listed sums their owners' movements.
            for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByEmployee, SummaryTab::ByOther})
                QVERIFY(NodeCount(w.itemTree(tab)) > 1);
            QVERIFY(NodeCount(w.groupTree(SummaryTab::ByEmployee)) > 0);
            w.show();
            // Checking every top-level office in the owner tree makes the run cover all offices
            // listed, which the first result line must begin with office 01.
            QTreeWidget *offices = w.groupTree(SummaryTab::ByOwner);
            for (int i = 0; i < offices->topLevelItemCount(); ++i)
                offices->topLevelItem(i)->setCheckState(0, Qt::Checked);
            FindNodeByKey(w.itemTree(SummaryTab::ByOwner), QStringLiteral("Root"))->setCheckState(0, Qt::Checked);
            w.startDate()->setDate(QDate(2026, 9, 1));
            w.endDate()->setDate(QDate(2026, 12, 31));
            QTest::mouseClick(w.runButton(), Qt::LeftButton);
            QCOMPARE(m_prompts->messages.size(), 1);
            const QStringList lines = w.gridModel()->table().lines();
            QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'\n')));
            QVERIFY2(lines.first().startsWith(QStringLiteral("1|01 阳光花园管理处|")), qPrintable(lines.first()));
            QVERIFY2(lines.last().startsWith(QStringLiteral("|合计||")), qPrintable(lines.last()));
        }
    }

private:
    // QCOMPARE and QVERIFY2 return only from this helper on failure, so the caller goes on with
    // its checks after a failed one, though the test is already marked failed.
    void checkOneErrorBox() const
    {
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY2(m_prompts->lastText().contains(QStringLiteral("无效使用 Null")), qPrintable(m_prompts->lastText()));
    }

    // Held by unique_ptr so that each data row gets a fresh database, prompt recorder and clock
    // from init, released again by cleanup.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOfficeLists)
#include "tst_office_lists.moc"
