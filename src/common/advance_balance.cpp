/*
 * Computes a party's advance balance as of the end of a month. That balance is its advance
 * receipts before the next month's first day minus its payments drawn from advances in that time.
 * ComputeAdvanceBalance lets DbError propagate. The owner and employee wrappers fix the party kind
 * and route through ShowingErrors, which shows the error number and description and then returns a
 * default Money.
 */
#include "common/advance_balance.h"

#include "common/db_connection.h"
#include "common/party_kind.h"
#include "common/period_month.h"
#include "common/prompts.h"
#include "common/row_reader.h"

namespace {

Money ShowingErrors(const QString &kind, const QString &key, const QString &month)
{
    try {
        return ComputeAdvanceBalance(kind, key, month);
    } catch (const DbError &e) {
        showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
        return {};
    }
}

} // namespace

Money ComputeAdvanceBalance(const QString &partyKind, const QString &partyKey, const QString &month)
{
    const auto period = PeriodMonth::fromText(month);
    // A month text that does not parse gives a default Money without reading the database.
    if (!period)
        return {};
    const DbConnection &db = DbConnection::current();
    // Records are counted strictly before the next month's first day, so for March the bound is
    // April 1 and March 31 still counts.
    const QVariant before = db.date(period->nextFirstDay());
    const QString sum = db.dialect().moneyUnitsSum(QStringLiteral("金额"));
    // The kinds are a fixed choice of the two callers, so they stay parameters like the rest.
    // Both sums come from one statement: one read of the database per click, not two.
    RowReader r = db.read(QStringLiteral("SELECT (SELECT %1 FROM DSDF预收记录 "
                                         "WHERE 对象类型 = ? AND SC = 0 AND 名称 = ? AND 收款日期 < ?), "
                                         "(SELECT %1 FROM DSDF付款记录New "
                                         "WHERE 对象类型 = ? AND SC = 0 AND 预收支付 = 1 AND 名称 = ? "
                                         "AND 付款日期 < ?)")
                              .arg(sum),
                          {partyKind, partyKey, before, partyKind, partyKey, before});
    const bool found = r.next();
    // Both sums arrive in money units; when no row comes back, both count as 0.
    const qint64 advances = found ? r.toInt64(0) : 0;
    const qint64 spent = found ? r.toInt64(1) : 0;
    // E.g. 5000 units advanced and 1200 spent from advances leave 3800 units.
    return Money::fromUnits(advances) - Money::fromUnits(spent);
}

Money OwnerAdvanceBalance(qint32 ownerId, const QString &month)
{
    // An owner is stored under the decimal text of its id.
    return ShowingErrors(TraitsOf(PartyKind::Owner).storedKind, QString::number(ownerId), month);
}

Money EmployeeAdvanceBalance(const QString &employeeNo, const QString &month)
{
    return ShowingErrors(TraitsOf(PartyKind::Employee).storedKind, employeeNo, month);
}
