#include "shell/report_grid.h"
#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/tab_walk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// A tree or list that the user enters by Tab with nothing highlighted shows nothing
// highlighted, and the first Down highlights its first line: no line stands current
// unseen, so that Down would skip the first.
class TestFirstArrowKey : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void firstDownTakesTheFirstLine_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"业主收支管理", "员工收支管理", "项目设置", "业主收支统计表", "员工收支统计表",
                                   "其他收支统计表", "汇总统计"})
            QTest::newRow(window) << window;
    }
    void firstDownTakesTheFirstLine()
    {
        QFETCH(QString, window);
        // As the user opens it, before anything was run or chosen in it.
        QWidget *w = m_main->ShowChild(window);
        QVERIFY(w);
        QCoreApplication::processEvents();
        QList<QAbstractItemView *> views;
        for (QAbstractItemView *view : w->findChildren<QAbstractItemView *>())
            if ((qobject_cast<QTreeWidget *>(view) || qobject_cast<QListWidget *>(view))
                && view->model()->rowCount() > 0 && !view->selectionModel()->hasSelection())
                views << view;
        // The trees and lists on show, on every page of the window's tab strips.
        const auto checkShown = [&] {
            for (QAbstractItemView *view : std::as_const(views)) {
                if (!view->isVisible() || view->property("firstKeyChecked").toBool())
                    continue;
                view->setProperty("firstKeyChecked", true);
                const QString name = ControlName(view);
                QVERIFY2(FocusByTab(view), qPrintable(name));
                QVERIFY2(!view->currentIndex().isValid(), qPrintable(name + QStringLiteral(" has a line current")));
                QTest::keyClick(view, Qt::Key_Down);
                const QModelIndex first = view->model()->index(0, 0);
                QVERIFY2(view->currentIndex() == first, qPrintable(name + QStringLiteral(": Down went to ")
                                                                    + view->currentIndex().data().toString()));
                // A list of several choices marks the line current; one of one choice
                // highlights it.
                if (view->selectionMode() == QAbstractItemView::SingleSelection)
                    QVERIFY2(view->selectionModel()->isSelected(first), qPrintable(name));
            }
        };
        checkShown();
        for (QTabWidget *tabs : w->findChildren<QTabWidget *>())
            for (int page = 0; page < tabs->count() && !QTest::currentTestFailed(); ++page) {
                tabs->setCurrentIndex(page);
                checkShown();
            }
    }

    // A list box with nothing chosen yet (the offices before the first pick), opened by
    // F4: the first Down takes its first line, and Enter picks it. In every window with
    // a list box, as it opens, and in the dialogs of the ledgers.
    void firstDownInAnOpenList_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button"); // the button that opens the dialog, if any
        for (const char *window : {"业主收支管理", "员工收支管理", "其他收支管理", "业主收支统计表"})
            QTest::newRow(window) << window << "";
        for (const char *window : {"业主收支管理", "员工收支管理"})
            for (const char *button : {"Command14", "Command15", "Command17"})
                QTest::addRow("%s, %s", window, button) << window << button;
    }
    void firstDownInAnOpenList()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        int checked = 0;
        const auto check = [&](QWidget &w) {
            for (QComboBox *list : w.findChildren<QComboBox *>()) {
                if (!list->isVisible() || !list->isEnabled() || list->count() < 2)
                    continue;
                list->setCurrentIndex(-1);
                list->setFocus(Qt::TabFocusReason);
                QTest::keyClick(list, Qt::Key_F4);
                QVERIFY2(list->view()->isVisible(), qPrintable(list->objectName()));
                QVERIFY2(!list->view()->currentIndex().isValid(), qPrintable(list->objectName()));
                QTest::keyClick(list->view(), Qt::Key_Down);
                QVERIFY2(list->view()->currentIndex().row() == 0,
                         qPrintable(list->objectName() + QStringLiteral(": Down went to ")
                                    + list->view()->currentIndex().data().toString()));
                QTest::keyClick(list->view(), Qt::Key_Return);
                QVERIFY(!list->view()->isVisible());
                QCOMPARE(list->currentIndex(), 0);
                ++checked;
            }
        };
        if (button.isEmpty()) {
            // As the user opens it, before anything was chosen in it.
            QWidget *w = m_main->ShowChild(window);
            QVERIFY(w);
            QCoreApplication::processEvents();
            check(*w);
        } else {
            inWindowOrDialog(window, button, check);
        }
        QVERIFY(checked > 0);
    }

    // The same in a report's grid after a run.
    void firstDownTakesTheFirstReportRow_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"业主收支统计表", "员工收支统计表", "其他收支统计表", "汇总统计"})
            QTest::newRow(window) << window;
    }
    void firstDownTakesTheFirstReportRow()
    {
        QFETCH(QString, window);
        QWidget *w = open(window);
        auto *grid = w->findChild<ReportGrid *>();
        QVERIFY(grid);
        QVERIFY(grid->model()->rowCount() > 1);
        grid->selectionModel()->clear();
        QVERIFY(FocusByTab(grid));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
    }
};

QTEST_MAIN(TestFirstArrowKey)
#include "tst_first_arrow_key.moc"
