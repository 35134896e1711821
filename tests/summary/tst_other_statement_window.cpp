/*
 * Drives OtherStatementWindow through the shared summary fixture. Each test opens the window over
 * offices O1 and O2 of D1, with O1 also granted to E1, one receipt in each office and one payment
 * in O1. It then ticks offices, kinds and item nodes and calls runReport, and reads back the grid
 * lines, the prompt texts, the focus and the model's colours and merges. Check1 selects every
 * office, Check2 chooses the income block, Check3 the payments block, and item-tree nodes are
 * found by key. Other tests break a read part-way or drop a table to see how a failed run ends.
 */
#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/office_scope.h"
#include "shell/item_tree.h"
#include "shell/report_selection.h"
#include "summary/other_statement_window.h"
#include "support/read_cut.h"
#include "summary/summary_window_fixture.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

const char *kFixture =
    "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES "
    "('O1', '东区', 0, NULL, 'D1'), ('O2', '西区', 0, NULL, 'D1');"
    "INSERT INTO 授权小区 (工号, 管理处代号) VALUES ('E1', 'O1');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
    "('A1', '场地费', 'XMLX001', 1, '收入'), ('C1', '维修', 'XMLX003', 1, '支出');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
    "('商户甲', '其他', 'A1', '2026-03-02', 100, 0, 'O1'), ('商户乙', '其他', 'A1', '2026-03-03', 20, 0, 'O2');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 管理处) VALUES "
    "('供方甲', '其他', 'C1', '2026-03-05', 30, 0, 'O1');";

} // namespace

// Inheriting the fixture makes init and cleanup rebuild the database, clock, prompts and window
// around every test; box finds a check box by its object name.
class TestOtherStatementWindow : public QObject, SummaryWindowFixture<OtherStatementWindow>
{
    Q_OBJECT

    QCheckBox *box(const char *name) const { return m_window->findChild<QCheckBox *>(name); }

private slots:
    void init() { setUp(kFixture); }
    void cleanup() { tearDown(); }

    void opensWithOfficesAndItems()
    {
        OtherStatementWindow &w = open();
        QCOMPARE(w.objectName(), QString("frm其他收支统计表"));
        // The department's offices, then the granted one again: the list keeps duplicates.
        QStringList texts;
        for (int i = 0; i < w.officeList()->count(); ++i)
            texts << w.officeList()->item(i)->text();
        QCOMPARE(texts, (QStringList{"O1 东区", "O2 西区", "O1 东区"}));
        QVERIFY(FindNodeByKey(w.itemTree(), "Root"));
        QVERIFY(FindNodeByKey(w.itemTree(), "$C1"));
        QCOMPARE(w.gridModel()->columnCount(), 13);
        QCOMPARE(w.gridModel()->headerData(3, Qt::Horizontal).toString(), QString("代收代付项目"));
    }

    void selectAll()
    {
        OtherStatementWindow &w = open();
        // Check1 acts as select-all: a click selects all three entries, the duplicate O1 included,
        // and a second click clears them.
        QCheckBox *all = box("Check1");
        all->click();
        QCOMPARE(w.officeList()->selectedItems().size(), 3);
        all->click();
        QCOMPARE(w.officeList()->selectedItems().size(), 0);
    }

