/*
 * Drives SummaryWindow as a user would, through SummaryWindowFixture. init passes kFixture to the
 * fixture's setUp and cleanup tears it down, once per test. Each test calls open() to show the
 * window, ticks the group and item trees, switches tabs and starts 统计 through runReport or the
 * buttons. It then reads the grid model, the prompts the fixture captures, the progress bar and
 * the override cursor. The checks cover the opening state, the select-all boxes, input checks,
 * each tab's rows, tab locking during a run, recovery after failed or cut reads, progress steps,
 * focus, export and opening from the main menu.
 */
#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/office_scope.h"
#include "shell/item_tree.h"
#include "shell/report_selection.h"
#include "support/read_cut.h"
#include "summary/summary_window.h"
#include "summary/summary_window_fixture.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// The tests expect O1 and O2 in the office trees but not O3, which has 商用物业 1. They expect D1
// alone in the department tree. E1 holds two D1 posts, so per-department sums must count E1 once.
const char *kFixture =
    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '财务部'), ('D2', '工程部');"
    "INSERT INTO 上级部门new (职能部门编号, 上级部门编号) VALUES ('D1', NULL), ('D2', NULL);"
    "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES "
    "('O1', '东区', 0, NULL, 'D1'), ('O2', '西区', 2, NULL, 'D1'), ('O3', '商场', 1, NULL, 'D1');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
    "('A1', '物业费', 'XMLX001', 1, '收入'), ('A11', '住宅物业费', 'A1', 2, '收入'), ('C1', '维修', 'XMLX003', 1, '支出');"
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('E1', '甲'), ('E2', '乙');"
    "INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 工号) VALUES ('P1', 'D1', 'E1'), ('P2', 'D1', 'E1'), ('P3', 'D1', 'E2');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
    "('101', '业主', 'A1', '2026-03-02', 100, 0, 'O1'), ('102', '业主', 'A11', '2026-03-03', 50, 0, 'O2'),"
    "('E1', '员工', 'A1', '2026-03-04', 10, 0, NULL), ('E2', '员工', 'A11', '2026-03-04', 20, 0, NULL);"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 管理处) VALUES "
    "('101', '业主', 'C1', '2026-03-05', 30, 0, 'O1');"
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) VALUES ('101', '业主', '2026-03-06', 5, 0, 'O1');";

// Ticks every node, children included, in iterator order.
void tickAll(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Checked);
}

// The key must be in the tree; keys look like "GO1", "$A1", "*XMLX001" or "Root".
void tick(QTreeWidget *tree, const QString &key)
{
    FindNodeByKey(tree, key)->setCheckState(0, Qt::Checked);
}

} // namespace

// The fixture supplies open(), m_window, m_db, m_prompts and lines(), whose pipe-joined rows the
// tests compare.
class TestSummaryWindow : public QObject, SummaryWindowFixture<SummaryWindow>
{
    Q_OBJECT

