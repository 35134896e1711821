#pragma once

#include "common/ledger_core.h"
#include "common/money.h"

#include <QDate>
#include <QString>
#include <optional>

// The rules behind a party's payments tab and its advance-funded payment and
// correction dialogs. The owner and employee windows differ only in the
// PaymentParty they build.

// The labels of an error box around a database error's number and description.
struct ErrorBoxLabels
{
    QString number;
    QString description;
    QString text(const DbError &e) const { return number + e.number() + description + e.description(); }
};

// What differs between the owner's and the employee's payments.
struct PaymentParty
{
    LedgerPolicy ledger; // the payments table joined with the party's table

    // The party's advance balance up to a month; shows its own error and gives 0.
    Money advanceBalance(const QString &partyKey, const QString &month) const
    {
        return ledger.traits().advanceBalance(partyKey, month);
    }

    QString advanceCaption;    // 业主预收支付
    QString correctionCaption; // 业主付款修改
    QString choosePartyMessage; // a dialog button while no party is chosen
    QString confirmVoid;        // the void's question

    // How the kinds' payment dialogs differ.
    QString paymentDone = QStringLiteral("付款成功！"); // the advance-funded payment's success
    // The advance-funded payment's error boxes: 确定, and the loading steps.
    ErrorBoxLabels advanceSaveError{QStringLiteral("错误号: "), QStringLiteral("错误描述: ")};
    ErrorBoxLabels advanceLoadError{QStringLiteral("错误号: "), QStringLiteral(" 错误描述: ")};
    bool advanceLoadStopsAtError = false; // a failing loading step skips the ones after it
    CodeListOrder codeListOrder = CodeListOrder::ByCode; // invoice types and methods
};

PaymentParty OwnerPaymentParty();
PaymentParty EmployeePaymentParty();

// Texts of the payment dialogs.
inline const QString kPaymentDone = QStringLiteral("付款成功！");
inline const QString kCorrectionDone = QStringLiteral("修改成功");
inline const QString kAmountLocked =
    QStringLiteral("您所选择的付款记录属于代收代付记录不能修改金额,金额将被恢复 ");

enum class PaymentFocus { None, Amount };

struct PaymentIssue
{
    QString message;
    PaymentFocus focus = PaymentFocus::None;
};

// 确定 of the advance-funded payment: an item, then an amount that is a number.
// Zero and negative amounts pass: nothing is compared with the balance.
std::optional<PaymentIssue> CheckAdvancePayment(const QString &itemCode, const QString &amountText);

// Writes the advance-funded payment (预收支付 = 1) for the entry's party and returns
// its key. Texts are stored as typed. Throws DbError.
qint64 InsertAdvancePayment(const PaymentParty &party, const LedgerEntry &entry, const QString &officeCode);

// A live payment of the party as stored, with the names of its codes; nothing when
// it is no longer live (voided by somebody else) or belongs to another party.
// Throws DbError.
std::optional<LedgerRow> LoadLivePayment(const PaymentParty &party, const QString &partyKey, qint64 key);

// The amount check of the correction: empty, then not a number.
std::optional<PaymentIssue> CheckCorrectionAmount(const QString &amountText);

// True when the item lies under the top category 代收代付: such a payment keeps its
// amount. An item without its category row throws DbError, as a failed read does,
// so that the correction shows the error and writes nothing.
bool ItemKeepsAmount(const QString &itemCode);

// What a correction writes. A field left empty was not loaded into the dialog and
// keeps its stored value.
struct PaymentCorrection
{
    std::optional<QDate> date;
    std::optional<Money> amount;
    std::optional<QString> summary;
    std::optional<CodeListEntry> invoiceType;
    std::optional<QString> invoiceNo;
    std::optional<CodeListEntry> method;
    std::optional<QString> voucherNo;
    std::optional<CodeListEntry> person;
    std::optional<QString> remark;
};

// Rewrites the given fields of a live payment and stamps the operator. Gone when
// the payment was voided meanwhile (nothing is written then). Throws DbError, also
// for a text longer than its column keeps, before anything is written.
LedgerWrite UpdatePayment(const PaymentParty &party, qint64 key, const PaymentCorrection &correction);
