#include "common/movement_query.h"

#include "common/db_connection.h"
#include "common/party_names.h"
#include "common/repeated_texts.h"

namespace {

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
    const bool single = query.kinds.size() == 1;
    QVariantList params;

    // One party of a kind with a party table, a ledger's usual read: its name comes
    // from the one row its key finds, joined once, instead of from a second statement.
    const PartyTraits &firstTraits = TraitsOf(query.kinds.front());
    const bool oneParty = single && firstTraits.hasPartyTable() && query.partyKeys && query.partyKeys->size() == 1;
    QString partyJoin;
    if (oneParty) {
        const std::optional<QVariant> key = PartyKeyValue(firstTraits, query.partyKeys->front());
        if (!key)
            return {}; // the key names nobody, and a row without its party is left out
        partyJoin = QStringLiteral("INNER JOIN %1 P ON P.%2 = ? ").arg(firstTraits.partyTable, firstTraits.partyKeyColumn);
        params << *key;
    }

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

    // Rows are never joined to the party table on the key's text form, which would
    // convert every key of the party table for every row: one party is joined through
    // its bound key above, and the names of several are read afterwards by key.
    const QString sql =
        QStringLiteral("SELECT R.对象类型, %1, R.金额, R.%2, R.摘要, K.名称, R.开票号, M.名称, R.票据号, E.姓名, R.备注, "
                       "R.%3, %4, E.工号, M.代号, K.代号, R.名称, R.管理处, G.GYD_Name, %9 "
                       "FROM %5 R "
                       "%6"
                       "LEFT JOIN DSDF收款方式New M ON R.%7 = M.代号 "
                       "LEFT JOIN DSDF开票类型New K ON R.开票类型 = K.代号 "
                       "LEFT JOIN 员工档案 E ON R.%8 = E.工号 "
                       "LEFT JOIN 设置管理处 G ON R.管理处 = G.GYD_DH ")
            .arg(t.hasItem ? QStringLiteral("X.名称") : QStringLiteral("NULL"), t.dateColumn, t.keyColumn,
                 t.hasItem ? QStringLiteral("R.项目") : QStringLiteral("NULL"), t.table,
                 (t.hasItem ? QStringLiteral("LEFT JOIN DSDF项目类别 X ON R.项目 = X.代号 ") : QString()) + partyJoin,
                 t.methodColumn, t.personColumn, oneParty ? QStringLiteral("P.姓名") : QStringLiteral("NULL"))
        + QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY R.%1, R.%2").arg(t.dateColumn, t.keyColumn);
    // A ledger runs the same text at every click: prepared once.
    QSqlQuery &q = db.reusedQuery(sql, params);
    std::vector<LedgerRow> out;
    std::vector<QString> rowKinds; // 对象类型 of each row, kept only when several kinds are read
    // Codes, names and offices repeat from row to row: one shared copy of each.
    RepeatedTexts rowKindTexts, itemNames, itemCodes, partyKeys, offices, officeNames;
    RepeatedTexts personCodes, personNames, methodCodes, methodNames, invoiceCodes, invoiceNames;
    auto codeOf = [](RepeatedTexts &codes, RepeatedTexts &names, const QVariant &code, const QVariant &name) {
        if (code.isNull() || code.toString().isEmpty())
            return CodeListEntry::none();
        return LedgerCode{codes(code), name.isNull() ? kNoChoiceEntry : names(name)};
    };
    while (q.next()) {
        LedgerRow r;
        if (!single)
            rowKinds.push_back(rowKindTexts(q.value(0)));
        r.itemName = itemNames(q.value(1));
        r.amount = Money::fromVariant(q.value(2));
        r.amountIsNull = q.value(2).isNull();
        r.date = Dialect::readDate(q.value(3));
        r.summary = q.value(4).toString();
        r.invoiceNo = q.value(6).toString();
        r.voucherNo = q.value(8).toString();
        r.remark = q.value(10).toString();
        r.key = q.value(11).toLongLong();
        r.itemCode = itemCodes(q.value(12));
        r.person = codeOf(personCodes, personNames, q.value(13), q.value(9));
        r.method = codeOf(methodCodes, methodNames, q.value(14), q.value(7));
        r.invoiceType = codeOf(invoiceCodes, invoiceNames, q.value(15), q.value(5));
        r.partyKey = partyKeys(q.value(16));
        r.office = offices(q.value(17));
        r.officeName = officeNames(q.value(18));
        if (oneParty)
            r.partyName = q.value(19).toString();
        out.push_back(std::move(r));
    }
    db.checkRead(q);
    q.finish();
    if (oneParty)
        return out;

    // Names from the party tables. With one kind a row whose party is missing is left
    // out, as it has no party to show; with several the stored name stands in.
    std::vector<bool> named(out.size(), false);
    for (PartyKind kind : query.kinds) {
        const PartyTraits &traits = TraitsOf(kind);
        if (!traits.hasPartyTable())
            continue;
        QStringList keys;
        for (size_t i = 0; i < out.size(); ++i) {
            if (single || rowKinds[i] == traits.storedKind)
                keys << out[i].partyKey;
        }
        keys.removeDuplicates();
        const QHash<QString, QString> names = LoadPartyNames(traits, keys);
        for (size_t i = 0; i < out.size(); ++i) {
            if (!single && rowKinds[i] != traits.storedKind)
                continue;
            const auto it = names.constFind(out[i].partyKey);
            if (it == names.cend() || (!single && it->isNull()))
                continue;
            out[i].partyName = *it;
            named[i] = true;
        }
    }
    if (single && TraitsOf(query.kinds.front()).hasPartyTable()) {
        size_t kept = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (named[i])
                out[kept++] = std::move(out[i]);
        }
        out.resize(kept);
    } else {
        for (size_t i = 0; i < out.size(); ++i) {
            if (!named[i])
                out[i].partyName = out[i].partyKey;
        }
    }
    return out;
}
