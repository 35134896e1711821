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

LedgerRows LoadMovements(const MovementQuery &query, const std::function<LedgerRows()> &executed)
{
    const auto emptyList = [](const std::optional<QStringList> &l) { return l && l->isEmpty(); };
    if (query.kinds.empty() || emptyList(query.partyKeys) || emptyList(query.offices)
        || (query.table.hasItem && emptyList(query.itemCodes)))
        return {};
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = query.table;
    const bool single = query.kinds.size() == 1;
    QVariantList params;

    // One party of a kind with a party table, a ledger's usual read: the one row its
    // key finds is joined, which leaves out the rows without their party, and its
    // name is read once after the rows.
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

    // Parties named on the row are a small share of the rows: the index of their kind
    // finds a month of theirs faster than the office's or the date's, which hold every
    // owner's rows too. The plan must not turn on whether statistics were gathered.
    const bool byKind = single && !query.partyKeys && !firstTraits.hasPartyTable();
    const auto column = [&](const QString &name) { return byKind ? db.dialect().notAnIndex(name) : name; };
    QStringList where{QStringLiteral("R.SC = 0")};
    QStringList kinds;
    for (PartyKind k : query.kinds)
        kinds << TraitsOf(k).storedKind;
    where << InList(QStringLiteral("R.对象类型"), kinds, params);
    if (query.from.isValid()) {
        where << column(QStringLiteral("R.") + t.dateColumn) + QStringLiteral(" >= ?");
        params << db.date(query.from);
    }
    if (query.until.isValid()) {
        where << column(QStringLiteral("R.") + t.dateColumn) + QStringLiteral(" < ?");
        params << db.date(query.until);
    }
    if (query.partyKeys)
        where << InList(QStringLiteral("R.名称"), *query.partyKeys, params);
    if (query.offices)
        where << InList(column(QStringLiteral("R.管理处")), *query.offices, params);
    if (t.hasItem && query.itemCodes)
        where << InList(QStringLiteral("R.项目"), *query.itemCodes, params);
    if (query.advanceFunded)
        where << QStringLiteral("R.预收支付 = %1").arg(*query.advanceFunded ? 1 : 0);

    // Rows are never joined to the party table on the key's text form, which would
    // convert every key of the party table for every row: one party is joined through
    // its bound key above, and the names of several are read afterwards by key.
    // The driver turns every selected text into a string of its own for every row,
    // so nothing is selected that the rows already know: the kind when there is one,
    // the party's key and name when there is one party, and no office for one
    // party's ledger, which never shows it.
    QStringList columns{QStringLiteral("R.金额"), QStringLiteral("R.%1").arg(t.dateColumn), QStringLiteral("R.摘要"),
                        QStringLiteral("R.开票号"), QStringLiteral("R.票据号"), QStringLiteral("R.备注"),
                        QStringLiteral("R.%1").arg(t.keyColumn), QStringLiteral("E.工号"), QStringLiteral("E.姓名"),
                        QStringLiteral("M.代号"), QStringLiteral("M.名称"), QStringLiteral("K.代号"),
                        QStringLiteral("K.名称")};
    enum : int { Amount, Date, Summary, InvoiceNo, VoucherNo, Remark, Key, PersonCode, PersonName, MethodCode,
                 MethodName, InvoiceCode, InvoiceName, Fixed };
    int next = Fixed;
    // One party's ledger shows no office.
    const int officeCol = oneParty ? -1 : next;
    if (!oneParty) {
        columns << QStringLiteral("R.管理处") << QStringLiteral("G.GYD_Name");
        next += 2;
    }
    const int itemCol = t.hasItem ? next++ : -1;
    if (t.hasItem)
        columns << QStringLiteral("R.项目") << QStringLiteral("X.名称");
    next += t.hasItem ? 1 : 0;
    const int partyCol = oneParty ? -1 : next++;
    if (!oneParty)
        columns << QStringLiteral("R.名称");
    const int kindCol = single ? -1 : next++;
    if (!single)
        columns << QStringLiteral("R.对象类型");
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 R "
                       "%3"
                       "LEFT JOIN DSDF收款方式New M ON R.%4 = M.代号 "
                       "LEFT JOIN DSDF开票类型New K ON R.开票类型 = K.代号 "
                       "LEFT JOIN 员工档案 E ON R.%5 = E.工号 "
                       "%6")
            .arg(columns.join(QStringLiteral(", ")), t.table,
                 (t.hasItem ? QStringLiteral("LEFT JOIN DSDF项目类别 X ON R.项目 = X.代号 ") : QString()) + partyJoin,
                 t.methodColumn, t.personColumn,
                 oneParty ? QString() : QStringLiteral("LEFT JOIN 设置管理处 G ON R.管理处 = G.GYD_DH "))
        + QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY R.%1, R.%2").arg(t.dateColumn, t.keyColumn);
    // A ledger runs the same text at every click: prepared once.
    QSqlQuery &q = db.reusedQuery(sql, params);
    LedgerRows out = executed ? executed() : LedgerRows();
    out.clear();
    std::vector<QString> rowKinds; // 对象类型 of each row, kept only when several kinds are read
    // Codes, names, offices and often summaries and remarks repeat from row to row:
    // one shared copy of each.
    RepeatedTexts rowKindTexts, itemNames, itemCodes, partyKeys, offices, officeNames, summaries, remarks;
    RepeatedTexts personCodes, personNames, methodCodes, methodNames, invoiceCodes, invoiceNames;
    auto codeOf = [](RepeatedTexts &codes, RepeatedTexts &names, const QVariant &code, const QVariant &name) {
        if (code.isNull() || code.toString().isEmpty())
            return CodeListEntry::none();
        return LedgerCode{codes(code), name.isNull() ? kNoChoiceEntry : names(name)};
    };
    const QString onePartyKey = oneParty ? query.partyKeys->front() : QString();
    while (q.next()) {
        LedgerRow &r = out.emplace_back();
        if (!single)
            rowKinds.push_back(rowKindTexts(q.value(kindCol)));
        if (t.hasItem) {
            r.itemCode = itemCodes(q.value(itemCol));
            r.itemName = itemNames(q.value(itemCol + 1));
        }
        const QVariant amount = q.value(Amount);
        r.amount = Money::fromVariant(amount);
        r.amountIsNull = amount.isNull();
        r.date = Dialect::readDate(q.value(Date));
        r.summary = summaries(q.value(Summary));
        r.invoiceNo = q.value(InvoiceNo).toString();
        r.voucherNo = q.value(VoucherNo).toString();
        r.remark = remarks(q.value(Remark));
        r.key = q.value(Key).toLongLong();
        r.person = codeOf(personCodes, personNames, q.value(PersonCode), q.value(PersonName));
        r.method = codeOf(methodCodes, methodNames, q.value(MethodCode), q.value(MethodName));
        r.invoiceType = codeOf(invoiceCodes, invoiceNames, q.value(InvoiceCode), q.value(InvoiceName));
        r.partyKey = oneParty ? onePartyKey : partyKeys(q.value(partyCol));
        if (officeCol >= 0) {
            r.office = offices(q.value(officeCol));
            r.officeName = officeNames(q.value(officeCol + 1));
        }
    }
    db.checkRead(q);
    q.finish();
    if (oneParty && !out.empty()) {
        // The joined party's name, the same on every row: read once.
        const QVariant name = db.scalar(QStringLiteral("SELECT 姓名 FROM %1 WHERE %2 = ?")
                                            .arg(firstTraits.partyTable, firstTraits.partyKeyColumn),
                                        {params.front()});
        const QString partyName = name.toString();
        for (LedgerRow &r : out)
            r.partyName = partyName;
    }
    if (oneParty)
        return out;

    // Names from the party tables. With one kind a row whose party is missing is left
    // out, as it has no party to show; with several the stored name stands in.
    std::vector<bool> named(size_t(out.size()), false);
    for (PartyKind kind : query.kinds) {
        const PartyTraits &traits = TraitsOf(kind);
        if (!traits.hasPartyTable())
            continue;
        QStringList keys;
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (single || rowKinds[size_t(i)] == traits.storedKind)
                keys << out[i].partyKey;
        }
        keys.removeDuplicates();
        const QHash<QString, QString> names = LoadPartyNames(traits, keys);
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (!single && rowKinds[size_t(i)] != traits.storedKind)
                continue;
            const auto it = names.constFind(out[i].partyKey);
            if (it == names.cend() || (!single && it->isNull()))
                continue;
            out[i].partyName = *it;
            named[size_t(i)] = true;
        }
    }
    if (single && TraitsOf(query.kinds.front()).hasPartyTable()) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (named[size_t(i)])
                out[kept++] = std::move(out[i]);
        }
        out.resize(kept);
    } else {
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (!named[size_t(i)])
                out[i].partyName = out[i].partyKey;
        }
    }
    return out;
}
