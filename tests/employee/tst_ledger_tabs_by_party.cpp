/*
 * Drives the party window once as owner and once as employee through Qt Test data rows, using
 * widgets and buttons found by object name, and checks the grids, the prompts collected in
 * m_prompts and the stored rows. Each test opens the window through the fixture, sometimes with
 * extra SQL for the extra rows it needs. It then clicks, types or presses keys, and reads results
 * back through Stored, DbConnection::current().rows or the grid helpers. Several tests change the
 * database through m_db after the window has loaded, by voiding a row or renaming a table, so that
 * the window acts on data it no longer shows. cleanup closes the window after every data row, so
 * no row inherits another's window or prompts.
 */
#include "common/db_connection.h"
#include "common/money.h"
#include "support/party_window_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// The receipts, advance receipts and payments tabs of the owner and the employee
// window: one table per behaviour, a column for the party kind, and the stored
// values and texts where the two kinds differ.

Q_DECLARE_METATYPE(PartyKind)

namespace {

// Returns the single value of a query on the current connection. The tests use it to read back
// what a click stored, independent of what the window displays.
QVariant Stored(const QString &sql, const QVariantList &params = {})
{
    return DbConnection::current().scalar(sql, params);
}

// Shared start of the message shown when a settled receipt is changed or voided. The receipt tests
// append "修改" or "删除" to it, and the owner's void message has an extra trailing space.
const QString kOwnerLock = QStringLiteral("你所选择的业主收款记录在付款中已经使用了，不能进行");
const QString kEmployeeLock = QStringLiteral("你所选择的员工收款记录在付款中已经使用了，不能进行");

// Rows beside the fixture's that give each party four receipts (the second one
// settled) and four advance receipts in November.
const QString kMoreRows = QStringLiteral(
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '101', '2026-11-11', 41, '01', '1001', 0, '01'),"
    " ('1', '业主', '101', '2026-11-12', 42, '01', '1001', 0, '01'),"
    " ('1002', '员工', '101', '2026-11-11', 41, '01', '1001', 0, NULL),"
    " ('1002', '员工', '101', '2026-11-12', 42, '01', '1001', 0, NULL);"
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '2026-11-04', 51, '01', '1001', 0, '01'), ('1', '业主', '2026-11-05', 52, '01', '1001', 0, '01'),"
    " ('1', '业主', '2026-11-06', 53, '01', '1001', 0, '01'), ('1', '业主', '2026-11-07', 54, '01', '1001', 0, '01'),"
    " ('1002', '员工', '2026-11-04', 51, '01', '1001', 0, NULL),"
    " ('1002', '员工', '2026-11-05', 52, '01', '1001', 0, NULL),"
    " ('1002', '员工', '2026-11-06', 53, '01', '1001', 0, NULL);");

// Clicks the centre of the row's column-1 cell in the viewport, so the view's own mouse handling
// moves the current row and the selection as a user's click would.
void ClickRow(QTableView *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
}

// Lists the rows that selectedRows() reports, which counts a row only when all of its columns are
// selected. The key tests compare this list with QList<int>{to} to prove that exactly one row is
// highlighted.
QList<int> SelectedRows(const QTableView *grid)
{
    QList<int> rows;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

// Keys that move a grid's highlight: from a clicked row to another.
struct GridMove
{
    // Used as the data-row tag after the party and tab names.
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // from is the row clicked before the key press; to is the row that must become both current
    // and the only selected row.
    int from, to;
};

} // namespace

// Each private slot paired with a _data slot runs once per data row. QFETCH reads that row's
// values, and PartyKind works as a column type only because of the Q_DECLARE_METATYPE above.
class TestLedgerTabsByParty : public QObject, protected PartyWindowFixture
{
    Q_OBJECT

private slots:
    // Runs after every data row, so the next row's OpenWindow starts from a fresh window.
    void cleanup() { CloseWindow(); }

