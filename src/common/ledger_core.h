#pragma once

#include "common/code_list.h"
#include "common/db_connection.h"
#include "common/money.h"
#include "common/party_kind.h"
#include "common/period_month.h"
#include "common/prompts.h"
#include "common/stored_text.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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

    PartyKind party = PartyKind::Owner; // whose rows: kind, party table, header, office rule
    const PartyTraits &traits() const { return TraitsOf(party); }

    bool writeOffLock = false;   // linked receipts can be neither changed nor voided
    LedgerAmountRule amountRule = LedgerAmountRule::RefuseEmpty;
    LedgerText insertText = LedgerText::AsTyped;   // 摘要, 开票号, 票据号 of a new row
    std::optional<LedgerText> insertSummary;       // 摘要 of a new row, when it differs
    LedgerText insertRemark = LedgerText::AsTyped; // 备注 of a new row
    LedgerText changeSummary = LedgerText::AsTyped; // 摘要 of a changed row
    LedgerText changeRemark = LedgerText::AsTyped;  // 备注 of a changed row
    bool methodTakesTypedText = false;
    // A load widens the visible columns to their texts, a save fits every column anew.
    bool fitsColumnsToText = false;
    bool personTakesTypedText = false;
    // A load in add mode leaves the mode and the emptied panel to the new row,
    // rather than showing the first row in browse mode.
    bool loadKeepsAddMode = false;
    // Columns a new row writes besides the panel's, each with its fixed value.
    DbConnection::Columns insertFixed;
    // What the grid shows for an amount stored as NULL ("0", or nothing).
    QString nullAmountText = QStringLiteral("0");

    // The system's own texts.
    QString choosePartyMessage;  // 请选择业主; 请输入名称 for a party named on the row
    // Rows that must name their office and their person (收款人, 付款人): the messages
    // of the checks, empty where the policy does not ask for them.
    QString chooseOfficeMessage;
    QString choosePersonMessage;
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
    // The same for 保存's error box.
    QString saveErrorNumberLabel = QStringLiteral("错误号：");
    QString saveErrorDescriptionLabel = QStringLiteral("描述：");
    // The same for the grid loader's error box.
    QString loadErrorNumberLabel = QStringLiteral("错误号: ");
    QString loadErrorDescriptionLabel = QStringLiteral("错误描述: ");
};

LedgerPolicy OwnerReceiptPolicy();
LedgerPolicy OwnerAdvancePolicy();
// The owner's payments: listed and voided here, written by the payment dialogs.
LedgerPolicy OwnerPaymentPolicy();
// The employee's: the same tables, the employee's texts and rules.
LedgerPolicy EmployeeReceiptPolicy();
LedgerPolicy EmployeeAdvancePolicy();
LedgerPolicy EmployeePaymentPolicy();

// Shared texts.
inline const QString kChooseRecordToChange = QStringLiteral("请选择需要修改的记录");
inline const QString kChooseItem = QStringLiteral("请选择收费项目");
inline const QString kAmountEmpty = QStringLiteral("金额不能为空,请输入金额");
inline const QString kAmountNotNumber = QStringLiteral("请输入金额，不能输入其他类型数据");
// A number with more digits than an amount keeps (Money::kMaxIntegerDigits, Money::kMaxDecimals).
inline const QString kAmountPastLimit = QStringLiteral("金额超出范围：整数最多11位，小数最多4位，请重新输入");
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
    QString officeCode; // the chosen office, empty for none
    QString officeName;
    // Browse mode: the amount the row has stored. While the amount box still shows it,
    // a change keeps it with every decimal instead of the "0.00" the box shows.
    std::optional<Money> storedAmount;
};

// The amount a save stores for the entry: the stored one while the box shows it
// unchanged, otherwise the typed one (0 when the text is no amount).
Money LedgerAmountToStore(const LedgerEntry &entry);

