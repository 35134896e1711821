#include "common/db_connection.h"
#include "shell/item_tree.h"
#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/view_input.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

// Text typed through an input method (how Chinese is typed) goes where typed keys go.
// A box that takes no keys (预收余额, 项目, 姓名) takes no committed text either and
// says it takes no input method, so that the platform sends it none; a box that takes
// keys takes it.

namespace {

const QString kTyped = QStringLiteral("水费");

// What the platform sends for a word typed through an input method: the composition
// as the user spells it, then the committed text.
void TypeThroughInputMethod(QWidget *box, const QString &text)
{
    QInputMethodEvent composing(QStringLiteral("shuifei"), {});
    QApplication::sendEvent(box, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// Whether the box says so, where the platform asks it.
bool TakesInputMethods(QWidget *box)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(box, &query);
    return box->testAttribute(Qt::WA_InputMethodEnabled) || query.value(Qt::ImEnabled).toBool();
}

QString TextOf(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    return qobject_cast<const QTextEdit *>(box)->toPlainText();
}

// Every read-only box of the window or dialog, whatever made it.
QList<QWidget *> LockedBoxes(const QWidget &root)
{
    QList<QWidget *> boxes;
    for (QWidget *w : root.findChildren<QWidget *>()) {
        const auto *line = qobject_cast<QLineEdit *>(w);
        const auto *plain = qobject_cast<QPlainTextEdit *>(w);
        const auto *rich = qobject_cast<QTextEdit *>(w);
        if ((line && line->isReadOnly()) || (plain && plain->isReadOnly()) || (rich && rich->isReadOnly()))
            boxes << w;
    }
    return boxes;
}

QString Names(const QList<QWidget *> &boxes)
{
    QStringList names;
    for (const QWidget *b : boxes)
        names << b->objectName();
    std::sort(names.begin(), names.end());
    return names.join(u'|');
}

} // namespace

class TestInputMethodText : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    // Each read-only box, focused, takes neither a composition nor a committed text;
    // a box beside it that takes keys takes the text.
    void lockedBoxesTakeNoCommittedText_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog, if any
        QTest::addColumn<QString>("locked"); // the read-only boxes, by objectName
        QTest::addColumn<QString>("typed");  // a box that takes keys
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            // 预收余额, the receipt's 项目, the advance receipt's 姓名.
            QTest::addRow("%s", window) << window << "" << "Text11|Text2|Text6" << "Text7";
            QTest::addRow("%s: advance-funded payment", window) << window << "Command14" << "Text2|Text6" << "Text7";
            QTest::addRow("%s: write-off", window) << window << "Command15" << "" << "Text4";
            QTest::addRow("%s: correction", window) << window << "Command17" << "Text2|Text6" << "Text7";
        }
        QTest::newRow("other parties") << "其他收支管理" << "" << "Text2|Text9" << "Text7";
        QTest::newRow("item categories") << "项目设置" << "" << "Text3|Text4" << "Text2";
    }
    void lockedBoxesTakeNoCommittedText()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, locked);
        QFETCH(QString, typed);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            const QList<QWidget *> boxes = LockedBoxes(w);
            QCOMPARE(Names(boxes), locked);
            for (QWidget *box : boxes) {
                const QByteArray name = box->objectName().toUtf8();
                BringForward(box);
                box->setFocus(Qt::MouseFocusReason);
                QVERIFY2(box->hasFocus(), name);
                QVERIFY2(!TakesInputMethods(box), name);
                const QString before = TextOf(box);
                TypeThroughInputMethod(box, kTyped);
                QVERIFY2(TextOf(box) == before, qPrintable(name + ": " + TextOf(box)));
            }
            auto *open = NamedChild<QWidget>(&w, typed);
            BringForward(open);
            open->setFocus(Qt::MouseFocusReason);
            QVERIFY(open->hasFocus());
            QVERIFY(TakesInputMethods(open));
            TypeThroughInputMethod(open, kTyped);
            QVERIFY2(TextOf(open).contains(kTyped), qPrintable(TextOf(open)));
        });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // The item code the box's locked again, as a category is shown: it takes no
    // committed text then, and takes it again when 新增 unlocks it.
    void boxLockedLaterTakesNoCommittedText()
    {
        QWidget *w = open(QStringLiteral("项目设置"));
        auto *tree = NamedChild<QTreeWidget>(w, QStringLiteral("TreeView1"));
        QTreeWidgetItem *node = FindNodeByKey(tree, QStringLiteral("$101"));
        QVERIFY(node);
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(node);
        ClickNodeOf(tree, node);
        auto *code = NamedChild<QLineEdit>(w, QStringLiteral("Text1"));
        QVERIFY(code->isReadOnly());
        code->setFocus(Qt::MouseFocusReason);
        QVERIFY(!TakesInputMethods(code));
        TypeThroughInputMethod(code, kTyped);
        QCOMPARE(code->text(), QStringLiteral("101"));
    }

    // After 新增, 月租车位 picked and 水费 typed into 项目 through an input method, the
    // box still shows 月租车位, which 保存 stores; 预收余额 keeps its figure.
    void pickedItemStaysWhatIsStored()
    {
        QWidget *w = open(QStringLiteral("业主收支管理"));
        auto *panel = NamedChild<QWidget>(w, QStringLiteral("Picture2"));
        BringForward(panel);
        NamedChild<QPushButton>(panel, QStringLiteral("Command5"))->click();
        NamedChild<QPushButton>(panel, QStringLiteral("Command1"))->click();
        auto *tree = NamedChild<QTreeWidget>(w, QStringLiteral("TreeView2"));
        QTreeWidgetItem *node = FindNodeByKey(tree, QStringLiteral("$10201"));
        QVERIFY(node);
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(node);
        ClickNodeOf(tree, node);
        auto *item = NamedChild<QLineEdit>(panel, QStringLiteral("Text2"));
        QCOMPARE(item->text(), QStringLiteral("月租车位"));
        item->setFocus(Qt::MouseFocusReason);
        TypeThroughInputMethod(item, kTyped);
        QCOMPARE(item->text(), QStringLiteral("月租车位"));

        auto *balance = NamedChild<QLineEdit>(w, QStringLiteral("Text6"));
        const QString figure = balance->text();
        QVERIFY(!figure.isEmpty());
        balance->setFocus(Qt::MouseFocusReason);
        TypeThroughInputMethod(balance, kTyped);
        QCOMPARE(balance->text(), figure);

        NamedChild<QLineEdit>(panel, QStringLiteral("Text3"))->setText(QStringLiteral("100"));
        const int before = DbConnection::current().scalar(QStringLiteral("SELECT MAX(SK_ID) FROM DSDF收款记录New")).toInt();
        NamedChild<QPushButton>(panel, QStringLiteral("Command2"))->click();
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("数据新增成功！")});
        const auto rows = DbConnection::current().rows(
            QStringLiteral("SELECT 项目 FROM DSDF收款记录New WHERE SK_ID > ?"), {before});
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().value(0).toString(), QStringLiteral("10201"));
        QCOMPARE(item->text(), QStringLiteral("月租车位"));
    }
};

QTEST_MAIN(TestInputMethodText)
#include "tst_input_method_text.moc"
