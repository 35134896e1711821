#include "common/writeoff_rules.h"

#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/login_globals.h"
#include "common/prompts.h"
#include "common/repeated_texts.h"

#include <algorithm>

namespace {

const QString kWriteOffTopCategory = QStringLiteral("代收代付");
constexpr Money kCent = Money::fromUnits(Money::kScale / 100);

// The sum of the live payments linked to a receipt, as whole ten-thousandths. The
// write-off lock counts every link, but a voided payment no longer settles anything.
QString SettledUnitsOf(const Dialect &dialect, const QString &receiptKeyExpr)
{
    return QStringLiteral("(SELECT %1 FROM DSDF代收代付New l INNER JOIN DSDF付款记录New p ON p.FK_ID = l.FK_ID "
                          "WHERE l.SK_ID = %2 AND p.SC = 0)")
        .arg(dialect.moneyUnitsSum(QStringLiteral("p.金额")), receiptKeyExpr);
}

QString Rejected(int row, const QString &why)
{
    return QStringLiteral("第%1行的收款记录%2，本次核销没有保存任何记录").arg(row + 1).arg(why);
}

} // namespace

WriteOffParty OwnerWriteOffParty()
{
    return {PartyKind::Owner};
}

WriteOffParty EmployeeWriteOffParty()
{
    return {PartyKind::Employee, CodeListOrder::AsStored};
}

QString BalanceText(const Money &balance)
{
    return balance.toString();
}

QString SettleText(const Money &settle)
{
    return settle.toExactString();
}

QString SettleAmountTooLarge(const Money &balance)
{
    return QStringLiteral("输入金额不能大于余额(") + BalanceText(balance) + u')';
}

QString SettleAmountLeavesFraction(const Money &balance)
{
    QString text = QStringLiteral("输入金额将留下不足0.01的余额，请输入余额(") + BalanceText(balance)
        + QStringLiteral(")全部结算");
    // The largest amount in whole cents that leaves a cent or more.
    const Money largestPart = Money::fromUnits((balance - kCent).units() / kCent.units() * kCent.units());
    if (largestPart >= kCent)
        text += QStringLiteral("，或输入不大于") + largestPart.toString() + QStringLiteral("的金额");
    return text;
}

bool LeavesFraction(const Money &balance, const Money &settle)
{
    const Money rest = balance - settle;
    return rest > Money() && rest < kCent;
}

SettleAmountCheck CheckSettleAmount(const QString &text, const Money &balance)
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<Money> typed = Money::parse(text);
    if (!typed)
        return {std::nullopt, AmountRefusal(text, kSettleAmountFormat)};
    // A negative payment would lock the receipt and settle nothing, however small.
    if (typed->isNegative())
        return {std::nullopt, kSettleAmountNotPositive};
    // The user sees amounts in whole cents and types against those figures; the
    // 本次结算金额 cell shows the exact balance it settles, and reads back the same.
    const Money amount = typed->roundedToCents();
    const Money shown = balance.roundedToCents();
    // The figure shown settles what is really open, a part of a cent included.
    if (amount == shown && balance > Money())
        return {balance, QString()};
    if (amount > shown)
        return {std::nullopt, SettleAmountTooLarge(balance)};
    // A zero payment would lock the receipt for ever and settle nothing.
    if (amount <= Money())
        return {std::nullopt, kSettleAmountNotPositive};
    // Never more than is open, whatever the figures shown.
    if (amount > balance)
        return {std::nullopt, SettleAmountTooLarge(balance)};
    if (LeavesFraction(balance, amount))
        return {std::nullopt, SettleAmountLeavesFraction(balance)};
    return {amount, QString()};
}

WriteOffRules::WriteOffRules(WriteOffParty party, QString partyKey)
    : m_party(std::move(party)), m_partyKey(std::move(partyKey))
{
}