    void partyIsLoaded_data()
    {
        // header is the expected title of column 1 in all three grids; balance is the text
        // returned by the fixture's Balance().
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("payments");
        QTest::newRow("owner") << PartyKind::Owner << "业主姓名" << "刘伟" << "850.00" << 2;
        QTest::newRow("employee") << PartyKind::Employee << "员工姓名" << "李红" << "450.00" << 2;
    }
    void partyIsLoaded()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, header);
        QFETCH(QString, name);
        QFETCH(QString, balance);
        QFETCH(int, payments);
        OpenWindow(kind);
        // Both the receipts panel and the other name box must show the loaded party's name.
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), name);
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text11"))->text(), name);
        QCOMPARE(Balance(), balance);
        for (const QString &grid : {QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid2"), QStringLiteral("MSFlexGrid3")})
            QCOMPARE(GridHeader(Grid(grid), 1), header);
        // The receipts grid holds the fixture's two receipts for either kind, the settled one
        // included.
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 2);
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid3"))), payments);
        QVERIFY(Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled());
    }

    // A receipt, an advance receipt and a payment whose amount is NULL: the owner's
    // receipts and the employee's payments show nothing, every other grid "0".
    void nullAmount_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("shown");
        QTest::newRow("owner receipts") << PartyKind::Owner << "MSFlexGrid1" << "";
        QTest::newRow("owner advance receipts") << PartyKind::Owner << "MSFlexGrid2" << "0";
        QTest::newRow("employee receipts") << PartyKind::Employee << "MSFlexGrid1" << "0";
        QTest::newRow("employee advance receipts") << PartyKind::Employee << "MSFlexGrid2" << "0";
        QTest::newRow("owner payments") << PartyKind::Owner << "MSFlexGrid3" << "0";
        QTest::newRow("employee payments") << PartyKind::Employee << "MSFlexGrid3" << "";
    }
    void nullAmount()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, grid);
        QFETCH(QString, shown);
        // Each statement inserts one row per party with a NULL amount and the summary "无金额", so
        // every grid gains a row that can be found by its summary.
        OpenWindow(kind, QStringLiteral(
                             "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, SC, 管理处) VALUES"
                             " ('1', '业主', '101', '2026-11-20', NULL, '无金额', 0, '01'),"
                             " ('1002', '员工', '101', '2026-11-20', NULL, '无金额', 0, NULL);"
                             "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, SC, 管理处) VALUES"
                             " ('1', '业主', '2026-11-20', NULL, '无金额', 0, '01'),"
                             " ('1002', '员工', '2026-11-20', NULL, '无金额', 0, NULL);"
                             "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, SC, 管理处) VALUES"
                             " ('1', '业主', '201', '2026-11-20', NULL, '无金额', 0, '01'),"
                             " ('1002', '员工', '201', '2026-11-20', NULL, '无金额', 0, NULL);"));
        QTableView *view = Grid(grid);
        int amount = -1, summary = -1;
        // Finds the columns by header text instead of by a fixed index, so the same loop works for
        // all three grids of both kinds.
        for (int c = 0; c < GridColumns(view); ++c) {
            if (GridHeader(view, c) == QStringLiteral("金额"))
                amount = c;
            else if (GridHeader(view, c) == QStringLiteral("摘要"))
                summary = c;
        }
        // A value of -1 would mean a header was missing. Column 0 is also rejected, so a match on
        // the leading column fails the test.
        QVERIFY(amount > 0 && summary > 0);
        // Assumes the row inserted above is listed last. The summary check on the next line proves
        // it before the amount text is compared.
        const int last = GridRows(view) - 1;
        QCOMPARE(GridText(view, last, summary), QStringLiteral("无金额"));
        QCOMPARE(GridText(view, last, amount), shown);
    }

    // A payer code stored as bytes (a BLOB) is no 工号 of the staff, whose codes are
    // texts: the payment shows "无" and no hidden 工号, beside one whose payer is
    // the text of the same bytes.
    void payerStoredAsBytesIsNobody_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void payerStoredAsBytesIsNobody()
    {
        QFETCH(PartyKind, kind);
        // Gives the fixture's payments a text payer first, so row 0 can be compared with the new
        // row, whose payer is a BLOB literal.
        OpenWindow(kind, QStringLiteral(
                             "UPDATE DSDF付款记录New SET 付款人 = '1001' WHERE 名称 IN ('1', '1002');"
                             "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 付款人, SC, 管理处) VALUES"
                             " ('1', '业主', '201', '2026-11-20', 5, '字节', X'31303031', 0, '01'),"
                             " ('1002', '员工', '201', '2026-11-20', 5, '字节', X'31303031', 0, NULL);"));
        QTableView *g = Grid(QStringLiteral("MSFlexGrid3"));
        const int last = GridRows(g) - 1;
        // Column 5 is the summary; reading "字节" proves that the last row is the one with the BLOB
        // payer.
        QCOMPARE(GridText(g, last, 5), QStringLiteral("字节"));
        // Column 10 shows the payer's name. A payer that matches no staff code shows "无".
        QCOMPARE(GridText(g, last, 10), QStringLiteral("无"));
        // The hidden column at -5 carries the payer's code. For the BLOB payer it stays an empty
        // QString.
        QCOMPARE(GridText(g, last, -5), QString());
        // Row 0 has the same code stored as text, so it resolves to a staff name and keeps the
        // code in the hidden column.
        QCOMPARE(GridText(g, 0, 10), QStringLiteral("张明"));
        QCOMPARE(GridText(g, 0, -5), QStringLiteral("1001"));
    }

    // 新增 then 保存 with the same typed values: what each kind accepts and stores.
    void receiptAdd_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // Rows that expect a refusal leave summary, invoiceNo and office as invalid QVariants,
        // which tells receiptAdd to stop after the focus check.
        QTest::addColumn<QVariant>("summary"); // stored; invalid when nothing is stored
        QTest::addColumn<QVariant>("invoiceNo");
        QTest::addColumn<QVariant>("office");
        // A valid but null QString variant stands for a stored NULL. This keeps "stored as NULL"
        // apart from the invalid QVariant() that means nothing was stored.
        const QVariant null(QMetaType(QMetaType::QString));
        // Owner: " 水 费 " is trimmed to "水 费", the blank invoice number becomes NULL, and office
        // "01" is written. The success text ends in a full-width "！", where the employee's ends in
        // "!".
        QTest::newRow("owner trims, stores its office") << PartyKind::Owner << "12.5" << "数据新增成功！"
                                                         << QVariant("水 费") << null << QVariant("01");
        QTest::newRow("employee stores as typed, no office") << PartyKind::Employee << "12.5" << "数据新增成功!"
                                                              << QVariant(" 水 费 ") << QVariant("  ") << null;
        // Owner: zero is refused with the same text as an empty amount, so no row is written.
        QTest::newRow("owner refuses zero") << PartyKind::Owner << "0" << "金额不能为空,请输入金额" << QVariant()
                                             << QVariant() << QVariant();
        QTest::newRow("employee accepts zero") << PartyKind::Employee << "0" << "数据新增成功!"
                                                << QVariant(" 水 费 ") << QVariant("  ") << null;
        // Owner: the letters "abc" give the empty-amount message rather than a type error.
        QTest::newRow("owner: letters count as empty") << PartyKind::Owner << "abc" << "金额不能为空,请输入金额"
                                                        << QVariant() << QVariant() << QVariant();
        // Employee: the same letters give a separate not-a-number message, and nothing is stored.
        QTest::newRow("employee: letters are no number") << PartyKind::Employee << "abc"
                                                          << "请输入金额，不能输入其他类型数据" << QVariant()
                                                          << QVariant() << QVariant();
    }
    void receiptAdd()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QVariant, summary);
        QFETCH(QVariant, invoiceNo);
        QFETCH(QVariant, office);
        OpenWindow(kind);
        // Command5 toggles add mode; Command2 then saves. PickItem picks item "203" before the
        // fields are typed.
        Click(QStringLiteral("Command5"));
        PickItem(QStringLiteral("203"));
        Find<QLineEdit>(QStringLiteral("Text3"))->setText(amount);
        Find<QLineEdit>(QStringLiteral("Text7"))->setText(QStringLiteral(" 水 费 "));
        // Two spaces in the invoice box show whether the kind trims them to NULL (owner) or stores
        // them as typed (employee).
        Find<QLineEdit>(QStringLiteral("Text4"))->setText(QStringLiteral("  "));
        Find<QDateEdit>(QStringLiteral("DTPicker2"))->setDate(QDate(2026, 11, 20));
        Click(QStringLiteral("Command2"));
        // Exactly one prompt may appear, so a refusal followed by a success message would also
        // fail here.
        QCOMPARE(m_prompts->texts(), QStringList{message});
        // The fixture's receipts end at SK_ID 15. A refused add leaves the maximum at 15, and an
        // accepted one creates 16.
        const qint64 last = Stored(QStringLiteral("SELECT MAX(SK_ID) FROM DSDF收款记录New")).toLongLong();
        if (!summary.isValid()) {
            QCOMPARE(last, 15);
            // Focus returns to the amount box after a refusal. The isActiveWindow alternative
            // allows runs where the window never becomes active and so cannot hold focus.
            QVERIFY(Find<QLineEdit>(QStringLiteral("Text3"))->hasFocus() || !m_w->isActiveWindow());
            return;
        }
        QCOMPARE(last, 16);
        const auto rows = DbConnection::current().rows(
            QStringLiteral("SELECT 名称, 对象类型, 金额, 摘要, 开票号, 管理处 FROM DSDF收款记录New WHERE SK_ID = 16"));
        const QSqlRecord r = rows.front();
        QCOMPARE(r.value(0).toString(), PartyKey());
        QCOMPARE(r.value(1).toString(), TraitsOf(kind).storedKind);
        // The stored amount is compared as Money, so "12.5" and a stored 12.50 are equal, and "0"
        // matches a stored zero.
        QCOMPARE(Money::fromVariant(r.value(2)), *Money::parse(amount));
        // The isNull check and the toString check are both needed, because a NULL and an empty
        // text both convert to an empty string.
        QCOMPARE(r.value(3).isNull(), summary.isNull());
        QCOMPARE(r.value(3).toString(), summary.toString());
        QCOMPARE(r.value(4).isNull(), invoiceNo.isNull());
        QCOMPARE(r.value(4).toString(), invoiceNo.toString());
        QCOMPARE(r.value(5).isNull(), office.isNull());
        QCOMPARE(r.value(5).toString(), office.toString());
        // The new row carries the key read back and can be changed at once.
        QTableView *g = Grid(QStringLiteral("MSFlexGrid1"));
        QCOMPARE(GridRows(g), 3);
        QCOMPARE(GridCurrentRow(g), 2);
        // The hidden key column (-1) of the new row, now the current row 2, holds 16, the key read
        // back after the insert.
        QCOMPARE(GridText(g, 2, -1), QStringLiteral("16"));
        Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("7"));
        Click(QStringLiteral("Command2"));
        // The second save must rewrite row 16 with 7. Money::fromUnits(70000) is that amount in
        // Money's smallest units.
        QCOMPARE(Money::fromVariant(Stored(QStringLiteral("SELECT 金额 FROM DSDF收款记录New WHERE SK_ID = 16"))),
                 Money::fromUnits(70000));
    }

    // 保存 in browse mode and 删除 on a receipt: live, settled by a write-off, or
    // voided by somebody else meanwhile. Nothing is written unless the row was live.
    void receiptChangeAndVoid_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("voidedMeanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        // Six rows per kind: change or void of a live receipt (row 0), of the settled receipt (row
        // 1), and of row 0 after it was voided behind the window.
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const bool owner = kind == PartyKind::Owner;
            const char *who = owner ? "owner" : "employee";
            const QString lock = owner ? kOwnerLock : kEmployeeLock;
            QTest::addRow("%s change", who) << kind << true << 0 << false
                                            << (owner ? "数据修改成功！" : "数据修改成功!") << true;
            // Row 1 is the settled receipt; the change is refused with the lock text plus "修改".
            QTest::addRow("%s change of a settled receipt", who) << kind << true << 1 << false
                                                                 << lock + QStringLiteral("修改") << false;
            QTest::addRow("%s change of a receipt voided meanwhile", who)
                << kind << true << 0 << true << QStringLiteral("该记录已被其他用户删除，不能修改，请重新选择后再操作")
                << false;
            QTest::addRow("%s void", who) << kind << false << 0 << false << "删除成功" << true;
            // The owner's lock text for a void ends with "删除 " including a trailing space; the
            // employee's has none.
            QTest::addRow("%s void of a settled receipt", who)
                << kind << false << 1 << false << lock + (owner ? QStringLiteral("删除 ") : QStringLiteral("删除"))
                << false;
            QTest::addRow("%s void of a receipt voided meanwhile", who)
                << kind << false << 0 << true << QStringLiteral("该记录已被其他用户删除，请重新选择后再操作") << false;
        }
    }
    void receiptChangeAndVoid()
    {
        QFETCH(PartyKind, kind);
        QFETCH(bool, change);
        QFETCH(int, row);
        QFETCH(bool, voidedMeanwhile);
        QFETCH(QString, message);
        QFETCH(bool, written);
        OpenWindow(kind);
        QTableView *g = Grid(QStringLiteral("MSFlexGrid1"));
        // Setting the current cell and then calling GridClick loads the row into the panel the
        // same way a user's click does.
        SetGridCurrent(g, row, 2);
        m_w->ReceiptTab()->GridClick();
        // The record key is read from column 0 under KeyRole. It stays valid after the row is
        // voided in the database, because the grid is not reloaded at that point.
        const qint64 key = GridData(g, row, 0, LedgerRowModel::KeyRole).toLongLong();
        // Sets SC = 1 behind the window's back, after the panel was loaded, so the save or void
        // must notice that the row is no longer live.
        if (voidedMeanwhile)
            m_db->exec(QStringLiteral("UPDATE DSDF收款记录New SET SC = 1 WHERE SK_ID = %1").arg(key));
        // Joins amount, SC and updatedate into one text. A change to any of them, such as the new
        // amount 99, the void flag or the update date, makes before differ from after.
        const QString before = Stored(QStringLiteral("SELECT 金额 || '/' || SC || '/' || IFNULL(updatedate, '') "
                                                     "FROM DSDF收款记录New WHERE SK_ID = ?"),
                                      {key})
                                   .toString();
        if (change) {
            Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("99"));
            Click(QStringLiteral("Command2"));
        } else {
            Click(QStringLiteral("Command3"));
        }
        QCOMPARE(m_prompts->lastText(), message);
        const QString after = Stored(QStringLiteral("SELECT 金额 || '/' || SC || '/' || IFNULL(updatedate, '') "
                                                    "FROM DSDF收款记录New WHERE SK_ID = ?"),
                                     {key})
                                  .toString();
        // The text must change exactly when the row expects a write; a settled or already-voided
        // row must be left untouched.
        QCOMPARE(after != before, written);
        // Only a successful void removes the row from the grid, so 2 rows become 1. Refusals and
        // changes keep both rows.
        QCOMPARE(GridRows(g), written && !change ? 1 : 2);
    }

    // The employee's receipt taken by another staff member shows that receiver and
    // keeps it through a change; the owner's receipts behave the same.
    void storedReceiverIsKept_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("extra");
        // The employee fixture already has receiver 1004 on its first receipt. The owner gets it
        // on SK_ID 12 through this extra statement.
        QTest::newRow("owner") << PartyKind::Owner
                               << "UPDATE DSDF收款记录New SET 收款人 = '1004' WHERE SK_ID = 12;";
        QTest::newRow("employee") << PartyKind::Employee << "";
    }
    void storedReceiverIsKept()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, extra);
        OpenWindow(kind, extra);
        QTableView *g = Grid(QStringLiteral("MSFlexGrid1"));
        SetGridCurrent(g, 0, 1);
        m_w->ReceiptTab()->GridClick();
        QCOMPARE(GridText(g, 0, 10), QStringLiteral("赵丽"));
        // The receiver box shows code and name together, taken from the stored code rather than
        // from a default receiver.
        QCOMPARE(Find<QComboBox>(QStringLiteral("Combo6"))->currentText(), QStringLiteral("1004 赵丽"));
        Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("61"));
        Click(QStringLiteral("Command2"));
        const qint64 key = GridData(g, 0, 0, LedgerRowModel::KeyRole).toLongLong();
        // After the amount is changed to 61 and saved, the stored receiver code is still 1004 and
        // has not been replaced by the panel's own default.
        QCOMPARE(Stored(QStringLiteral("SELECT 收款人 FROM DSDF收款记录New WHERE SK_ID = ?"), {key}).toString(),
                 QStringLiteral("1004"));
    }

    void advanceAddAndVoid_data()
    {
        QTest::addColumn<PartyKind>("kind");
        // The code before the space is what is stored, as the check against "1005" below shows;
        // the name appears in grid column 9.
        QTest::addColumn<QString>("receiver"); // typed into the receiver box
        QTest::addColumn<QVariant>("office");
        QTest::addColumn<QString>("balanceAfterAdd");
        QTest::addColumn<QString>("balanceAfterVoid");
        QTest::newRow("owner") << PartyKind::Owner << "1005 陈刚" << QVariant("01") << "850.00" << "850.00";
        // The employee writes no office, so a null QString variant is expected there. The balance
        // is the same before and after for both kinds because of the date used.
        QTest::newRow("employee") << PartyKind::Employee << "1005 陈刚" << QVariant(QMetaType(QMetaType::QString))
                                  << "450.00" << "450.00";
    }
    void advanceAddAndVoid()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, receiver);
        QFETCH(QVariant, office);
        QFETCH(QString, balanceAfterAdd);
        QFETCH(QString, balanceAfterVoid);
        OpenWindow(kind);
        QComboBox *person = Find<QComboBox>(QStringLiteral("Combo7"));
        // The receiver box must be editable for setEditText below to take effect.
        QVERIFY(person->isEditable());
        // The employee's method is a pick list; the owner's takes typed text.
        QCOMPARE(Find<QComboBox>(QStringLiteral("Combo4"))->isEditable(), kind == PartyKind::Owner);
        Click(QStringLiteral("Command8"));
        // An amount of zero is accepted for advance receipts of both kinds.
        Find<QLineEdit>(QStringLiteral("Text10"))->setText(QStringLiteral("0"));
        // The date is in December, while the balance counts November, so adding and voiding this
        // row leave the balance text unchanged (850.00 or 450.00).
        Find<QDateEdit>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 12, 1)); // after the month: not counted
        // A blank summary is stored as NULL for both kinds; see the isNull check on value 3.
        Find<QLineEdit>(QStringLiteral("Text15"))->setText(QStringLiteral("  "));
        // The remark is typed with "\r\n" and must be stored as "ab". advanceChange, by contrast,
        // keeps a plain "\n".
        Find<QPlainTextEdit>(QStringLiteral("Text14"))->setPlainText(QStringLiteral("a\r\nb"));
        person->setEditText(receiver);
        Click(QStringLiteral("Command9"));
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("数据新增成功!")});
        // Ordering by YS_ID DESC makes rows.front() the record just added.
        const auto rows = DbConnection::current().rows(QStringLiteral(
            "SELECT 名称, 对象类型, 金额, 摘要, 收款人, 备注, 管理处, YS_ID FROM DSDF预收记录 ORDER BY YS_ID DESC"));
        const QSqlRecord r = rows.front();
        QCOMPARE(r.value(0).toString(), PartyKey());
        QCOMPARE(r.value(1).toString(), TraitsOf(kind).storedKind);
        QVERIFY(Money::fromVariant(r.value(2)).isZero());
        QVERIFY(r.value(3).isNull());
        QCOMPARE(r.value(4).toString(), QStringLiteral("1005"));
        QCOMPARE(r.value(5).toString(), QStringLiteral("ab"));
        QCOMPARE(r.value(6).isNull(), office.isNull());
        QCOMPARE(r.value(6).toString(), office.toString());
        QCOMPARE(Balance(), balanceAfterAdd);
        QTableView *g = Grid(QStringLiteral("MSFlexGrid2"));
        // The last grid row's hidden key (-1) must equal the new YS_ID, so the void below acts on
        // this record.
        QCOMPARE(GridText(g, GridRows(g) - 1, -1), r.value(7).toString());
        QCOMPARE(GridText(g, GridRows(g) - 1, 9), QStringLiteral("陈刚"));

        m_prompts->clear();
        Click(QStringLiteral("Command10"));
        // A void asks for confirmation first. The recorded question is treated as answered yes,
        // since the success message follows.
        QCOMPARE(m_prompts->texts(), (QStringList{QStringLiteral("是否要删除您所选择的记录"), QStringLiteral("数据删除成功！")}));
        QCOMPARE(m_prompts->messages.first().icon, MsgIcon::Question);
        // The void sets SC to 1 and keeps the row rather than deleting it.
        QCOMPARE(Stored(QStringLiteral("SELECT SC FROM DSDF预收记录 WHERE YS_ID = ?"), {r.value(7)}).toInt(), 1);
        QCOMPARE(Balance(), balanceAfterVoid);
    }

    // 保存 in browse mode rewrites the advance receipt with its texts as typed; a row
    // voided meanwhile is neither changed nor voided.
    void advanceChange_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<bool>("voidedMeanwhile");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("message");
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            QTest::addRow("%s change", who) << kind << false << true << "数据修改成功!";
            QTest::addRow("%s change of a row voided meanwhile", who)
                << kind << true << true << "该记录已被其他用户删除，不能修改，请重新选择后再操作";
            QTest::addRow("%s void of a row voided meanwhile", who)
                << kind << true << false << "该记录已被其他用户删除，请重新选择后再操作";
        }
    }
    void advanceChange()
    {
        QFETCH(PartyKind, kind);
        QFETCH(bool, voidedMeanwhile);
        QFETCH(bool, change);
        QFETCH(QString, message);
        // The inserted row is an owner advance for party '1'. For the employee run, grid row 0 is
        // the employee's own single advance, whose stored amount is 200.
        OpenWindow(kind, QStringLiteral("INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 收款方式, CzyDH, SC, 管理处)"
                                        " VALUES ('1', '业主', '2026-11-04', 100, '01', '1001', 0, '01');"));
        QTableView *g = Grid(QStringLiteral("MSFlexGrid2"));
        // Both kinds show exactly one advance receipt, so row 0 is the row acted on.
        QCOMPARE(GridRows(g), 1);
        const qint64 key = GridData(g, 0, 0, LedgerRowModel::KeyRole).toLongLong();
        // Voids the row behind the window's back after the panel was loaded.
        if (voidedMeanwhile)
            m_db->exec(QStringLiteral("UPDATE DSDF预收记录 SET SC = 1 WHERE YS_ID = %1").arg(key));
        Find<QLineEdit>(QStringLiteral("Text10"))->setText(QStringLiteral("250"));
        Find<QLineEdit>(QStringLiteral("Text15"))->setText(QStringLiteral("  x  "));
        Find<QPlainTextEdit>(QStringLiteral("Text14"))->setPlainText(QStringLiteral("a\nb"));
        // Command9 saves in browse mode; Command10 voids. Only the voided-meanwhile case reaches
        // Command10.
        Click(change ? QStringLiteral("Command9") : QStringLiteral("Command10"));
        QCOMPARE(m_prompts->lastText(), message);
        const auto rows = DbConnection::current().rows(
            QStringLiteral("SELECT 金额, 摘要, 备注, SC FROM DSDF预收记录 WHERE YS_ID = ?"), {key});
        const QSqlRecord r = rows.front();
        // When voided meanwhile, the amount is unchanged: 100.00 for the owner's inserted row and
        // 200.00 for the employee's. Otherwise it is the 250.00 that was typed.
        QCOMPARE(Money::fromVariant(r.value(0)).toString(), voidedMeanwhile ? QStringLiteral("%1").arg(
                     kind == PartyKind::Owner ? "100.00" : "200.00") : QStringLiteral("250.00"));
        if (!voidedMeanwhile) {
            // Summary and remark are stored exactly as typed, spaces and the line break included,
            // which differs from the add path.
            QCOMPARE(r.value(1).toString(), QStringLiteral("  x  "));
            QCOMPARE(r.value(2).toString(), QStringLiteral("a\nb"));
            QCOMPARE(GridText(g, 0, 2), QStringLiteral("250.00"));
        }
        // SC is 1 only for the row voided meanwhile. A change leaves it 0, and the refused void
        // does not clear it.
        QCOMPARE(r.value(3).toInt(), 1 * int(voidedMeanwhile));
        // The grid keeps its one row in every case, including the already-voided row.
        QCOMPARE(GridRows(g), 1);
    }

    // The panel shows the highlighted row however the highlight moved (Ctrl moves it
    // without selecting), as a click on it does, in add mode too; 保存 rewrites and
    // 删除 voids that row's record, never the one clicked before.
    void keysMoveTheRowActedOn_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<bool>("advances");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("adding");
        // Row 1 of the receipts is settled, so no move ends there.
        const GridMove moves[] = {{"down", Qt::Key_Down, {}, 2, 3},
                                  {"ctrl+end", Qt::Key_End, Qt::ControlModifier, 0, 3},
                                  {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, 3, 0},
                                  {"ctrl+down", Qt::Key_Down, Qt::ControlModifier, 2, 3},
                                  {"page up", Qt::Key_PageUp, {}, 3, 0}};
        // Each kind and tab gets the five moves plus one Down press in add mode, giving 24 rows in
        // total.
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee})
            for (bool advances : {false, true}) {
                const char *who = kind == PartyKind::Owner ? "owner" : "employee";
                const char *tab = advances ? "advances" : "receipts";
                for (const GridMove &m : moves)
                    QTest::addRow("%s %s: %s", who, tab, m.name)
                        << kind << advances << int(m.key) << int(m.modifiers) << m.from << m.to << false;
                QTest::addRow("%s %s: down while adding", who, tab)
                    << kind << advances << int(Qt::Key_Down) << 0 << 2 << 3 << true;
            }
    }
    void keysMoveTheRowActedOn()
    {
        QFETCH(PartyKind, kind);
        QFETCH(bool, advances);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, adding);
        OpenWindow(kind, kMoreRows);
        // Tab 1 is the advance receipts and tab 0 the receipts. The grid, amount box, add button,
        // amount column and key column are chosen to match.
        Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(advances ? 1 : 0);
        QTableView *g = Grid(advances ? QStringLiteral("MSFlexGrid2") : QStringLiteral("MSFlexGrid1"));
        auto *amount = Find<QLineEdit>(advances ? QStringLiteral("Text10") : QStringLiteral("Text3"));
        auto *add = Find<QPushButton>(advances ? QStringLiteral("Command8") : QStringLiteral("Command5"));
        // The amount sits in grid column 2 on the advance tab and column 3 on the receipts tab.
        const int amountColumn = advances ? 2 : 3;
        const QString table = advances ? QStringLiteral("DSDF预收记录") : QStringLiteral("DSDF收款记录New");
        const QString keyColumn = advances ? QStringLiteral("YS_ID") : QStringLiteral("SK_ID");
        QCOMPARE(GridRows(g), 4);
        // Both keys are read before any click, so later checks can find the records even if the
        // grid order changes.
        const qint64 fromKey = GridData(g, from, 0, LedgerRowModel::KeyRole).toLongLong();
        const qint64 toKey = GridData(g, to, 0, LedgerRowModel::KeyRole).toLongLong();
        const QString toAmount = GridText(g, to, amountColumn);
        // Returns the record's amount and SC as text, for example "77.00/0".
        auto stored = [&](qint64 k) {
            // arg(table, keyColumn) fills %1 and %2 and leaves %3. Each later sql.arg fills %3
            // with 金额 or SC.
            const QString sql = QStringLiteral("SELECT %3 FROM %1 WHERE %2 = ?").arg(table, keyColumn);
            return Money::fromVariant(Stored(sql.arg(QStringLiteral("金额")), {k})).toString() + u'/'
                   + Stored(sql.arg(QStringLiteral("SC")), {k}).toString();
        };
        // Snapshots taken before any edit. Neither record may change unless the test's step is
        // meant to change it.
        const QString fromBefore = stored(fromKey), toBefore = stored(toKey);
        // Clicks the start row, checks that the panel loaded its amount, optionally enters add
        // mode, and then moves the highlight with the key under test.
        auto move = [&] {
            ClickRow(g, from);
            QCOMPARE(amount->text(), GridText(g, from, amountColumn));
            if (adding)
                add->click();
            // Focus goes back to the grid, because clicking the add button may have moved it, and
            // the key press must reach the grid.
            g->setFocus();
            QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(GridCurrentRow(g), to);
            // Ctrl moves need the window to select the new row itself; otherwise SelectedRows
            // would still list the clicked row or be empty.
            QCOMPARE(SelectedRows(g), QList<int>{to});
        };
        // After the move, the panel must show the destination row's amount, not the clicked row's.
        move();
        QCOMPARE(amount->text(), toAmount);
        // In add mode the button reads "取消", and it stays in add mode after the move.
        QCOMPARE(add->text(), adding ? QStringLiteral("取消") : QStringLiteral("新增"));

        // 77 is typed into the panel after the move, so the save shows which record it is applied
        // to.
        amount->setText(QStringLiteral("77"));
        Click(advances ? QStringLiteral("Command9") : QStringLiteral("Command2"));
        // The row clicked before the move is never written.
        QCOMPARE(stored(fromKey), fromBefore);
        if (adding) {
            // A row shown in add mode lends its values to a new record.
            QCOMPARE(stored(toKey), toBefore);
            // "金额 + 0" compares the stored amount as a number. Exactly one record with amount 77
            // means the save added a new record instead of rewriting the shown one.
            QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 金额 + 0 = 77").arg(table)).toInt(), 1);
            return;
        }
        // In browse mode the save rewrites the destination record only, keeping SC at 0.
        QCOMPARE(stored(toKey), QStringLiteral("77.00/0"));

        // Repeats the same click and key press; the void must then hit the destination record,
        // setting SC to 1 while its amount stays 77.00.
        move();
        Click(advances ? QStringLiteral("Command10") : QStringLiteral("Command3"));
        QCOMPARE(stored(toKey), QStringLiteral("77.00/1"));
        QCOMPARE(stored(fromKey), fromBefore);
    }

    // A failing statement is reported in the box of its handler, labels and all, and
    // changes nothing on show.
    void databaseErrorsAreWordedPerHandler_data()
    {
        QTest::addColumn<PartyKind>("kind");
        // The named table is renamed in the database before the click, so the handler's statement
        // fails.
        QTest::addColumn<QString>("table"); // taken away before the click
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("numberLabel");
        QTest::addColumn<QString>("descriptionLabel");
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const bool owner = kind == PartyKind::Owner;
            const char *who = owner ? "owner" : "employee";
            // Receipt save and void are made to fail by renaming DSDF代收代付New. Advance save and
            // void are made to fail by renaming DSDF预收记录.
            QTest::addRow("%s receipt save", who) << kind << "DSDF代收代付New" << "Command2" << "错误号：" << "描述：";
            QTest::addRow("%s receipt void", who) << kind << "DSDF代收代付New" << "Command3" << "错误号：" << "描述：";
            QTest::addRow("%s advance save", who) << kind << "DSDF预收记录" << "Command9" << "错误号："
                                                  << (owner ? "描述：" : " 错误描述：");
            // The advance void handler uses ASCII colons and spaces around its labels, unlike the
            // full-width colons of the others.
            QTest::addRow("%s advance void", who) << kind << "DSDF预收记录" << "Command10" << "错误号: " << " 错误描述: ";
        }
    }
    void databaseErrorsAreWordedPerHandler()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, table);
        QFETCH(QString, button);
        QFETCH(QString, numberLabel);
        QFETCH(QString, descriptionLabel);
        OpenWindow(kind, QStringLiteral("INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 收款方式, CzyDH, SC, 管理处)"
                                        " VALUES ('1', '业主', '2026-11-04', 100, '01', '1001', 0, '01');"));
        // Renaming the table makes the handler's next statement fail.
        m_db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO gone").arg(table));
        // The receipt buttons are checked against the receipts grid; the advance buttons are
        // checked against the advance grid.
        const QString grid = button == QStringLiteral("Command2") || button == QStringLiteral("Command3")
            ? QStringLiteral("MSFlexGrid1")
            : QStringLiteral("MSFlexGrid2");
        const int rows = GridRows(Grid(grid));
        Click(button);
        const QString text = m_prompts->lastText();
        QVERIFY2(text.startsWith(numberLabel), qPrintable(text));
        // After the number label, any run of non-space characters (the error number) may come
        // before the description label. For example, "1 错误描述: …" matches the label " 错误描述: ".
        QVERIFY2(QRegularExpression(QStringLiteral("^\\S*") + QRegularExpression::escape(descriptionLabel))
                     .match(text.mid(numberLabel.size()))
                     .hasMatch(),
                 qPrintable(text));
        // The failed statement must leave the grid's row count as it was.
        QCOMPARE(GridRows(Grid(grid)), rows);
    }

    // No entry box takes more than its column keeps; a paste into a remark box keeps
    // what fits.
    void boxesTakeNoMoreThanTheirColumns_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("size");
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            // The line boxes take at most 100 characters; the summary, remark and purpose boxes
            // take 500.
            QTest::addRow("%s receipt 开票号", who) << kind << "Text4" << 100;
            QTest::addRow("%s receipt 票据号", who) << kind << "Text5" << 100;
            QTest::addRow("%s receipt 摘要", who) << kind << "Text7" << 500;
            QTest::addRow("%s receipt 备注", who) << kind << "Text8" << 500;
            QTest::addRow("%s advance 开票号", who) << kind << "Text13" << 100;
            QTest::addRow("%s advance 票据号", who) << kind << "Text12" << 100;
            QTest::addRow("%s advance 摘要", who) << kind << "Text15" << 500;
            QTest::addRow("%s advance 备注", who) << kind << "Text14" << 500;
        }
        // The Text16_* rows exist only for the owner window.
        QTest::newRow("unified 用途") << PartyKind::Owner << "Text16_2" << 500;
        QTest::newRow("unified 凭证号码") << PartyKind::Owner << "Text16_0" << 100;
        QTest::newRow("unified 备注") << PartyKind::Owner << "Text16_3" << 500;
    }
    void boxesTakeNoMoreThanTheirColumns()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, box);
        QFETCH(int, size);
        OpenWindow(kind);
        // Twenty characters over the limit, so truncation is visible.
        const QString tooLong(size + 20, u'字');
        // If the box is a QLineEdit, insert is capped at the box's limit; otherwise the box is
        // searched for as a QPlainTextEdit below.
        if (auto *line = m_w->findChild<QLineEdit *>(box)) {
            line->clear();
            line->insert(tooLong);
            // The 120 or 520 characters inserted must be cut to exactly 100 or 500.
            QCOMPARE(line->text().size(), size);
            return;
        }
        // Remark boxes are plain-text edits and are tested with a paste between existing text.
        auto *text = Find<QPlainTextEdit>(box);
        text->setPlainText(QStringLiteral("前后"));
        QTextCursor cursor = text->textCursor();
        // Places the cursor between "前" and "后", so the paste has to fit beside the two characters
        // already present.
        cursor.setPosition(1);
        text->setTextCursor(cursor);
        text->insertPlainText(tooLong);
        // Only size - 2 characters of the paste are kept, for example 498 of the 520 when the
        // limit is 500, so the whole text still fits the column.
        QCOMPARE(text->toPlainText(), u'前' + QString(size - 2, u'字') + u'后');
    }

    // A reload of the payments that cannot be read shows the error and keeps the rows.
    void failedPaymentsReloadKeepsTheRows_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void failedPaymentsReloadKeepsTheRows()
    {
        QFETCH(PartyKind, kind);
        OpenWindow(kind);
        QTableView *g = Grid(QStringLiteral("MSFlexGrid3"));
        QCOMPARE(GridRows(g), 2);
        const QString first = GridText(g, 0, 3);
        // Removes the payments table after a successful load, so the reload's query cannot run.
        m_db->exec(QStringLiteral("ALTER TABLE DSDF付款记录New RENAME TO gone"));
        // Reloads the payments directly instead of through a button.
        m_w->ReloadPayments();
        QCOMPARE(m_prompts->texts().size(), 1);
        // Exactly one prompt appears, and it starts with the "错误号: " label.
        QVERIFY2(m_prompts->lastText().startsWith(QStringLiteral("错误号: ")), qPrintable(m_prompts->lastText()));
        // The grid keeps its two rows, and row 0 keeps its column-3 text, instead of being cleared
        // by the failed reload.
        QCOMPARE(GridRows(g), 2);
        QCOMPARE(GridText(g, 0, 3), first);
    }

    // Voiding an advance-funded payment gives its amount back to the balance.
    void paymentVoidRefreshesBalance_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("balance");
        // The expected balance after the void is 1200.00 for the owner (850.00 plus 350.00) and
        // 500.00 for the employee (450.00 plus 50.00).
        QTest::newRow("owner") << PartyKind::Owner << "1200.00";
        QTest::newRow("employee") << PartyKind::Employee << "500.00";
    }
    void paymentVoidRefreshesBalance()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, balance);
        OpenWindow(kind);
        QTableView *g = Grid(QStringLiteral("MSFlexGrid3"));
        SetGridCurrent(g, 0, 1);
        const qint64 key = GridData(g, 0, 0, LedgerRowModel::KeyRole).toLongLong();
        // Command13 voids the current payment, row 0, after a confirmation question.
        Click(QStringLiteral("Command13"));
        QCOMPARE(m_prompts->texts(),
                 (QStringList{QStringLiteral("您确定要删除该条付款记录吗?"), QStringLiteral("数据删除成功！")}));
        // The payment is marked SC = 1 rather than deleted.
        QCOMPARE(Stored(QStringLiteral("SELECT SC FROM DSDF付款记录New WHERE FK_ID = ?"), {key}).toInt(), 1);
        QCOMPARE(GridRows(g), 1);
        // One payment row remains, and its column 0 reads "2".
        QCOMPARE(GridText(g, 0, 0), QStringLiteral("2"));
        // The balance is read again after the void and must include the voided payment's amount.
        QCOMPARE(Balance(), balance);
    }
};

// Generates main for the test class. The moc include below is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestLedgerTabsByParty)
#include "tst_ledger_tabs_by_party.moc"
