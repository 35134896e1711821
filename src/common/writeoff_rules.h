#pragma once

#include "common/code_list.h"
#include "common/money.h"
#include "common/party_kind.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The write-off (核销) of money collected from a party under 代收代付 items: which
// receipts are open and their balances, the check of an amount settled now, and the
// one transaction that writes a payment and a link per settled receipt. The owner
// and employee dialogs only bind it; what differs between them is a WriteOffParty.

// Whose receipts: the kind's traits say what 对象类型 the rows carry, whether every
// payment stores the opener's office and how a payer "无" is stored.
struct WriteOffParty
{
    PartyKind kind = PartyKind::Owner;
    CodeListOrder codeListOrder = CodeListOrder::ByCode; // the dialog's invoice types and methods
    const PartyTraits &traits() const { return TraitsOf(kind); }
};
WriteOffParty OwnerWriteOffParty();
WriteOffParty EmployeeWriteOffParty();

// One open receipt as the dialog lists it.
struct WriteOffReceipt
{
    qint64 key = 0; // SK_ID
    QDate date;
    QString itemName;
    QString itemCode;
    QString summary;
    Money amount;
    Money balance;               // amount minus the live payments linked to it
    std::optional<Money> settle; // the amount settled now, as written; none leaves the receipt out
};

// The fields below the grid: one value for every payment of a write-off.
struct WriteOffDetails
{
    QDate date;
    CodeListEntry payer;
    CodeListEntry invoiceType;
    CodeListEntry method;
    QString invoiceNo;
    QString voucherNo;
    QString remark;
    QString office; // written only when the party writes it
};

// The system's texts.
inline const QString kSettleAmountFormat = QStringLiteral("输入格式不正确，请输入正确金额");
inline const QString kSettleAmountNotPositive = QStringLiteral("输入金额必须大于0");
inline const QString kWriteOffDone = QStringLiteral("核销代收代付成功");
// Quotes the balance as the 余额 column shows it: 输入金额不能大于余额(12.35)
QString SettleAmountTooLarge(const Money &balance);
// An amount that would leave less than a cent open on a balance with a part of a cent.
QString SettleAmountLeavesFraction(const Money &balance);

// How the grid shows a balance (余额): whole cents. The amount that settles a
// receipt in full is the exact balance behind that figure.
QString BalanceText(const Money &balance);
// How the grid shows an amount settled now (本次结算金额), the amount written: whole
// cents, or every decimal of a balance that is settled in full.
QString SettleText(const Money &settle);

// The verdict on a text confirmed in the amount editor.
struct SettleAmountCheck
{
    std::optional<Money> amount; // none for an empty text: the receipt leaves the write-off
    QString message;             // empty when the text is accepted
    bool accepted() const { return message.isEmpty(); }
};
// Checks a text against a receipt's exact balance, as the grid shows it. An empty
// text leaves the receipt out and a negative number is refused. The number counts
// in whole cents, as the grid shows amounts: above the balance shown it is refused;
// equal to it, it settles the exact balance (also one below a cent, shown as 0.00),
// so the exact balance and the cell's own text settle it too; any other amount must
// be above zero and must leave at least a cent open.
SettleAmountCheck CheckSettleAmount(const QString &text, const Money &balance);
// The amount settled now would leave a part of a cent open: such a rest could never
// be settled through the grid's figures.
bool LeavesFraction(const Money &balance, const Money &settle);

// What one 核销 did.
struct WriteOffOutcome
{
    std::vector<qint64> paymentKeys; // FK_ID of each payment written, in grid order
    // Set when the write-off was refused because a receipt changed since it was read;
    // nothing was written then.
    QString refusal;
    int refusedRow = -1;
    int written() const { return int(paymentKeys.size()); }
    bool refused() const { return !refusal.isEmpty(); }
};

// The rules of one party's write-off; the receipts and the amounts settled now are
// its only state.
class WriteOffRules
{
public:
    WriteOffRules(WriteOffParty party, QString partyKey);

    const WriteOffParty &party() const { return m_party; }
    const QString &partyKey() const { return m_partyKey; }

    // Reads the party's live receipts under 代收代付 items that are not settled in
    // full, of every office and date. Throws DbError (the list is then empty).
    void Load();
    const std::vector<WriteOffReceipt> &Receipts() const { return m_receipts; }
    bool IsEmpty() const { return m_receipts.empty(); }

    // The editor's Enter on a row: checks the text and, when accepted, keeps the amount.
    SettleAmountCheck Confirm(int row, const QString &text);
    int SettledCount() const;

    // Writes, in one transaction, a payment (预收支付 0) and a link for every receipt
    // with an amount, in list order. Each receipt is locked and its balance read again
    // inside the transaction: when one was voided, no longer holds its amount or would
    // be left with less than a cent open, nothing is written, the outcome says why and
    // the receipt shows its current balance. A database failure rolls the whole
    // write-off back and reaches the caller as DbError. The amounts stay either way.
    WriteOffOutcome Apply(const WriteOffDetails &details);

private:
    WriteOffParty m_party;
    QString m_partyKey;
    std::vector<WriteOffReceipt> m_receipts;
};
