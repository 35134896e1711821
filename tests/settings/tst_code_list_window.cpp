/*
 * Tests the receipt-method and invoice-type code-list windows by driving their named child widgets
 * and checking the stored rows, the grid and the recorded prompts. Before each test or data row,
 * init builds a fresh database seeded from kRows, a prompt recorder, a fixed clock and a logged-in
 * user; cleanup releases them, window first. Open creates the window for one list, shows and loads
 * it, and wraps it in an Editor. Most tests are data-driven over both lists through a leading bool
 * "methods" column. Count queries the list's table directly, so results are checked against the
 * database and not only against the grid.
 */
#include "common/db_connection.h"
#include "settings/code_list_window.h"
#include "shell/to_excel_window.h"
#include "support/grid_probe.h"
#include "support/named_child.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// In both lists: 01 named by a live receipt, 02 by a live advance receipt, 04 by a live
// payment only, 03 only by voided rows, 05 by nothing.
const char *kRows =
    "INSERT INTO DSDF收款方式New (代号, 名称, 备注) VALUES ('01', '现金', ''), ('02', '银行转账', '转账'),"
    " ('03', '微信', ''), ('04', '仅付款', ''), ('05', '闲置', '');"
    "INSERT INTO DSDF开票类型New (代号, 名称, 备注) VALUES ('01', '普票', ''), ('02', '专票', ''),"
    " ('03', '收据', ''), ('04', '仅付款', ''), ('05', '闲置', '');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 开票类型, 收款方式, SC) VALUES "
    " ('某', '其他', '101', '2026-01-02', 1, '01', '01', 0), ('某', '其他', '101', '2026-01-02', 1, '03', '03', 1);"
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 开票类型, 收款方式, SC) VALUES "
    " ('1', '业主', '2026-01-02', 1, '02', '02', 0), ('1', '业主', '2026-01-02', 1, '03', '03', 1);"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 开票类型, 付款方式, SC) VALUES "
    " ('某', '其他', '101', '2026-01-02', 1, '04', '04', 0), ('某', '其他', '101', '2026-01-02', 1, '03', '03', 1);";

// Joins each grid row's cells with '|' so a whole row compares as one string. For example, code A,
// name 甲 and an empty remark on the first row give "1|A|甲|", where the empty last cell leaves a
// trailing bar.
QStringList Lines(const QTableView *grid)
{
    QStringList out;
    for (int r = 0; r < GridRows(grid); ++r) {
        QStringList cells;
        for (int c = 0; c < GridColumns(grid); ++c)
            cells << GridText(grid, r, c);
        out << cells.join('|');
    }
    return out;
}

// The window and its controls, found by objectName.
struct Editor
{
    // Editor only holds a reference, so it must not outlive m_window. Members initialise in
    // declaration order, and this one comes first, so the NamedChild lookups below search an
    // already-bound window.
    CodeListWindow &window;
    QTableView *grid = NamedChild<QTableView>(&window, "MSFlexGrid1");
    QLineEdit *code = NamedChild<QLineEdit>(&window, "Text1(0)");
    QLineEdit *name = NamedChild<QLineEdit>(&window, "Text1(1)");
    QLineEdit *remark = NamedChild<QLineEdit>(&window, "Text1(2)");
    QLabel *note = NamedChild<QLabel>(&window, "Label7");
    QPushButton *add = NamedChild<QPushButton>(&window, "Command1");
    QPushButton *save = NamedChild<QPushButton>(&window, "Command2");
    QPushButton *remove = NamedChild<QPushButton>(&window, "Command3");
    QPushButton *exportButton = NamedChild<QPushButton>(&window, "Command4");
    QPushButton *exit = NamedChild<QPushButton>(&window, "Command5");
};

} // namespace

class TestCodeListWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    // The window under test is owned here, and Open replaces it. It is reset first in cleanup.
    std::unique_ptr<CodeListWindow> m_window;

    // Showing the window and making it active lets focus checks such as hasFocus hold. A failed
    // load stops the whole run through qFatal, not just the one test, so the load-failure check in
    // errorsShowTheirWording builds its window directly instead of calling this.
    Editor Open(bool methods)
    {
        if (methods)
            m_window = std::make_unique<ReceiptMethodWindow>();
        else
            m_window = std::make_unique<InvoiceTypeWindow>();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        if (!m_window->load())
            qFatal("loading failed");
        return {*m_window};
    }
    static QString TableOf(bool methods) { return methods ? "DSDF收款方式New" : "DSDF开票类型New"; }
    // The where text is pasted into the SQL, and params bind to its ? placeholders. "1 = 1" counts
    // every row, which is 5 after seeding.
    int Count(bool methods, const QString &where, const QVariantList &params = {}) const
    {
        return DbConnection::current()
            .scalar("SELECT COUNT(*) FROM " + TableOf(methods) + " WHERE " + where, params)
            .toInt();
    }
    // setText skips keystrokes but still obeys each box's maximum length. boxesKeepToTheirColumns
    // depends on this when it checks the truncated name and remark.
    static void Type(const Editor &w, const QString &code, const QString &name, const QString &remark)
    {
        w.code->setText(code);
        w.name->setText(name);
        w.remark->setText(remark);
    }
    // Adds only the shared first column. Every _data function calls this first, because each
    // newRow streams the methods flag as its first value.
    static void AddBothLists()
    {
        QTest::addColumn<bool>("methods");
    }