// One listed record.
struct LedgerRow
{
    qint64 key = 0;
    QString partyKey;   // 名称 as stored: the party's key, or the name itself
    QString partyName;
    QString itemName;
    QString itemCode;
    Money amount;
    bool amountIsNull = false; // 金额 stored as NULL: amount is 0
    QDate date;
    QString summary;
    QString invoiceNo;
    QString voucherNo;
    QString remark;
    LedgerCode invoiceType; // name "无" when there is no code
    LedgerCode method;
    LedgerCode person;
    QString office;     // 管理处 as stored
    QString officeName; // its GYD_Name
};
// Texts, codes and numbers only: a list of rows grows by moving its memory as a whole.
Q_DECLARE_TYPEINFO(LedgerRow, Q_RELOCATABLE_TYPE);
using LedgerRows = QList<LedgerRow>;

enum class LedgerFocus { None, Amount, Office, Person };

// A failed check: the message and where the focus goes.
struct LedgerIssue
{
    QString message;
    LedgerFocus focus = LedgerFocus::None;
};

// The amount of a row: the strict parse, the one number that is checked and stored.
std::optional<Money> LedgerAmount(const QString &text);
// The message for a typed text refused as an amount, wherever amounts are typed:
// the limit for a number with too many digits, or for one that the strict parse reads
// but that is refused for its size (rounded to cents it passes the limit), else the
// window's own wording for a text that is no number.
QString AmountRefusal(const QString &text, const QString &notANumber = kAmountNotNumber);
// The number a text begins with (blanks ignored), 0 when it begins with none.
// Only used to pick the message for a text that is no amount.
bool LeadingNumberIsZero(const QString &text);

// The checks of 保存 in their order; nothing when the entry can be written. The last
// refuses a text longer than its column keeps.
std::optional<LedgerIssue> CheckLedgerSave(const LedgerPolicy &policy, const LedgerEntry &entry, bool addMode,
                                           bool gridHasRows);

// The texts a new row (insert) or a change stores for the entry, each with its
// column's size.
QList<StoredTextField> LedgerStoredTexts(const LedgerPolicy &policy, const LedgerEntry &entry, bool insert);

// The row the grid shows after a save: the panel's texts as typed.
LedgerRow LedgerRowFromEntry(const LedgerEntry &entry, qint64 key);

// The party's live rows of the month (see MovementQuery for other selections).
// Throws DbError.
// executed runs as with LoadMovements.
LedgerRows LoadLedgerRows(const LedgerPolicy &policy, const QString &partyId, const PeriodMonth &month,
                          const std::function<LedgerRows()> &executed = {});

// What a row stores in 名称 for the entry: the party's key, or for a party known
// only by name, the name without blanks around it.
QString LedgerPartyValue(const LedgerPolicy &policy, const LedgerEntry &entry);

// Adds a row for the entry's party and returns the key the database gave it.
// A text longer than its column keeps throws DbError before anything is written,
// as it does for a change.
// officeCode is written only when the policy writes the office; extra columns
// (such as 预收支付 of an advance-funded payment) are written after the others.
// Throws DbError.
qint64 InsertLedgerRecord(const LedgerPolicy &policy, const LedgerEntry &entry, const QString &officeCode,
                          const DbConnection::Columns &extra = {});

enum class LedgerWrite { Done, Locked, Gone };

// Rewrites a live row from the entry; the row keeps its kind, and its party and
// office unless the party's traits say a change writes them (a party named on the
// row takes the entry's name; the office takes officeCode). With the write-off
// lock, the update itself requires that no link names the row, so a write-off
// committed meanwhile by another user makes it Locked. Throws DbError.
LedgerWrite UpdateLedgerRecord(const LedgerPolicy &policy, qint64 key, const LedgerEntry &entry,
                               const QString &officeCode = QString());
// Voids a live row. A change or void touches only a live row of the policy's kind;
// Gone says that there was none.
LedgerWrite VoidLedgerRecord(const LedgerPolicy &policy, qint64 key);
// Links of a receipt to write-off payments, whatever the state of the payments.
int WriteOffLinkCount(qint64 receiptKey);

// The text a new row stores for a typed optional text, or NULL.
QVariant LedgerTextValue(LedgerText rule, const QString &typed);

// The person list of the owner and employee windows: "无", then the operator as
// 工号, one blank, 姓名 (only "无" after the maintenance login). Throws DbError.
QVector<CodeListEntry> OperatorEntries();
