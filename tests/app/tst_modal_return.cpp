#include "common/ledger_core.h"
#include "common/payment_rules.h"
#include "common/writeoff_rules.h"
#include "shell/advance_payment_dialog.h"
#include "shell/item_tree.h"
#include "shell/widget_prompts.h"
#include "shell/writeoff_dialog.h"
#include "support/app_windows_fixture.h"
#include "support/grid_probe.h"
#include "support/named_child.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

// A dialog or message box that closes hands the keyboard back: the main window is
// the active window again, with the focus on the button that opened the dialog,
// however the dialog ended. The real message boxes are shown, not the recorded
// ones, and everything is pressed by keys as the user does. Offscreen nothing but the
// program activates a window; run the binary on a real X server with a window manager
// (Xvfb and openbox) to see what the window manager makes of it as well.

namespace {

enum class Ending { Saved, Refused, Cancelled, CloseBox };

QString Name(const QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("(none)");
}

QPushButton *ButtonWithText(QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Presses a button by Enter with the focus on it, as the user does.
void PressByEnter(QPushButton *button)
{
    QVERIFY(button);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
}

// Types keys as the user does, into the focused widget: "Ctrl+Shift+Tab" presses
// Control and Shift, then Tab, and lets go in the reverse order, as the platform
// sends it (Shift+Tab comes as Backtab); "Alt" alone is pressed and let go; keys
// apart by ", " follow one another.
void TypeAsUser(const QString &keys)
{
    for (const QString &part : keys.split(QStringLiteral(", "))) {
        QWidget *to = QApplication::focusWidget();
        QVERIFY2(to, qPrintable(part));
        if (part == QLatin1String("Alt")) {
            QTest::keyPress(to, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
            continue;
        }
        const QKeyCombination combination = QKeySequence(part)[0];
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        Qt::Key key = combination.key();
        if (key == Qt::Key_Tab && modifiers & Qt::ShiftModifier)
            key = Qt::Key_Backtab;
        QList<std::pair<Qt::Key, Qt::KeyboardModifier>> held;
        Qt::KeyboardModifiers down;
        for (auto [k, m] : {std::pair{Qt::Key_Control, Qt::ControlModifier}, std::pair{Qt::Key_Shift, Qt::ShiftModifier},
                            std::pair{Qt::Key_Alt, Qt::AltModifier}})
            if (modifiers & m) {
                down |= m;
                QTest::keyPress(QApplication::focusWidget(), k, down);
                held.prepend({k, m});
            }
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        for (auto [k, m] : held) {
            down &= ~m;
            if (QWidget *now = QApplication::focusWidget())
                QTest::keyRelease(now, k, down);
        }
    }
}

// Waits until the widget's window is the active one; the user types only there.
bool Active(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestModalReturn : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

    WidgetPrompts m_boxes;
    QStringList m_answered; // the texts of the boxes answered, "(inactive)" when one never had the keyboard

    // Answers the next message box by a key on its focused button (Enter presses it,
    // Escape answers 否 or 取消), once the box has the keyboard.
    void AnswerNextBox(Qt::Key key = Qt::Key_Return)
    {
        QTimer::singleShot(0, qApp, [this, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                m_answered << QStringLiteral("(no box)");
                return;
            }
            m_answered << (Active(box) ? box->text() : QStringLiteral("(inactive) ") + box->text());
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
        });
    }

    // Answers the next boxes one after the other, each by Enter on a button given
    // the focus first (NoButton: the one that has it).
    void AnswerBoxes(QList<QMessageBox::StandardButton> buttons)
    {
        if (buttons.isEmpty())
            return;
        QTimer::singleShot(0, qApp, [this, buttons]() mutable {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                m_answered << QStringLiteral("(no box)");
                return;
            }
            m_answered << (Active(box) ? box->text() : QStringLiteral("(inactive) ") + box->text());
            if (QAbstractButton *button = box->button(buttons.takeFirst()))
                button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            AnswerBoxes(buttons);
        });
    }

    // The button in the menu window, shown, with the main window active.
    QPushButton *Opener(const QString &window, const QString &name)
    {
        auto *button = NamedChild<QPushButton>(open(window), name);
        BringForward(button);
        return Active(m_main.get()) ? button : nullptr;
    }

    // The boxes answered, against their expected texts (an empty one stands for any box).
    void CompareAnswered(const QStringList &expected) const
    {
        QCOMPARE(m_answered.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QVERIFY2(!m_answered[i].startsWith(u'('), qPrintable(m_answered[i]));
            if (!expected[i].isEmpty())
                QCOMPARE(m_answered[i], expected[i]);
        }
    }

    // The main window is active with the focus on the opener, and stays so: nothing
    // takes the keyboard away afterwards.
    void ExpectHandedBackTo(const QString &opener) const
    {
        QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
        QTRY_COMPARE(Name(QApplication::focusWidget()), opener);
        QTest::qWait(200);
        QCOMPARE(QApplication::activeWindow(), m_main.get());
        QCOMPARE(Name(QApplication::focusWidget()), opener);
    }

    // The dialog's own steps up to its end.
    void Finish(QDialog &dialog, const QString &opener, Ending ending)
    {
        const QString ok = opener == QLatin1String("Command15") ? QStringLiteral("核销") : QStringLiteral("确定");
        if (ending == Ending::Cancelled) {
            PressByEnter(ButtonWithText(dialog, QStringLiteral("取消")));
            return;
        }
        if (ending == Ending::CloseBox) {
            dialog.close();
            return;
        }
        const bool save = ending == Ending::Saved;
        if (auto *advance = qobject_cast<AdvancePaymentDialog *>(&dialog)) {
            if (save) {
                advance->itemPicked(FindNodeByKey(NamedChild<QTreeWidget>(&dialog, QStringLiteral("TreeView1")),
                                                  QStringLiteral("$301")));
                NamedChild<QLineEdit>(&dialog, QStringLiteral("Text3"))->setText(QStringLiteral("10"));
            }
        } else if (auto *writeOff = qobject_cast<WriteOffDialog *>(&dialog)) {
            // Settles 1.00 of the first receipt; far too much is refused by the amount editor.
            SetGridCurrent(writeOff->Grid(), 0, WriteOffDialog::ColSettle);
            writeOff->settleCellClicked();
            writeOff->Editor()->setText(save ? QStringLiteral("1") : QStringLiteral("99999999"));
            if (!save) {
                AnswerNextBox();
                writeOff->editorKeyPressed(13);
                PressByEnter(ButtonWithText(dialog, QStringLiteral("取消")));
                return;
            }
            writeOff->editorKeyPressed(13);
        } else if (!save) {
            NamedChild<QLineEdit>(&dialog, QStringLiteral("Text3"))->clear();
        }
        AnswerNextBox();
        PressByEnter(ButtonWithText(dialog, ok));
        if (!save)
            PressByEnter(ButtonWithText(dialog, QStringLiteral("取消")));
    }

private slots:
    void init()
    {
        SetUpApp();
        setPrompts(&m_boxes);
        m_answered.clear();
    }
    void cleanup()
    {
        setPrompts(m_prompts.get());
        TearDownApp();
    }

    void dialogHandsBackToItsOpener_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QStringList>("answered"); // the boxes' texts, empty for any
        for (const auto &[window, party] : {std::pair{"业主收支管理", OwnerPaymentParty()},
                                            std::pair{"员工收支管理", EmployeePaymentParty()}}) {
            const QList<std::tuple<const char *, const char *, QString, QString>> dialogs = {
                {"预收支付", "Command14", party.paymentDone, kChooseItem},
                // The refused write-off's box names the receipt's balance.
                {"代收代付", "Command15", kWriteOffDone, QString()},
                {"修改", "Command17", kCorrectionDone, kAmountEmpty},
            };
            for (const auto &[caption, opener, done, refused] : dialogs) {
                const QString w = QString::fromUtf8(window), o = QString::fromLatin1(opener);
                QTest::addRow("%s %s 成功", window, caption) << w << o << Ending::Saved << QStringList{done};
                QTest::addRow("%s %s 提示后取消", window, caption) << w << o << Ending::Refused << QStringList{refused};
                QTest::addRow("%s %s 取消", window, caption) << w << o << Ending::Cancelled << QStringList{};
                QTest::addRow("%s %s 关闭框", window, caption) << w << o << Ending::CloseBox << QStringList{};
            }
        }
    }
    // 预收支付, 代收代付 and 修改: saved (the success box over the dialog just before
    // it closes), refused (a box over the dialog, then 取消), 取消, or the close box.
    void dialogHandsBackToItsOpener()
    {
        QFETCH(QString, window);
        QFETCH(QString, opener);
        QFETCH(Ending, ending);
        QFETCH(QStringList, answered);
        QPushButton *button = Opener(window, opener);
        QVERIFY(button);
        bool opened = false;
        QTimer::singleShot(0, button, [&] {
            QPointer<QDialog> shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            opened = true;
            if (Active(shown))
                Finish(*shown, opener, ending);
            if (shown && shown->isVisible()) {
                m_answered << QStringLiteral("(dialog left open)");
                shown->reject();
            }
        });
        PressByEnter(button);
        QVERIFY2(opened, "no dialog opened");
        CompareAnswered(answered);
        ExpectHandedBackTo(opener);
    }

