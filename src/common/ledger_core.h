#pragma once

#include "common/code_list.h"
#include "common/db_connection.h"
#include "common/money.h"
#include "common/period_month.h"
#include "common/prompts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The record rules behind the owner and employee ledger tabs: which table a tab
// keeps, how its party joins, the checks of 保存 in their order, the record that
// is stored and the rows that are shown. A tab is one LedgerPolicy; the owner and
// employee windows differ only in the policies they build.

// Which movement table a tab keeps, and what its columns are called there.
struct LedgerTable
{
    QString table;        // DSDF收款记录New, DSDF预收记录, DSDF付款记录New
    QString keyColumn;    // SK_ID, YS_ID, FK_ID
    QString dateColumn;   // 收款日期 or 付款日期
    QString methodColumn; // 收款方式 or 付款方式
    QString personColumn; // 收款人 or 付款人
    bool hasItem = false;
};
LedgerTable ReceiptLedgerTable();
LedgerTable AdvanceLedgerTable();
LedgerTable PaymentLedgerTable();

// How an optional text goes into a new row.
enum class LedgerText {
    AsTyped,     // exactly as typed; an empty box stores empty text
    TrimToNull,  // blanks around removed, NULL when nothing is left
    DropCrLfToNull, // every CR LF pair removed (not trimmed), NULL when nothing is left
};

// Which amounts 保存 refuses with "金额不能为空,请输入金额".
enum class LedgerAmountRule {
    RefuseZero,  // an empty text, a zero and a text that does not begin with a number
    RefuseEmpty, // only an empty text; zero passes
};

// The party a tab keeps rows for and its table.
struct LedgerPolicy
{
    LedgerTable table;

    QString partyKind;     // 对象类型: "业主" or "员工"
    QString partyTable;    // 业主表 or 员工档案
    QString partyKeyColumn;// ZH_ID or 工号
    bool partyKeyIsNumber = false; // 名称 holds ZH_ID as decimal text
    QString partyHeader;   // grid header of the party's name: 业主姓名, 员工姓名

    bool writesOffice = false;   // 管理处 of a new row is the chosen office
    bool writeOffLock = false;   // linked receipts can be neither changed nor voided
    LedgerAmountRule amountRule = LedgerAmountRule::RefuseEmpty;
    LedgerText insertText = LedgerText::AsTyped;   // 摘要, 开票号, 票据号 of a new row
    LedgerText insertRemark = LedgerText::AsTyped; // 备注 of a new row
    bool methodTakesTypedText = false;
    bool personTakesTypedText = false;

    // The system's own texts.
    QString choosePartyMessage;  // 请选择业主
    QString chooseVoidMessage;   // 请选择需要删除的业主收款记录
    QString lockedChangeMessage;
    QString lockedVoidMessage;
    QString addedMessage;
    QString changedMessage;
    QString voidedMessage;
    MsgIcon voidConfirmIcon = MsgIcon::Information;
    // The labels of 删除's error box, around the error's number and description.
    QString voidErrorNumberLabel = QStringLiteral("错误号：");
    QString voidErrorDescriptionLabel = QStringLiteral("描述：");
};

LedgerPolicy OwnerReceiptPolicy();
LedgerPolicy OwnerAdvancePolicy();
// The owner's payments: listed and voided here, written by the payment dialogs.
LedgerPolicy OwnerPaymentPolicy();

// Shared texts.
inline const QString kChooseRecordToChange = QStringLiteral("请选择需要修改的记录");
inline const QString kChooseItem = QStringLiteral("请选择收费项目");
inline const QString kAmountEmpty = QStringLiteral("金额不能为空,请输入金额");
inline const QString kAmountNotNumber = QStringLiteral("请输入金额，不能输入其他类型数据");
inline const QString kConfirmVoid = QStringLiteral("是否要删除您所选择的记录");
// A change or void of a row that somebody else voided in the meantime.
inline const QString kRecordGoneChange = QStringLiteral("该记录已被其他用户删除，不能修改，请重新选择后再操作");
inline const QString kRecordGoneVoid = QStringLiteral("该记录已被其他用户删除，请重新选择后再操作");

