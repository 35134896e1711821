/*
 * Tests the item-category editing window against a small seeded database, driving it through its
 * named controls and checking the table, the tree and every message it raises. Before each test,
 * init builds a fresh database, a prompt recorder, a fixed clock and a login. Cleanup tears them
 * down again. Each test calls Open to get a loaded window and an Editor holding its controls.
 * Clicks go either straight to the window's click handler (Click) or through real mouse events
 * (MouseClick). Message boxes are recorded instead of shown, and their replies come from a queue
 * of answers set beforehand.
 */
#include "common/code_list.h"
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "settings/item_category_window.h"
#include "shell/item_tree.h"
#include "app/register_windows.h"
#include "support/named_child.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// A: a parent with a child; R: used by a live receipt; P: used by a live payment only;
// V: used only by voided rows; W and A1: unused leaves.
const char *kRows =
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别, 备注) VALUES "
    "('A', '甲', 'XMLX001', 1, '收入', NULL),"
    "('A1', '甲一', 'A', 2, '收入', '旧备注'),"
    "('R', '收费R', 'XMLX001', 1, '收入', NULL),"
    "('P', '付费P', 'XMLX003', 1, '支出', NULL),"
    "('V', '作废V', 'XMLX002', 1, '代收代付', NULL),"
    "('W', '水费', 'XMLX002', 1, '代收代付', NULL);"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC) VALUES "
    "('某', '其他', 'R', '2026-01-02', 1, 0), ('某', '其他', 'V', '2026-01-02', 1, 1);"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC) VALUES "
    "('某', '其他', 'P', '2026-01-02', 1, 0), ('某', '其他', 'V', '2026-01-02', 1, 1);";

// Counts category rows matching a WHERE fragment that is pasted in as text; values for its '?'
// placeholders come from params, and "1 = 1" counts the whole table.
int CountRows(const QString &where, const QVariantList &params = {})
{
    return DbConnection::current().scalar("SELECT COUNT(*) FROM DSDF项目类别 WHERE " + where, params).toInt();
}

// The window and its controls, found by objectName.
struct Editor
{
    // A reference, so an Editor is only usable while m_window holds this window; members are
    // initialised in declaration order, so this must stay first for the lookups below.
    ItemCategoryWindow &window;
    // Each control is looked up once, when the Editor is built, by the objectName the window gives
    // it.
    QTreeWidget *tree = NamedChild<QTreeWidget>(&window, "TreeView1");
    QLineEdit *code = NamedChild<QLineEdit>(&window, "Text1");
    QLineEdit *name = NamedChild<QLineEdit>(&window, "Text2");
    QLineEdit *parent = NamedChild<QLineEdit>(&window, "Text3");
    QLineEdit *top = NamedChild<QLineEdit>(&window, "Text4");
    QPlainTextEdit *remark = NamedChild<QPlainTextEdit>(&window, "Text5");
    QLabel *hint = NamedChild<QLabel>(&window, "Label6");
    QLabel *note = NamedChild<QLabel>(&window, "Label7");
    // add also cancels: a second click while adding leaves add mode (see
    // cancelShowsTheSelectedNodeAgain).
    QPushButton *add = NamedChild<QPushButton>(&window, "Command1");
    QPushButton *save = NamedChild<QPushButton>(&window, "Command2");
    QPushButton *remove = NamedChild<QPushButton>(&window, "Command3");
    QPushButton *exit = NamedChild<QPushButton>(&window, "Command4");
};

// A click on a node as the user makes it: it becomes the tree's current node too.
void Click(const Editor &w, const QString &key)
{
    // Keys are "*" plus the code for the three top nodes and "$" plus the code for categories, as
    // every caller writes them.
    QTreeWidgetItem *node = FindNodeByKey(w.tree, key);
    // On a missing key the failure is recorded with the key as its text and the helper returns
    // before touching the tree.
    QVERIFY2(node, qPrintable(key));
    // The window acts on the highlighted node, so the node is made current before the handler
    // runs, leaving the state a real click leaves.
    w.tree->setCurrentItem(node);
    w.window.categoryClicked(node);
}

