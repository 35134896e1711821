#include "support/app_windows_fixture.h"
#include "support/named_child.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <functional>

namespace {

// The row is the current one and the only one highlighted, from column 0 to the
// last (the hidden codes and key included).
void ExpectWholeRow(const QTableView *grid, int row)
{
    QCOMPARE(grid->currentIndex().row(), row);
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), grid->model()->columnCount());
    for (const QModelIndex &cell : selected)
        QCOMPARE(cell.row(), row);
}

QList<int> VisibleColumns(const QTableView *grid)
{
    QList<int> columns;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0)
            columns << c;
    return columns;
}

// A mouse click on the cell, taken by whatever lies on top of it.
void ClickCell(QTableView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    // The reports keep their first column in sight on a view of its own, over the
    // grid's left edge: scrolled back to the left, the click lands on it.
    if (column == VisibleColumns(grid).first())
        grid->horizontalScrollBar()->setValue(0);
    ClickAt(grid->viewport(), grid->visualRect(cell).center());
}

void PressKey(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

// Clicks in the middle, moves with the arrow keys, clicks on the last visible
// column (the write-off's amount column, under its editor) and on the first (the
// reports' fixed column), and moves on from the last column: each time the row on
// show is highlighted whole.
void ClickAndMove(QTableView *grid)
{
    QVERIFY2(grid->model()->rowCount() >= 2, qPrintable(grid->objectName()));
    const QList<int> columns = VisibleColumns(grid);
    QVERIFY(columns.size() >= 3);
    const std::function<void()> steps[] = {
        [&] { ClickCell(grid, 1, columns.at(columns.size() / 2)); },
        [] { PressKey(Qt::Key_Up); },
        [] { PressKey(Qt::Key_Down); },
        [&] { ClickCell(grid, 0, columns.last()); },
        [&] { ClickCell(grid, 1, columns.first()); },
        [&] { ClickCell(grid, 0, columns.last()); },
        [] { PressKey(Qt::Key_Down); }, // from the write-off's editor too
    };
    const int rowAfter[] = {1, 0, 1, 0, 1, 0, 1};
    for (size_t i = 0; i < std::size(steps) && !QTest::currentTestFailed(); ++i) {
        steps[i]();
        ExpectWholeRow(grid, rowAfter[i]);
    }
}

} // namespace

// Every grid that highlights its rows highlights the whole row, however the row
// was chosen: a click on any of its cells or a key that moves the current row.
class TestGridHighlight : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void clicksAndKeysHighlightTheWholeRow_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog holding the grid
        QTest::addColumn<QString>("grid");
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s receipts", window) << window << "" << "MSFlexGrid1";
            QTest::addRow("%s advance receipts", window) << window << "" << "MSFlexGrid2";
            QTest::addRow("%s payments", window) << window << "" << "MSFlexGrid3";
            QTest::addRow("%s write-off", window) << window << "Command15" << "MSFlexGrid1";
        }
        QTest::newRow("unified payments") << "业主收支管理" << "" << "Grid1";
        QTest::newRow("other-party receipts") << "其他收支管理" << "" << "MSFlexGrid1";
        QTest::newRow("other-party payments") << "其他收支管理" << "" << "MSFlexGrid2";
        QTest::newRow("invoice types") << "开票类型设置" << "" << "MSFlexGrid1";
        QTest::newRow("receipt methods") << "收款方式设置" << "" << "MSFlexGrid1";
        QTest::newRow("owner statement") << "业主收支统计表" << "" << "MSFlexGrid1";
        QTest::newRow("employee statement") << "员工收支统计表" << "" << "MSFlexGrid1";
        QTest::newRow("other-party statement") << "其他收支统计表" << "" << "MSFlexGrid1";
        QTest::newRow("summary") << "汇总统计" << "" << "MSFlexGrid1";
    }
    void clicksAndKeysHighlightTheWholeRow()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, grid);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            auto *view = NamedChild<QTableView>(&w, grid);
            BringForward(view);
            ClickAndMove(view);
        });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }
};

QTEST_MAIN(TestGridHighlight)
#include "tst_grid_highlight.moc"
