#include "shell/report_frame.h"
#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/tab_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// What the control holds that Page Down or Page Up would change: the text of a box
// or a date box, a list's choice, a view's current cell and scrolling, a check.
QString ValueOf(const QWidget *w)
{
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    if (auto *list = qobject_cast<const QComboBox *>(w))
        return list->currentText();
    if (auto *box = qobject_cast<const QLineEdit *>(w))
        return box->text() + u'|' + QString::number(box->cursorPosition());
    if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return text->toPlainText() + u'|' + QString::number(text->textCursor().position());
    if (auto *view = qobject_cast<const QAbstractItemView *>(w))
        return QStringLiteral("%1,%2 at %3")
            .arg(view->currentIndex().row())
            .arg(view->currentIndex().column())
            .arg(view->verticalScrollBar()->value());
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    return {};
}

void CtrlPage(QWidget *from, Qt::Key key)
{
    QTest::keyClick(from, key, Qt::ControlModifier);
}

} // namespace

// Ctrl+PageDown and Ctrl+PageUp switch the tabs of the ledger windows and the summary
// from any control of the window, round the ends as Ctrl+Tab does within a tab widget.
class TestTabKeys : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void ctrlPageSwitchesTabsFromAnyControl_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<int>("page");       // the tab shown when the key is pressed
        QTest::addColumn<QString>("control"); // the control with the focus
        QTest::addColumn<bool>("down");      // Ctrl+PageDown, else Ctrl+PageUp
        QTest::addColumn<int>("shown");      // the tab shown afterwards
        // The owner window's tabs: 收款记录, 预收记录, 付款记录, 统一付款.
        QTest::newRow("owner tree") << "业主收支管理" << 0 << "TreeView1" << true << 1;
        QTest::newRow("owner office list") << "业主收支管理" << 0 << "Combo1" << true << 1;
        QTest::newRow("owner year list") << "业主收支管理" << 1 << "Combo11" << false << 0;
        QTest::newRow("owner balance box") << "业主收支管理" << 2 << "Text6" << true << 3;
        QTest::newRow("owner receipts grid, round to the last") << "业主收支管理" << 0 << "MSFlexGrid1" << false << 3;
        QTest::newRow("owner receipt date box") << "业主收支管理" << 0 << "DTPicker2" << true << 1;
        QTest::newRow("owner receipt amount") << "业主收支管理" << 0 << "Text3" << true << 1;
        QTest::newRow("owner receipt summary") << "业主收支管理" << 0 << "Text5" << false << 3;
        QTest::newRow("owner receipt method list") << "业主收支管理" << 0 << "Combo2" << true << 1;
        QTest::newRow("owner advance date box") << "业主收支管理" << 1 << "DTPicker1" << false << 0;
        QTest::newRow("owner unified payments grid, round to the first") << "业主收支管理" << 3 << "Grid1" << true << 0;
        QTest::newRow("owner tab strip") << "业主收支管理" << 0 << "qt_tabwidget_tabbar" << true << 1;
        // The employee window's: 收款记录, 预收记录, 付款记录.
        QTest::newRow("employee tree") << "员工收支管理" << 0 << "TreeView1" << false << 2;
        QTest::newRow("employee list") << "员工收支管理" << 1 << "Combo1" << true << 2;
        QTest::newRow("employee payments grid, round to the first") << "员工收支管理" << 2 << "MSFlexGrid3" << true << 0;
        QTest::newRow("employee advances grid") << "员工收支管理" << 1 << "MSFlexGrid2" << false << 0;
        QTest::newRow("employee check box") << "员工收支管理" << 0 << "Check1" << true << 1;
        // The summary's: 按业主, 按员工, 按其他.
        QTest::newRow("summary office tree") << "汇总统计" << 0 << "TreeView2" << true << 1;
        QTest::newRow("summary item tree") << "汇总统计" << 1 << "TreeView5" << true << 2;
        QTest::newRow("summary select-all box") << "汇总统计" << 0 << "Check1(0)" << false << 2;
        QTest::newRow("summary grid") << "汇总统计" << 0 << "MSFlexGrid1" << true << 1;
        QTest::newRow("summary start date") << "汇总统计" << 2 << "DTPicker1" << true << 0;
        QTest::newRow("summary end date") << "汇总统计" << 1 << "DTPicker2" << false << 0;
        QTest::newRow("summary run button") << "汇总统计" << 0 << "Command1" << true << 1;
        QTest::newRow("summary tab strip") << "汇总统计" << 1 << "qt_tabwidget_tabbar" << false << 0;
        // The other-party window's: 收款记录, 付款记录.
        QTest::newRow("other-party receipts grid") << "其他收支管理" << 0 << "MSFlexGrid1" << true << 1;
        QTest::newRow("other-party payment date box") << "其他收支管理" << 1 << "DTPicker1" << true << 0;
    }
    void ctrlPageSwitchesTabsFromAnyControl()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(bool, down);
        QFETCH(int, shown);
        QWidget *w = open(window);
        auto *tabs = NamedChild<QTabWidget>(w, QStringLiteral("SSTab1"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        QCOMPARE(tabs->currentIndex(), page);
        QWidget *from = NamedChild<QWidget>(w, control);
        QVERIFY2(FocusByTab(from), qPrintable(ControlName(QApplication::focusWidget())));
        const QString value = ValueOf(from);
        const auto *title = w->findChild<QLabel *>(QStringLiteral("Label1"));
        const QString titleText = title ? title->text() : QString();
        const bool toUnified = tabs->tabText(shown) == QStringLiteral("统一付款");
        auto *unified = w->findChild<QAbstractItemView *>(QStringLiteral("Grid1"));
        if (toUnified)
            QCOMPARE(unified->model()->rowCount(), 0);

        CtrlPage(from, down ? Qt::Key_PageDown : Qt::Key_PageUp);
        QCOMPARE(tabs->currentIndex(), shown);
        // The control took nothing of the key.
        QCOMPARE(ValueOf(from), value);
        // The focus stays where it was, or, where the page it was on went, comes to the
        // page shown, as after a click on the tab.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (tabs->widget(page)->isAncestorOf(from))
            QVERIFY2(tabs->widget(shown)->isAncestorOf(focus), qPrintable(ControlName(focus)));
        else
            QCOMPARE(focus, from);
        // The window did what a click on the tab does.
        if (window == QStringLiteral("汇总统计"))
            QVERIFY(title->text() != titleText);
        if (toUnified)
            QVERIFY(unified->model()->rowCount() > 0);
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // In a window or dialog without tabs the keys change nothing, from any of its
    // controls: a date box, a list or a grid would take them as Page Down and Up.
    void ctrlPageChangesNothingWithoutTabs_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog, if any
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s: advance-funded payment", window) << window << "Command14";
            QTest::addRow("%s: write-off", window) << window << "Command15";
            QTest::addRow("%s: correction", window) << window << "Command17";
        }
        for (const char *window : {"业主收支统计表", "员工收支统计表", "其他收支统计表"})
            QTest::addRow("%s", window) << window << "";
    }
    void ctrlPageChangesNothingWithoutTabs()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            QVERIFY(w.findChildren<QTabWidget *>().isEmpty());
            QWidget *first = FirstTabStop(&w);
            QVERIFY2(FocusByTab(first), qPrintable(ControlName(first)));
            const QList<QWidget *> stops = TabChainFrom(first, 40, [&](QWidget *control) {
                const QStringList shown = ShownTexts(&w, nullptr);
                const QString value = ValueOf(control);
                for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageDown})
                    CtrlPage(control, key);
                QCOMPARE(QApplication::focusWidget(), control);
                QCOMPARE(ValueOf(control), value);
                QCOMPARE(ShownTexts(&w, nullptr), shown);
            });
            QVERIFY(stops.size() > 3);
            QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
        });
    }

    // An open drop-down list keeps the keys: it pages, and the tabs stay.
    void anOpenListKeepsTheKeys()
    {
        QWidget *w = open(QStringLiteral("业主收支管理"));
        auto *tabs = NamedChild<QTabWidget>(w, QStringLiteral("SSTab1"));
        auto *list = NamedChild<QComboBox>(w, QStringLiteral("Combo11"));
        QVERIFY(FocusByTab(list));
        list->setCurrentIndex(0);
        QVERIFY(list->count() > 2);
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_VERIFY(list->view()->isVisible());
        QCOMPARE(list->view()->currentIndex().row(), 0);
        CtrlPage(QApplication::focusWidget(), Qt::Key_PageDown);
        QVERIFY(list->view()->isVisible());
        QVERIFY(list->view()->currentIndex().row() > 0);
        QCOMPARE(tabs->currentIndex(), 0);
        list->hidePopup();
    }

    // Tabs that take no click take no key: the ledger's before an office or department
    // is chosen, the summary's while it runs.
    void noSwitchWhereAClickWouldNot()
    {
        QWidget *ledger = m_main->ShowChild(QStringLiteral("业主收支管理"));
        auto *ledgerTabs = NamedChild<QTabWidget>(ledger, QStringLiteral("SSTab1"));
        QVERIFY(!ledgerTabs->isEnabled());
        auto *offices = NamedChild<QWidget>(ledger, QStringLiteral("Combo1"));
        QVERIFY(FocusByTab(offices));
        CtrlPage(offices, Qt::Key_PageDown);
        CtrlPage(offices, Qt::Key_PageUp);
        QCOMPARE(ledgerTabs->currentIndex(), 0);

        auto *summary = qobject_cast<ReportFrame *>(open(QStringLiteral("汇总统计")));
        QVERIFY(summary);
        auto *tabs = NamedChild<QTabWidget>(summary, QStringLiteral("SSTab1"));
        QWidget *tree = NamedChild<QWidget>(summary, QStringLiteral("TreeView2"));
        QVERIFY(FocusByTab(tree));
        int pressedDuringRun = 0;
        QTimer::singleShot(0, summary, [&] {
            if (!summary->isRunning())
                return;
            CtrlPage(QApplication::focusWidget(), Qt::Key_PageDown);
            CtrlPage(summary->grid(), Qt::Key_PageUp);
            pressedDuringRun = 2;
        });
        summary->runButton()->click();
        QCOMPARE(pressedDuringRun, 2);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }
};

QTEST_MAIN(TestTabKeys)
#include "tst_tab_keys.moc"