// A click with the mouse, pressed and released on the node.
void MouseClick(const Editor &w, const QString &key)
{
    QTreeWidgetItem *node = FindNodeByKey(w.tree, key);
    QVERIFY2(node, qPrintable(key));
    // Clicks the centre of the node's rectangle in viewport coordinates; a node under a collapsed
    // parent has an empty rectangle, which is why callers expand the tree first.
    QTest::mouseClick(w.tree->viewport(), Qt::LeftButton, {}, w.tree->visualItemRect(node).center());
}

// Returns the objectName of whichever of the four fields has focus, or an empty string; validation
// sends focus to Text1, Text2 or Text3, and focus only registers because Open activates the
// window.
QString FocusName(const Editor &w)
{
    for (QWidget *field : std::initializer_list<QWidget *>{w.tree, w.code, w.name, w.parent})
        if (field->hasFocus())
            return field->objectName();
    return QString();
}

} // namespace

// Each private slot is one test. Qt Test runs init before it and cleanup after it, and a slot
// named with _data supplies the rows of the test of the same name.
class TestItemCategoryWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Holds each message shown (text, title, buttons, icon), and in answers the replies to give to
    // questions such as the delete confirmation.
    std::unique_ptr<RecordingPrompts> m_prompts;
    // Fixes the time the window writes to updatedate, so stored rows can be compared with an exact
    // string.
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<ItemCategoryWindow> m_window;

    // Replaces any earlier window, shows and activates it so focus checks work, then loads it; a
    // failed load stops the whole run through qFatal.
    Editor Open()
    {
        m_window = std::make_unique<ItemCategoryWindow>();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        if (!m_window->load())
            qFatal("loading failed");
        return {*m_window};
    }

