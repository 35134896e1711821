#include "common/movement_query.h"

#include "common/db_connection.h"

namespace {

LedgerCode codeName(const QVariant &code, const QVariant &name)
{
    if (code.isNull() || code.toString().isEmpty())
        return CodeListEntry::none();
    return {code.toString(), name.isNull() ? kNoChoiceEntry : name.toString()};
}

// "column IN (?, ?, ...)" with one parameter per value.
QString InList(const QString &column, const QStringList &values, QVariantList &params)
{
    QStringList marks;
    for (const QString &v : values) {
        marks << QStringLiteral("?");
        params << v;
    }
    return column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
}

} // namespace

MovementQuery &MovementQuery::month(const PeriodMonth &m)
{
    from = m.firstDay();
    until = m.nextFirstDay();
    return *this;
}

MovementQuery PartyMovements(const LedgerPolicy &policy, const QString &partyKey)
{
    MovementQuery q;
    q.table = policy.table;
    q.kinds = {policy.party};
    q.partyKeys = QStringList{partyKey};
    return q;
}

MovementQuery OfficeMovements(const LedgerPolicy &policy, const QStringList &offices)
{
    MovementQuery q;
    q.table = policy.table;
    q.kinds = {policy.party};
    q.offices = offices;
    return q;
}

std::vector<LedgerRow> LoadMovements(const MovementQuery &query)
{
    const auto emptyList = [](const std::optional<QStringList> &l) { return l && l->isEmpty(); };
    if (query.kinds.empty() || emptyList(query.partyKeys) || emptyList(query.offices)
        || (query.table.hasItem && emptyList(query.itemCodes)))
        return {};
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = query.table;
    QVariantList params;

    // The party's name: from its table when the kind has one, else the stored name.
    QString partyJoins;
    QStringList names;
    const bool single = query.kinds.size() == 1;
    for (size_t i = 0; i < query.kinds.size(); ++i) {
        const PartyTraits &traits = TraitsOf(query.kinds[i]);
        if (!traits.hasPartyTable())
            continue;
        const QString alias = QStringLiteral("P%1").arg(i);
        const QString key = alias + u'.' + traits.partyKeyColumn;
        const QString keyText = traits.partyKeyIsNumber ? db.dialect().intAsText(key) : key;
        if (single) {
            partyJoins += QStringLiteral("INNER JOIN %1 %2 ON R.名称 = %3 ").arg(traits.partyTable, alias, keyText);
        } else {
            partyJoins += QStringLiteral("LEFT JOIN %1 %2 ON R.对象类型 = ? AND R.名称 = %3 ")
                              .arg(traits.partyTable, alias, keyText);
            params << traits.storedKind;
        }
        names << alias + QStringLiteral(".姓名");
    }
    names << QStringLiteral("R.名称");
    const QString partyName =
        names.size() == 1 ? names.front() : QStringLiteral("COALESCE(%1)").arg(names.join(QStringLiteral(", ")));

    QStringList where{QStringLiteral("R.SC = 0")};
    QStringList kinds;
    for (PartyKind k : query.kinds)
        kinds << TraitsOf(k).storedKind;
    where << InList(QStringLiteral("R.对象类型"), kinds, params);
    if (query.from.isValid()) {
        where << QStringLiteral("R.%1 >= ?").arg(t.dateColumn);
        params << db.date(query.from);
    }
    if (query.until.isValid()) {
        where << QStringLiteral("R.%1 < ?").arg(t.dateColumn);
        params << db.date(query.until);
    }
    if (query.partyKeys)
        where << InList(QStringLiteral("R.名称"), *query.partyKeys, params);
    if (query.offices)
        where << InList(QStringLiteral("R.管理处"), *query.offices, params);
    if (t.hasItem && query.itemCodes)
        where << InList(QStringLiteral("R.项目"), *query.itemCodes, params);
    if (query.advanceFunded)
        where << QStringLiteral("R.预收支付 = %1").arg(*query.advanceFunded ? 1 : 0);

    const QString sql =
        QStringLiteral("SELECT %1, %2, R.金额, R.%3, R.摘要, K.名称, R.开票号, M.名称, R.票据号, E.姓名, R.备注, "
                       "R.%4, %5, E.工号, M.代号, K.代号, R.名称, R.管理处, G.GYD_Name "
                       "FROM %6 R %7"
                       "%8"
                       "LEFT JOIN DSDF收款方式New M ON R.%9 = M.代号 "
                       "LEFT JOIN DSDF开票类型New K ON R.开票类型 = K.代号 "
                       "LEFT JOIN 员工档案 E ON R.%10 = E.工号 "
                       "LEFT JOIN 设置管理处 G ON R.管理处 = G.GYD_DH ")
            .arg(partyName, t.hasItem ? QStringLiteral("X.名称") : QStringLiteral("NULL"), t.dateColumn, t.keyColumn,
                 t.hasItem ? QStringLiteral("R.项目") : QStringLiteral("NULL"), t.table, partyJoins,
                 t.hasItem ? QStringLiteral("LEFT JOIN DSDF项目类别 X ON R.项目 = X.代号 ") : QString(),
                 t.methodColumn)
            .arg(t.personColumn)
        + QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY R.%1, R.%2").arg(t.dateColumn, t.keyColumn);
    QSqlQuery q = db.query(sql, params);
    std::vector<LedgerRow> out;
    while (q.next()) {
        LedgerRow r;
        r.partyName = q.value(0).toString();
        r.itemName = q.value(1).toString();
        r.amount = Money::fromVariant(q.value(2));
        r.date = Dialect::readDate(q.value(3));
        r.summary = q.value(4).toString();
        r.invoiceNo = q.value(6).toString();
        r.voucherNo = q.value(8).toString();
        r.remark = q.value(10).toString();
        r.key = q.value(11).toLongLong();
        r.itemCode = q.value(12).toString();
        r.person = codeName(q.value(13), q.value(9));
        r.method = codeName(q.value(14), q.value(7));
        r.invoiceType = codeName(q.value(15), q.value(5));
        r.partyKey = q.value(16).toString();
        r.office = q.value(17).toString();
        r.officeName = q.value(18).toString();
        out.push_back(std::move(r));
    }
    return out;
}