    // The office list takes several offices: a click or Space on a chosen office
    // takes it off again, by the mouse and by keys alike.
    void officesToggleByClickAndSpace()
    {
        OtherStatementWindow &w = open();
        QListWidget *list = w.officeList();
        // Clicks go to the viewport at the second entry's centre. They leave that entry current,
        // so the Space presses that follow toggle the same entry.
        const QPoint second = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(list->selectedItems().isEmpty());
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(list->selectedItems().isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<bool>("office");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row sets up one fault and fills in the rest, so the single expected prompt shows
        // which check catches it. With no office the other inputs stay empty and still only the
        // office prompt appears.
        QTest::newRow("no office, nothing else either")
            << false << QDate(2026, 3, 1) << "" << "" << "请选择管理处" << "";
        // A start of 2026-03-21 is expected to fall after the window's end date. In kinds, '2'
        // ticks Check2 and '3' ticks Check3.
        QTest::newRow("start after end") << true << QDate(2026, 3, 21) << "2" << "$A1" << "开始日期不能大于截止日期"
                                         << "DTPicker1";
        QTest::newRow("no kind") << true << QDate(2026, 3, 1) << "" << "$A1" << "请选择需要统计的类别" << "Check2";
        QTest::newRow("no item") << true << QDate(2026, 3, 1) << "23" << "" << "请选择项目类别项目类别" << "";
    }
    void checks()
    {
        QFETCH(bool, office);
        QFETCH(QDate, start);
        QFETCH(QString, kinds);
        QFETCH(QString, item);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        OtherStatementWindow &w = open();
        // The window must be active so that the focus a failed check sets is seen by
        // QApplication::focusWidget.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.officeList()->item(0)->setSelected(office);
        w.startDate()->setDate(start);
        box("Check2")->setChecked(kinds.contains('2'));
        box("Check3")->setChecked(kinds.contains('3'));
        if (!item.isEmpty())
            FindNodeByKey(w.itemTree(), item)->setCheckState(0, Qt::Checked);
        w.runReport();
        // Every case gives exactly one prompt and leaves the grid with no rows.
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(w.gridModel()->rowCount(), 0);
        if (!focus.isEmpty()) {
            QVERIFY(QApplication::focusWidget());
            // Only a prefix of the object name is compared, so any focused widget whose name
            // starts with DTPicker1 or Check2 passes.
            QCOMPARE(QApplication::focusWidget()->objectName().left(focus.size()), focus);
        }
    }

    void runListsBothBlocks()
    {
        OtherStatementWindow &w = open();
        box("Check1")->click();
        box("Check2")->setChecked(true);
        box("Check3")->setChecked(true);
        FindNodeByKey(w.itemTree(), "Root")->setCheckState(0, Qt::Checked);
        // The run keeps the pointer as it is and the grid hidden while it fills.
        bool hourglass = true, gridShown = true;
        connect(w.gridModel(), &QAbstractItemModel::modelReset, this, [&] {
            hourglass = QApplication::overrideCursor() != nullptr;
            gridShown = w.grid()->isVisible();
        });
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(!hourglass);
        QVERIFY(!gridShown);
        // Income is 100 + 20 = 120, the single payment 30, and 总计 150; both blocks list amounts as
        // stored.
        QCOMPARE(lines(), (QStringList{"1|收入|商户甲|场地费|100.00|2026-03-02|||||||",
                                       "2|收入|商户乙|场地费|20.00|2026-03-03|||||||",
                                       "3||合计||120.00||||||||",
                                       "4|支出|供方甲|维修|30.00|2026-03-05|||||||",
                                       "5||合计||30.00||||||||",
                                       "6||总计||150.00||||||||"}));
        ReportGridModel *model = w.gridModel();
        // Row 2 is the income 合计: its amount cell has a light cyan background and its label cell
        // blue text. The 总计 row's amount has no background.
        QCOMPARE(model->data(model->index(2, 4), Qt::BackgroundRole).value<QColor>(), QColor(192, 255, 255));
        QCOMPARE(model->data(model->index(2, 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        QVERIFY(!model->data(model->index(5, 4), Qt::BackgroundRole).isValid());
        // Row 1's 收入 cell is merged with the same cell of the record above.
        QVERIFY(model->mergedWithAbove(1, 1));
        QVERIFY(w.grid()->isVisible());
        // The 总计 row is the current row.
        QCOMPARE(w.grid()->currentRow(), 5);
        // A later, shorter run fills the room of the last one's rows: nothing of the
        // last run stays.
        box("Check2")->setChecked(false);
        // With Check2 off, only the payments block runs.
        w.runReport();
        QCOMPARE(lines(), (QStringList{"1|支出|供方甲|维修|30.00|2026-03-05|||||||", "2||合计||30.00||||||||",
                                       "3||总计||30.00||||||||"}));
    }

    // Any ticked node lets the run go on; the root or a top category alone names no
    // category, so the run lists nothing and closes with 总计 0.00.
    void rootOrTopCategoryAloneRuns_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("root alone") << "Root";
        QTest::newRow("a top category alone") << "*XMLX001";
    }
    void rootOrTopCategoryAloneRuns()
    {
        QFETCH(QString, key);
        OtherStatementWindow &w = open();
        box("Check1")->click();
        box("Check2")->setChecked(true);
        box("Check3")->setChecked(true);
        QTreeWidgetItem *node = FindNodeByKey(w.itemTree(), key);
        // Unticking the children leaves only the chosen node ticked, as TickedKeys confirms, so no
        // leaf category reaches the request.
        node->setCheckState(0, Qt::Checked);
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(TickedKeys(w.itemTree()), QStringList{key});
        w.runReport();
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(lines(), QStringList{"1||总计||0.00||||||||"});
        // The 总计 row is the only row, and it becomes current at row 0.
        QCOMPARE(w.grid()->currentRow(), 0);
    }

    // A read broken part-way (the receipts or the payments) is one error box and
    // no 总计 row; the window is idle again.
    void brokenReadShowsNoTotal_data()
    {
        QTest::addColumn<int>("percent");
        for (int percent : {5, 20, 40, 60, 80, 95})
            QTest::addRow("cut at %d%% of the run", percent) << percent;
    }
    void brokenReadShowsNoTotal()
    {
        QFETCH(int, percent);
        // Adds 300 receipts in O1 and 300 payments in O2, so both reads take many steps and cuts
        // from 5% to 95% can fall inside either read.
        m_db->exec(NumbersUpTo(300)
                   + "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) "
                     "SELECT '商户' || x, '其他', 'A1', '2026-03-10', x, 0, 'O1' FROM n;"
                   + NumbersUpTo(300)
                   + "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 管理处) "
                     "SELECT '供方' || x, '其他', 'C1', '2026-03-11', x, 0, 'O2' FROM n");
        OtherStatementWindow &w = open();
        box("Check1")->click();
        box("Check2")->setChecked(true);
        box("Check3")->setChecked(true);
        FindNodeByKey(w.itemTree(), "Root")->setCheckState(0, Qt::Checked);
        qint64 steps = 0;
        {
            // The first run, under a StepCut built without a cut point, gives the step count of a
            // whole run. It must finish with 总计 and no prompt.
            const StepCut count;
            w.runReport();
            steps = count.steps();
        }
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(lines().last().contains("总计"));
        {
            // The second run is cut at that share of the count; e.g. 20% of 10000 steps is step
            // 2000.
            const StepCut cut(steps * percent / 100);
            w.runReport();
        }
        // Whichever read broke, the result is one error prompt, no 总计 row, and the window left
        // visible, idle and without an override cursor.
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        for (const QString &line : lines())
            QVERIFY2(!line.contains("总计"), qPrintable(line));
        QVERIFY(w.grid()->isVisible());
        QVERIFY(!w.isRunning());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A failing listing is said once; what was listed stays, and no 总计 row
    // pretends the statement is complete.
    void errorStopsWithoutGrandTotal()
    {
        OtherStatementWindow &w = open();
        box("Check1")->click();
        box("Check2")->setChecked(true);
        box("Check3")->setChecked(true);
        FindNodeByKey(w.itemTree(), "Root")->setCheckState(0, Qt::Checked);
        // Dropping the payments table after the window has loaded makes the payments read fail
        // while the income block succeeds.
        m_db->exec("DROP TABLE DSDF付款记录New");
        w.runReport();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        // The O1 and O2 receipts and their 合计 stay: three lines, the last being 合计.
        QCOMPARE(lines().size(), 3);
        QVERIFY(lines().last().contains("合计"));
        QVERIFY(w.grid()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.isRunning());
    }

    void menuOpensIt()
    {
        // Registers every window with a real main window and opens this one by its menu title. The
        // object name it gets must be frm其他收支统计表.
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(1200, 800);
        main.show();
        QWidget *w = main.ShowChild(QStringLiteral("其他收支统计表"));
        QVERIFY(qobject_cast<OtherStatementWindow *>(w));
        QCOMPARE(w->objectName(), QString("frm其他收支统计表"));
    }
};

QTEST_MAIN(TestOtherStatementWindow)
#include "tst_other_statement_window.moc"