// A coded choice of the panel's lists: the code ("" for 无) and the name.
using LedgerCode = CodeListEntry;

// What the entry panel holds when 保存 is pressed.
struct LedgerEntry
{
    QString partyId;    // the name box's tag
    QString partyName;
    QString itemCode;   // the item box's tag
    QString itemName;
    QString amountText;
    QDate date;
    QString summary;
    QString invoiceNo;
    QString voucherNo;
    QString remark;
    LedgerCode invoiceType;
    LedgerCode method;
    LedgerCode person;
};

// One listed record.
struct LedgerRow
{
    qint64 key = 0;
    QString partyName;
    QString itemName;
    QString itemCode;
    Money amount;
    QDate date;
    QString summary;
    QString invoiceNo;
    QString voucherNo;
    QString remark;
    LedgerCode invoiceType; // name "无" when there is no code
    LedgerCode method;
    LedgerCode person;
};

enum class LedgerFocus { None, Amount };

// A failed check: the message and where the focus goes.
struct LedgerIssue
{
    QString message;
    LedgerFocus focus = LedgerFocus::None;
};

// The amount of a row: the strict parse, the one number that is checked and stored.
std::optional<Money> LedgerAmount(const QString &text);
// The number a text begins with (blanks ignored), 0 when it begins with none.
// Only used to pick the message for a text that is no amount.
bool LeadingNumberIsZero(const QString &text);

// The checks of 保存 in their order; nothing when the entry can be written.
std::optional<LedgerIssue> CheckLedgerSave(const LedgerPolicy &policy, const LedgerEntry &entry, bool addMode,
                                           bool gridHasRows);

// The grid: visible columns, then the hidden codes and key from the last column backwards.
struct LedgerColumn
{
    QString header;
    QChar align;  // '^' centre, '<' left, '>' right, ' ' hidden
    int widthTwips = 0;
};
std::vector<LedgerColumn> LedgerColumns(const LedgerPolicy &policy);
// Every cell of a row after column 0 (the row's number).
QStringList LedgerCells(const LedgerPolicy &policy, const LedgerRow &row);
// A row read back from its cells (column 0 excluded), the inverse of LedgerCells.
LedgerRow LedgerRowFromCells(const LedgerPolicy &policy, const QStringList &cells);
// The row the grid shows after a save: the panel's texts as typed.
LedgerRow LedgerRowFromEntry(const LedgerEntry &entry, qint64 key);

// The party's live rows of the month. Throws DbError.
std::vector<LedgerRow> LoadLedgerRows(const LedgerPolicy &policy, const QString &partyId, const PeriodMonth &month);

// Adds a row for the entry's party and returns the key the database gave it.
// officeCode is written only when the policy writes the office; extra columns
// (such as 预收支付 of an advance-funded payment) are written after the others.
// Throws DbError.
qint64 InsertLedgerRecord(const LedgerPolicy &policy, const LedgerEntry &entry, const QString &officeCode,
                          const DbConnection::Columns &extra = {});

enum class LedgerWrite { Done, Locked, Gone };

// Rewrites a live row from the entry; the row keeps its party, kind and office.
LedgerWrite UpdateLedgerRecord(const LedgerPolicy &policy, qint64 key, const LedgerEntry &entry);
// Voids a live row.
LedgerWrite VoidLedgerRecord(const LedgerPolicy &policy, qint64 key);
// Links of a receipt to write-off payments, whatever the state of the payments.
int WriteOffLinkCount(qint64 receiptKey);

// The text a new row stores for a typed optional text, or NULL.
QVariant LedgerTextValue(LedgerText rule, const QString &typed);

// The person list of the owner and employee windows: "无", then the operator as
// 工号, one blank, 姓名 (only "无" after the maintenance login). Throws DbError.
QVector<CodeListEntry> OperatorEntries();