private slots:
    void init()
    {
        // Every test starts from the schema plus kRows: six categories, two receipts and two
        // payments.
        m_db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly, kRows);
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        // The operator code "1001" is what insert later expects in CzyDH.
        LoginAs("1001", "张三", "D01", "财务部", "P01", "会计");
    }
    void cleanup()
    {
        // The window goes first, before the prompts, clock and database its actions went through.
        m_window.reset();
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    void opening()
    {
        Editor w = Open();
        // The three top nodes exist whatever the rows; each category hangs under the node named by
        // its 上级代号.
        QCOMPARE(w.tree->topLevelItemCount(), 3);
        QStringList tops;
        for (int i = 0; i < 3; ++i)
            tops << NodeKey(w.tree->topLevelItem(i)) + w.tree->topLevelItem(i)->text(0);
        QCOMPARE(tops, (QStringList{"*XMLX001收入", "*XMLX002代收代付", "*XMLX003支出"}));
        // A1 sits under A, not under a top, because its parent code is A.
        QCOMPARE(FindNodeByKey(w.tree, "$A1")->parent(), FindNodeByKey(w.tree, "$A"));
        // On opening nothing is selected, the window is in browse mode and the code box is still
        // editable.
        QVERIFY(!w.window.selectedNode());
        QVERIFY(!w.window.isAddMode());
        QVERIFY(!w.code->isReadOnly());
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(w.note->text(), QString("注意：项目代号不能超过8个字符"));
        QVERIFY(w.hint->text().startsWith("提示：\n    在选择上级部门时一定要注意以下信息"));
    }

    void orphansAreReportedOnceAndTheRestLoads()
    {
        // O1's parent GONE does not exist and O2 hangs from O1; Z9 comes after both, to show that
        // loading goes on past the orphans.
        m_db->exec("INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
                   "('O1', '孤儿', 'GONE', 2, '收入'), ('O2', '孤儿之子', 'O1', 3, '收入'),"
                   "('Z9', '最后', 'XMLX003', 1, '支出')");
        Editor w = Open();
        // A single message lists both orphans; O2 is reported too, since its parent O1 could not
        // be placed.
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().contains("O1 孤儿"));
        QVERIFY(m_prompts->lastText().contains("O2 孤儿之子"));
        QVERIFY(FindNodeByKey(w.tree, "$Z9"));
        QVERIFY(FindNodeByKey(w.tree, "$A1"));
        QVERIFY(!FindNodeByKey(w.tree, "$O1"));
    }

    void browseClick()
    {
        Editor w = Open();
        Click(w, "$A1");
        QCOMPARE(w.code->text(), QString("A1"));
        QCOMPARE(w.name->text(), QString("甲一"));
        // The parent box shows the parent's name, while parentCode() gives its code.
        QCOMPARE(w.parent->text(), QString("甲"));
        QCOMPARE(w.window.parentCode(), QString("A"));
        QCOMPARE(w.top->text(), QString("收入"));
        QCOMPARE(w.remark->toPlainText(), QString("旧备注"));
        // After a category is clicked its code is read-only, so an existing code cannot be
        // retyped.
        QVERIFY(w.code->isReadOnly());
        // A top is not a category: clicking it clears the fields and the selection.
        Click(w, "*XMLX002");
        QVERIFY(!w.window.selectedNode());
        QVERIFY(w.code->text().isEmpty() && w.name->text().isEmpty() && w.parent->text().isEmpty());
    }

    void addChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row breaks one check while every earlier one passes. The single message and the
        // focused field therefore show which check fires, in order: code, name, then parent.
        QTest::newRow("empty code") << "" << "新" << "*XMLX001" << "请输入项目编号" << "Text1";
        // A code of blanks only counts as empty, so the code is trimmed before the checks.
        QTest::newRow("blanks only") << "   " << "新" << "*XMLX001" << "请输入项目编号" << "Text1";
        QTest::newRow("nine characters") << "123456789" << "新" << "*XMLX001" << "项目编号不能大于8个字符"
                                         << "Text1";
        QTest::newRow("blank inside") << "N 1" << "新" << "*XMLX001" << "项目编号不能包含空格" << "Text1";
        // P lives under 支出 but the chosen parent is under 收入, so codes must be unique over the
        // whole table, not just among siblings.
        QTest::newRow("code under another top") << "P" << "新" << "*XMLX001" << "项目编号重复" << "Text1";
        // " W " is trimmed to W before the duplicate check finds it.
        QTest::newRow("repeated code with blanks around") << " W " << "新" << "*XMLX001" << "项目编号重复"
                                                          << "Text1";
        QTest::newRow("empty name") << "N1" << "" << "*XMLX001" << "请输入项目名称" << "Text2";
        QTest::newRow("name of a top") << "N1" << "代收代付" << "*XMLX001" << "项目名称不能为收入、代收代付、支出"
                                       << "Text2";
        // The name is also trimmed before it is compared with the three top names.
        QTest::newRow("name of a top with blanks") << "N1" << " 支出 " << "*XMLX001"
                                                   << "项目名称不能为收入、代收代付、支出" << "Text2";
        // An empty parent means no click, so nothing is highlighted and no parent has been chosen.
        QTest::newRow("no parent chosen") << "N1" << "新" << "" << "请选择上级类别" << "Text3";
    }
    void addChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Editor w = Open();
        // The row count taken here is compared at the end to show that nothing was inserted.
        const int before = CountRows("1 = 1");
        w.add->click();
        QVERIFY(w.window.isAddMode());
        // In add mode a click chooses the parent rather than showing the node.
        if (!parent.isEmpty())
            Click(w, parent);
        w.code->setText(code);
        w.name->setText(name);
        w.save->click();
        // Exactly one message, whose text is the expected one.
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(m_prompts->messages.first().title, QString("系统提示"));
        QCOMPARE(FocusName(w), focus);
        QCOMPARE(CountRows("1 = 1"), before);
        // A refused save leaves the window in add mode, so the user can correct the field.
        QVERIFY(w.window.isAddMode());
    }

    void insert_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("parentCode");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QVariant>("storedRemark");
        // The level is the parent's level plus one: level 1 under a top, 2 under W (level 1), 3
        // under A1 (level 2). The top is the name of the branch's top node.
        QTest::newRow("under a top") << "*XMLX002" << "N1" << "说明" << "N1" << "XMLX002" << 1 << "代收代付"
                                     << QVariant("说明");
        // A remark of blanks only is stored as NULL, and the code " N2 " is stored trimmed as N2.
        QTest::newRow("under a category, blanks trimmed")
            << "$W" << " N2 " << "  " << "N2" << "W" << 2 << "代收代付" << QVariant();
        // Eight characters is the longest code accepted; only the remark's outer blanks are
        // trimmed, and " 备 注 " is stored as "备 注".
        QTest::newRow("two levels down, exactly eight characters")
            << "$A1" << "12345678" << " 备 注 " << "12345678" << "A1" << 3 << "收入" << QVariant("备 注");
    }
    void insert()
    {
        QFETCH(QString, parent);
        QFETCH(QString, code);
        QFETCH(QString, remark);
        QFETCH(QString, storedCode);
        QFETCH(QString, parentCode);
        QFETCH(int, level);
        QFETCH(QString, top);
        QFETCH(QVariant, storedRemark);
        Editor w = Open();
        w.add->click();
        w.code->setText(code);
        // The code is typed before the click, so this shows a click in add mode does not clear
        // typed fields.
        Click(w, parent); // typed values survive the click in add mode
        // The padded name is stored trimmed, as 新项目.
        w.name->setText(" 新项目 ");
        w.remark->setPlainText(remark);
        w.save->click();
        QVERIFY(m_prompts->messages.isEmpty());
        const auto rows = DbConnection::current().rows(
            "SELECT 名称, 上级代号, 级别, 顶级类别, 备注, CzyDH, updatedate FROM DSDF项目类别 WHERE 代号 = ?",
            {storedCode});
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].value(0).toString(), QString("新项目"));
        QCOMPARE(rows[0].value(1).toString(), parentCode);
        QCOMPARE(rows[0].value(2).toInt(), level);
        QCOMPARE(rows[0].value(3).toString(), top);
        QCOMPARE(rows[0].value(4).isNull(), storedRemark.isNull());
        if (!storedRemark.isNull())
            QCOMPARE(rows[0].value(4).toString(), storedRemark.toString());
        // CzyDH is the logged-in operator's code, and updatedate is the fixed clock's time written
        // as yyyy-MM-dd HH:mm:ss.
        QCOMPARE(rows[0].value(5).toString(), QString("1001"));
        QCOMPARE(rows[0].value(6).toString(), QString("2026-03-04 10:20:30"));
        // The node joins its parent as the last child; the window is back in browse mode.
        QTreeWidgetItem *parentNode = FindNodeByKey(w.tree, parent);
        // The new node is appended as the parent's last child.
        QTreeWidgetItem *last = parentNode->child(parentNode->childCount() - 1);
        QCOMPARE(NodeKey(last), "$" + storedCode);
        QCOMPARE(last->text(0), QString("新项目"));
        QVERIFY(!w.window.isAddMode());
        // After the insert the selection is the parent, not the new node, even when the parent is
        // a top.
        QCOMPARE(w.window.selectedNode(), parentNode);
        // The parent now has a sub-category, so an immediate change is refused.
        w.save->click();
        QCOMPARE(m_prompts->lastText(), QString("您选择的项目下含有子项目，不能修改"));
    }

    // The name and remark boxes take no more than their columns hold; the code box
    // takes more, so that a code too long is told so.
    void boxesKeepToTheirColumns()
    {
        Editor w = Open();
        w.add->click();
        // The code box has no length limit, so a nine-character code reaches the save check and
        // its message.
        w.code->setText("123456789");
        QCOMPARE(w.code->text(), QString("123456789"));
        w.code->setText("N1");
        Click(w, "*XMLX001");
        w.name->setText(QString(150, u'名'));
        w.remark->setPlainText(QString(600, u'备'));
        // The name box stops at 100 characters and the remark at 500; the save then stores exactly
        // those lengths.
        QCOMPARE(w.name->text().size(), 100);
        QCOMPARE(w.remark->toPlainText().size(), 500);
        w.save->click();
        QVERIFY(m_prompts->messages.isEmpty());
        // length() counts characters, so the 100 and 500 match the boxes' limits.
        QCOMPARE(CountRows("代号 = 'N1' AND length(名称) = 100 AND length(备注) = 500"), 1);
    }

    void change_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        // Rows that are voided (SC = 1 in kRows) do not block a change; only live receipts or
        // payments do, and the message names the category in 【】.
        QTest::newRow("unused leaf") << "$W" << "修改成功!" << true;
        QTest::newRow("used only by voided rows") << "$V" << "修改成功!" << true;
        QTest::newRow("has children") << "$A" << "您选择的项目下含有子项目，不能修改" << false;
        QTest::newRow("live receipt") << "$R" << "【收费R】在收款记录中已经使用，不能修改" << false;
        QTest::newRow("live payment only") << "$P" << "【付费P】在付款记录中已经使用，不能修改" << false;
        // A top and no selection at all give the same refusal.
        QTest::newRow("top node") << "*XMLX001" << "请选择需要修改的项目（顶层项目不能修改）" << false;
        QTest::newRow("nothing chosen") << "" << "请选择需要修改的项目（顶层项目不能修改）" << false;
    }
    void change()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        QFETCH(bool, written);
        Editor w = Open();
        if (!key.isEmpty())
            Click(w, key);
        // Even with every field filled, a top or no choice is no category to change.
        w.code->setText(key.isEmpty() || key.startsWith('*') ? "NEW" : key.mid(1));
        w.name->setText("改名");
        // A remark of blanks is stored as NULL when the change is written, as checked below.
        w.remark->setPlainText("   ");
        // The parent box is empty only when no category was clicked; it is filled so that an empty
        // parent cannot be the reason for the refusal.
        if (w.parent->text().isEmpty())
            w.parent->setText("收入");
        w.save->click();
        QCOMPARE(m_prompts->texts(), QStringList{message});
        // 改名 is in no seeded row, so one such row exists only if the change was written.
        QCOMPARE(CountRows("名称 = '改名'"), written ? 1 : 0);
        if (written) {
            // The node is renamed in place in the tree.
            QCOMPARE(FindNodeByKey(w.tree, key)->text(0), QString("改名"));
            QCOMPARE(CountRows("代号 = ? AND 备注 IS NULL AND updatedate = '2026-03-04 10:20:30'", {key.mid(1)}), 1);
        }
    }

    void deleteRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("confirmYes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString ask = "是否要删除您所选择的记录";
        // messages is the whole sequence shown. Refusals for no choice, a top or children come
        // alone, before any question; uses are checked only after the user answers yes.
        QTest::newRow("nothing chosen") << "" << true << QStringList{"请选择需要删除的项目（顶层项目不能删除）"}
                                        << false;
        QTest::newRow("top node") << "*XMLX003" << true << QStringList{"请选择需要删除的项目（顶层项目不能删除）"}
                                  << false;
        QTest::newRow("has children") << "$A" << true << QStringList{"您选择的项目下含有子项目，不能删除"} << false;
        // Answering no shows nothing after the question and deletes nothing.
        QTest::newRow("answered no") << "$W" << false << QStringList{ask} << false;
        QTest::newRow("live receipt") << "$R" << true << QStringList{ask, "收费R在收款记录中已经使用，不能删除"}
                                      << false;
        QTest::newRow("live payment") << "$P" << true << QStringList{ask, "付费P在付款记录中已经使用，不能删除"}
                                      << false;
        // Voided uses do not block a delete, just as they do not block a change.
        QTest::newRow("voided uses only") << "$V" << true << QStringList{ask, "删除成功"} << true;
        QTest::newRow("unused leaf") << "$A1" << true << QStringList{ask, "删除成功"} << true;
    }
    void deleteRules()
    {
        QFETCH(QString, key);
        QFETCH(bool, confirmYes);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        Editor w = Open();
        if (!key.isEmpty())
            Click(w, key);
        // One reply is queued; the rows that never ask leave it unused.
        m_prompts->answers = {confirmYes ? MsgAnswer::Yes : MsgAnswer::No};
        w.remove->click();
        QCOMPARE(m_prompts->texts(), messages);
        // The question's buttons, icon and title are checked only in rows where it was asked.
        if (messages.first().startsWith("是否")) {
            const RecordedMessage &ask = m_prompts->messages.first();
            QCOMPARE(ask.buttons, MsgButtons::YesNo);
            QCOMPARE(ask.icon, MsgIcon::Information);
            QCOMPARE(ask.title, QString("系统提示"));
        }
        const bool isCategory = key.startsWith('$');
        // mid(1) strips the key's prefix. A top's code such as XMLX003 has no row, and the empty
        // key gives an empty code, so both expect 0; a category expects 1 unless it was deleted.
        QCOMPARE(CountRows("代号 = ?", {key.mid(1)}), isCategory && !deleted ? 1 : 0);
        if (!deleted)
            return;
        const RecordedMessage &done = m_prompts->messages.last();
        // The success note has no title and no icon, unlike the question before it.
        QCOMPARE(done.title, QString());
        QCOMPARE(done.icon, MsgIcon::None);
        QVERIFY(!FindNodeByKey(w.tree, key));
        QVERIFY(w.code->text().isEmpty() && w.name->text().isEmpty());
        QVERIFY(!w.window.selectedNode());
        // After a delete nothing is selected, so a second delete is refused as having no choice.
        m_prompts->clear();
        w.remove->click();
        QCOMPARE(m_prompts->texts(), QStringList{"请选择需要删除的项目（顶层项目不能删除）"});
    }

    void cancelShowsTheSelectedNodeAgain()
    {
        Editor w = Open();
        Click(w, "$A1");
        // Entering add mode clears the fields and unlocks the code even while A1 is selected.
        w.add->click();
        QVERIFY(w.code->text().isEmpty());
        QVERIFY(!w.code->isReadOnly());
        // In add mode this click makes W the chosen parent.
        Click(w, "$W");
        w.code->setText("TYPED");
        w.name->setText("打字");
        // A second click on add cancels: it drops the typed text and shows W, the highlighted
        // node, not A1, the node selected before adding.
        w.add->click();
        QVERIFY(!w.window.isAddMode());
        QCOMPARE(w.code->text(), QString("W"));
        QCOMPARE(w.name->text(), QString("水费"));
        QCOMPARE(w.parent->text(), QString("代收代付"));
        QVERIFY(w.code->isReadOnly());
        QCOMPARE(CountRows("代号 = 'TYPED'"), 0);
    }

    // The node the fields show, and that 保存 rewrites and 删除 deletes, is the highlighted
    // one however the highlight moved. With every node open the tree reads 收入, 甲, 甲一,
    // 收费R, 代收代付, 作废V, 水费, 支出, 付费P.
    void keysMoveTheNodeActedOn_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Traced over the order above: Down from 作废V reaches 水费, and Up from 收费R reaches 甲一.
        // PageDown from 甲一 and End from 作废V both stop on the last node, 付费P; Home from 水费 lands on
        // 收入.
        QTest::newRow("down") << "$V" << int(Qt::Key_Down) << "$W";
        QTest::newRow("up") << "$R" << int(Qt::Key_Up) << "$A1";
        QTest::newRow("page down") << "$A1" << int(Qt::Key_PageDown) << "$P";
        QTest::newRow("end") << "$V" << int(Qt::Key_End) << "$P";
        QTest::newRow("home to a top") << "$W" << int(Qt::Key_Home) << "*XMLX001";
        // Up from 作废V lands on its top, 代收代付, which the window treats as no selection.
        QTest::newRow("up to a top") << "$V" << int(Qt::Key_Up) << "*XMLX002";
    }
    void keysMoveTheNodeActedOn()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        // No record names any category, so every leaf may be changed and deleted.
        m_db->exec("DELETE FROM DSDF收款记录New; DELETE FROM DSDF付款记录New");
        Editor w = Open();
        w.tree->expandAll();
        // A real click gives the tree focus and a current item, which the key press needs.
        MouseClick(w, from);
        QCOMPARE(w.code->text(), from.mid(1));
        // Only the key moves the highlight; the window follows it without any click.
        QTest::keyClick(w.tree, Qt::Key(key));
        QTreeWidgetItem *target = FindNodeByKey(w.tree, to);
        QCOMPARE(w.tree->currentItem(), target);
        const bool top = to.startsWith('*');
        QCOMPARE(w.window.selectedNode(), top ? nullptr : target);
        QCOMPARE(w.code->text(), top ? QString() : to.mid(1));
        QCOMPARE(w.name->text(), top ? QString() : target->text(0));
        QCOMPARE(w.parent->text(), top ? QString() : target->parent()->text(0));

        w.name->setText("改名");
        w.save->click();
        QCOMPARE(m_prompts->texts(),
                 QStringList{top ? "请选择需要修改的项目（顶层项目不能修改）" : "修改成功!"});
        QCOMPARE(CountRows("名称 = '改名'"), top ? 0 : 1);
        // The rename lands on the target, identified by its code.
        QCOMPARE(CountRows("代号 = ? AND 名称 = '改名'", {to.mid(1)}), top ? 0 : 1);

        m_prompts->clear();
        m_prompts->answers = {MsgAnswer::Yes};
        w.remove->click();
        QCOMPARE(m_prompts->texts().first(),
                 top ? QString("请选择需要删除的项目（顶层项目不能删除）") : QString("是否要删除您所选择的记录"));
        // The "from" category still exists, so the delete acted on the highlighted target.
        QCOMPARE(CountRows("代号 = ?", {from.mid(1)}), 1);
        QCOMPARE(CountRows("代号 = ?", {to.mid(1)}), 0);
        // Six seeded rows remain for a top; one fewer when a category was deleted.
        QCOMPARE(CountRows("1 = 1"), top ? 6 : 5);
        // A deleted category's node leaves the tree, while a top's node stays.
        QCOMPARE(FindNodeByKey(w.tree, to) != nullptr, top);
        // Nothing stays highlighted once the fields are emptied.
        if (!top) {
            QVERIFY(w.code->text().isEmpty());
            QVERIFY(!w.tree->currentItem());
        }
    }

    // While adding, moving the highlight chooses the parent, as a click does; what was
    // typed stays.
    void keysChooseTheParentWhileAdding_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("parentCode");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("top");
        // From 水费, Down reaches the top 支出 (level 1 under it), and Up reaches 作废V (level 1, so a
        // new child gets level 2).
        QTest::newRow("down to a top") << int(Qt::Key_Down) << "XMLX003" << 1 << "支出";
        QTest::newRow("up to a category") << int(Qt::Key_Up) << "V" << 2 << "代收代付";
    }
    void keysChooseTheParentWhileAdding()
    {
        QFETCH(int, key);
        QFETCH(QString, parentCode);
        QFETCH(int, level);
        QFETCH(QString, top);
        Editor w = Open();
        w.tree->expandAll();
        w.add->click();
        // In add mode the mouse click makes W the parent.
        MouseClick(w, "$W");
        QCOMPARE(w.window.parentCode(), QString("W"));
        w.code->setText("N1");
        w.name->setText("新项目");
        QTest::keyClick(w.tree, Qt::Key(key));
        QVERIFY(w.window.isAddMode());
        QCOMPARE(w.window.parentCode(), parentCode);
        // While adding, the selection follows the highlight even onto a top; in browse mode a top
        // gives no selection.
        QCOMPARE(w.window.selectedNode(), w.tree->currentItem());
        QCOMPARE(w.parent->text(), w.tree->currentItem()->text(0));
        QCOMPARE(w.top->text(), top);
        QCOMPARE(w.code->text(), QString("N1"));
        w.save->click();
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(CountRows("代号 = 'N1' AND 上级代号 = ? AND 级别 = ? AND 顶级类别 = ?", {parentCode, level, top}), 1);
        QCOMPARE(FindNodeByKey(w.tree, "$N1")->parent(), w.tree->currentItem());
    }

    // A mouse click that moves the highlight reads the category once; a click on the node
    // already highlighted reads it again, as every click does.
    void aClickReadsOnce()
    {
        Editor w = Open();
        w.tree->expandAll();
        // With the table gone every category read fails and shows a message, so the message count
        // is the number of reads.
        m_db->exec("DROP TABLE DSDF项目类别");
        MouseClick(w, "$W");
        QCOMPARE(w.tree->currentItem(), FindNodeByKey(w.tree, "$W"));
        // One message: the highlight change and the click together read once.
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith("错误号: "));
        MouseClick(w, "$W");
        // A click on the node already highlighted reads again, giving a second message.
        QCOMPARE(m_prompts->messages.size(), 2);
    }

    // What another user did between the click on a node and 保存 or 删除: the write
    // checks it in its own statement, says why nothing was written and, when the
    // category is gone, builds the tree afresh.
    void anotherUserCameFirst_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsOfW");
        // Each row runs a statement after the click on W, standing for another user;
        // kRecordGoneText comes from the support header.
        QTest::newRow("change of a deleted category")
            << "DELETE FROM DSDF项目类别 WHERE 代号 = 'W'" << false << kRecordGoneText << 0;
        QTest::newRow("delete of a deleted category")
            << "DELETE FROM DSDF项目类别 WHERE 代号 = 'W'" << true << kRecordGoneText << 0;
        QTest::newRow("change after a sub-category was added")
            << "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES ('W1', '水一', 'W', 2, '代收代付')"
            << false << "您选择的项目下含有子项目，不能修改" << 1;
        QTest::newRow("delete after a sub-category was added")
            << "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES ('W1', '水一', 'W', 2, '代收代付')"
            << true << "您选择的项目下含有子项目，不能删除" << 1;
    }
    void anotherUserCameFirst()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, deleting);
        QFETCH(QString, message);
        QFETCH(int, rowsOfW);
        Editor w = Open();
        Click(w, "$W");
        // The statement runs after the click, so the fields still show W as it was.
        m_db->exec(meanwhile);
        w.name->setText("改名");
        (deleting ? w.remove : w.save)->click();
        QCOMPARE(m_prompts->lastText(), message);
        QCOMPARE(CountRows("代号 = 'W'"), rowsOfW);
        QCOMPARE(CountRows("名称 = '改名'"), 0);
        // W1 exists only in the rows that add it and refuse the action, so its count follows W's.
        QCOMPARE(CountRows("代号 = 'W1'"), rowsOfW); // no sub-category is left without its parent
        // When W is gone the rebuilt tree no longer has its node; otherwise the node stays.
        QCOMPARE(FindNodeByKey(w.tree, "$W") != nullptr, rowsOfW == 1);
    }

    void errorsShowTheirWording()
    {
        Editor w = Open();
        Click(w, "$W");
        // Without the receipts table the uses check fails during save, and nothing is written.
        m_db->exec("DROP TABLE DSDF收款记录New");
        w.name->setText("改名");
        w.save->click();
        // Errors raised by a save read "错误号：" and "描述：" with full-width colons.
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        QVERIFY(m_prompts->lastText().contains("描述："));
        QCOMPARE(CountRows("名称 = '改名'"), 0);
        m_db->exec("DROP TABLE DSDF项目类别");
        Click(w, "$A1");
        // A failed read on click uses different wording: "错误号: " and " 错误描述: ".
        QVERIFY(m_prompts->lastText().startsWith("错误号: "));
        QVERIFY(m_prompts->lastText().contains(" 错误描述: "));
    }

    void menuOpensTheWindowOnce()
    {
        MainWindow main;
        // Registers every child window with the main window under its menu title.
        RegisterAllWindows(main);
        QWidget *shown = main.ShowChild("项目设置");
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), QString("frm项目设置"));
        // Asking again returns the window already open, not a second one.
        QCOMPARE(main.ShowChild("项目设置"), shown);
        // 退出 closes the whole child window, not just its contents.
        NamedChild<QPushButton>(shown, "Command4")->click();
        // Delivering deferred deletes completes the close, after which OpenChild finds no open
        // window for that title.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main.OpenChild("项目设置"));
        // A window whose first read fails shows its error and stays open with the
        // top categories, which are no rows.
        m_db->exec("DROP TABLE DSDF收款方式New");
        // Another registered window whose table is gone still opens, after showing its read error.
        QVERIFY(main.ShowChild("收款方式设置"));
        QVERIFY(m_prompts->lastText().startsWith("错误号: "));
        m_db->exec("DROP TABLE DSDF项目类别");
        // The cast confirms that the window returned for 项目设置 is an ItemCategoryWindow, even
        // though its first read failed.
        auto *unread = qobject_cast<ItemCategoryWindow *>(main.ShowChild("项目设置"));
        QVERIFY(unread);
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        QTreeWidget *tree = NamedChild<QTreeWidget>(unread, "TreeView1");
        QStringList tops;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tops << NodeKey(tree->topLevelItem(i)) + tree->topLevelItem(i)->text(0) + QString::number(tree->topLevelItem(i)->childCount());
        // Only the three top nodes remain, each with no children.
        QCOMPARE(tops, (QStringList{"*XMLX001收入0", "*XMLX002代收代付0", "*XMLX003支出0"}));
    }
};

// QTEST_MAIN creates the QApplication the widgets need, and the moc include supplies the
// meta-object code for a QObject class defined in a .cpp file.
QTEST_MAIN(TestItemCategoryWindow)
#include "tst_item_category_window.moc"