void WriteOffRules::Load()
{
    m_receipts.clear();
    const DbConnection &db = DbConnection::current();
    RowReader q = db.read(
        QStringLiteral("SELECT r.收款日期, c.名称, r.摘要, r.金额, %1, r.SK_ID, r.项目 "
                       "FROM DSDF收款记录New r INNER JOIN DSDF项目类别 c ON r.项目 = c.代号 "
                       "WHERE c.顶级类别 = ? AND r.SC = 0 AND r.名称 = ? AND r.对象类型 = ? "
                       "ORDER BY r.SK_ID")
            .arg(SettledUnitsOf(db.dialect(), QStringLiteral("r.SK_ID"))),
        {kWriteOffTopCategory, m_partyKey, m_party.traits().storedKind});
    std::vector<WriteOffReceipt> out;
    // A party may hold tens of thousands of receipts under a handful of items: the
    // item's name and code are kept once, shared by its rows. A read that breaks
    // off throws at next(), so a cut list is never taken for the whole.
    RepeatedTexts itemNames, itemCodes;
    while (q.next()) {
        WriteOffReceipt r;
        if (!q.isNull(0))
            r.date = Dialect::isoDate(q.utf8(0));
        r.itemName = itemNames(q.utf8(1));
        r.itemCode = itemCodes(q.utf8(6));
        r.summary = q.toString(2);
        r.amount = q.money(3);
        r.balance = r.amount - Money::fromUnits(q.toInt64(4));
        r.key = q.toInt64(5);
        // Settled in full: nothing left to write off.
        if (r.balance > Money())
            out.push_back(std::move(r));
    }
    m_receipts = std::move(out);
}

SettleAmountCheck WriteOffRules::Confirm(int row, const QString &text)
{
    if (row < 0 || row >= int(m_receipts.size()))
        return {};
    WriteOffReceipt &r = m_receipts[size_t(row)];
    SettleAmountCheck check = CheckSettleAmount(text, r.balance);
    if (check.accepted())
        r.settle = check.amount;
    return check;
}

int WriteOffRules::SettledCount() const
{
    return int(std::count_if(m_receipts.begin(), m_receipts.end(),
                             [](const WriteOffReceipt &r) { return r.settle.has_value(); }));
}

