#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/tab_walk.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

namespace {

// Whether two images of a control differ along its edge, two pixels deep.
bool EdgesDiffer(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return true;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool edge = x < 2 || y < 2 || x >= a.width() - 2 || y >= a.height() - 2;
            if (edge && a.pixel(x, y) != b.pixel(x, y))
                return true;
        }
    return false;
}

// The control with the focus can be seen and shows that it has it: it is on show,
// enabled, and draws otherwise than without the focus.
void ExpectFocusSeen(QWidget *focus)
{
    QVERIFY(focus);
    const QString name = ControlName(focus);
    QVERIFY2(focus->isVisible() && !focus->visibleRegion().isEmpty(), qPrintable(name + QStringLiteral(" is hidden")));
    QVERIFY2(focus->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
    QVERIFY2(!qobject_cast<QScrollArea *>(focus), qPrintable(name + QStringLiteral(" is a scroll area")));
    const QImage with = focus->grab().toImage();
    focus->clearFocus();
    const QImage without = focus->grab().toImage();
    focus->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focus);
    QVERIFY2(with != without, qPrintable(name + QStringLiteral(" draws no focus")));
    // A caret alone, which blinks, is easily missed in a multi-line box.
    if (qobject_cast<QPlainTextEdit *>(focus))
        QVERIFY2(EdgesDiffer(with, without), qPrintable(name + QStringLiteral(" shows the focus by its caret alone")));
}

} // namespace

// Wherever the focus is, the user sees it: every Tab stop of every task window shows
// that it has the focus, and none is hidden, disabled or a mere frame around others.
class TestFocusVisible : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void everyTabStopShowsTheFocus_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog walked
        QTest::addColumn<QString>("page");   // a control of the tab page walked
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s receipts", window) << window << "" << "MSFlexGrid1";
            QTest::addRow("%s advance receipts", window) << window << "" << "MSFlexGrid2";
            QTest::addRow("%s payments", window) << window << "" << "MSFlexGrid3";
            QTest::addRow("%s write-off", window) << window << "Command15" << "";
            QTest::addRow("%s advance-funded payment", window) << window << "Command14" << "";
        }
        QTest::newRow("unified payments") << "业主收支管理" << "" << "Grid1";
        QTest::newRow("other-party receipts") << "其他收支管理" << "" << "MSFlexGrid1";
        QTest::newRow("other-party payments") << "其他收支管理" << "" << "MSFlexGrid2";
        QTest::newRow("items") << "项目设置" << "" << "";
        QTest::newRow("invoice types") << "开票类型设置" << "" << "";
        QTest::newRow("receipt methods") << "收款方式设置" << "" << "";
        QTest::newRow("export") << "开票类型设置" << "Command4" << "";
        QTest::newRow("owner statement") << "业主收支统计表" << "" << "";
        QTest::newRow("employee statement") << "员工收支统计表" << "" << "";
        QTest::newRow("other-party statement") << "其他收支统计表" << "" << "";
        QTest::newRow("summary") << "汇总统计" << "" << "";
    }
    void everyTabStopShowsTheFocus()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, page);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            QWidget *inWindow = &w;
            if (!page.isEmpty()) {
                inWindow = NamedChild<QWidget>(&w, page);
                BringForward(inWindow);
            }
            QWidget *first = FirstTabStop(inWindow);
            QVERIFY(first);
            QVERIFY2(FocusByTab(first), qPrintable(ControlName(QApplication::focusWidget())));
            const QList<QWidget *> chain = TabChainFrom(first, 80, [](QWidget *focus) {
                if (!QTest::currentTestFailed())
                    ExpectFocusSeen(focus);
            });
            QVERIFY2(chain.size() > 1, qPrintable(ControlName(first)));
        });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // An advance receipt saved in the employee window, with the mouse or by keys,
    // leaves the focus where the user sees it.
    void focusSeenAfterSave_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("clicked") << false;
        QTest::newRow("keys") << true;
    }
    void focusSeenAfterSave()
    {
        QFETCH(bool, byKeys);
        QWidget *w = open(QStringLiteral("员工收支管理"));
        auto *add = NamedChild<QPushButton>(w, QStringLiteral("Command8"));
        auto *amount = NamedChild<QLineEdit>(w, QStringLiteral("Text10"));
        auto *save = NamedChild<QPushButton>(w, QStringLiteral("Command9"));
        BringForward(add);
        const auto press = [byKeys](QPushButton *button) {
            if (!byKeys) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
            QVERIFY(FocusByTab(button));
            QTest::keyClick(button, Qt::Key_Space);
        };
        press(add);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        if (byKeys)
            QVERIFY(FocusByTab(amount));
        else
            QTest::mouseClick(amount, Qt::LeftButton);
        QTest::keyClicks(amount, QStringLiteral("12"));
        press(save);
        QCOMPARE(m_prompts->lastText(), QStringLiteral("数据新增成功!"));
        QCOMPARE(m_prompts->messages.size(), 1);
        ExpectFocusSeen(QApplication::focusWidget());
    }
};

QTEST_MAIN(TestFocusVisible)
#include "tst_focus_visible.moc"
