#include "common/db_connection.h"
#include "shell/item_tree.h"
#include "support/app_windows_fixture.h"
#include "support/named_child.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

// The task windows by keys alone: a receipt added with its item picked from the item
// tree, Escape out of that tree, and Enter on any focused button doing what a click
// on it does.

namespace {

// The tables the task windows write.
const QStringList kWrittenTables = {"DSDF收款记录New", "DSDF预收记录", "DSDF付款记录New", "DSDF代收代付New",
                                    "DSDF项目类别",    "DSDF开票类型New", "DSDF收款方式New"};

// Presses Tab (or Shift+Tab) until the focus reaches the control; false when 80
// presses did not get there. The count of stops on the way is no part of the test.
bool TabTo(QWidget *control, bool forward = true)
{
    for (int i = 0; i < 80; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == control)
            return true;
        if (!focus)
            return false;
        QTest::keyClick(focus, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    }
    return QApplication::focusWidget() == control;
}

void Key(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

QString Name(const QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("(none)");
}

// The controls of the window that the user can press: push and tool buttons that
// take the focus by Tab, on every page of its tabs.
QList<QAbstractButton *> Buttons(QWidget *window)
{
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->objectName().isEmpty() || !(b->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b))
            buttons << b;
    }
    return buttons;
}

// What the user sees of the window: each named control's text, choice, rows and
// highlight, the page of its tabs, and where the focus is.
QStringList Shown(QWidget *window)
{
    QStringList shown;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !w->isVisible())
            continue;
        QString state;
        if (auto *box = qobject_cast<QLineEdit *>(w))
            state = box->text();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            state = text->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            state = combo->currentText() + u'/' + QString::number(combo->count());
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            state = spin->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            state = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto *label = qobject_cast<QLabel *>(w))
            state = label->text();
        else if (auto *tabs = qobject_cast<QTabWidget *>(w))
            state = QString::number(tabs->currentIndex());
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            state = QStringLiteral("%1 rows, at %2, %3 highlighted")
                        .arg(view->model()->rowCount())
                        .arg(view->currentIndex().row())
                        .arg(view->selectionModel() ? view->selectionModel()->selectedRows().size() : 0);
        else
            continue;
        shown << w->objectName() + u'=' + state;
    }
    shown << QStringLiteral("focus=") + Name(QApplication::focusWidget());
    return shown;
}

QStringList Stored()
{
    QStringList rows;
    for (const QString &table : kWrittenTables) {
        for (const QSqlRecord &r : DbConnection::current().rows(QStringLiteral("SELECT * FROM ") + table
                                                                 + QStringLiteral(" ORDER BY 1"))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            rows << table + u':' + cells.join(u'|');
        }
    }
    return rows;
}

} // namespace

