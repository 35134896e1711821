/*
 * Reads, checks and writes unified payments, the rows of DSDF付款记录New named kUnifiedPaymentName.
 * The loads share one joined select, and RowFrom reads its columns by position. The save check and
 * both writes judge text lengths from the same EntryTexts, and the writes throw on an over-long
 * text before anything is written. Update and delete match both the key and the name, so the key
 * of any other payment reports Gone.
 */
#include "common/unified_payments.h"

#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/login_globals.h"
#include "common/prompts.h"

namespace {

QVariant TextOrNull(const QString &typed)
{
    // Stored as typed, untrimmed; an empty box stores NULL.
    return typed.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(typed);
}

// The inner join leaves out a payment whose 项目 matches no item code; the left join keeps one whose
// 付款人 is no employee, with 姓名 NULL.
const QString kSelectColumns = QStringLiteral(
    "SELECT F.FK_ID, F.项目, X.名称, F.付款日期, F.摘要, F.金额, F.付款方式, F.票据号, F.付款人, E.姓名, "
    "F.对象类型, F.备注, F.管理处 "
    "FROM DSDF付款记录New F INNER JOIN DSDF项目类别 X ON F.项目 = X.代号 "
    "LEFT JOIN 员工档案 E ON F.付款人 = E.工号 ");

UnifiedPaymentRow RowFrom(const RowReader &q)
{
    UnifiedPaymentRow r;
    // The positions follow kSelectColumns, from 0 for FK_ID to 12 for 管理处.
    r.key = q.toInt64(0);
    r.itemCode = q.toString(1);
    r.itemName = q.toString(2);
    r.date = Dialect::readDate(q.value(3));
    r.purpose = q.toString(4);
    r.amount = q.money(5);
    r.methodCode = q.toString(6);
    r.voucherNo = q.toString(7);
    r.payerCode = q.toString(8);
    r.payerName = q.toString(9);
    r.partyKind = q.toString(10);
    r.remark = q.toString(11);
    r.officeCode = q.toString(12);
    return r;
}

// The columns a save writes besides the office and the kind.
DbConnection::Columns EntryColumns(const DbConnection &db, const UnifiedPaymentEntry &e)
{
    // The texts are parsed again exactly as the checks parse them; a text the checks would refuse
    // gives a null date and a zero amount.
    const QDate date = UnifiedPaymentDate(e.dateText).value_or(QDate());
    const Money amount = UnifiedPaymentAmount(e.amountText).value_or(Money());
    return {{QStringLiteral("名称"), kUnifiedPaymentName},
            {QStringLiteral("项目"), e.itemCode()},
            {QStringLiteral("付款人"), CodeOrNull(e.payer.code)},
            {QStringLiteral("付款方式"), CodeOrNull(e.method.code)},
            {QStringLiteral("付款日期"), db.date(date)},
            {QStringLiteral("金额"), amount.toVariant()},
            {QStringLiteral("摘要"), TextOrNull(e.purpose)},
            {QStringLiteral("票据号"), TextOrNull(e.voucherNo)},
            {QStringLiteral("备注"), TextOrNull(e.remark)},
            {QStringLiteral("CzyDH"), CurrentUserId},
            // Unified payments are stamped with the day alone.
            {QStringLiteral("updatedate"), db.date(appClock().today())}};
}

// The texts a save stores, with the captions of the panel.
QList<StoredTextField> EntryTexts(const UnifiedPaymentEntry &e)
{
    // The captions are the panel's (用途, 凭证号码) rather than the column names, so a message names the
    // box to change.
    return {{QStringLiteral("用途"), TextOrNull(e.purpose), StoredTextSize::kSummary},
            {QStringLiteral("付款方式"), CodeOrNull(e.method.code), StoredTextSize::kCode},
            {QStringLiteral("凭证号码"), TextOrNull(e.voucherNo), StoredTextSize::kVoucherNo},
            {QStringLiteral("付款人"), CodeOrNull(e.payer.code), StoredTextSize::kCode},
            {QStringLiteral("备注"), TextOrNull(e.remark), StoredTextSize::kRemark}};
}

} // namespace

