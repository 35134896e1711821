/*
 * Drives the owner and employee statement windows as a user would, on demo data plus room 301 with
 * no owner and two posts held by staff 1003 and 1004. init gives each test a fresh database, a
 * RecordingPrompts that collects message boxes, a clock fixed at 2026-12-15 10:00 and a login.
 * Tests load a window, pick an office, tick party and item nodes by key and kinds, click the run
 * button, then read the grid's lines, the prompts, the progress bar and whether the window is idle
 * again. Several cases use zero-delay timers to act while a pick or a run lets pending events
 * through.
 */
#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "shell/item_tree.h"
#include "shell/main_window.h"
#include "statements/employee_statement_window.h"
#include "statements/owner_statement_window.h"
#include "summary/other_statement_window.h"
#include "summary/summary_window.h"
#include "support/read_cut.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Walks the whole tree in order, writing each node as key=text, so whole trees can be compared as
// lists.
QStringList NodeLines(QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << NodeKey(*it) + u'=' + (*it)->text(0);
    return out;
}

// Fails the test when no node has the key; on false unticks the node.
void Tick(QTreeWidget *tree, const QString &key, bool on = true)
{
    QTreeWidgetItem *node = FindNodeByKey(tree, key);
    QVERIFY2(node, qPrintable(key));
    node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Picks an office of the list, as a click on its entry does.
void Pick(OwnerStatementWindow &w, int index)
{
    w.officeList()->setCurrentIndex(index);
    w.officeChosen();
}

// A run has ended only when all of these hold: the bar is hidden, the three buttons and the grid
// are visible again, and no override cursor is left.
bool Idle(StatementWindow &w)
{
    return !w.progressBar()->isVisible() && w.runButton()->isVisible() && w.exportButton()->isVisible()
        && w.exitButton()->isVisible() && !QApplication::overrideCursor() && w.grid()->isVisible();
}

} // namespace

class TestStatementWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The extra SQL adds room 104 (301, 字 NULL) to building 1 with no owner, and posts P07 and
        // P08 held by 1003 and 1004.
        m_db = std::make_unique<TestDatabase>(
            TestDatabase::WithDemoData,
            QStringLiteral("INSERT INTO 室表 (S_ID, L_ID, 室, 字) VALUES (104, 1, '301', NULL);"
                           "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) "
                           "VALUES ('P07', '收费员', '0201', '02', '1003'), ('P08', '出纳', '0201', '02', '1004')"));
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // Every window is made after this login as 1001 of 0201.
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0201"), QStringLiteral("一管理处"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
        CanSeeAllOffices = true;
    }
    // Releases in the reverse of the order init created.
    void cleanup()
    {
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    void menuOpensBothStatements_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("objectName");
        QTest::newRow("owners") << "业主收支统计表" << "frm业主收支统计表";
        QTest::newRow("employees") << "员工收支统计表" << "frm员工收支统计表";
    }
    void menuOpensBothStatements()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, objectName);
        // ShowChild opens a window by its menu text through the registrar; asking twice must
        // return the same widget.
        MainWindow::SetWindowRegistrar(RegisterAllWindows);
        MainWindow main;
        QWidget *w = main.ShowChild(menuItem);
        QVERIFY(w);
        QCOMPARE(w->objectName(), objectName);
        QCOMPARE(main.ShowChild(menuItem), w); // the one instance
        auto *statement = qobject_cast<StatementWindow *>(w);
        QVERIFY(statement);
        QCOMPARE(statement->itemTree()->topLevelItem(0)->text(0), QStringLiteral("固定收支项目"));
        QCOMPARE(statement->gridModel()->columnCount(), 13);
    }

    void ownerTreeOfAnOffice_data()
    {
        QTest::addColumn<bool>("movedOut");
        QTest::addColumn<QStringList>("nodes");
        // Keys join building L, room S and owner Z ids; room 301, added in init, has no current
        // owner and shows with an empty Z.
        QTest::newRow("current owners; a room without one comes once")
            << false
            << QStringList{"L1=阳光花园1栋", "L1S101Z1=101室 刘伟", "L1S102Z2=102室 孙芳", "L1S103Z4=201室 吴敏",
                           "L1S104Z=301 ", "L2=阳光花园2栋", "L2S201Z5=101室 郑华", "L2S202Z6=102 冯涛"};
        // Among former owners only room 201 has one (Z3); every other room appears with an empty Z
        // and the (迁出) mark.
        QTest::newRow("former owners, every room listed")
            << true
            << QStringList{"L1=阳光花园1栋", "L1S101Z=101室 (迁出)", "L1S102Z=102室 (迁出)", "L1S103Z3=201室 周杰(迁出)",
                           "L1S104Z=301 (迁出)", "L2=阳光花园2栋", "L2S201Z=101室 (迁出)", "L2S202Z=102 (迁出)"};
    }
    void ownerTreeOfAnOffice()
    {
        QFETCH(bool, movedOut);
        QFETCH(QStringList, nodes);
        OwnerStatementWindow w;
        w.load();
        QCOMPARE(w.officeList()->currentIndex(), -1);
        w.movedOutBox()->click(); // before any office: nothing happens
        QCOMPARE(w.partyTree()->topLevelItemCount(), 0);
        // A second click unticks the box again, so the current-owner row ends as it began.
        if (!movedOut)
            w.movedOutBox()->click();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        QCOMPARE(NodeLines(w.partyTree()), nodes);
    }

    void ownerRunFillsTheGridAndEndsIdle()
    {
        OwnerStatementWindow w;
        w.show();
        w.load();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        Tick(w.partyTree(), "L1"); // the building ticks its owners
        Tick(w.itemTree(), "Root");
        w.startDate()->setDate(QDate(2026, 10, 1));
        // All five kinds, from 2026-10-01 on.
        for (StatementKind k : kStatementKinds)
            w.kindBox(k)->setChecked(true);
        w.runButton()->click();
        // No prompt means no check failed; the last line is the 总计 numbered by the line count, and
        // the grid's current row is left on it.
        QVERIFY(m_prompts->messages.isEmpty());
        const QStringList lines = w.gridModel()->table().lines();
        QCOMPARE(lines.first(), "1|纯收入|阳光花园1栋 101室 刘伟|物业服务费|350.00|2026-10-08|10月物业费|增值税普通发票|FP1001|现金|PZ001|赵丽|");
        QCOMPARE(lines.last(), QStringLiteral("%1||总计||6513.25||||||||").arg(lines.size()));
        QCOMPARE(w.grid()->currentIndex().row(), lines.size() - 1);
        QVERIFY(Idle(w));
    }

    // The first database error ends the run: one box, no total, the window idle.
    void databaseErrorShowsOnceWithoutTotal()
    {
        OwnerStatementWindow w;
        w.show();
        w.load();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        Tick(w.partyTree(), "L1");
        Tick(w.partyTree(), "L2");
        Tick(w.itemTree(), "Root");
        for (StatementKind k : kStatementKinds)
            w.kindBox(k)->setChecked(true);
        // Dropping the advances table makes the run's reads fail.
        DbConnection::current().execute(QStringLiteral("DROP TABLE DSDF预收记录"));
        w.runButton()->click();
        QCOMPARE(m_prompts->messages.size(), 1);
        // The box gives the error number and a description under the 系统提示 title.
        QVERIFY(m_prompts->lastText().startsWith(QStringLiteral("错误号：")));
        QVERIFY(m_prompts->lastText().contains(QStringLiteral("描述：")));
        QCOMPARE(m_prompts->messages.first().title, QStringLiteral("系统提示"));
        QCOMPARE(w.gridModel()->rowCount(), 0);
        QVERIFY(Idle(w));
    }

    void checksStopTheRunBeforeItStarts_data()
    {
        QTest::addColumn<QString>("itemKeys");
        QTest::addColumn<bool>("kinds");
        QTest::addColumn<QString>("message");
        QTest::newRow("top categories ticked with every item cleared") << "*XMLX001,-$101,-$102" << true
                                                                       << "请选择项目类别项目类别";
        QTest::newRow("no kind") << "Root" << false << "请选择需要统计的类别";
    }
    void checksStopTheRunBeforeItStarts()
    {
        QFETCH(QString, itemKeys);
        QFETCH(bool, kinds);
        QFETCH(QString, message);
        OwnerStatementWindow w;
        w.load();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        Tick(w.partyTree(), "L1S101Z1");
        // A key with a leading '-' is unticked after the ones before it are ticked, so *XMLX001
        // stays ticked with $101 and $102 cleared.
        for (const QString &key : itemKeys.split(u','))
            Tick(w.itemTree(), key.startsWith(u'-') ? key.mid(1) : key, !key.startsWith(u'-'));
        // Only the Income box is set, so false leaves no kind ticked.
        w.kindBox(StatementKind::Income)->setChecked(kinds);
        w.runButton()->click();
        // Exactly one prompt with the check's message, and no rows.
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(w.gridModel()->rowCount(), 0);
    }

    void selectAllTicksEveryOwnerNode()
    {
        OwnerStatementWindow w;
        w.load();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        w.selectAllBox()->click();
        int ticked = 0, all = 0;
        for (QTreeWidgetItemIterator it(w.partyTree()); *it; ++it, ++all)
            ticked += (*it)->checkState(0) == Qt::Checked;
        // Every node, buildings and rooms alike, must be ticked.
        QCOMPARE(ticked, all);
        // A new office's tree starts unticked while the box stays ticked.
        w.officeChosen();
        QVERIFY(!AnyTickedIn(w.partyTree()));
        QVERIFY(w.selectAllBox()->isChecked());
    }

    void employeeTreeAndRun_data()
    {
        // Keys are $department and $department#工号; the resigned-staff click replaces current staff
        // with those who have left.
        QTest::addColumn<bool>("resigned");
        QTest::addColumn<QStringList>("nodes");
        QTest::newRow("current staff, one node per employee")
            << false << QStringList{"$0201=0201 一管理处", "$0201#1002=1002 李红", "$0201#1004=1004 赵丽"};
        QTest::newRow("resigned staff") << true << QStringList{"$0201=0201 一管理处", "$0201#1003=1003 王强"};
    }
    void employeeTreeAndRun()
    {
        QFETCH(bool, resigned);
        QFETCH(QStringList, nodes);
        EmployeeStatementWindow w;
        w.show();
        w.load();
        if (resigned)
            w.resignedBox()->click();
        QCOMPARE(NodeLines(w.partyTree()), nodes);
        Tick(w.partyTree(), "$0201"); // ticks the department's staff
        Tick(w.itemTree(), "Root");
        w.startDate()->setDate(QDate(2026, 11, 1));
        w.kindBox(StatementKind::Collections)->setChecked(true);
        // Receipts of 1004 get 1003 as receiver, so the current-staff grid names that resigned
        // employee beside the deposit.
        DbConnection::current().execute(QStringLiteral("UPDATE DSDF收款记录New SET 收款人 = '1003' WHERE 名称 = '1004'"));
        w.runButton()->click();
        // The resigned tree holds only 1003, whose run gives a lone 总计 of 0.00; current staff give
        // 45 + 100 = 145.00.
        const QStringList expected = resigned
            ? QStringList{"1||总计||0.00||||||||"}
            : QStringList{"1|代收|李红|水费|45.00|2026-12-01|宿舍水费|||现金|||", "2||合计||45.00||||||||",
                          "3|代收|赵丽|装修押金|100.00|2026-11-10|工服押金|||现金||王强|", "4||合计||100.00||||||||",
                          "5||总计||145.00||||||||"};
        QCOMPARE(w.gridModel()->table().lines(), expected);
        QVERIFY(Idle(w));
    }

    // A read that fails part-way ends the run: one box, no total, the window idle.
    void readCutPartWayEndsTheRun_data()
    {
        // Each row names the read to cut by a piece of its SQL, and whether the employee window
        // runs it.
        QTest::addColumn<bool>("employees");
        QTest::addColumn<QString>("marker");
        // The reads of the records, told by their select lists.
        QTest::newRow("owner receipts") << false << "项目, 0 FROM DSDF收款记录New";
        QTest::newRow("owner payments") << false << "预收支付 FROM DSDF付款记录New";
        QTest::newRow("employee advances") << true << "NULL, 0 FROM DSDF预收记录";
        QTest::newRow("employee payments") << true << "预收支付 FROM DSDF付款记录New";
    }
    void readCutPartWayEndsTheRun()
    {
        QFETCH(bool, employees);
        QFETCH(QString, marker);
        const QString party = employees ? QStringLiteral("'1004', '员工'") : QStringLiteral("'1', '业主'");
        const QString many = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) ");
        // 300 receipts, 300 advances and 300 payments for the one party, so each read returns many
        // rows and the cut can fall part-way.
        m_db->exec(many + "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC) SELECT " + party
                   + ", '201', '2026-11-20 10:00:00', i, 0 FROM n;" + many
                   + "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC) SELECT " + party
                   + ", '2026-11-21', i, 0 FROM n;" + many
                   + "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC) SELECT " + party
                   + ", '201', '2026-11-22', i, 0, 0 FROM n");
        std::unique_ptr<StatementWindow> w;
        if (employees) {
            auto *e = new EmployeeStatementWindow;
            w.reset(e);
            e->load();
            Tick(e->partyTree(), "$0201#1004");
        } else {
            auto *o = new OwnerStatementWindow;
            w.reset(o);
            o->load();
            o->officeList()->setCurrentIndex(0);
            o->officeChosen();
            Tick(o->partyTree(), "L1S101Z1");
        }
        w->show();
        Tick(w->itemTree(), "Root");
        w->startDate()->setDate(QDate(2026, 10, 1));
        for (StatementKind k : kStatementKinds)
            w->kindBox(k)->setChecked(true);
        // The run handed to ReadCut::late goes uncut, leaving no prompt and over 900 rows; the
        // second click meets the cut on the marked read exactly once.
        const std::unique_ptr<ReadCut> cut(ReadCut::late(marker, [&] { w->runButton()->click(); }));
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(w->gridModel()->rowCount() > 900);
        w->runButton()->click();
        QCOMPARE(cut->cuts(), 1);
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith(QStringLiteral("错误号：")));
        // The rows read before the cut are dropped as well: the grid ends empty, with no total.
        QCOMPARE(w->gridModel()->rowCount(), 0);
        QVERIFY(Idle(*w));
    }

    // A read of the trees cut part-way shows the window's error box and an empty
    // tree, never the part read before the cut: a run over it would leave out the rest.
    void treeReadCutShowsTheErrorAndNoTree_data()
    {
        QTest::addColumn<QString>("moreRows");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("ownerTree");
        QTest::addColumn<QString>("box");
        const QString many = NumbersUpTo(400);
        // 400 extra categories under XMLX001 make the item tree read long enough to cut part-way.
        QTest::newRow("item tree")
            << many + "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) "
                      "SELECT 'C' || x, '类' || x, 'XMLX001', 1, '收入' FROM n"
            << "上级代号, 级别, 顶级类别 FROM DSDF项目类别" << false << "错误号: ";
        // The second building's rooms, read after the first building's.
        QTest::newRow("owner tree")
            << many + "INSERT INTO 室表 (S_ID, L_ID, 室, 字) SELECT 1000 + x, 2, x, '室' FROM n;" + many
                   + "INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) SELECT 1000 + x, 1000 + x, '业主' || x, '新进户' FROM n"
            << "业主表.S_ID AND 业主表.说明" << true << "错误号：";
    }
    void treeReadCutShowsTheErrorAndNoTree()
    {
        QFETCH(QString, moreRows);
        QFETCH(QString, marker);
        QFETCH(bool, ownerTree);
        QFETCH(QString, box);
        m_db->exec(moreRows);
        // Opens a fresh window, loading its item tree and, for the owner case, building office 0's
        // party tree.
        const auto open = [ownerTree] {
            auto w = std::make_unique<OwnerStatementWindow>();
            w->load();
            if (ownerTree) {
                w->officeList()->setCurrentIndex(0);
                w->officeChosen();
            }
            return w;
        };
        // The uncut open handed to ReadCut::late must list over 400 nodes, proving the extra rows
        // are read; the later open is cut once.
        int whole = 0;
        const std::unique_ptr<ReadCut> cut(ReadCut::late(marker, [&] {
            whole = NodeLines(ownerTree ? open()->partyTree() : open()->itemTree()).size();
        }));
        QVERIFY(whole > 400);
        QVERIFY(m_prompts->messages.isEmpty());
        const auto w = open();
        QCOMPARE(cut->cuts(), 1);
        QCOMPARE(m_prompts->messages.size(), 1);
        // The two boxes differ: the item tree's text starts 错误号 with an ASCII colon and a blank,
        // the owner tree's with a full-width colon, so each row gives its own prefix.
        QVERIFY(m_prompts->lastText().startsWith(box));
        // No part of the tree read before the cut is left.
        QCOMPARE((ownerTree ? w->partyTree() : w->itemTree())->topLevelItemCount(), 0);
    }

    // The bar takes one step per node of the owner tree, and paints each as it goes
    // when its paints may follow one another at once.
    void progressFollowsTheTreeAndPaints()
    {
        OwnerStatementWindow w;
        // A paint interval of 0 keeps steps from being merged into one paint.
        w.progressBar()->setPaintInterval(0);
        w.show();
        w.load();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        Tick(w.partyTree(), "L1S101Z1"); // the tree's second node of eight
        Tick(w.partyTree(), "L2S201Z5"); // its seventh
        Tick(w.itemTree(), "Root");
        w.kindBox(StatementKind::Advances)->setChecked(true);
        QList<int> values, painted;
        // Records every value the bar takes and, through PaintProbe, each value painted while the
        // run is under way.
        connect(w.progressBar(), &QProgressBar::valueChanged, this, [&](int v) { values << v; });
        PaintProbe probe(w.progressBar(), [&] {
            if (w.isRunning())
                painted << w.progressBar()->value();
        });
        w.runButton()->click();
        // The maximum is the tree's eight nodes; the bar starts at 0, moves to the two ticked
        // owners' positions, 2 and 7, and ends at 8, with no values for unticked nodes.
        QCOMPARE(w.progressBar()->maximum(), 8);
        QCOMPARE(values, (QList<int>{0, 2, 7, 8}));
        QVERIFY2(painted.contains(2) && painted.contains(7), qPrintable(QDebug::toString(painted)));
        QVERIFY(Idle(w));
    }

    // An office pick lets pending events run before it builds the owner tree, and
    // they may hold a second pick: the later one wins, whichever of the two began
    // as a click on 显示已迁出业主. The window is not painted meanwhile.
    void latestPickBuildsTheOwnerTree_data()
    {
        QTest::addColumn<bool>("firstMovedOut");
        QTest::addColumn<QStringList>("nodes");
        QTest::newRow("02 picked while 01 is built")
            << false << QStringList{"L3=翠湖苑A座", "L3S301Z7=1501室 何静", "L3S302Z=1502室 "};
        QTest::newRow("02 picked while 01's former owners are built")
            << true << QStringList{"L3=翠湖苑A座", "L3S301Z=1501室 (迁出)", "L3S302Z8=1502室 许明(迁出)"};
    }
    void latestPickBuildsTheOwnerTree()
    {
        QFETCH(bool, firstMovedOut);
        QFETCH(QStringList, nodes);
        OwnerStatementWindow w;
        w.show();
        w.load();
        // For the moved-out row, office 0 is picked first so the box click rebuilds that office's
        // tree.
        if (firstMovedOut)
            Pick(w, 0);
        bool paintedMeanwhile = true;
        // The zero-delay timer fires inside the first action's pass over pending events; it
        // records whether painting was on and picks office 1 there.
        QTimer::singleShot(0, &w, [&] {
            paintedMeanwhile = w.updatesEnabled();
            Pick(w, 1);
        });
        if (firstMovedOut)
            w.movedOutBox()->click();
        else
            Pick(w, 0);
        // Painting was off during that pass and is on again after; the tree is office 02's, and in
        // the moved-out row the ticked box carries over so it lists former owners.
        QVERIFY(!paintedMeanwhile);
        QVERIFY(w.updatesEnabled());
        QCOMPARE(w.officeList()->currentText(), QStringLiteral("02 翠湖苑管理处"));
        QCOMPARE(NodeLines(w.partyTree()), nodes);
    }

    // 统计 clicked while a pick waits for pending events: the tree on show is the
    // earlier office's, and its ticked owners are not listed under the office the
    // list now shows. Once the new tree is built, a run goes as usual.
    void runDuringAPickListsNoOwnerOfTheOldTree()
    {
        OwnerStatementWindow w;
        w.show();
        w.load();
        Pick(w, 0);
        Tick(w.partyTree(), "L1S101Z1");
        Tick(w.itemTree(), "Root");
        w.startDate()->setDate(QDate(2026, 10, 1));
        w.kindBox(StatementKind::Payments)->setChecked(true);
        // The run click fires while the pick of office 1 lets pending events through.
        QTimer::singleShot(0, &w, [&] { w.runButton()->click(); });
        Pick(w, 1);
        // The only ticked owner belongs to office 0's tree, so the check finds no owner for the
        // office now shown and the grid stays empty.
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择业主")});
        QCOMPARE(w.gridModel()->rowCount(), 0);
        QVERIFY(FindNodeByKey(w.partyTree(), "L3"));
        // On the new tree, 代付 from 10-01 for building L3 gives only a zero 总计, and no further
        // prompt appears.
        Tick(w.partyTree(), "L3");
        w.runButton()->click();
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(w.gridModel()->table().lines().last(), QStringLiteral("1||总计||0.00||||||||"));
        QVERIFY(Idle(w));
    }

    // The run lets pending events through once, and they may build the party tree
    // afresh: the run lists the parties ticked when 统计 was clicked, and its bar
    // counts the nodes of the tree they were ticked in.
    void runWalksTheTreeItWasStartedOn_data()
    {
        // Each row gives the node count of the tree the run started on, 8 for office 0 and 3
        // (department, 1002, 1004) for current staff; the bar keeps that maximum after the tree is
        // rebuilt.
        QTest::addColumn<bool>("employees");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("owners: another office picked")
            << false << 8
            << QStringList{"1|预收|阳光花园1栋 101室 刘伟|预收|1200.00|2026-10-10|预交物业费|收据||现金||赵丽|",
                           "2||合计||1200.00||||||||", "3||总计||1200.00||||||||"};
        QTest::newRow("employees: 显示已离职员工 clicked")
            << true << 3
            << QStringList{"1|代收|赵丽|装修押金|100.00|2026-11-10|工服押金|||现金|||", "2||合计||100.00||||||||",
                           "3||总计||100.00||||||||"};
    }
    void runWalksTheTreeItWasStartedOn()
    {
        QFETCH(bool, employees);
        QFETCH(int, nodes);
        QFETCH(QStringList, lines);
        std::unique_ptr<StatementWindow> w;
        std::function<void()> meanwhile;
        if (employees) {
            auto *e = new EmployeeStatementWindow;
            w.reset(e);
            e->load();
            Tick(e->partyTree(), "$0201#1004");
            e->kindBox(StatementKind::Collections)->setChecked(true);
            meanwhile = [e] { e->resignedBox()->click(); };
        } else {
            auto *o = new OwnerStatementWindow;
            w.reset(o);
            o->load();
            Pick(*o, 0);
            Tick(o->partyTree(), "L1S101Z1");
            o->kindBox(StatementKind::Advances)->setChecked(true);
            meanwhile = [o] { Pick(*o, 1); };
        }
        w->show();
        Tick(w->itemTree(), "Root");
        w->startDate()->setDate(QDate(2026, 10, 1));
        const QStringList before = NodeLines(w->partyTree());
        bool ran = false;
        // The timer fires during the run's pass over pending events; ran shows the run was under
        // way when the tree was rebuilt.
        QTimer::singleShot(0, w.get(), [&] {
            ran = w->isRunning();
            meanwhile();
        });
        w->runButton()->click();
        QVERIFY(ran);
        // The shown tree changed, yet the grid holds the parties ticked at the click.
        QVERIFY(NodeLines(w->partyTree()) != before);
        QCOMPARE(w->gridModel()->table().lines(), lines);
        QCOMPARE(w->progressBar()->maximum(), nodes);
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(Idle(*w));
    }

    // With only top categories ticked the item list is empty: 预收 lists by no item
    // and runs; a kind listed by item refuses the run.
    void topCategoriesAloneRunOnlyWhatNeedsNoItem_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("预收 alone: the advances and the total")
            << false
            << QStringList{"1|预收|阳光花园1栋 101室 刘伟|预收|1200.00|2026-10-10|预交物业费|收据||现金||赵丽|",
                           "2||合计||1200.00||||||||", "3||总计||1200.00||||||||"}
            << QStringList{};
        QTest::newRow("预收 and 纯收入: refused") << true << QStringList{} << QStringList{"请选择项目类别项目类别"};
    }
    void topCategoriesAloneRunOnlyWhatNeedsNoItem()
    {
        QFETCH(bool, income);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, messages);
        OwnerStatementWindow w;
        w.show();
        w.load();
        w.officeList()->setCurrentIndex(0);
        w.officeChosen();
        Tick(w.partyTree(), "L1S101Z1");
        // Both top categories are ticked, then every $ item node is unticked, leaving no item
        // code.
        Tick(w.itemTree(), "*XMLX001");
        Tick(w.itemTree(), "*XMLX002");
        for (QTreeWidgetItemIterator it(w.itemTree()); *it; ++it)
            if (NodeKey(*it).startsWith(u'$'))
                (*it)->setCheckState(0, Qt::Unchecked);
        w.startDate()->setDate(QDate(2026, 10, 1));
        w.kindBox(StatementKind::Advances)->setChecked(true);
        // Income is listed by item, so adding it makes the check refuse the run with the item
        // message and an empty grid.
        w.kindBox(StatementKind::Income)->setChecked(income);
        w.runButton()->click();
        QCOMPARE(m_prompts->texts(), messages);
        QCOMPARE(w.gridModel()->table().lines(), lines);
        QVERIFY(Idle(w));
    }

private:
    // Calls back at every paint of a widget.
    class PaintProbe final : public QObject
    {
    public:
        PaintProbe(QWidget *widget, std::function<void()> onPaint) : m_onPaint(std::move(onPaint))
        {
            widget->installEventFilter(this);
        }
        // Runs the callback on each paint event and returns false, so the paint itself still
        // happens.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                m_onPaint();
            return false;
        }

    private:
        std::function<void()> m_onPaint;
    };

    // True as soon as any node is ticked.
    static bool AnyTickedIn(QTreeWidget *tree)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->checkState(0) == Qt::Checked)
                return true;
        return false;
    }

    // Created in init and released in cleanup, once per test function.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
};

QTEST_MAIN(TestStatementWindows)
#include "tst_statement_windows.moc"
