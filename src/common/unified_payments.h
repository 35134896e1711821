#pragma once

#include "common/code_list.h"
#include "common/money.h"
#include "common/party_kind.h"
#include "common/period_month.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Unified payments: payments an office makes under a 代收代付 item for all its
// owners or all its employees. They are rows of DSDF付款记录New whose 名称 is
// "统一付款"; they are never voided but deleted outright, and leave SC and
// 预收支付 to the table's defaults.

inline const QString kUnifiedPaymentName = QStringLiteral("统一付款");

// The tab's own texts and titles.
inline const QString kUnifiedWarningTitle = QStringLiteral("警告");
inline const QString kUnifiedBadDate = QStringLiteral("请输入正确的日期!");
inline const QString kUnifiedChooseItem = QStringLiteral("必须选择付款项目!");
inline const QString kUnifiedAdded = QStringLiteral("数据新增成功!");
inline const QString kUnifiedChanged = QStringLiteral("数据修改成功!");
inline const QString kUnifiedDeleted = QStringLiteral("删除结束!");
inline const QString kUnifiedBalanceCaption = QStringLiteral("本项目余额：");
// A typed payer must name a 工号: "工号 姓名".
inline const QString kUnifiedPayerNeedsBlank = QStringLiteral("付款人请选择列表中的人员，或输入工号、空格和姓名!");
// "确定要删除第【n】条记录吗?"
QString UnifiedDeleteQuestion(int rowNumber);

// The two kinds of party a unified payment is made for.
inline const QString kUnifiedOwners = TraitsOf(PartyKind::Owner).storedKind;
inline const QString kUnifiedEmployees = TraitsOf(PartyKind::Employee).storedKind;

// What the panel holds when 保存 is pressed.
struct UnifiedPaymentEntry
{
    QString partyKind;   // "业主" or "员工", as the options stand
    QString officeCode;  // the office list's code (written by an insert only)
    QString itemText;    // the chosen item entry "代号 名称"; empty when none is chosen
    QString dateText;    // the date box
    QString amountText;
    QString purpose;     // 用途 -> 摘要
    QString voucherNo;   // 凭证号码 -> 票据号
    QString remark;
    CodeListEntry method; // "无" has no code
    CodeListEntry payer;  // chosen or typed; a typed text without a blank has no code

    QString itemCode() const { return CodeListEntry::parse(itemText).code; }
};

// A failed check: the message and its title. The tab leaves the focus where it is.
struct UnifiedIssue
{
    QString message;
    QString title = kUnifiedWarningTitle;
};

// The date the box holds ("yyyy-mm-dd", also with one-digit month and day or
// with slashes); nothing when it is no date of the calendar.
std::optional<QDate> UnifiedPaymentDate(const QString &text);
// The amount stored: the strict parse rounded to two decimals, half away from zero;
// nothing when the rounding carries it past the limit, as for any larger amount.
std::optional<Money> UnifiedPaymentAmount(const QString &text);

// The checks of 保存 in their order; nothing when the entry can be written.
std::optional<UnifiedIssue> CheckUnifiedPaymentSave(const UnifiedPaymentEntry &entry);

// One listed payment.
struct UnifiedPaymentRow
{
    qint64 key = 0;
    QString itemCode;
    QString itemName;
    QDate date;
    QString purpose;
    Money amount;
    QString methodCode;
    QString voucherNo;
    QString payerCode;
    QString payerName; // from 员工档案; empty when the 工号 is no employee's
    QString partyKind;
    QString remark;
    QString officeCode;

    // "代号 名称", the text of the item's entry in the item list.
    QString itemText() const { return itemCode + u' ' + itemName; }
    // The grid's ten cells; column 0 is the row's number.
    QStringList cells(int number) const;
};

// The grid's headers and widths in twips.
struct UnifiedColumn
{
    QString header;
    QChar align; // '<' left, '>' right
    int widthTwips = 0;
};
const std::vector<UnifiedColumn> &UnifiedPaymentColumns();

// The office's unified payments for one kind of party in the month, by date.
// Throws DbError.
std::vector<UnifiedPaymentRow> LoadUnifiedPayments(const QString &officeCode, const QString &partyKind,
                                                   const PeriodMonth &month);
// One unified payment by key, or nothing when it no longer exists. Throws DbError.
std::optional<UnifiedPaymentRow> ReadUnifiedPayment(qint64 key);

// What the office collected under the item from that kind of party minus what it
// paid under it, over live rows of every date. Throws DbError.
Money UnifiedItemBalance(const QString &officeCode, const QString &itemCode, const QString &partyKind);

// Adds a payment for the entry's office and kind. The entry must have passed the
// checks. Throws DbError.
void InsertUnifiedPayment(const UnifiedPaymentEntry &entry);

enum class UnifiedWrite { Done, Gone };

// Whether a change may give the row another kind of party.
enum class UnifiedKind { KeepStored, TakeEntry };

// Rewrites the payment from the entry. The row keeps its own office, and its own
// kind unless the user chose another one for it. Gone when the row no longer
// exists. Throws DbError.
UnifiedWrite UpdateUnifiedPayment(qint64 key, const UnifiedPaymentEntry &entry, UnifiedKind kind);

// Deletes the payment outright. Gone when there was no such row. Throws DbError.
UnifiedWrite DeleteUnifiedPayment(qint64 key);