QString UnifiedDeleteQuestion(int rowNumber)
{
    return QStringLiteral("确定要删除第【") + QString::number(rowNumber) + QStringLiteral("】条记录吗?");
}

std::optional<QDate> UnifiedPaymentDate(const QString &text)
{
    const QString t = text.trimmed();
    // Formats are tried in order after trimming: " 2024/3/5 " fails yyyy-M-d and is read by
    // yyyy/M/d, while "2024-02-30" is refused by both.
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<Money> UnifiedPaymentAmount(const QString &text)
{
    const std::optional<Money> parsed = Money::parse(text);
    if (!parsed)
        return std::nullopt;
    // The limit is checked after rounding, so an amount that rounds up past it is refused.
    const Money cents = parsed->roundedToCents();
    if (!cents.withinLimit())
        return std::nullopt;
    return cents;
}

std::optional<UnifiedIssue> CheckUnifiedPaymentSave(const UnifiedPaymentEntry &entry)
{
    if (!UnifiedPaymentDate(entry.dateText))
        return UnifiedIssue{kUnifiedBadDate};
    if (entry.itemCode().isEmpty())
        return UnifiedIssue{kUnifiedChooseItem};
    // The amount as the receipts tab checks it: nothing, zero or letters first,
    // then a text that is no amount as a whole.
    const std::optional<Money> amount = UnifiedPaymentAmount(entry.amountText);
    // A parsed zero, or an unparsable text whose leading number is zero, is reported as empty
    // before any other amount message.
    if (amount ? amount->isZero() : LeadingNumberIsZero(entry.amountText))
        return UnifiedIssue{kAmountEmpty};
    if (!amount)
        return UnifiedIssue{AmountRefusal(entry.amountText)};
    // A payer without a code passes only when empty or the no-choice entry, so typed text that
    // named no 工号 is refused.
    if (!entry.payer.hasCode() && !entry.payer.name.isEmpty() && entry.payer.name != kNoChoiceEntry)
        return UnifiedIssue{kUnifiedPayerNeedsBlank};
    if (const auto tooLong = TooLongTextMessage(EntryTexts(entry)))
        return UnifiedIssue{*tooLong};
    return std::nullopt;
}

QStringList UnifiedPaymentRow::cells(int number) const
{
    // These are ten cells in the order of UnifiedPaymentColumns; an invalid date shows as empty.
    return {QString::number(number),
            itemText(),
            date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
            purpose,
            amount.toString(),
            methodCode,
            voucherNo,
            payerCode,
            partyKind,
            remark};
}

const std::vector<UnifiedColumn> &UnifiedPaymentColumns()
{
    static const std::vector<UnifiedColumn> columns{
        {QStringLiteral("序"), u'<', 500},        {QStringLiteral("付款项目"), u'<', 2500},
        {QStringLiteral("付款日期"), u'<', 1600}, {QStringLiteral("用途"), u'<', 4000},
        {QStringLiteral("金额"), u'>', 1600},     {QStringLiteral("付款方式"), u'<', 1600},
        {QStringLiteral("凭证号码"), u'<', 1600}, {QStringLiteral("付款人"), u'<', 1600},
        {QStringLiteral("对象类型"), u'<', 1600}, {QStringLiteral("备注"), u'<', 4000}};
    return columns;
}

std::vector<UnifiedPaymentRow> LoadUnifiedPayments(const QString &officeCode, const QString &partyKind,
                                                   const PeriodMonth &month)
{
    const DbConnection &db = DbConnection::current();
    // The month is half-open, from its first day up to the next month's first day; payments on the
    // same date are ordered by FK_ID.
    RowReader q = db.read(kSelectColumns
                              + QStringLiteral("WHERE F.名称 = ? AND F.对象类型 = ? AND F.付款日期 >= ? "
                                               "AND F.付款日期 < ? AND F.管理处 = ? ORDER BY F.付款日期, F.FK_ID"),
                          {kUnifiedPaymentName, partyKind, db.date(month.firstDay()), db.date(month.nextFirstDay()),
                           officeCode});
    std::vector<UnifiedPaymentRow> out;
    while (q.next())
        out.push_back(RowFrom(q));
    return out;
}

std::optional<UnifiedPaymentRow> ReadUnifiedPayment(qint64 key)
{
    // Matching 名称 as well means the key of a payment that is not a unified payment gives nothing.
    RowReader q = DbConnection::current().read(kSelectColumns + QStringLiteral("WHERE F.FK_ID = ? AND F.名称 = ?"),
                                               {key, kUnifiedPaymentName});
    if (!q.next())
        return std::nullopt;
    return RowFrom(q);
}

Money UnifiedItemBalance(const QString &officeCode, const QString &itemCode, const QString &partyKind)
{
    const DbConnection &db = DbConnection::current();
    const QString sum = db.dialect().moneyUnitsSum(QStringLiteral("金额"));
    // Only rows with SC = 0 count, over every date.
    const QString where = QStringLiteral(" WHERE 管理处 = ? AND 项目 = ? AND 对象类型 = ? AND SC = 0");
    const QVariantList params{officeCode, itemCode, partyKind};
    const QVariant collected =
        db.scalar(QStringLiteral("SELECT %1 FROM DSDF收款记录New").arg(sum) + where, params);
    const QVariant paid = db.scalar(QStringLiteral("SELECT %1 FROM DSDF付款记录New").arg(sum) + where, params);
    // A sum over no rows is NULL and counts 0.
    return Money::fromUnits(collected.toLongLong()) - Money::fromUnits(paid.toLongLong());
}

void InsertUnifiedPayment(const UnifiedPaymentEntry &entry)
{
    // The texts are checked first, so an over-long one throws DbError before anything is written.
    RequireTextsFit(EntryTexts(entry));
    const DbConnection &db = DbConnection::current();
    DbConnection::Columns cols = EntryColumns(db, entry);
    // The office and the kind are written only on insert; an update keeps the row's own office.
    cols.push_back({QStringLiteral("对象类型"), entry.partyKind});
    cols.push_back({QStringLiteral("管理处"), entry.officeCode});
    db.insertRow(QStringLiteral("DSDF付款记录New"), cols);
}

UnifiedWrite UpdateUnifiedPayment(qint64 key, const UnifiedPaymentEntry &entry, UnifiedKind kind)
{
    // One statement: no read before the write, so another copy of the program that
    // commits meanwhile is waited for instead of failing a stale snapshot. The row
    // keeps its office and, unless the user chose another, its kind (empty texts
    // become NULL, as the whole-row rewrite stores them).
    RequireTextsFit(EntryTexts(entry));
    const DbConnection &db = DbConnection::current();
    QStringList sets;
    QVariantList params;
    // Each SET placeholder is pushed together with its value, and the key and name come last to
    // match the WHERE.
    for (const auto &[column, value] : EntryColumns(db, entry)) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    if (kind == UnifiedKind::TakeEntry) {
        sets << QStringLiteral("对象类型 = ?");
        params << entry.partyKind;
    } else {
        // When the stored kind is kept, an empty text becomes NULL and any other text stays as it
        // is.
        sets << QStringLiteral("对象类型 = NULLIF(对象类型, '')");
    }
    sets << QStringLiteral("管理处 = NULLIF(管理处, '')");
    params << key << kUnifiedPaymentName;
    const int n = db.execute(QStringLiteral("UPDATE DSDF付款记录New SET %1 WHERE FK_ID = ? AND 名称 = ?")
                                 .arg(sets.join(QStringLiteral(", "))),
                             params);
    // No matching row, because it was deleted meanwhile or is not a unified payment, reports Gone.
    return n == 0 ? UnifiedWrite::Gone : UnifiedWrite::Done;
}

UnifiedWrite DeleteUnifiedPayment(qint64 key)
{
    const int n = DbConnection::current().execute(
        QStringLiteral("DELETE FROM DSDF付款记录New WHERE FK_ID = ? AND 名称 = ?"), {key, kUnifiedPaymentName});
    return n == 0 ? UnifiedWrite::Gone : UnifiedWrite::Done;
}
