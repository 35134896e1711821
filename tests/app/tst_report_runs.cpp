#include "shell/app_lifecycle.h"
#include "shell/item_tree.h"
#include "shell/report_frame.h"
#include "support/app_windows_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// A run of each report window, started by the keyboard or the mouse: the keys and
// clicks that come while it runs change nothing of the selection, and afterwards
// the focus is on 统计, from where the next keys change nothing of it either.

namespace {

// What the user chose in the window: the lists, boxes, ticked and highlighted
// nodes and rows, the dates and the tab on show.
QStringList Selection(const QWidget *window)
{
    QStringList out;
    for (const QComboBox *list : window->findChildren<QComboBox *>())
        out << list->objectName() + u'=' + list->currentText();
    for (const QCheckBox *box : window->findChildren<QCheckBox *>())
        out << box->objectName() + (box->isChecked() ? QStringLiteral("=1") : QStringLiteral("=0"));
    for (const QTreeWidget *tree : window->findChildren<QTreeWidget *>()) {
        QStringList ticked;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
            if ((*it)->checkState(0) != Qt::Unchecked)
                ticked << NodeKey(*it);
        out << tree->objectName() + u'=' + ticked.join(u',');
    }
    for (const QListWidget *list : window->findChildren<QListWidget *>()) {
        QStringList chosen;
        for (const QListWidgetItem *item : list->selectedItems())
            chosen << item->text();
        out << list->objectName() + u'=' + chosen.join(u',');
    }
    for (const QDateEdit *date : window->findChildren<QDateEdit *>())
        out << date->objectName() + u'=' + date->date().toString(Qt::ISODate);
    for (const QTabWidget *tabs : window->findChildren<QTabWidget *>())
        out << tabs->objectName() + u'=' + QString::number(tabs->currentIndex());
    return out;
}

QString FocusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

// What the user may do while the run lets window events through: Down and Space
// where the focus is, a click on every check box on show, Up in the first day.
void TryToChangeTheSelection(ReportFrame &w)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    for (QCheckBox *box : w.findChildren<QCheckBox *>())
        if (box->isVisible())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::keyClick(w.startDate(), Qt::Key_Up);
}

// Starts a run by `start`; `act` runs once, when the run lets window events through
// (a timer of the event loop). Whether it ran.
bool ActDuringRun(ReportFrame &w, const std::function<void()> &start, const std::function<void()> &act)
{
    bool acted = false;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, &w, [&] {
        if (!w.isRunning())
            return;
        during.stop();
        acted = true;
        act();
    });
    during.start();
    start();
    during.stop();
    return acted;
}

} // namespace

class TestReportRuns : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void runLeavesTheSelectionAndTheFocusOnRun_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("yields"); // the run lets window events through
        QTest::addColumn<QString>("how");
        const std::pair<const char *, bool> windows[] = {
            {"业主收支统计表", true}, {"员工收支统计表", true}, {"其他收支统计表", false}, {"汇总统计", true}};
        for (const auto &[window, yields] : windows)
            for (const char *how : {"Enter", "Space", "click"})
                QTest::addRow("%s, %s", window, how) << QString::fromUtf8(window) << yields << QString::fromUtf8(how);
    }
    void runLeavesTheSelectionAndTheFocusOnRun()
    {
        QFETCH(QString, window);
        QFETCH(bool, yields);
        QFETCH(QString, how);
        auto *w = qobject_cast<ReportFrame *>(open(window));
        QVERIFY(w);
        QPushButton *run = w->runButton();
        const QStringList chosen = Selection(w);

        const bool triedDuringRun = ActDuringRun(
            *w,
            [&] {
                if (how == u"click") {
                    QTest::mouseClick(run, Qt::LeftButton);
                    return;
                }
                run->setFocus(Qt::TabFocusReason);
                QCOMPARE(QApplication::focusWidget(), run);
                QTest::keyClick(run, how == u"Enter" ? Qt::Key_Return : Qt::Key_Space);
            },
            [&] { TryToChangeTheSelection(*w); });
        QCOMPARE(triedDuringRun, yields);
        QVERIFY(!w->isRunning());
        QVERIFY(w->gridModel()->rowCount() > 1);
        QCOMPARE(Selection(w), chosen);
        QCOMPARE(FocusName(), run->objectName());

        // The next keys go to 统计: Space runs again, Down moves on along the buttons.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(FocusName(), run->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(Selection(w), chosen);
        QVERIFY(m_prompts->messages.isEmpty());
    }

    // A close asked for while the run lets window events through (the close box and
    // the window menu close the window's frame in the work area; Ctrl+F4 is their
    // key) is refused like any other input, and nothing of it is left for the end of
    // the run. Afterwards the same request closes the window. The main window closed
    // meanwhile still ends the program.
    void closeDuringARunIsRefused_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        for (const char *window : {"业主收支统计表", "员工收支统计表", "汇总统计"})
            for (const char *how : {"close box", "Ctrl+F4", "main window"})
                QTest::addRow("%s, %s", window, how) << QString::fromUtf8(window) << QString::fromUtf8(how);
    }
    void closeDuringARunIsRefused()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        bool ended = false;
        AppLifecycle::SetEndProgramHandler([&ended] { ended = true; });
        auto *w = qobject_cast<ReportFrame *>(open(window));
        QVERIFY(w);
        // The keys go to the active window only, under a window manager too.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(frame);
        auto askToClose = [&] {
            if (how == u"close box")
                frame->close();
            else if (how == u"Ctrl+F4")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            else
                m_main->close();
        };
        const bool askedDuringRun =
            ActDuringRun(*w, [&] { QTest::mouseClick(w->runButton(), Qt::LeftButton); }, askToClose);
        QVERIFY(askedDuringRun);
        QVERIFY(!w->isRunning());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(frame && !frame->isHidden());
        if (how == u"main window") {
            QVERIFY(ended);
        } else {
            QVERIFY(!ended);
            QCOMPARE(FocusName(), w->runButton()->objectName());
            askToClose();
            QTRY_VERIFY(!frame || frame->isHidden());
        }
        AppLifecycle::SetEndProgramHandler({});
    }
};

QTEST_MAIN(TestReportRuns)
#include "tst_report_runs.moc"