class TestKeysInTaskWindows : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private:
    // The window of the menu item with its receipts panel in add mode, 新增 pressed
    // by Enter; for the other parties the name typed, as their rows carry it.
    QWidget *ReceiptInAddMode(const QString &menuItem, const QString &name)
    {
        QWidget *w = open(menuItem);
        auto *add = NamedChild<QPushButton>(w, QStringLiteral("Command5"));
        BringForward(add);
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Return);
        if (add->text() != QStringLiteral("取消"))
            return nullptr;
        if (!name.isEmpty()) {
            auto *nameBox = NamedChild<QLineEdit>(w, QStringLiteral("Text1"));
            if (!TabTo(nameBox, false))
                return nullptr;
            QTest::keyClicks(nameBox, name);
        }
        return w;
    }

    // The item tree opened by Space on "…", reached by Shift+Tab from the panel's
    // buttons or by Tab from its name box.
    QTreeWidget *OpenPicker(QWidget *w, const QString &treeName)
    {
        auto *button = NamedChild<QPushButton>(w, QStringLiteral("Command1"));
        if (!TabTo(button, qobject_cast<QLineEdit *>(QApplication::focusWidget())))
            return nullptr;
        QTest::keyClick(button, Qt::Key_Space);
        return NamedChild<QTreeWidget>(w, treeName);
    }

    // Arrows onto the first top node, Right opens it, Down until the item.
    static bool ArrowTo(QTreeWidget *tree, const QString &key)
    {
        Key(Qt::Key_Down);
        Key(Qt::Key_Right);
        for (int i = 0; i < 12 && NodeKey(tree->currentItem()) != key; ++i)
            Key(Qt::Key_Down);
        return NodeKey(tree->currentItem()) == key;
    }

    // A press of the button, by Enter with the focus on it or by a click, and what
    // came of it: the window, the boxes and the dialogs it opened, and the database.
    QStringList Press(const QString &menuItem, const QString &buttonName, bool byEnter,
                      const QString &answer)
    {
        QWidget *window = open(menuItem);
        auto *button = NamedChild<QAbstractButton>(window, buttonName);
        BringForward(button);
        QApplication::processEvents();
        button->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != button)
            return {QStringLiteral("the focus is not on the button but on ") + Name(QApplication::focusWidget())};
        const QStringList storedBefore = Stored();
        m_prompts->clear();
        if (!answer.isEmpty())
            m_prompts->answers = {answer == QStringLiteral("是") ? MsgAnswer::Yes : MsgAnswer::No};
        QStringList dialogs;
        QTimer::singleShot(0, button, [&dialogs] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogs << dialog->objectName() + u' ' + dialog->windowTitle();
                dialog->reject();
            }
        });
        const QPointer<QWidget> alive = window;
        if (byEnter)
            QTest::keyClick(button, Qt::Key_Return);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        QStringList result;
        result << (alive && alive->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        if (alive && alive->isVisible())
            result << Shown(alive);
        result << QStringLiteral("dialogs: ") + dialogs.join(u',');
        for (const RecordedMessage &m : std::as_const(m_prompts->messages))
            result << QStringLiteral("box: ") + m.text;
        result << QStringLiteral("opened: ") + m_prompts->opened.join(u',');
        result << QStringLiteral("changed: ") + (Stored() == storedBefore ? QStringLiteral("no") : QStringLiteral("yes"));
        result << Stored();
        return result;
    }

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    // 新增 by Enter, the fields by Tab, the item from the tree by Space, arrows,
    // Right and Enter, the amount typed and 保存 by Enter: the receipt is stored.
    void receiptByKeysAlone_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");  // typed into the panel, where the row carries it
        QTest::addColumn<QString>("party"); // as stored
        QTest::addColumn<QString>("person"); // a list where Down takes the first entry, where it must be chosen
        QTest::newRow("owner") << "业主收支管理" << "" << "1" << "";
        QTest::newRow("employee") << "员工收支管理" << "" << "1002" << "";
        QTest::newRow("other party") << "其他收支管理" << "Greenery" << "Greenery" << "Combo1";
    }
    void receiptByKeysAlone()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, party);
        QFETCH(QString, person);
        QWidget *w = ReceiptInAddMode(window, name);
        QVERIFY2(w, "新增 by Enter");
        QTreeWidget *tree = OpenPicker(w, QStringLiteral("TreeView2"));
        QVERIFY2(tree, "Tab reached …");
        QVERIFY(tree->isVisible());
        QCOMPARE(Name(QApplication::focusWidget()), tree->objectName());
        QVERIFY(ArrowTo(tree, QStringLiteral("$101")));
        QVERIFY(tree->isVisible());
        Key(Qt::Key_Return);
        QVERIFY(!tree->isVisible());
        QCOMPARE(NamedChild<QLineEdit>(w, QStringLiteral("Text2"))->text(), QStringLiteral("物业服务费"));
        auto *amount = NamedChild<QLineEdit>(w, QStringLiteral("Text3"));
        QCOMPARE(QApplication::focusWidget(), amount);
        QTest::keyClicks(amount, QStringLiteral("123.45"));
        if (!person.isEmpty()) {
            auto *list = NamedChild<QComboBox>(w, person);
            QVERIFY(TabTo(list));
            Key(Qt::Key_Down);
        }
        auto *save = NamedChild<QPushButton>(w, QStringLiteral("Command2"));
        QVERIFY2(TabTo(save), qPrintable(Name(QApplication::focusWidget())));
        const int before = DbConnection::current().scalar(QStringLiteral("SELECT MAX(SK_ID) FROM DSDF收款记录New")).toInt();
        QTest::keyClick(save, Qt::Key_Return);
        QVERIFY2(m_prompts->messages.size() == 1 && m_prompts->lastText().startsWith(QStringLiteral("数据新增成功")),
                 qPrintable(m_prompts->texts().join(u'|')));
        const auto rows = DbConnection::current().rows(QStringLiteral(
            "SELECT 名称, 项目, 金额, SK_ID FROM DSDF收款记录New WHERE SC = 0 ORDER BY SK_ID DESC LIMIT 1"));
        QCOMPARE(rows.size(), size_t(1));
        const QSqlRecord &r = rows.front();
        QVERIFY(r.value(3).toInt() > before);
        QCOMPARE(r.value(0).toString(), party);
        QCOMPARE(r.value(1).toString(), QStringLiteral("101"));
        QCOMPARE(QString::number(r.value(2).toDouble(), 'f', 2), QStringLiteral("123.45"));
    }

    // The tree opened by Space or by a click takes the keys; Escape closes it, gives
    // the focus back to "…" and picks nothing.
    void escapeLeavesTheItemTree_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tab");    // the page's 新增
        QTest::addColumn<QString>("opener"); // "…"
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("itemBox");
        QTest::addColumn<bool>("byKeys");
        for (bool keys : {true, false}) {
            const char *how = keys ? "Space" : "click";
            QTest::addRow("owner, %s", how) << "业主收支管理" << "Command5" << "Command1" << "TreeView2" << "Text2" << keys;
            QTest::addRow("employee, %s", how) << "员工收支管理" << "Command5" << "Command1" << "TreeView2" << "Text2" << keys;
            QTest::addRow("other receipts, %s", how)
                << "其他收支管理" << "Command5" << "Command1" << "TreeView2" << "Text2" << keys;
            QTest::addRow("other payments, %s", how)
                << "其他收支管理" << "Command11" << "Command7" << "TreeView1" << "Text9" << keys;
        }
    }
    void escapeLeavesTheItemTree()
    {
        QFETCH(QString, window);
        QFETCH(QString, tab);
        QFETCH(QString, opener);
        QFETCH(QString, tree);
        QFETCH(QString, itemBox);
        QFETCH(bool, byKeys);
        QWidget *w = open(window);
        auto *add = NamedChild<QPushButton>(w, tab);
        BringForward(add);
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Space);
        auto *button = NamedChild<QPushButton>(w, opener);
        auto *picker = NamedChild<QTreeWidget>(w, tree);
        auto *box = NamedChild<QLineEdit>(w, itemBox);
        QCOMPARE(box->text(), QString());
        if (byKeys) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            QVERIFY(picker->isVisible());
            QCOMPARE(QApplication::focusWidget(), picker);
            Key(Qt::Key_Down);
            Key(Qt::Key_Right);
            Key(Qt::Key_Down);
            QVERIFY(NodeKey(picker->currentItem()).startsWith(u'$'));
        } else {
            // Opened by a click, it takes the keys too.
            ClickAt(button, button->rect().center());
            QVERIFY(picker->isVisible());
            QCOMPARE(QApplication::focusWidget(), picker);
            Key(Qt::Key_Down);
            QVERIFY(picker->currentItem());
        }
        Key(Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(box->text(), QString());
        QVERIFY(m_prompts->messages.isEmpty());
        // A second Escape has nothing to close, and closes nothing.
        Key(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // The 预收支付 dialog's item tree has the same keys: opened by Space it takes
    // them, Enter picks the item and moves on to the amount; Escape closes it back
    // onto "…" with the dialog left open.
    void advancePaymentTreeByKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("pick"); // else Escape
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s, picked", window) << QString::fromUtf8(window) << true;
            QTest::addRow("%s, Escape", window) << QString::fromUtf8(window) << false;
        }
    }
    void advancePaymentTreeByKeys()
    {
        QFETCH(QString, window);
        QFETCH(bool, pick);
        inWindowOrDialog(window, QStringLiteral("Command14"), [&](QWidget &dialog) {
            auto *button = NamedChild<QPushButton>(&dialog, QStringLiteral("Command1"));
            auto *tree = NamedChild<QTreeWidget>(&dialog, QStringLiteral("TreeView1"));
            auto *box = NamedChild<QLineEdit>(&dialog, QStringLiteral("Text2"));
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            QVERIFY(tree->isVisible());
            QCOMPARE(QApplication::focusWidget(), tree);
            QVERIFY(ArrowTo(tree, QStringLiteral("$301")));
            Key(pick ? Qt::Key_Return : Qt::Key_Escape);
            QVERIFY(!tree->isVisible());
            QVERIFY(dialog.isVisible());
            QCOMPARE(box->text(), pick ? QStringLiteral("维修支出") : QString());
            QCOMPARE(Name(QApplication::focusWidget()), pick ? QStringLiteral("Text3") : button->objectName());
        });
    }

    // Every button of every menu window: Enter with the focus on it does what a click
    // does, to the window, the boxes and dialogs it opens, and the database. 删除 is
    // answered "否" and then "是".
    void enterOnAFocusedButtonClicksIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer"); // to the confirmation, where one comes
        SetUpApp();
        for (const QString &menuItem : kTaskWindows) {
            QWidget *w = open(menuItem);
            for (QAbstractButton *b : Buttons(w)) {
                BringForward(b);
                if (!b->isVisible()) // a tab strip's scroll arrows, while its tabs fit
                    continue;
                const QString row = menuItem + u' ' + b->text() + u' ' + b->objectName();
                if (b->text() == QStringLiteral("删除")) {
                    for (const char *answer : {"否", "是"})
                        QTest::newRow(qPrintable(row + u' ' + QString::fromUtf8(answer)))
                            << menuItem << b->objectName() << QString::fromUtf8(answer);
                } else {
                    QTest::newRow(qPrintable(row)) << menuItem << b->objectName() << QString();
                }
            }
        }
        TearDownApp();
    }
    void enterOnAFocusedButtonClicksIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, answer);
        const QStringList clicked = Press(window, button, false, answer);
        QVERIFY2(clicked.size() > 1, qPrintable(clicked.join(u'\n')));
        TearDownApp();
        SetUpApp();
        const QStringList entered = Press(window, button, true, answer);
        QCOMPARE(entered, clicked);
    }

    // Enter in a box, a list, a date, a grid or a tree of a task window presses no
    // button.
    void enterInAFieldPressesNoButton_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &menuItem : kTaskWindows)
            QTest::newRow(qPrintable(menuItem)) << menuItem;
    }
    void enterInAFieldPressesNoButton()
    {
        QFETCH(QString, window);
        QWidget *w = open(window);
        QStringList pressed;
        for (QAbstractButton *b : Buttons(w))
            connect(b, &QAbstractButton::clicked, this, [&pressed, b] { pressed << b->objectName(); });
        int fields = 0;
        for (QWidget *field : w->findChildren<QWidget *>()) {
            const bool isField = qobject_cast<QLineEdit *>(field) || qobject_cast<QPlainTextEdit *>(field)
                                 || qobject_cast<QComboBox *>(field) || qobject_cast<QAbstractSpinBox *>(field)
                                 || qobject_cast<QAbstractItemView *>(field);
            if (!isField || field->objectName().isEmpty() || !field->isVisible() || !field->isEnabled()
                || !(field->focusPolicy() & Qt::TabFocus))
                continue;
            ++fields;
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY2(pressed.isEmpty(), qPrintable(field->objectName() + QStringLiteral(" pressed ") + pressed.join(u',')));
            QVERIFY(w->isVisible());
        }
        QVERIFY(fields > 0);
    }
};

QTEST_MAIN(TestKeysInTaskWindows)
#include "tst_keys_in_task_windows.moc"
