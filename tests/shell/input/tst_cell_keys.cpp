/*
 * Checks which cells a CellEditorKeys wrapped around a three-by-four grid, with column 1 as the
 * editor column and column 3 hidden, reports to its callback after each gesture. Each case sets
 * the current cell without selecting it, moves focus from the line edit before the grid into the
 * grid with Tab, and plays space-separated gesture words. It then compares the reported cells and
 * the current cell with the expected ones. A filter on the window counts the key presses that
 * travel past the grid, so the test can also check that Enter and F2 stop at the grid when they
 * reach a cell.
 */
#include "shell/input/cell_keys.h"
#include "support/plain_grid.h"
#include "support/view_input.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <memory>

using Cells = QList<QPoint>; // x: row, y: column

// Which cells a grid with an editor over column 1 hands to its window, key by key: a
// grid of three rows and three shown columns (a fourth is hidden, as key columns are).
class TestCellKeys : public QObject
{
    Q_OBJECT

private:
    // Owns the test grid; the raw pointers below point into it and are set again by each init.
    std::unique_ptr<PlainGrid> m_plain;
    QWidget *m_window = nullptr;
    QLineEdit *m_before = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_editor = nullptr;
    QStandardItemModel *m_model = nullptr;
    // Cells handed on by the CellEditorKeys callback, in the order they came.
    Cells m_reached;
    int m_windowKeys = 0; // keys that went on past the grid

    // Sees key presses that reach the window object, which includes keys the grid or editor left
    // unaccepted; returning false lets each one go on as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++m_windowKeys;
        return false;
    }

