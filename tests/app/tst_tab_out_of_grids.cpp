#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/tab_walk.h"
#include "support/view_input.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// What the grid highlights and what the window shows: a row chosen by a key that
// left the grid would change one of them.
struct GridAndWindow
{
    int currentRow;
    QList<int> selectedRows;
    QStringList shown;

    bool operator==(const GridAndWindow &) const = default;
};

GridAndWindow Look(const QTableView *grid)
{
    QList<int> rows;
    for (const QModelIndex &cell : grid->selectionModel()->selectedIndexes())
        if (!rows.contains(cell.row()))
            rows << cell.row();
    return {grid->currentIndex().row(), rows, ShownTexts(grid->window(), grid)};
}

QWidget *Focus()
{
    return QApplication::focusWidget();
}

} // namespace

// Tab and Shift+Tab take the focus into a grid and out of it as into and out of any
// other control, and choose no row on the way; the arrow keys move inside the grid.
class TestTabOutOfGrids : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void tabAndShiftTabLeaveEveryGrid_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog holding the grid
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("choose");    // a row is chosen first, by a click
        QTest::addColumn<QString>("box");    // then a value is typed into this box
        // The window follows the current row. Elsewhere the view makes a cell current
        // when it takes the focus with none, as Qt's views do, which chooses nothing.
        QTest::addColumn<bool>("follows");
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s receipts", window) << window << "" << "MSFlexGrid1" << true << "Text3" << true;
            QTest::addRow("%s advance receipts", window) << window << "" << "MSFlexGrid2" << true << "Text10" << true;
            QTest::addRow("%s payments", window) << window << "" << "MSFlexGrid3" << true << "" << true;
            QTest::addRow("%s write-off", window) << window << "Command15" << "MSFlexGrid1" << false << "" << true;
        }
        QTest::newRow("unified payments") << "业主收支管理" << "" << "Grid1" << true << "Text16_2" << true;
        QTest::newRow("other-party receipts") << "其他收支管理" << "" << "MSFlexGrid1" << true << "Text3" << true;
        QTest::newRow("other-party payments") << "其他收支管理" << "" << "MSFlexGrid2" << true << "Text10" << true;
        QTest::newRow("invoice types") << "开票类型设置" << "" << "MSFlexGrid1" << true << "Text1(1)" << true;
        QTest::newRow("receipt methods") << "收款方式设置" << "" << "MSFlexGrid1" << true << "Text1(1)" << true;
        QTest::newRow("owner statement") << "业主收支统计表" << "" << "MSFlexGrid1" << true << "" << false;
        QTest::newRow("employee statement") << "员工收支统计表" << "" << "MSFlexGrid1" << true << "" << false;
        QTest::newRow("other-party statement") << "其他收支统计表" << "" << "MSFlexGrid1" << true << "" << false;
        QTest::newRow("summary") << "汇总统计" << "" << "MSFlexGrid1" << true << "" << false;
        // Its one row ticks a column on a click: nothing is clicked there.
        QTest::newRow("export columns") << "开票类型设置" << "Command4" << "Grid1" << false << "Text1(0)" << false;
    }
    void tabAndShiftTabLeaveEveryGrid()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, grid);
        QFETCH(bool, choose);
        QFETCH(QString, box);
        QFETCH(bool, follows);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            auto *view = NamedChild<QTableView>(&w, grid);
            BringForward(view);
            if (choose) {
                QVERIFY(view->model()->rowCount() >= 2);
                ClickIndex(view, view->model()->index(1, 1));
                QCOMPARE(view->currentIndex().row(), 1);
            }
            if (!box.isEmpty()) {
                auto *typed = NamedChild<QLineEdit>(&w, box);
                typed->setFocus(Qt::MouseFocusReason);
                typed->selectAll();
                QTest::keyClicks(typed, QStringLiteral("77"));
                QCOMPARE(typed->text(), QStringLiteral("77"));
            }
            QWidget *before = TabStopBefore(view);
            QVERIFY(before);
            before->setFocus(Qt::TabFocusReason);
            LeaveFromLastPart(before);
            const GridAndWindow was = Look(view);

            QTest::keyClick(Focus(), Qt::Key_Tab);
            QVERIFY2(Focus() == view, qPrintable(ControlName(Focus())));
            QTest::keyClick(Focus(), Qt::Key_Tab);
            QWidget *after = Focus();
            QVERIFY2(after && after != view && !view->isAncestorOf(after), qPrintable(ControlName(after)));
            QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(Focus() == view, qPrintable(ControlName(Focus())));
            QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(Focus() == before, qPrintable(ControlName(Focus())));

            const GridAndWindow is = Look(view);
            if (follows || choose)
                QCOMPARE(is.currentRow, was.currentRow);
            QCOMPARE(is.selectedRows, was.selectedRows);
            QCOMPARE(is.shown, was.shown);
        });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // The owner window by Tab alone: from the owner tree through the balance box, the
    // tab strip and the grid into the panel, up to 新增, with the owner still chosen.
    void ownerTreeToAddByTab()
    {
        QWidget *w = open(QStringLiteral("业主收支管理"));
        auto *tree = NamedChild<QTreeWidget>(w, QStringLiteral("TreeView1"));
        auto *grid = NamedChild<QTableView>(w, QStringLiteral("MSFlexGrid1"));
        const GridAndWindow was = Look(grid);
        tree->setFocus(Qt::MouseFocusReason);

        const QStringList stops = TabStopsUntil(Focus(), QStringLiteral("Command5"), 30);
        QCOMPARE(stops.mid(0, 4),
                 (QStringList{"Text6", "Check1", "qt_tabwidget_tabbar", "MSFlexGrid1"}));
        QCOMPARE(stops.last(), QStringLiteral("Command5"));
        // Through the panel as it reads, row by row.
        QCOMPARE(stops.mid(4), (QStringList{"Text1", "Text2", "Command1", "Text3", "DTPicker2", "Combo2", "Text4",
                                            "Text7", "Combo3", "Text5", "Combo6", "Text8", "Command5"}));
        QCOMPARE(Look(grid), was);
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // The write-off dialog by Tab alone: from the grid on to 核销.
    void writeOffGridToWriteOffByTab_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("owner") << "业主收支管理";
        QTest::newRow("employee") << "员工收支管理";
    }
    void writeOffGridToWriteOffByTab()
    {
        QFETCH(QString, window);
        inWindowOrDialog(window, QStringLiteral("Command15"), [&](QWidget &dialog) {
            auto *grid = NamedChild<QTableView>(&dialog, QStringLiteral("MSFlexGrid1"));
            grid->setFocus(Qt::MouseFocusReason);
            const GridAndWindow was = Look(grid);
            const QStringList stops = TabStopsUntil(grid, QStringLiteral("Command1"), 20);
            QCOMPARE(stops.last(), QStringLiteral("Command1"));
            QCOMPARE(Look(grid), was);
        });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }
};

QTEST_MAIN(TestTabOutOfGrids)
#include "tst_tab_out_of_grids.moc"