    // Keys that act on the work area or the main window change nothing behind a modal
    // dialog or message box: with 收款方式设置 open under the ledger, the ledger stays
    // the window in use, no window closes, no menu opens, and once the modal window
    // closes the keys are back on the button that opened it.
    void keysBehindModalChangeNothing_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("boxOverDialog"); // a refusal box over the dialog takes the keys
        QTest::addColumn<QString>("keys");
        const QList<std::tuple<const char *, const char *, bool>> modals = {
            {"预收支付", "Command14", false}, {"代收代付", "Command15", false}, {"修改", "Command17", false},
            {"输出到Excel", "Command4", false}, {"预收支付的提示", "Command14", true}, {"删除的确认", "Command13", false},
        };
        for (const auto &[caption, opener, box] : modals)
            for (const char *keys : {"Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+F4", "Ctrl+W", "Alt, Down"})
                QTest::addRow("%s %s", caption, keys) << QString::fromLatin1(opener) << box << QString::fromLatin1(keys);
    }
    void keysBehindModalChangeNothing()
    {
        QFETCH(QString, opener);
        QFETCH(bool, boxOverDialog);
        QFETCH(QString, keys);
        open(QStringLiteral("收款方式设置"));
        QPushButton *button = Opener(QStringLiteral("业主收支管理"), opener);
        QVERIFY(button);
        QMdiArea *area = m_main->mdiArea();
        QMdiSubWindow *inUse = area->activeSubWindow();
        QVERIFY(inUse && inUse->widget()->isAncestorOf(button));
        const auto windows = area->subWindowList();
        QVERIFY(windows.size() == 2);
        QStringList behind; // what changed behind the modal window while it was open
        const auto typeInto = [&](QWidget *modal) {
            if (!Active(modal)) {
                m_answered << QStringLiteral("(inactive)");
                return;
            }
            TypeAsUser(keys);
            QTest::qWait(50);
            if (area->activeSubWindow() != inUse)
                behind << QStringLiteral("another window in use");
            if (area->subWindowList() != windows)
                behind << QStringLiteral("a window closed");
            if (QApplication::activePopupWidget() || m_main->menuBar()->activeAction())
                behind << QStringLiteral("a menu open");
            if (QApplication::activeModalWidget() != modal)
                behind << QStringLiteral("the modal window gone");
        };
        bool opened = false;
        QTimer::singleShot(0, button, [&] {
            QPointer<QWidget> shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            opened = true;
            if (auto *box = qobject_cast<QMessageBox *>(shown.data())) {
                typeInto(box);
                if (box == QApplication::activeModalWidget())
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
                return;
            }
            if (boxOverDialog && Active(shown)) {
                QTimer::singleShot(0, qApp, [&] {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        typeInto(box);
                        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
                    }
                });
                PressByEnter(ButtonWithText(*shown, QStringLiteral("确定")));
            } else {
                typeInto(shown);
            }
            if (shown && shown->isVisible())
                static_cast<QDialog *>(shown.data())->reject();
        });
        PressByEnter(button);
        QVERIFY2(opened, "no dialog opened");
        QVERIFY2(m_answered.isEmpty(), qPrintable(m_answered.join(u' ')));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(QStringLiteral(", "))));
        ExpectHandedBackTo(opener);
        QCOMPARE(area->activeSubWindow(), inUse);
    }

    // Typed in the main window itself, Ctrl+Tab and Ctrl+Shift+Tab still switch the
    // work area's windows.
    void keysInTheMainWindowSwitch_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Ctrl+Tab") << "Ctrl+Tab";
        QTest::newRow("Ctrl+Shift+Tab") << "Ctrl+Shift+Tab";
    }
    void keysInTheMainWindowSwitch()
    {
        QFETCH(QString, keys);
        QWidget *settings = open(QStringLiteral("收款方式设置"));
        QWidget *ledger = open(QStringLiteral("业主收支管理"));
        QVERIFY(Active(m_main.get()));
        QTRY_VERIFY(ledger->isAncestorOf(QApplication::focusWidget()));
        TypeAsUser(keys);
        QTRY_COMPARE(m_main->mdiArea()->activeSubWindow()->widget(), settings);
    }

    // 保存 of the row on show and 删除 of it, reached by Tab from the panel's first row
    // and each answered by Enter on its boxes, leave the ledger's entry panel where it
    // stood, the top of its first row (姓名, 项目, 金额) on show under the grid.
    void panelStaysInPlace_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");     // the tab's grid
        QTest::addColumn<QString>("firstRow"); // a box of the panel's first row
        QTest::addColumn<QString>("person");   // a list of people the row on show leaves empty
        QTest::newRow("owner receipts") << "业主收支管理" << "MSFlexGrid1" << "Text3" << "";
        QTest::newRow("owner advance receipts") << "业主收支管理" << "MSFlexGrid2" << "Text10" << "";
        QTest::newRow("employee receipts") << "员工收支管理" << "MSFlexGrid1" << "Text3" << "";
        QTest::newRow("other-party receipts") << "其他收支管理" << "MSFlexGrid1" << "Text3" << "Combo1";
        QTest::newRow("other-party payments") << "其他收支管理" << "MSFlexGrid2" << "Text10" << "";
    }
    void panelStaysInPlace()
    {
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QString, firstRow);
        QFETCH(QString, person);
        QWidget *w = open(window);
        auto *tab = NamedChild<QWidget>(w, grid)->parentWidget();
        auto *box = NamedChild<QLineEdit>(tab, firstRow);
        BringForward(box);
        if (!person.isEmpty())
            NamedChild<QComboBox>(tab, person)->setCurrentIndex(1);
        QVERIFY(Active(m_main.get()));
        box->setFocus(Qt::TabFocusReason);
        const int top = box->mapTo(w, QPoint(0, 0)).y();
        QStringList moved; // the steps after which the panel stood elsewhere
        const auto expectInPlace = [&](const char *step) {
            const int now = box->mapTo(w, QPoint(0, 0)).y();
            const int cut = box->visibleRegion().boundingRect().top();
            if (now != top || cut != 0)
                moved << QStringLiteral("%1: the first row's top at %2, not %3, %4 pixels of it hidden")
                             .arg(QString::fromUtf8(step))
                             .arg(now)
                             .arg(top)
                             .arg(cut);
        };
        expectInPlace("at the start");
        QPushButton *save = ButtonWithText(*tab, QStringLiteral("保存"));
        QPushButton *remove = ButtonWithText(*tab, QStringLiteral("删除"));
        QVERIFY(save && remove);
        while (QApplication::focusWidget() != save && tab->isAncestorOf(QApplication::focusWidget()))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), save);
        expectInPlace("on 保存 by Tab");

        AnswerBoxes({QMessageBox::NoButton});
        QTest::keyClick(save, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), save);
        expectInPlace("after 保存");

        QTest::keyClick(save, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), remove);
        AnswerBoxes({QMessageBox::Yes, QMessageBox::NoButton});
        QTest::keyClick(remove, Qt::Key_Return);
        QTRY_VERIFY(tab->isAncestorOf(QApplication::focusWidget()));
        expectInPlace("after 删除");
        QCOMPARE(m_answered.size(), 3);
        QVERIFY2(m_answered[0].contains(QStringLiteral("修改成功")), qPrintable(m_answered[0]));
        QCOMPARE(m_answered[1], kConfirmVoid);
        QVERIFY2(m_answered[2].contains(QStringLiteral("删除成功")), qPrintable(m_answered[2]));
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    }

    // A box straight over the window, 删除's confirmation answered 否 by Escape, hands
    // back to the button pressed as well.
    void boxOverTheWindowHandsBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("owner") << "业主收支管理";
        QTest::newRow("employee") << "员工收支管理";
    }
    void boxOverTheWindowHandsBack()
    {
        QFETCH(QString, window);
        QPushButton *button = Opener(window, QStringLiteral("Command13"));
        QVERIFY(button);
        AnswerNextBox(Qt::Key_Escape);
        PressByEnter(button);
        CompareAnswered({QString()});
        ExpectHandedBackTo(button->objectName());
    }
};

QTEST_MAIN(TestModalReturn)
#include "tst_modal_return.moc"