WriteOffOutcome WriteOffRules::Apply(const WriteOffDetails &details)
{
    RequireTextsFit({{QStringLiteral("开票号"), details.invoiceNo, StoredTextSize::kInvoiceNo},
                     {QStringLiteral("票据号"), details.voucherNo, StoredTextSize::kVoucherNo},
                     {QStringLiteral("备注"), LedgerTextValue(LedgerText::TrimToNull, details.remark),
                      StoredTextSize::kRemark},
                     {QStringLiteral("付款人"), details.payer.storedCode(), StoredTextSize::kCode},
                     {QStringLiteral("开票类型"), details.invoiceType.storedCode(), StoredTextSize::kCode},
                     {QStringLiteral("付款方式"), details.method.storedCode(), StoredTextSize::kCode}});
    WriteOffOutcome out;
    std::vector<int> rows;
    for (int i = 0; i < int(m_receipts.size()); ++i) {
        if (m_receipts[size_t(i)].settle)
            rows.push_back(i);
    }

    const DbConnection &db = DbConnection::current();
    const QDateTime now = appClock().now();
    // Rolled back on every way out but the commit, so the shared connection is
    // never left inside an open transaction.
    DbTransaction tx(db);

    // Another user may have settled or voided a receipt since the list was read. Each
    // receipt is locked by a no-op update first (a row lock on SQL Server, the write
    // lock on SQLite), so a concurrent write-off of the same receipt waits for this
    // one and then reads its payments. Locks are taken in key order against deadlocks.
    std::vector<int> byKey = rows;
    std::sort(byKey.begin(), byKey.end(),
              [this](int a, int b) { return m_receipts[size_t(a)].key < m_receipts[size_t(b)].key; });
    for (int i : byKey) {
        WriteOffReceipt &r = m_receipts[size_t(i)];
        db.execute(QStringLiteral("UPDATE DSDF收款记录New SET SC = SC WHERE SK_ID = ?"), {r.key});
        const auto fresh = db.rows(QStringLiteral("SELECT r.金额, r.SC, %1 FROM DSDF收款记录New r WHERE r.SK_ID = ?")
                                     .arg(SettledUnitsOf(db.dialect(), QStringLiteral("r.SK_ID"))),
                                 {r.key});
        if (fresh.empty() || fresh.front().value(1).toInt() != 0) {
            out.refusal = Rejected(i, QStringLiteral("已被其他用户删除"));
            out.refusedRow = i;
            return out;
        }
        r.balance = Money::fromVariant(fresh.front().value(0)) - Money::fromUnits(fresh.front().value(2).toLongLong());
        // The balance is quoted as the grid shows it, unless whole cents would hide
        // why the amount no longer fits.
        if (*r.settle > r.balance) {
            const QString balance =
                r.balance.roundedToCents() < *r.settle ? BalanceText(r.balance) : r.balance.toExactString();
            out.refusal = Rejected(i, QStringLiteral("已被其他用户核销，余额现为%1，本次结算金额%2大于余额")
                                          .arg(balance, SettleText(*r.settle)));
            out.refusedRow = i;
            return out;
        }
        if (LeavesFraction(r.balance, *r.settle)) {
            out.refusal = Rejected(i, QStringLiteral("的余额已被其他用户改动，现为%1，本次结算金额%2将留下不足0.01的余额")
                                          .arg(r.balance.toExactString(), SettleText(*r.settle)));
            out.refusedRow = i;
            return out;
        }
    }

    const QVariant payer = details.payer.hasCode() || !m_party.traits().payerNoneIsEmptyText
                               ? details.payer.storedCode()
                               : QVariant(QStringLiteral(""));
    for (int i : rows) {
        const WriteOffReceipt &r = m_receipts[size_t(i)];
        DbConnection::Columns cols{
            {QStringLiteral("名称"), m_partyKey},
            {QStringLiteral("对象类型"), m_party.traits().storedKind},
            {QStringLiteral("项目"), r.itemCode},
            {QStringLiteral("付款日期"), db.date(details.date)},
            {QStringLiteral("金额"), r.settle->toVariant()},
            {QStringLiteral("摘要"), LedgerTextValue(LedgerText::AsTyped, r.summary)},
            {QStringLiteral("开票类型"), details.invoiceType.storedCode()},
            {QStringLiteral("开票号"), LedgerTextValue(LedgerText::AsTyped, details.invoiceNo)},
            {QStringLiteral("付款方式"), details.method.storedCode()},
            {QStringLiteral("票据号"), LedgerTextValue(LedgerText::AsTyped, details.voucherNo)},
            {QStringLiteral("付款人"), payer},
            {QStringLiteral("备注"), LedgerTextValue(LedgerText::TrimToNull, details.remark)},
            {QStringLiteral("预收支付"), 0},
            {QStringLiteral("SC"), 0},
            {QStringLiteral("CzyDH"), CurrentUserId},
            {QStringLiteral("updatedate"), db.dateTime(now)},
        };
        if (m_party.traits().writesOfficeOnInsert)
            cols.push_back({QStringLiteral("管理处"), details.office});
        const qint64 payment = db.insert(QStringLiteral("DSDF付款记录New"), QStringLiteral("FK_ID"), cols);
        db.insertRow(QStringLiteral("DSDF代收代付New"), {{QStringLiteral("FK_ID"), payment},
                                                         {QStringLiteral("SK_ID"), r.key},
                                                         {QStringLiteral("czydh"), CurrentUserId},
                                                         {QStringLiteral("updatedate"), db.dateTime(now)}});
        out.paymentKeys.push_back(payment);
    }
    tx.commit();
    return out;
}
