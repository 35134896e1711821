#include "shell/input/date_box.h"
#include "shell/input/wheel_guard.h"
#include "support/wheel_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

// A wheel over a date box, a list or a tab strip changes it only while it has the
// focus; without the focus it goes on to the view around the control, which scrolls.
class TestWheelGuard : public QObject
{
    Q_OBJECT

private:
    // The control of a row, with the widget the wheel is turned over.
    static QWidget *MakeControl(const QString &kind, QWidget *parent)
    {
        if (kind == QLatin1String("date box")) {
            QDateEdit *date = MakeDateBox(parent, QStringLiteral("DTPicker1"));
            date->setDate(QDate(2026, 11, 15));
            return date;
        }
        if (kind == QLatin1String("tab strip")) {
            auto *tabs = new QTabWidget(parent);
            for (const char *caption : {"收款", "预收", "付款"})
                tabs->addTab(new QWidget, QString::fromUtf8(caption));
            return tabs->tabBar();
        }
        auto *list = new QComboBox(parent);
        for (int i = 0; i < 40; ++i)
            list->addItem(QStringLiteral("%1 员工").arg(1001 + i));
        list->setEditable(kind == QLatin1String("typed list"));
        return list;
    }

private slots:
    void wheelChangesOnlyTheFocusedControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("addedLate"); // after the window was guarded, before it was shown
        QTest::newRow("list") << "list" << false;
        QTest::newRow("typed list") << "typed list" << false;
        QTest::newRow("date box") << "date box" << false;
        QTest::newRow("tab strip") << "tab strip" << false;
        QTest::newRow("list added before the window is shown") << "list" << true;
    }
    void wheelChangesOnlyTheFocusedControl()
    {
        QFETCH(QString, kind);
        QFETCH(bool, addedLate);
        // A window whose page, taller than the window, scrolls; a text box has the focus.
        QWidget window;
        auto *area = new QScrollArea(&window);
        auto *page = new QWidget;
        page->setFixedSize(360, 2000);
        auto *text = new QLineEdit(page);
        text->setGeometry(10, 10, 200, 24);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        if (addedLate)
            GuardWheel(&window);
        QWidget *control = MakeControl(kind, page);
        QWidget *placed = control->parentWidget() == page ? control : control->parentWidget();
        placed->setGeometry(10, 120, 240, placed == control ? 26 : 80);
        area->setWidget(page);
        if (!addedLate)
            GuardWheel(&window);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        text->setFocus();
        QScrollBar *scroll = area->verticalScrollBar();
        QCOMPARE(scroll->value(), 0);
        QVERIFY(WheelReaches(control));

        // Without the focus: the control stays as it was and the page scrolls.
        const QString before = WheelValue(control);
        TurnWheel(control, -1);
        QCOMPARE(WheelValue(control), before);
        QCOMPARE(QApplication::focusWidget(), text);
        QVERIFY(scroll->value() > 0);
        TurnWheel(control, 1);
        QCOMPARE(WheelValue(control), before);
        QCOMPARE(QApplication::focusWidget(), text);

        // With the focus: the wheel is the control's, and the page stays.
        scroll->setValue(0);
        control->setFocus();
        TurnWheel(control, -1);
        QVERIFY2(WheelValue(control) != before, qPrintable(WheelValue(control)));
        QCOMPARE(scroll->value(), 0);

        // An open list keeps its wheel: it scrolls its entries and picks none.
        if (auto *list = qobject_cast<QComboBox *>(control)) {
            text->setFocus();
            const int picked = list->currentIndex();
            list->showPopup();
            QAbstractItemView *entries = list->view();
            QTRY_VERIFY(entries->isVisible());
            const int top = entries->verticalScrollBar()->value();
            TurnWheel(entries->viewport(), -3);
            QVERIFY(entries->verticalScrollBar()->value() > top);
            QCOMPARE(list->currentIndex(), picked);
            list->hidePopup();
        }
    }
};

QTEST_MAIN(TestWheelGuard)
#include "tst_wheel_guard.moc"