private slots:
    void init()
    {
        // The fixed clock supplies the 2026-03-04 that tests expect in updatedate. The login
        // supplies the 1001 they expect in czydh.
        m_db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly, kRows);
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        LoginAs("1001", "张三", "D01", "财务部", "P01", "会计");
    }
    void cleanup()
    {
        // Released in reverse order of creation, so the window goes before the database and
        // helpers it was made against.
        m_window.reset();
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    void opening_data()
    {
        AddBothLists();
        QTest::newRow("invoice types") << false;
        QTest::newRow("receipt methods") << true;
    }
    // The seeded list has five rows. Column 0 shows 1-based serial numbers, so row index 1 reads
    // "2". On load, the first line is current and its code is shown in the code box.
    void opening()
    {
        QFETCH(bool, methods);
        Editor w = Open(methods);
        QCOMPARE(w.window.objectName(), methods ? QString("frm收款方式设置") : QString("frm开票类型设置"));
        QCOMPARE(w.window.windowTitle(), methods ? QString("收款方式设置") : QString("开票类型设置"));
        QCOMPARE(GridHeader(w.grid, 1), methods ? QString("收款代号") : QString("票据代号"));
        QCOMPARE(GridHeader(w.grid, 2), methods ? QString("收款方式") : QString("票据名称"));
        QCOMPARE(w.note->text(),
                 methods ? QString("注意：收款代号不能超过8个字符") : QString("注意：票据代号不能超过8个字符"));
        QCOMPARE(GridRows(w.grid), 5);
        QCOMPARE(GridText(w.grid, 1, 0), QString("2"));
        QCOMPARE(w.window.currentLine(), 0);
        QCOMPARE(w.code->text(), QString("01"));
        // Only the receipt-method window gives the exit button its own 宋体 font; in the invoice
        // window it keeps the window's font.
        QCOMPARE(w.exit->font().family(), methods ? QString("宋体") : w.window.font().family());
    }

    // With no rows, 确定 and 删除 do nothing and raise no prompt. Adding still works, storing an empty
    // remark along with the operator and the clock's date.
    void emptyList()
    {
        m_db->exec("DELETE FROM DSDF开票类型New");
        Editor w = Open(false);
        QCOMPARE(GridRows(w.grid), 0);
        QVERIFY(w.code->text().isEmpty());
        w.save->click();
        w.remove->click();
        QVERIFY(m_prompts->messages.isEmpty());
        w.add->click();
        Type(w, "A", "甲", "");
        w.save->click();
        QCOMPARE(m_prompts->texts(), QStringList{"开票类型添加成功"});
        QCOMPARE(Lines(w.grid), QStringList{"1|A|甲|"});
        QCOMPARE(Count(false, "代号 = 'A' AND 备注 = '' AND czydh = '1001' AND updatedate = '2026-03-04'"), 1);
    }

    void addChecks_data()
    {
        AddBothLists();
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus"); // box index, -1 for none
        // The focus column names the box expected to hold focus after a refusal: 0 is the code
        // box, 1 is the name box.
        QTest::newRow("invoice: empty code") << false << "" << "甲" << "请输入票据代号" << 0;
        QTest::newRow("methods: empty code") << true << "" << "甲" << "请输入收款代号" << 0;
        QTest::newRow("invoice: nine characters") << false << "123456789" << "甲" << "票据代号不能大于8个字符" << 0;
        QTest::newRow("methods: nine characters") << true << "123456789" << "甲" << "收款代号不能大于8个字符" << 0;
        QTest::newRow("invoice: blank inside") << false << "0 6" << "甲" << "票据代号不能包含空格" << 0;
        // " 0 6 " is refused for its inner blank and not for its outer ones, since outer blanks
        // are trimmed (see the next two rows).
        QTest::newRow("methods: blank inside") << true << " 0 6 " << "甲" << "收款代号不能包含空格" << 0;
        QTest::newRow("invoice: repeated") << false << "01" << "甲" << "票据代号重复" << 0;
        // " 01 " trims to 01, which the seed already holds, so the duplicate check runs on the
        // trimmed code.
        QTest::newRow("methods: repeated with blanks around") << true << " 01 " << "甲" << "收款代号重复" << 0;
        QTest::newRow("invoice: empty name") << false << "06" << "" << "请输入票据名称" << 1;
        QTest::newRow("methods: blank name") << true << "06" << "  " << "请输入收款方式" << 1;
        QTest::newRow("invoice: added") << false << "06" << "甲" << "开票类型添加成功" << -1;
        // " 12345678 " is ten characters but is accepted, because the 8-character limit applies
        // after trimming. The two lists word their success message differently.
        QTest::newRow("methods: added, eight characters trimmed") << true << " 12345678 " << "甲" << "添加成功"
                                                                  << -1;
    }
    void addChecks()
    {
        QFETCH(bool, methods);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Editor w = Open(methods);
        w.add->click();
        QVERIFY(w.window.isAddMode());
        QVERIFY(w.code->hasFocus());
        Type(w, code, name, "备");
        w.save->click();
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(m_prompts->messages.first().title, QString("系统提示"));
        const bool added = focus < 0;
        QCOMPARE(Count(methods, "1 = 1"), added ? 6 : 5);
        QCOMPARE(w.window.isAddMode(), !added);
        if (!added) {
            QVERIFY((focus == 0 ? w.code : w.name)->hasFocus());
            return;
        }
        const QString stored = code.trimmed();
        QCOMPARE(Count(methods, "代号 = ? AND 名称 = ? AND 备注 = '备'", {stored, name}), 1);
        QCOMPARE(Lines(w.grid).last(), "6|" + stored + "|" + name + "|备");
        QCOMPARE(w.window.currentLine(), 5);
        QCOMPARE(w.code->text(), stored);
    }

    // The name and remark boxes take no more than their columns hold; the code box
    // takes more, so that a code too long is told so.
    void boxesKeepToTheirColumns_data()
    {
        AddBothLists();
        QTest::newRow("invoice types") << false;
        QTest::newRow("receipt methods") << true;
    }
    // The code box takes 9 characters so that its own length message can fire. The name and remark
    // boxes cut 150 and 600 characters down to 100 and 500. The code is then reset to 06 so the
    // save succeeds and the stored lengths can be read back.
    void boxesKeepToTheirColumns()
    {
        QFETCH(bool, methods);
        Editor w = Open(methods);
        w.add->click();
        Type(w, "123456789", QString(150, u'名'), QString(600, u'备'));
        QCOMPARE(w.code->text(), QString("123456789"));
        QCOMPARE(w.name->text().size(), 100);
        QCOMPARE(w.remark->text().size(), 500);
        w.code->setText("06");
        w.save->click();
        QCOMPARE(Count(methods, "代号 = '06' AND length(名称) = 100 AND length(备注) = 500"), 1);
    }

    void changeRules_data()
    {
        AddBothLists();
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        for (bool methods : {false, true}) {
            const QString list = methods ? "methods: " : "invoice: ";
            QTest::newRow(qPrintable(list + "live receipt"))
                << methods << 0 << "01" << "新名在收款记录中已经使用，不能修改" << false;
            QTest::newRow(qPrintable(list + "live advance receipt"))
                << methods << 1 << "02" << "新名在预收记录中已经使用，不能修改" << false;
            QTest::newRow(qPrintable(list + "live payment only"))
                << methods << 3 << "04" << "新名在付款记录中已经使用，不能修改" << false;
            QTest::newRow(qPrintable(list + "voided uses only"))
                << methods << 2 << "03" << "修改成功" << true;
            QTest::newRow(qPrintable(list + "to an existing code"))
                << methods << 4 << "01" << (methods ? "收款代号重复" : "票据代号重复") << false;
            QTest::newRow(qPrintable(list + "to a new code")) << methods << 4 << " 09 " << "修改成功" << true;
        }
    }
    // A successful change stamps the clock's date and the operator, removes the old code when the
    // code changes, and rewrites the grid line in place under its old serial number.
    void changeRules()
    {
        QFETCH(bool, methods);
        QFETCH(int, line);
        QFETCH(QString, newCode);
        QFETCH(QString, message);
        QFETCH(bool, written);
        Editor w = Open(methods);
        w.window.lineClicked(line);
        const QString oldCode = w.code->text();
        w.code->setText(newCode);
        w.name->setText("新名");
        w.save->click();
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(Count(methods, "名称 = '新名'"), written ? 1 : 0);
        if (!written)
            return;
        const QString stored = newCode.trimmed();
        QCOMPARE(Count(methods, "代号 = ? AND updatedate = '2026-03-04' AND czydh = '1001'", {stored}), 1);
        // In the voided-uses row the code stays 03, so the old and new codes are the same row and
        // there is nothing to check as gone.
        if (stored != oldCode)
            QCOMPARE(Count(methods, "代号 = ?", {oldCode}), 0);
        QCOMPARE(GridText(w.grid, line, 1), stored);
        QCOMPARE(GridText(w.grid, line, 0), QString::number(line + 1));
    }

    void deleteRules_data()
    {
        AddBothLists();
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("yes");
        // For "answered no" nothing follows the confirmation. For deletions that go through, only
        // the confirmation is shown.
        QTest::addColumn<QString>("message"); // after the confirmation; empty when none
        QTest::addColumn<bool>("deleted");
        for (bool methods : {false, true}) {
            const QString list = methods ? "methods: " : "invoice: ";
            QTest::newRow(qPrintable(list + "answered no")) << methods << 4 << false << "" << false;
            QTest::newRow(qPrintable(list + "live receipt"))
                << methods << 0 << true << "在收款记录中已经使用，不能删除" << false;
            QTest::newRow(qPrintable(list + "live payment only"))
                << methods << 3 << true << "在付款记录中已经使用，不能删除" << false;
            QTest::newRow(qPrintable(list + "live advance receipt"))
                << methods << 1 << true << "在预收记录中已经使用，不能删除" << false;
            QTest::newRow(qPrintable(list + "voided uses only")) << methods << 2 << true << "" << true;
            QTest::newRow(qPrintable(list + "last line")) << methods << 4 << true << "" << true;
        }
    }
    void deleteRules()
    {
        QFETCH(bool, methods);
        QFETCH(int, line);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        Editor w = Open(methods);
        w.window.lineClicked(line);
        const QString code = w.code->text();
        const QString name = w.name->text();
        // The stored code of the line counts, not what the code box holds now.
        w.code->setText("05");
        // The queued answer is the reply given to the Yes/No confirmation that 删除 asks first.
        m_prompts->answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
        w.remove->click();
        QStringList expected{"是否要删除您所选择的记录"};
        if (!message.isEmpty())
            expected << name + message;
        QCOMPARE(m_prompts->texts(), expected);
        QCOMPARE(m_prompts->messages.first().buttons, MsgButtons::YesNo);
        QCOMPARE(Count(methods, "代号 = ?", {code}), deleted ? 0 : 1);
        QCOMPARE(Count(methods, "1 = 1"), deleted ? 4 : 5);
        if (!deleted)
            return;
        QCOMPARE(GridRows(w.grid), 4);
        // The line that took the removed line's place is shown (the new last line at the end).
        const int current = std::min(line, 3);
        QCOMPARE(w.window.currentLine(), current);
        QCOMPARE(w.code->text(), GridText(w.grid, current, 1));
        QVERIFY(!w.window.isAddMode());
        // The other lines keep the numbers they were listed under.
        QStringList numbers{"1", "2", "3", "4", "5"};
        numbers.removeAt(line);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(GridText(w.grid, r, 0), numbers[r]);
    }

    void cancelAndGridClickLeaveAddMode()
    {
        Editor w = Open(true);
        w.window.lineClicked(2);
        w.add->click();
        Type(w, "X", "Y", "Z");
        w.add->click();
        QVERIFY(!w.window.isAddMode());
        QCOMPARE(w.code->text(), QString("03"));
        w.add->click();
        Type(w, "X", "Y", "Z");
        w.window.lineClicked(1);
        QVERIFY(!w.window.isAddMode());
        QCOMPARE(w.name->text(), QString("银行转账"));
        QCOMPARE(w.remark->text(), QString("转账"));
        QCOMPARE(Count(true, "代号 = 'X'"), 0);
    }

    // A click on a line of the grid shows that line, leaving add mode.
    void gridClickShowsTheLine()
    {
        Editor w = Open(false);
        w.add->click();
        Type(w, "X", "Y", "Z");
        // A real mouse click at the cell's centre goes through the grid's own click handling
        // rather than through lineClicked.
        const QRect cell = w.grid->visualRect(w.grid->model()->index(3, 2));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!w.window.isAddMode());
        QCOMPARE(w.window.currentLine(), 3);
        QCOMPARE(GridCurrentRow(w.grid), 3);
        QCOMPARE(w.code->text(), QString("04"));
        QCOMPARE(w.name->text(), QString("仅付款"));
    }

    // The line the boxes show, and that 确定 rewrites and 删除 deletes, is the highlighted
    // one however the highlight moved; moving it while adding leaves add mode, as a click does.
    void keysMoveTheLineActedOn_data()
    {
        AddBothLists();
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        const int ctrl = int(Qt::ControlModifier);
        // With five rows, the page keys stop at the ends: page down from 1 lands on 4, and page up
        // from 3 lands on 0.
        QTest::newRow("methods: down") << true << 2 << false << int(Qt::Key_Down) << 0 << 3;
        QTest::newRow("invoice: up") << false << 3 << false << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("methods: page down") << true << 1 << false << int(Qt::Key_PageDown) << 0 << 4;
        QTest::newRow("invoice: page up") << false << 3 << false << int(Qt::Key_PageUp) << 0 << 0;
        QTest::newRow("methods: ctrl+end") << true << 0 << false << int(Qt::Key_End) << ctrl << 4;
        QTest::newRow("invoice: ctrl+home") << false << 4 << false << int(Qt::Key_Home) << ctrl << 0;
        QTest::newRow("methods: down while adding") << true << 1 << true << int(Qt::Key_Down) << 0 << 2;
        QTest::newRow("invoice: ctrl+end while adding") << false << 0 << true << int(Qt::Key_End) << ctrl << 4;
    }
    void keysMoveTheLineActedOn()
    {
        QFETCH(bool, methods);
        QFETCH(int, from);
        QFETCH(bool, adding);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        // No record names any code, so every line may be changed and deleted.
        m_db->exec("DELETE FROM DSDF收款记录New; DELETE FROM DSDF付款记录New; DELETE FROM DSDF预收记录");
        Editor w = Open(methods);
        // Starting with a mouse click makes the highlight and the window's current line agree
        // before the key moves them.
        const QRect cell = w.grid->visualRect(w.grid->model()->index(from, 2));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        const QString fromCode = GridText(w.grid, from, 1);
        const QString toCode = GridText(w.grid, to, 1);
        if (adding) {
            w.add->click();
            Type(w, "X", "Y", "Z");
        }
        // Adding moves focus to the code box, so the grid is focused again before it receives the
        // key.
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(GridCurrentRow(w.grid), to);
        QVERIFY(!w.window.isAddMode());
        QCOMPARE(w.window.currentLine(), to);
        QCOMPARE(w.code->text(), toCode);
        QCOMPARE(w.name->text(), GridText(w.grid, to, 2));
        QCOMPARE(w.remark->text(), GridText(w.grid, to, 3));

        // The rename must hit toCode, and the delete must leave fromCode in place. This shows both
        // buttons act on the line the key reached, and that X was never stored.
        w.name->setText("新名");
        w.save->click();
        QCOMPARE(m_prompts->texts(), QStringList{"修改成功"});
        QCOMPARE(Count(methods, "名称 = '新名'"), 1);
        QCOMPARE(Count(methods, "代号 = ? AND 名称 = '新名'", {toCode}), 1);
        QCOMPARE(GridText(w.grid, to, 2), QString("新名"));

        m_prompts->answers = {MsgAnswer::Yes};
        w.remove->click();
        QCOMPARE(Count(methods, "代号 = ?", {toCode}), 0);
        QCOMPARE(Count(methods, "代号 = ?", {fromCode}), 1);
        QCOMPARE(Count(methods, "1 = 1"), 4);
        QCOMPARE(Count(methods, "代号 = 'X'"), 0);
        // What the boxes show next is the highlighted line again.
        QCOMPARE(w.code->text(), GridText(w.grid, GridCurrentRow(w.grid), 1));
        QCOMPARE(w.window.currentLine(), GridCurrentRow(w.grid));
    }

    // What the export reads of the grid: headers, their alignment, and the cells as shown.
    void exportReadsTheGrid()
    {
        Editor w = Open(true);
        // The export source reads column 序 as text only, so it has no cell value.
        const ViewExportGrid source(w.grid);
        QCOMPARE(source.columnCount(), 4);
        QCOMPARE(source.dataRowCount(), 5);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << source.headerText(c);
        QCOMPARE(headers, (QStringList{"序", "收款代号", "收款方式", "备注"}));
        QCOMPARE(source.headerAlignment(0), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(source.headerAlignment(1), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(source.cellText(1, 0), QString("2"));
        QCOMPARE(source.cellText(1, 2), QString("银行转账"));
        QCOMPARE(source.cellText(1, 3), QString("转账"));
        QVERIFY(!source.cellValue(1, 0).isValid()); // 序 goes out as text, as shown
        // Only the relative widths are checked: the remark column is wider than the serial column.
        QVERIFY(source.columnWidthTwips(3) > source.columnWidthTwips(0));
    }

    void exportButtonOpensTheExportWindow()
    {
        Editor w = Open(false);
        QString seen;
        // The export window is modal, so click() blocks. This zero-delay timer runs inside that
        // modal loop, records whether the dialog holds a Grid1 table, and then rejects it.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<ExportWindow *>(QApplication::activeModalWidget())) {
                seen = dialog->findChild<QTableView *>("Grid1") ? "export window" : "";
                dialog->reject();
            }
        });
        // Never block the run: a window still open after a while is closed.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *open = QApplication::activeModalWidget())
                open->close();
        });
        guard.start(20000);
        w.exportButton->click();
        QCOMPARE(seen, QString("export window"));
        // Exporting leaves the grid's rows as they were.
        QCOMPARE(GridRows(w.grid), 5);
    }

    // A row another user deleted after it was shown: nothing is written, the user is
    // told and the list is read afresh.
    void rowDeletedMeanwhile_data()
    {
        AddBothLists();
        QTest::addColumn<bool>("deleting");
        QTest::newRow("invoice type changed") << false << false;
        QTest::newRow("receipt method changed") << true << false;
        QTest::newRow("invoice type deleted") << false << true;
        QTest::newRow("receipt method deleted") << true << true;
    }
    void rowDeletedMeanwhile()
    {
        QFETCH(bool, methods);
        QFETCH(bool, deleting);
        Editor w = Open(methods);
        w.window.lineClicked(4);
        m_db->exec("DELETE FROM " + TableOf(methods) + " WHERE 代号 = '05'");
        w.name->setText("新名");
        (deleting ? w.remove : w.save)->click();
        // Both 确定 and 删除 report the missing record and reload, so the grid drops to the four
        // stored rows.
        QCOMPARE(m_prompts->lastText(), kRecordGoneText);
        QCOMPARE(Count(methods, "1 = 1"), 4);
        QCOMPARE(Count(methods, "名称 = '新名'"), 0);
        QCOMPARE(GridRows(w.grid), 4);
    }

    // A code differs from another in letter case too: renaming "a1" to "A1" is no duplicate.
    void renameChangesLetterCase()
    {
        // A lower-case code is seeded so the rename to A5 differs only in letter case.
        m_db->exec("UPDATE DSDF开票类型New SET 代号 = 'a5' WHERE 代号 = '05'");
        Editor w = Open(false);
        w.window.lineClicked(4);
        QCOMPARE(w.code->text(), QString("a5"));
        w.code->setText("A5");
        w.save->click();
        QCOMPARE(m_prompts->lastText(), QString("修改成功"));
        QCOMPARE(Count(false, "代号 = 'A5'"), 1);
    }

    void errorsShowTheirWording_data()
    {
        AddBothLists();
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("middle");
        QTest::newRow("invoice types") << false << "错误号：" << "描述：";
        QTest::newRow("receipt methods") << true << "错误号: " << "错误描述:";
    }
    void errorsShowTheirWording()
    {
        QFETCH(bool, methods);
        QFETCH(QString, prefix);
        QFETCH(QString, middle);
        Editor w = Open(methods);
        w.window.lineClicked(4);
        // Dropping the advance-receipt table makes the usage check behind 删除 fail. The two lists
        // word the error differently, with full-width colons in one and ASCII colons in the other,
        // and nothing is deleted.
        m_db->exec("DROP TABLE DSDF预收记录");
        w.remove->click();
        QVERIFY(m_prompts->lastText().startsWith(prefix));
        QVERIFY(m_prompts->lastText().contains(middle));
        QCOMPARE(Count(methods, "1 = 1"), 5);
        // 确定 words its errors alike in both lists.
        m_prompts->clear();
        w.name->setText("新名");
        w.save->click();
        QVERIFY(m_prompts->lastText().startsWith("错误号："));
        QVERIFY(m_prompts->lastText().contains("描述："));
        QCOMPARE(Count(methods, "名称 = '新名'"), 0);
        // Once the list table is dropped, load returns false and reports with the list's own
        // prefix. The window is built directly because Open would end the run on that failure.
        m_db->exec("DROP TABLE " + TableOf(methods));
        m_prompts->clear();
        // The cast gives both branches of the conditional operator a common pointer type.
        std::unique_ptr<CodeListWindow> again(methods ? static_cast<CodeListWindow *>(new ReceiptMethodWindow)
                                                      : new InvoiceTypeWindow);
        QVERIFY(!again->load());
        QVERIFY(m_prompts->lastText().startsWith(prefix));
    }
};

// QTEST_MAIN supplies main and a QApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestCodeListWindow)
#include "tst_code_list_window.moc"