    QStringList header() const
    {
        QStringList out;
        // Reads the grid model's horizontal header labels, one per column.
        for (int c = 0; c < m_window->gridModel()->columnCount(); ++c)
            out << m_window->gridModel()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

private slots:
    // Each test gets its own database and window from the fixture.
    void init() { setUp(kFixture); }
    void cleanup() { tearDown(); }

    void opensOnTheOwnerTab()
    {
        SummaryWindow &w = open();
        QCOMPARE(w.objectName(), QString("frm汇总统计"));
        QCOMPARE(w.tabs()->currentIndex(), 0);
        QCOMPARE(w.titleLabel()->text(), QString("按业主汇总统计"));
        QCOMPARE(header(), (QStringList{"序", "小区名称", "项目名称", "收入", "支出", "预收"}));
        QCOMPARE(w.gridModel()->rowCount(), 0);
        // The owner and other tabs list the same two offices, keyed "G" plus the office code.
        for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByOther}) {
            QTreeWidget *offices = w.groupTree(tab);
            QCOMPARE(offices->topLevelItemCount(), 2);
            QCOMPARE(NodeKey(offices->topLevelItem(1)), QString("GO2"));
            QCOMPARE(offices->topLevelItem(1)->text(0), QString("O2 西区"));
        }
        // Only D1 is listed.
        QTreeWidget *depts = w.groupTree(SummaryTab::ByEmployee);
        QCOMPARE(depts->topLevelItemCount(), 1);
        QCOMPARE(depts->topLevelItem(0)->text(0), QString("D1 财务部"));
        // Every tab's item tree holds the child category A11.
        for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByEmployee, SummaryTab::ByOther})
            QVERIFY(FindNodeByKey(w.itemTree(tab), "$A11"));
        QVERIFY(m_prompts->messages.isEmpty());
    }

    void selectAllBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("tree");
        // The boxes Check1(0) to Check1(5) come in pairs per tab (tab = box / 2), and each one
        // selects a whole tree, named here by its object name.
        QTest::newRow("0 offices of the owner tab") << 0 << "TreeView2";
        QTest::newRow("1 items of the owner tab") << 1 << "TreeView4";
        QTest::newRow("2 departments") << 2 << "TreeView3";
        QTest::newRow("3 items of the employee tab") << 3 << "TreeView5";
        QTest::newRow("4 items of the other tab") << 4 << "TreeView1";
        QTest::newRow("5 offices of the other tab") << 5 << "TreeView6";
    }
    void selectAllBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, tree);
        SummaryWindow &w = open();
        auto *check = w.findChild<QCheckBox *>(QStringLiteral("Check1(%1)").arg(box));
        QVERIFY(check);
        w.tabs()->setCurrentIndex(box / 2);
        // The box's tab must be shown before a click can reach the box.
        QVERIFY(QTest::qWaitForWindowExposed(check));
        // Clicks 4 pixels from the left edge, on the box itself.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
        QVERIFY(check->isChecked());
        // Only the paired tree is fully ticked; every other tree in the window, on any tab, stays
        // unticked.
        for (auto *t : w.findChildren<QTreeWidget *>()) {
            int ticked = 0, nodes = 0;
            for (QTreeWidgetItemIterator it(t); *it; ++it, ++nodes)
                ticked += (*it)->checkState(0) == Qt::Checked;
            QCOMPARE(ticked, t->objectName() == tree ? nodes : 0);
        }
        // A second click unticks the whole tree again.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
        QVERIFY(TickedKeys(w.findChild<QTreeWidget *>(tree)).isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("message");
        QTest::newRow("owners, no office") << 0 << false << QStringList{"$A1"} << "请勾选小区!";
        // A key with "-" is unticked after the ones before it were ticked.
        QTest::newRow("owners, only a top category with categories under it")
            << 0 << true << QStringList{"*XMLX001", "-$A1"} << "请选择勾选收支项目!";
        QTest::newRow("employees, no department") << 1 << false << QStringList{"$A1"} << "请勾选部门!";
        QTest::newRow("employees, no item") << 1 << true << QStringList{} << "请选择勾选收支项目!";
        QTest::newRow("others, no office") << 2 << false << QStringList{} << "请勾选小区!";
        QTest::newRow("others, no item") << 2 << true << QStringList{} << "请勾选项目类别!";
        // Unlike the owner and employee tabs (see emptyTopCategoryRuns), the other tab refuses a
        // ticked top category that has nothing under it, and it uses its own message.
        QTest::newRow("others, only top categories") << 2 << true << QStringList{"*XMLX002"} << "请勾选项目类别!";
    }
    void checks()
    {
        QFETCH(int, tab);
        QFETCH(bool, group);
        QFETCH(QStringList, items);
        QFETCH(QString, message);
        SummaryWindow &w = open();
        w.tabs()->setCurrentIndex(tab);
        // Ticks the first group so that the item check is the one that fails.
        if (group)
            w.groupTree(SummaryTab(tab))->topLevelItem(0)->setCheckState(0, Qt::Checked);
        for (const QString &key : items) {
            if (key.startsWith(u'-'))
                FindNodeByKey(w.itemTree(SummaryTab(tab)), key.mid(1))->setCheckState(0, Qt::Unchecked);
            else
                tick(w.itemTree(SummaryTab(tab)), key);
        }
        // Confirms the setup: after A1 is unticked, *XMLX001 is the only ticked key.
        QVERIFY(!items.contains("*XMLX001") || TickedKeys(w.itemTree(SummaryTab(tab))) == QStringList{"*XMLX001"});
        w.runReport();
        // Exactly one prompt with the tab's message, no rows written, and the window idle again.
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(w.gridModel()->rowCount(), 0);
        QVERIFY(w.runButton()->isVisible());
    }

    void runsEachTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("rows");
        // O1 shows A1 100, C1 30 and an advance of 5; O2 shows A11 50; empty categories are
        // written over and never show.
        QTest::newRow("owners") << 0
                                << QStringList{"1|O1 东区|物业费|100.00||", "2|O1 东区|维修||30.00|",
                                               "3|O1 东区|预收|||5.00", "4|O2 西区|住宅物业费|50.00||",
                                               "|合计||150.00|30.00|5.00"};
        // E1 holds posts P1 and P2 in D1, but its 10 appears once.
        QTest::newRow("employees, once per department")
            << 1 << QStringList{"1|D1 财务部|物业费|10.00||", "2|D1 财务部|住宅物业费|20.00||", "|合计||30.00|0.00|0.00"};
        // The fixture has no record of a 其他 party, so only a zero 合计 row appears.
        QTest::newRow("other parties") << 2 << QStringList{"|合计||0.00|0.00|0.00"};
    }
    void runsEachTab()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, rows);
        SummaryWindow &w = open();
        w.tabs()->setCurrentIndex(tab);
        tickAll(w.groupTree(SummaryTab(tab)));
        tick(w.itemTree(SummaryTab(tab)), "Root");
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(lines(), rows);
        // The last row is 合计, whose 序 cell is empty.
        QCOMPARE(w.gridModel()->data(w.gridModel()->index(int(rows.size()) - 1, 0)).toString(), QString());
        // A switch of tabs leaves the new tab's header without rows.
        w.tabs()->setCurrentIndex((tab + 1) % 3);
        QCOMPARE(w.gridModel()->rowCount(), 0);
        // From tab 0 the move lands on the employee tab, whose second column is 部门名称; the other
        // two moves show 小区名称.
        QCOMPARE(header().value(1), tab == 0 ? QString("部门名称") : QString("小区名称"));
    }

    // The run lets window events through once: a click on another tab and a tick
    // by keyboard then find the tabs locked, and the run's rows stay under their own
    // header. The locked tabs keep their look (enabled) and take input again after it.
    void tabsLockedWhileRunning()
    {
        SummaryWindow &w = open();
        tickAll(w.groupTree(SummaryTab::ByOwner));
        tick(w.itemTree(SummaryTab::ByOwner), "Root");
        QTreeWidget *items = w.itemTree(SummaryTab::ByOwner);
        // C1 is unticked and made current, so a Space key on the tree would tick it.
        QTreeWidgetItem *repair = FindNodeByKey(items, "$C1");
        repair->setCheckState(0, Qt::Unchecked);
        items->setCurrentItem(repair);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool enabledDuringRun = false;
        bool buttonsHidden = false;
        bool barAtStart = false;
        // A zero-time timer fires while runReport lets events through, so these checks and inputs
        // happen mid-run.
        QTimer::singleShot(0, &w, [&] {
            enabledDuringRun = w.tabs()->isEnabled() && items->isEnabled();
            // The bar counts the office tree's two nodes from 0.
            barAtStart = w.progressBar()->minimum() == 0 && w.progressBar()->maximum() == 2
                && w.progressBar()->value() == 0;
            // While the run is going, 统计 is hidden, the bar is shown and the grid is hidden.
            buttonsHidden = !w.runButton()->isVisible() && w.progressBar()->isVisible() && !w.grid()->isVisible();
            QTabBar *bar = w.tabs()->tabBar();
            // Clicks the employee tab mid-run; the run must ignore the click.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            QTest::keyClick(items, Qt::Key_Space);
        });
        w.runReport();
        QVERIFY(enabledDuringRun);
        QVERIFY(buttonsHidden);
        QVERIFY(barAtStart);
        QCOMPARE(w.tabs()->currentIndex(), 0);
        QCOMPARE(repair->checkState(0), Qt::Unchecked);
        // The owner tab's rows without C1, 合计 included.
        QCOMPARE(w.gridModel()->rowCount(), 5);
        QVERIFY(w.grid()->isVisible());
        // After the run the same input reaches them.
        QTest::keyClick(items, Qt::Key_Space);
        QCOMPARE(repair->checkState(0), Qt::Checked);
        QTabBar *bar = w.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(w.tabs()->currentIndex(), 1);
    }

    void errorRestoresIdle()
    {
        SummaryWindow &w = open();
        tickAll(w.groupTree(SummaryTab::ByOwner));
        tick(w.itemTree(SummaryTab::ByOwner), "Root");
        // The advance table is dropped after the window has loaded, so only the run's read fails.
        m_db->exec("DROP TABLE DSDF预收记录");
        w.runReport();
        QCOMPARE(m_prompts->messages.size(), 1);
        // The error box carries 错误号： and 描述： lines under the title 系统提示.
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        QVERIFY(m_prompts->lastText().contains("描述："));
        QCOMPARE(m_prompts->messages.first().title, QString("系统提示"));
        // Every button is back, the bar is hidden, the grid is shown, the tabs are enabled, the
        // cursor is restored and no run is marked active.
        QVERIFY(w.runButton()->isVisible());
        QVERIFY(w.exportButton()->isVisible());
        QVERIFY(w.exitButton()->isVisible());
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(w.grid()->isVisible());
        QVERIFY(w.tabs()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.isRunning());
    }

    // A read broken part-way (the categories or a grouped sum) is one error box and
    // no 合计 row, on every tab; the window is idle again.
    void brokenReadShowsNoTotal_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("percent");
        for (int tab = 0; tab < 3; ++tab) {
            // Cut points spread over the whole run, so each tab gets broken both in its category
            // read and in its grouped sums.
            for (int percent : {3, 15, 35, 50, 65, 85, 97})
                QTest::addRow("tab %d, cut at %d%% of the run", tab, percent) << tab << percent;
        }
    }
    void brokenReadShowsNoTotal()
    {
        QFETCH(int, tab);
        QFETCH(int, percent);
        // Rows of every kind, office and item, so that every read has many rows.
        m_db->exec(NumbersUpTo(400)
                   + "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) "
                     "SELECT 'X' || x, '项目' || x, 'XMLX001', 1, '收入' FROM n;"
                   + NumbersUpTo(400)
                   + "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) "
                     "SELECT CASE x % 3 WHEN 0 THEN '101' WHEN 1 THEN 'E1' ELSE '商户' END, "
                     "CASE x % 3 WHEN 0 THEN '业主' WHEN 1 THEN '员工' ELSE '其他' END, "
                     "'X' || x, '2026-03-10', x, 0, CASE x % 2 WHEN 0 THEN 'O1' ELSE 'O2' END FROM n;"
                   + NumbersUpTo(400)
                   + "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 管理处) "
                     "SELECT CASE x % 3 WHEN 0 THEN '101' WHEN 1 THEN 'E1' ELSE '供方' END, "
                     "CASE x % 3 WHEN 0 THEN '业主' WHEN 1 THEN '员工' ELSE '其他' END, "
                     "'X' || x, '2026-03-11', x, 0, CASE x % 2 WHEN 0 THEN 'O1' ELSE 'O2' END FROM n;"
                   + NumbersUpTo(400)
                   + "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) "
                     "SELECT CASE x % 3 WHEN 0 THEN '101' WHEN 1 THEN 'E1' ELSE '商户' END, "
                     "CASE x % 3 WHEN 0 THEN '业主' WHEN 1 THEN '员工' ELSE '其他' END, "
                     "'2026-03-12', x, 0, CASE x % 2 WHEN 0 THEN 'O1' ELSE 'O2' END FROM n");
        SummaryWindow &w = open();
        w.tabs()->setCurrentIndex(tab);
        tickAll(w.groupTree(SummaryTab(tab)));
        // Ticks every item too, so all the added categories are read.
        tickAll(w.itemTree(SummaryTab(tab)));
        qint64 steps = 0;
        {
            // A StepCut without a limit only counts the steps of a full, successful run.
            const StepCut count;
            w.runReport();
            steps = count.steps();
        }
        QVERIFY(m_prompts->messages.isEmpty());
        // The full run succeeds and ends with 合计.
        QVERIFY(lines().last().contains("合计"));
        {
            // The second run breaks after that share of the counted steps; for example, 35 percent
            // of 1000 steps cuts at step 350, with integer division.
            const StepCut cut(steps * percent / 100);
            w.runReport();
        }
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        // After the cut the grid holds no 合计 line, so the earlier run's rows are not left
        // standing.
        for (const QString &line : lines())
            QVERIFY2(!line.contains("合计"), qPrintable(line));
        QVERIFY(w.runButton()->isVisible());
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(w.grid()->isVisible());
        QVERIFY(!w.isRunning());
        QVERIFY(!QApplication::overrideCursor());
    }

    // On the owner and employee tabs a ticked top category without categories under
    // it lets the run go on: it lists no category, keeps the 预收 rows and closes with 合计.
    void emptyTopCategoryRuns_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("owners") << 0 << QStringList{"1|O1 东区||||", "2|O1 东区|预收|||5.00", "|合计||0.00|0.00|5.00"};
        QTest::newRow("employees")
            << 1 << QStringList{"1|D1 财务部||||", "2|D1 财务部|预收|||3.00", "|合计||0.00|0.00|3.00"};
    }
    void emptyTopCategoryRuns()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, rows);
        // Adds an employee advance of 3 so that the employee tab also has a 预收 row.
        m_db->exec("INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) VALUES "
                   "('E1', '员工', '2026-03-06', 3, 0, NULL)");
        SummaryWindow &w = open();
        w.tabs()->setCurrentIndex(tab);
        tickAll(w.groupTree(SummaryTab(tab)));
        // XMLX002 has no category under it in this fixture, as the next line asserts.
        tick(w.itemTree(SummaryTab(tab)), "*XMLX002");
        QCOMPARE(FindNodeByKey(w.itemTree(SummaryTab(tab)), "*XMLX002")->childCount(), 0);
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(lines(), rows);
    }

    // On the other parties' tab any ticked item node lets the run go on: the root
    // alone totals no category, keeps the 预收 rows and closes with 合计.
    void rootAloneOnOthersTab()
    {
        // Adds an other-party receipt of 40 under A1 and an advance of 7; with only Root ticked,
        // the 40 must not show.
        m_db->exec("INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
                   "('商户', '其他', 'A1', '2026-03-02', 40, 0, 'O1');"
                   "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) VALUES "
                   "('商户', '其他', '2026-03-06', 7, 0, 'O1')");
        SummaryWindow &w = open();
        w.tabs()->setCurrentIndex(2);
        tickAll(w.groupTree(SummaryTab::ByOther));
        QTreeWidgetItem *root = FindNodeByKey(w.itemTree(SummaryTab::ByOther), "Root");
        root->setCheckState(0, Qt::Checked);
        // Unticks the top nodes so that Root is the only ticked key, as the next line asserts.
        for (int i = 0; i < root->childCount(); ++i)
            root->child(i)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(TickedKeys(w.itemTree(SummaryTab::ByOther)), QStringList{"Root"});
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(lines(), (QStringList{"1|O1 东区||||", "2|O1 东区|预收|||7.00", "|合计||0.00|0.00|7.00"}));
    }

    // The bar runs over every node of the group tree, ticked or not, one step per
    // node; the pointer is the hourglass on the owner and employee tabs only.
    void progressSteps_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("hourglass");
        // Ticking only the second office still steps through both office nodes.
        QTest::newRow("owners, the second office alone") << 0 << QStringList{"GO2"} << true;
        QTest::newRow("owners, both offices") << 0 << QStringList{"GO1", "GO2"} << true;
        QTest::newRow("employees") << 1 << QStringList{"$D1"} << true;
        // The other tab runs without the hourglass pointer.
        QTest::newRow("other parties, the first office alone") << 2 << QStringList{"GO1"} << false;
    }
    void progressSteps()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, ticked);
        QFETCH(bool, hourglass);
        SummaryWindow &w = open();
        w.tabs()->setCurrentIndex(tab);
        QTreeWidget *groups = w.groupTree(SummaryTab(tab));
        for (const QString &key : ticked)
            tick(groups, key);
        tick(w.itemTree(SummaryTab(tab)), "Root");
        // Counts every node of the group tree, ticked or not.
        int nodes = 0;
        for (QTreeWidgetItemIterator it(groups); *it; ++it)
            ++nodes;
        QList<int> values;
        QList<int> maxima;
        QList<bool> pointers;
        connect(w.progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
            // Zero values, as at the start of a run, are not counted as steps.
            if (value <= 0)
                return;
            values << value;
            maxima << w.progressBar()->maximum();
            pointers << (QApplication::overrideCursor() != nullptr);
        });
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QList<int> expected;
        for (int node = 1; node <= nodes; ++node)
            expected << node;
        QCOMPARE(values, expected);
        // At every step the bar's maximum is the node count.
        QCOMPARE(maxima, QList<int>(nodes, nodes));
        QCOMPARE(pointers, QList<bool>(nodes, hourglass));
        // The pointer is restored after the run.
        QVERIFY(!QApplication::overrideCursor());
    }

    // After 统计 the keyboard focus is where the user left it, not in a date
    // picker that a stray key would change.
    void focusStaysOnTheRunButton()
    {
        SummaryWindow &w = open();
        // The window must be active for the application to track keyboard focus.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        tickAll(w.groupTree(SummaryTab::ByOwner));
        tick(w.itemTree(SummaryTab::ByOwner), "Root");
        w.runButton()->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.runButton());
        w.runButton()->click();
        QCOMPARE(w.gridModel()->rowCount(), 5);
        // Focus is still on 统计 after the run.
        QCOMPARE(QApplication::focusWidget(), w.runButton());
    }

    void departmentLoaderReportsItsError()
    {
        // Breaks only the department loader; the offices still load.
        m_db->exec("DROP TABLE 上级部门new");
        SummaryWindow &w = open();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        // After its error, with one prompt shown, the department tree is left empty.
        QCOMPARE(w.groupTree(SummaryTab::ByEmployee)->topLevelItemCount(), 0);
        QCOMPARE(w.groupTree(SummaryTab::ByOwner)->topLevelItemCount(), 2);
    }

    // 输出到Excel does nothing while the grid holds its header only.
    void exportOnlyWithRows_data()
    {
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("opened");
        QTest::newRow("header only") << false << false;
        QTest::newRow("after a run") << true << true;
    }
    void exportOnlyWithRows()
    {
        QFETCH(bool, run);
        QFETCH(bool, opened);
        SummaryWindow &w = open();
        if (run) {
            tickAll(w.groupTree(SummaryTab::ByOwner));
            tick(w.itemTree(SummaryTab::ByOwner), "Root");
            w.runReport();
        }
        bool seen = false;
        // Every 50 ms the timer closes any open modal widget and records that one appeared; the
        // 150 ms wait gives it a few chances.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&seen] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen = true;
                modal->close();
            }
        });
        closer.start(50);
        // With only the header in the grid, this click must open nothing.
        w.exportButton()->click();
        QTest::qWait(150);
        QCOMPARE(seen, opened);
    }

    void menuOpensIt()
    {
        // Registers all windows so that ShowChild can open the summary window by its menu title
        // 汇总统计.
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(1200, 800);
        main.show();
        QWidget *w = main.ShowChild(QStringLiteral("汇总统计"));
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString("frm汇总统计"));
        QVERIFY(qobject_cast<SummaryWindow *>(w));
    }
};

// The widgets need a full QApplication.
QTEST_MAIN(TestSummaryWindow)
#include "tst_summary_window.moc"