private slots:
    void init()
    {
        m_plain = std::make_unique<PlainGrid>(3, 4);
        m_window = m_plain->window;
        m_before = m_plain->before;
        m_grid = m_plain->grid;
        m_model = m_plain->model;
        // With column 3 hidden, End and Ctrl+End are expected to stop at column 2, as in the rows
        // (1, 2) and (2, 2).
        m_grid->setColumnHidden(3, true);
        m_editor = new QLineEdit(m_grid->viewport());
        m_editor->hide();
        m_reached.clear();
        m_windowKeys = 0;
        new CellEditorKeys(m_grid, 1, [this](const QModelIndex &i) { m_reached << QPoint(i.row(), i.column()); });
        m_window->installEventFilter(this);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // Focus waits in the line edit before the grid, so each case enters the grid with Tab.
        m_before->setFocus();
    }
    void cleanup() { m_plain.reset(); }

    void keys_data()
    {
        QTest::addColumn<QPoint>("start"); // the current cell before the focus comes; (-1, -1): none
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<Cells>("reached");
        QTest::addColumn<QPoint>("current"); // afterwards
        QTest::newRow("Right onto the column") << QPoint(0, 0) << "right" << Cells{{0, 1}} << QPoint(0, 1);
        QTest::newRow("Left onto the column") << QPoint(0, 2) << "left" << Cells{{0, 1}} << QPoint(0, 1);
        QTest::newRow("Right off it") << QPoint(0, 1) << "right" << Cells{{0, 2}} << QPoint(0, 2);
        QTest::newRow("End") << QPoint(1, 0) << "end" << Cells{{1, 2}} << QPoint(1, 2);
        QTest::newRow("Home") << QPoint(1, 2) << "home" << Cells{{1, 0}} << QPoint(1, 0);
        QTest::newRow("Ctrl+End") << QPoint(0, 0) << "ctrl+end" << Cells{{2, 2}} << QPoint(2, 2);
        QTest::newRow("Down in the column") << QPoint(0, 1) << "down" << Cells{{1, 1}} << QPoint(1, 1);
        // On the first row of the editor column, Up is expected to report the same cell again; on
        // another column it reports nothing.
        QTest::newRow("Up on the first row of the column") << QPoint(0, 1) << "up" << Cells{{0, 1}} << QPoint(0, 1);
        QTest::newRow("Down on the last row of the column") << QPoint(2, 1) << "down" << Cells{{2, 1}} << QPoint(2, 1);
        QTest::newRow("Up on the first row elsewhere") << QPoint(0, 0) << "up" << Cells{} << QPoint(0, 0);
        QTest::newRow("F2") << QPoint(1, 0) << "f2" << Cells{{1, 1}} << QPoint(1, 1);
        QTest::newRow("Enter") << QPoint(1, 2) << "enter" << Cells{{1, 1}} << QPoint(1, 1);
        // The current cell is cleared after focus arrives, so Enter has no row to act on and
        // nothing is reported.
        QTest::newRow("Enter without a current row") << QPoint(1, 0) << "clear enter" << Cells{} << QPoint(-1, -1);
        // An invalid start leaves no current cell; focus coming in is expected to make (0, 0)
        // current without reporting it.
        QTest::newRow("focus taken without a current row") << QPoint(-1, -1) << "" << Cells{} << QPoint(0, 0);
        QTest::newRow("click") << QPoint(0, 0) << "click" << Cells{} << QPoint(1, 1);
        // Right reports (0, 1); the window then sets (2, 1) itself, which must not be reported.
        QTest::newRow("the window's own move after a key") << QPoint(0, 0) << "right own" << Cells{{0, 1}}
                                                            << QPoint(2, 1);
        // Keys typed into the editor report nothing, although Down still moves the grid's current
        // cell while F2 leaves it.
        QTest::newRow("Down typed in the editor") << QPoint(0, 1) << "editor down" << Cells{} << QPoint(1, 1);
        QTest::newRow("F2 typed in the editor") << QPoint(0, 2) << "editor f2" << Cells{} << QPoint(0, 2);
    }
    void keys()
    {
        QFETCH(QPoint, start);
        QFETCH(QString, gesture);
        QFETCH(Cells, reached);
        QFETCH(QPoint, current);
        // NoUpdate makes the cell current without selecting anything.
        m_grid->selectionModel()->setCurrentIndex(m_model->index(start.x(), start.y()),
                                                  QItemSelectionModel::NoUpdate);
        QTest::keyClick(m_before, Qt::Key_Tab);
        QVERIFY(m_grid->hasFocus());
        // Keys go to the grid until an "editor" word switches them to the editor for the rest of
        // the gesture.
        QWidget *target = m_grid;
        const QHash<QString, QKeyCombination> keys{
            {QStringLiteral("right"), Qt::Key_Right}, {QStringLiteral("left"), Qt::Key_Left},
            {QStringLiteral("up"), Qt::Key_Up},       {QStringLiteral("down"), Qt::Key_Down},
            {QStringLiteral("home"), Qt::Key_Home},   {QStringLiteral("end"), Qt::Key_End},
            {QStringLiteral("ctrl+end"), Qt::ControlModifier | Qt::Key_End},
            {QStringLiteral("f2"), Qt::Key_F2},       {QStringLiteral("enter"), Qt::Key_Return}};
        // Each word is a key from the table or an action; an unknown word fails the case and names
        // the word.
        for (const QString &word : gesture.split(u' ', Qt::SkipEmptyParts)) {
            if (keys.contains(word))
                QTest::keyClick(target, keys[word].key(), keys[word].keyboardModifiers());
            else if (word == QStringLiteral("click"))
                ClickIndex(m_grid, m_model->index(1, 1));
            else if (word == QStringLiteral("clear"))
                m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            else if (word == QStringLiteral("own"))
                m_grid->selectionModel()->setCurrentIndex(m_model->index(2, 1), QItemSelectionModel::NoUpdate);
            else if (word == QStringLiteral("editor")) {
                m_editor->show();
                m_editor->setFocus();
                target = m_editor;
            } else
                QFAIL(qPrintable(word));
        }
        QCOMPARE(m_reached, reached);
        const QModelIndex now = m_grid->currentIndex();
        QCOMPARE(QPoint(now.row(), now.column()), current);
        // Enter and F2 that open the editor go no further.
        if (!reached.isEmpty() && (gesture == QStringLiteral("enter") || gesture == QStringLiteral("f2")))
            QCOMPARE(m_windowKeys, 0);
    }
};

QTEST_MAIN(TestCellKeys)
#include "tst_cell_keys.moc"
