/*
 * Checks the rows a CurrentRowFollower reports to its callback, and which row stays current and
 * selected, for a five-row, two-column grid. Each gestures case makes row 1 current with a click,
 * moves focus away, and plays mouse and key gestures described in words. It then compares the
 * reported rows with the expected ones, and checks the current row and, outside key gestures, that
 * this row alone is selected. Other tests check that toggling selection with Ctrl or Space never
 * drops the highlighted row. eachEventOnce checks that one click and one key are each seen and
 * handled once.
 */
#include "shell/input/current_row_follower.h"
#include "support/plain_grid.h"
#include "support/view_input.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <memory>

// Which rows a grid hands to its window, gesture by gesture, and what stays
// highlighted: a grid of five rows, row 1 chosen at the start.
class TestCurrentRowFollower : public QObject
{
    Q_OBJECT

private:
    // The centre of the row's first cell, in viewport coordinates.
    QPoint Middle(int row) const { return m_grid->visualRect(m_model->index(row, 0)).center(); }
    // The window's own move: the row current and highlighted as a whole.
    void SelectRow(int row)
    {
        // ClearAndSelect with Rows replaces any selection with the whole row, besides making it
        // current.
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // selectedRows lists only rows with every column selected; anything but exactly one such row
    // gives -1.
    int HighlightedRow() const
    {
        const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    std::unique_ptr<PlainGrid> m_plain;
    QWidget *m_window = nullptr;
    QLineEdit *m_before = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    // Rows reported by the follower's callback, in the order they came.
    QList<int> m_chosen;

private slots:
    void init()
    {
        m_plain = std::make_unique<PlainGrid>(5, 2);
        m_window = m_plain->window;
        m_before = m_plain->before;
        m_grid = m_plain->grid;
        m_model = m_plain->model;
        m_chosen.clear();
        // Each row the follower hands on is recorded here.
        new CurrentRowFollower(m_grid, [this](const QModelIndex &i) { m_chosen << i.row(); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_before->setFocus();
    }
    void cleanup() { m_plain.reset(); }

    void gestures_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("highlighted"); // -1: none
        QTest::newRow("click") << "click 3" << QList<int>{3} << 3;
        QTest::newRow("click on the chosen row") << "click 1" << QList<int>{1} << 1;
        QTest::newRow("double click") << "double 3" << QList<int>{3} << 3;
        // A right click must neither report a row nor move the highlight off row 1.
        QTest::newRow("right click") << "right 3" << QList<int>{} << 1;
        QTest::newRow("drag ending on a row") << "drag 0 2 3" << QList<int>{3} << 3;
        QTest::newRow("drag back to where it began") << "drag 3 4 3" << QList<int>{3} << 3;
        // A drag ending below the rows reports nothing and leaves row 1 as it was.
        QTest::newRow("drag off the rows") << "drag 3 4 below" << QList<int>{} << 1;
        QTest::newRow("click below the rows") << "click below" << QList<int>{} << 1;
        QTest::newRow("key down") << "key down" << QList<int>{2} << 2;
        // Each "end" is Ctrl+End; the second press on the last row is expected to add no second
        // report.
        QTest::newRow("key on the last row") << "key end end" << QList<int>{4} << 4;
        QTest::newRow("own move") << "own 4" << QList<int>{} << 4;
        QTest::newRow("Tab into a grid without a current row") << "clear tab" << QList<int>{} << -1;
        QTest::newRow("mouse into a grid without a current row") << "clear below" << QList<int>{} << -1;
        QTest::newRow("key after Tab takes the first row") << "clear tab down" << QList<int>{0} << 0;
        // A reload between press and release leaves row 0 selected by the window, and the release
        // on row 3 must report nothing.
        QTest::newRow("reload between press and release") << "press 3 reload release 3" << QList<int>{} << 0;
        QTest::newRow("own move between press and release") << "press 3 own 4 release 3" << QList<int>{} << 4;
        QTest::newRow("press and release without a reload") << "press 3 release 3" << QList<int>{3} << 3;
    }
    void gestures()
    {
        QFETCH(QString, gesture);
        QFETCH(QList<int>, chosen);
        QFETCH(int, highlighted);
        // Row 1 is chosen first, then focus leaves and the log is cleared, so only the gesture's
        // own reports are compared.
        ClickIndex(m_grid, m_model->index(1, 0));
        m_before->setFocus();
        m_chosen.clear();
        const QStringList words = gesture.split(u' ');
        // A point near the bottom of the viewport, which the cases take to lie below the five
        // rows.
        const QPoint below(10, m_grid->viewport()->height() - 2);
        const auto at = [&](const QString &word) { return word == QStringLiteral("below") ? below : Middle(word.toInt()); };
        if (words[0] == QStringLiteral("click")) {
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
        } else if (words[0] == QStringLiteral("double")) {
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
            // The double click comes after a single click, and row 3 is still expected to be
            // reported just once.
            QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
        } else if (words[0] == QStringLiteral("right")) {
            QTest::mouseClick(m_grid->viewport(), Qt::RightButton, {}, at(words[1]));
        } else if (words[0] == QStringLiteral("drag")) {
            // The drag presses on the first row named and moves through the rest; the last point
            // gets both a move and the release.
            QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, at(words[1]));
            for (qsizetype i = 2; i < words.size(); ++i)
                QTest::mouseMove(m_grid->viewport(), at(words[i]));
            QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, at(words.last()));
        } else if (words[0] == QStringLiteral("key")) {
            m_grid->setFocus();
            // Any word other than "down" sends End, and only "end" adds Ctrl.
            for (qsizetype i = 1; i < words.size(); ++i)
                QTest::keyClick(m_grid, words[i] == QStringLiteral("down") ? Qt::Key_Down : Qt::Key_End,
                                words[i] == QStringLiteral("end") ? Qt::ControlModifier : Qt::NoModifier);
        } else if (words[0] == QStringLiteral("own")) {
            m_grid->setCurrentIndex(m_model->index(words[1].toInt(), 0));
        } else if (words[0] == QStringLiteral("press")) {
            // A press whose release comes after the window's own work, as when a
            // pause lets events run in between.
            for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
                // Words come in pairs of action and row, except "reload", which takes no argument.
                const QString &w = words[i];
                if (w == QStringLiteral("press"))
                    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, at(words[i + 1]));
                else if (w == QStringLiteral("release"))
                    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, at(words[i + 1]));
                else if (w == QStringLiteral("own"))
                    SelectRow(words[i + 1].toInt());
                if (w == QStringLiteral("reload")) {
                    m_model->setRowCount(0);
                    m_model->setRowCount(5);
                    SelectRow(0);
                    // The loop step is 2, so stepping back one makes the next word the one right
                    // after "reload".
                    --i; // no argument
                }
            }
        } else if (words[0] == QStringLiteral("clear")) {
            // With the selection cleared there is no current row before focus comes in by Tab or
            // by a click below the rows.
            m_grid->selectionModel()->clear();
            if (words[1] == QStringLiteral("tab"))
                QTest::keyClick(m_before, Qt::Key_Tab);
            else
                QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, below);
            QVERIFY(m_grid->hasFocus());
            // A third word sends Down, which is expected to take and report row 0.
            if (words.size() > 2)
                QTest::keyClick(m_grid, Qt::Key_Down);
        }
        QCOMPARE(m_chosen, chosen);
        const QModelIndex current = m_grid->currentIndex();
        QCOMPARE(current.isValid() ? current.row() : -1, highlighted);
        const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
        // Key gestures are checked only for the current row; every other gesture must leave that
        // row alone selected.
        if (highlighted >= 0 && words[0] != QStringLiteral("key")) {
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), highlighted);
        }
    }

    // What the window's buttons act on is what stands highlighted: no gesture takes
    // the highlight away from the chosen row.
    void chosenRowStaysHighlighted_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<int>>("chosen");
        QTest::newRow("Ctrl+Space") << "ctrl space" << QList<int>{};
        QTest::newRow("Ctrl+click") << "ctrl click" << QList<int>{1};
        QTest::newRow("Ctrl+double click") << "ctrl double" << QList<int>{1};
        QTest::newRow("Space") << "space" << QList<int>{};
    }
    void chosenRowStaysHighlighted()
    {
        QFETCH(QString, gesture);
        QFETCH(QList<int>, chosen);
        // Row 1 is chosen and focus stays in the grid, so the Space keys reach it.
        ClickIndex(m_grid, m_model->index(1, 0));
        m_chosen.clear();
        const QPoint row1 = Middle(1);
        if (gesture == QStringLiteral("ctrl space")) {
            QTest::keyClick(m_grid, Qt::Key_Space, Qt::ControlModifier);
        } else if (gesture == QStringLiteral("space")) {
            QTest::keyClick(m_grid, Qt::Key_Space);
        } else if (gesture == QStringLiteral("ctrl click")) {
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
        } else {
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
            QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
        }
        // Ctrl+click on the chosen row reports it again, while Space and Ctrl+Space report
        // nothing; the row must stay current and selected either way.
        QCOMPARE(m_chosen, chosen);
        QCOMPARE(m_grid->currentIndex().row(), 1);
        QCOMPARE(HighlightedRow(), 1);
    }

    // Each key and click reaches the view once: the application's filters and a
    // filter of the view see it once, and the view handles it once.
    void eachEventOnce()
    {
        struct Counter : QObject
        {
            QObject *watched = nullptr;
            QList<QEvent::Type> seen;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                // With no watched object set, the filter counts every widget; events sent to the
                // QWindow are left out because it is not a widget.
                if ((watched == nullptr || o == watched) && o->isWidgetType()
                    && (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress
                        || e->type() == QEvent::MouseButtonRelease))
                    seen << e->type();
                return false;
            }
        };
        // The application-wide filter sees each widget event, whether it goes to the grid or to
        // its viewport.
        Counter application;
        qApp->installEventFilter(&application);
        Counter onView;
        onView.watched = m_grid->viewport();
        m_grid->viewport()->installEventFilter(&onView);
        int pressedSignals = 0;
        connect(m_grid, &QAbstractItemView::pressed, this, [&] { ++pressedSignals; });
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, Middle(3));
        QTest::keyClick(m_grid, Qt::Key_Down);
        // The application filter is removed before the comparisons so no later event adds to its
        // list.
        qApp->removeEventFilter(&application);
        const QList<QEvent::Type> once{QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress};
        // One press and release for the click on row 3 and one key press for Down, each seen once.
        QCOMPARE(application.seen, once);
        QCOMPARE(onView.seen, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
        // The view's pressed signal fires once for the single click.
        QCOMPARE(pressedSignals, 1);
        // The click reports row 3 and Down reports row 4, each once.
        QCOMPARE(m_chosen, (QList<int>{3, 4}));
    }
};

QTEST_MAIN(TestCurrentRowFollower)
#include "tst_current_row_follower.moc"
