#include "common/movement_query.h"

#include "common/db_connection.h"
#include "common/party_names.h"
#include "common/repeated_texts.h"
#include "common/row_reader.h"
#include "common/text_hash.h"

#include <QHash>
#include <algorithm>
#include <utility>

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

// The distinct codes of one code column of the rows and each row's place among
// them (-1: NULL). The code table's code and name for each are read after the
// rows, with the database's own comparison of the row's code with the table's, as
// a join would, but once per code rather than once per row: joining the code
// tables made every row seek through each of them and read their texts again.
// A code is kept as stored: bytes (a BLOB, which SQLite never finds equal to a
// text) are looked up as bytes, apart from the text of the same bytes. A number,
// which a code column's text affinity never keeps, would count as its text.
class CodeColumn
{
public:
    // The row's code, from its cell's bytes and storage.
    void add(const RowReader &row, int column)
    {
        const RowReader::Storage storage = row.storage(column);
        if (storage == RowReader::Storage::Null) {
            m_rows.push_back(-1);
            return;
        }
        const bool blob = storage == RowReader::Storage::Bytes;
        const QByteArrayView code = row.utf8(column);
        if (m_last >= 0 && m_codes[size_t(m_last)].bytes == code && m_codes[size_t(m_last)].blob == blob) {
            m_rows.push_back(m_last);
            return;
        }
        TextHash<QByteArray, int> &places = blob ? m_blobPlaces : m_places;
        const auto it = places.find(code);
        if (it != places.end()) {
            m_last = it->second;
        } else {
            m_last = int(m_codes.size());
            QByteArray bytes = code.toByteArray();
            places.emplace(bytes, m_last);
            QVariant stored = blob ? QVariant(bytes) : QVariant(QString::fromUtf8(code));
            m_codes.push_back({std::move(bytes), std::move(stored), blob});
        }
        m_rows.push_back(m_last);
    }

    // Where the code table's code and name are read from.
    void setTable(const QString &table, const QString &codeColumn, const QString &nameColumn)
    {
        m_lookup = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = ?), (SELECT %4 FROM %2 WHERE %3 = ?)")
                       .arg(codeColumn, table, codeColumn, nameColumn);
    }
    size_t codeCount() const { return m_codes.size(); }

    // Reads the table's code and name for the columns' codes, both NULL where the
    // table has no such code: one row, two columns per code. Each column takes one
    // of a few numbers of places (Places), so that few statement texts serve every
    // read and each is prepared once; the places a read does not use look up NULL,
    // which finds nothing. One more value the rows need, a scalar subquery with one
    // parameter, can come with the first read as well: its text into value.
    struct Extra
    {
        QString select;
        QVariant param;
        QString value;
    };
    static void readTables(const DbConnection &db, const std::vector<CodeColumn *> &columns, Extra *extra = nullptr)
    {
        size_t most = 0;
        for (const CodeColumn *c : columns)
            most = std::max(most, c->codeCount());
        for (size_t first = 0; first < most || (first == 0 && extra); first += kBatch) {
            std::vector<size_t> places;
            QStringList parts;
            QVariantList params;
            const bool withExtra = first == 0 && extra;
            if (withExtra) {
                parts << extra->select;
                params << extra->param;
            }
            for (const CodeColumn *c : columns) {
                const size_t left = c->codeCount() - std::min(c->codeCount(), first);
                places.push_back(Places(left));
                for (size_t i = first; i < first + places.back(); ++i) {
                    parts << c->m_lookup;
                    const QVariant code = i < c->m_codes.size() ? c->m_codes[i].stored
                                                                : QVariant(QMetaType::fromType<QString>());
                    params << code << code;
                }
            }
            RowReader found = db.read(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")), params);
            const bool hasRow = found.next();
            int at = withExtra ? 1 : 0;
            if (withExtra && hasRow)
                extra->value = found.toString(0);
            for (size_t col = 0; col < columns.size(); ++col) {
                CodeColumn *c = columns[col];
                for (size_t i = first; i < first + places[col]; ++i, at += 2) {
                    if (i >= c->m_codes.size())
                        continue;
                    Found &f = c->m_found.emplace_back();
                    if (!hasRow)
                        continue;
                    f.name = found.toString(at + 1);
                    // A code its table does not have, or whose table code is empty,
                    // shows as no code.
                    if (!found.isNull(at) && !found.utf8(at).isEmpty())
                        f.entry = LedgerCode{found.toString(at), found.isNull(at + 1) ? kNoChoiceEntry : f.name};
                }
            }
        }
    }

    // The choice that row's code found: 无 for a row without a code or one the
    // table does not have.
    const LedgerCode &entry(qsizetype row) const
    {
        static const LedgerCode none = CodeListEntry::none();
        const int place = m_rows[size_t(row)];
        return place < 0 ? none : m_found[size_t(place)].entry;
    }
    // The table's name for that row's code, empty where it found none.
    QString name(qsizetype row) const
    {
        const int place = m_rows[size_t(row)];
        return place < 0 ? QString() : m_found[size_t(place)].name;
    }

private:
    struct Found
    {
        LedgerCode entry = CodeListEntry::none();
        QString name;
    };
    static constexpr size_t kBatch = 200;
    // The places a read gives a column with that many codes left: the next of a few
    // sizes, so that a party's few codes look up few NULLs and the statements stay
    // few and short to prepare.
    static size_t Places(size_t left)
    {
        for (size_t places : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(8), size_t(16), size_t(64)}) {
            if (left <= places)
                return places;
        }
        return kBatch;
    }
    struct Code
    {
        QByteArray bytes;
        QVariant stored; // bound as stored: a text, or bytes for a BLOB
        bool blob = false;
    };
    QString m_lookup;
    int m_last = -1;
    std::vector<int> m_rows;
    std::vector<Code> m_codes;
    TextHash<QByteArray, int> m_places;     // unseeded: looked up for every row
    TextHash<QByteArray, int> m_blobPlaces; // the codes stored as bytes
    std::vector<Found> m_found;
};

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
    // The code tables are not joined: each distinct code's name is read after the
    // rows (CodeColumn).
    QStringList columns{QStringLiteral("R.金额"), QStringLiteral("R.%1").arg(t.dateColumn), QStringLiteral("R.摘要"),
                        QStringLiteral("R.开票号"), QStringLiteral("R.票据号"), QStringLiteral("R.备注"),
                        QStringLiteral("R.%1").arg(t.keyColumn), QStringLiteral("R.%1").arg(t.personColumn),
                        QStringLiteral("R.%1").arg(t.methodColumn), QStringLiteral("R.开票类型")};
    enum : int { Amount, Date, Summary, InvoiceNo, VoucherNo, Remark, Key, Person, Method, InvoiceType, Fixed };
    int next = Fixed;
    // One party's ledger shows no office.
    const int officeCol = oneParty ? -1 : next;
    if (!oneParty) {
        columns << QStringLiteral("R.管理处") << QStringLiteral("G.GYD_Name");
        next += 2;
    }
    const int itemCol = t.hasItem ? next++ : -1;
    if (t.hasItem)
        columns << QStringLiteral("R.项目");
    const int partyCol = oneParty ? -1 : next++;
    if (!oneParty)
        columns << QStringLiteral("R.名称");
    const int kindCol = single ? -1 : next++;
    if (!single)
        columns << QStringLiteral("R.对象类型");
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 R "
                       "%3"
                       "%4")
            .arg(columns.join(QStringLiteral(", ")), t.table, partyJoin,
                 oneParty ? QString() : QStringLiteral("LEFT JOIN 设置管理处 G ON R.管理处 = G.GYD_DH "))
        + QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY R.%1, R.%2").arg(t.dateColumn, t.keyColumn);
    // The code tables are read after the rows, once the caller has let its old rows
    // go: a code table that cannot be read fails here, before that, as a join would.
    db.read(QStringLiteral("SELECT E.工号, E.姓名, M.代号, M.名称, K.代号, K.名称%1 "
                           "FROM 员工档案 E, DSDF收款方式New M, DSDF开票类型New K%2 WHERE 1 = 0")
                .arg(t.hasItem ? QStringLiteral(", X.代号, X.名称") : QString(),
                     t.hasItem ? QStringLiteral(", DSDF项目类别 X") : QString()))
        .next();
    // A ledger runs the same text at every click: prepared once. Its first row is
    // stepped to before the caller lets its rows go, so a statement that fails
    // leaves them.
    RowReader q = db.read(sql, params);
    bool more = q.next();
    LedgerRows out = executed ? executed() : LedgerRows();
    out.clear();
    std::vector<QString> rowKinds; // 对象类型 of each row, kept only when several kinds are read
    // Rows whose 名称 is stored as bytes, which no party table's key equals; kept
    // only when the names are read after the rows.
    std::vector<bool> partyAsBytes;
    // Codes, names, offices and often summaries and remarks repeat from row to row:
    // one shared copy of each, found by the cell's bytes.
    RepeatedTexts rowKindTexts, itemCodes, partyKeys, offices, officeNames, summaries, remarks;
    CodeColumn persons, methods, invoiceTypes, items;
    const QString onePartyKey = oneParty ? query.partyKeys->front() : QString();
    for (; more; more = q.next()) {
        LedgerRow &r = out.emplace_back();
        if (!single)
            rowKinds.push_back(rowKindTexts(q.utf8(kindCol)));
        // A cell's type is asked before its text: taking a number's text converts it.
        if (t.hasItem) {
            items.add(q, itemCol);
            r.itemCode = itemCodes(q.utf8(itemCol));
        }
        r.amountIsNull = q.isNull(Amount);
        r.amount = q.money(Amount);
        if (!q.isNull(Date))
            r.date = Dialect::isoDate(q.utf8(Date));
        r.summary = summaries(q.utf8(Summary));
        r.invoiceNo = q.toString(InvoiceNo);
        r.voucherNo = q.toString(VoucherNo);
        r.remark = remarks(q.utf8(Remark));
        r.key = q.toInt64(Key);
        persons.add(q, Person);
        methods.add(q, Method);
        invoiceTypes.add(q, InvoiceType);
        if (!oneParty)
            partyAsBytes.push_back(q.isBlob(partyCol));
        r.partyKey = oneParty ? onePartyKey : partyKeys(q.utf8(partyCol));
        if (officeCol >= 0) {
            r.office = offices(q.utf8(officeCol));
            r.officeName = officeNames(q.utf8(officeCol + 1));
        }
    }

    // The codes' names. A code its table does not have, or whose table code is
    // empty, shows as no code; an item shows its stored code and its table's name.
    persons.setTable(QStringLiteral("员工档案"), QStringLiteral("工号"), QStringLiteral("姓名"));
    methods.setTable(QStringLiteral("DSDF收款方式New"), QStringLiteral("代号"), QStringLiteral("名称"));
    invoiceTypes.setTable(QStringLiteral("DSDF开票类型New"), QStringLiteral("代号"), QStringLiteral("名称"));
    items.setTable(QStringLiteral("DSDF项目类别"), QStringLiteral("代号"), QStringLiteral("名称"));
    std::vector<CodeColumn *> codeColumns{&persons, &methods, &invoiceTypes};
    if (t.hasItem)
        codeColumns.push_back(&items);
    // The joined party's name, the same on every row, comes with the codes' names.
    CodeColumn::Extra partyName;
    if (oneParty) {
        partyName.select = QStringLiteral("(SELECT 姓名 FROM %1 WHERE %2 = ?)")
                               .arg(firstTraits.partyTable, firstTraits.partyKeyColumn);
        partyName.param = params.front();
    }
    if (!out.empty())
        CodeColumn::readTables(db, codeColumns, oneParty ? &partyName : nullptr);
    for (qsizetype i = 0; i < out.size(); ++i) {
        LedgerRow &r = out[i];
        r.person = persons.entry(i);
        r.method = methods.entry(i);
        r.invoiceType = invoiceTypes.entry(i);
        if (t.hasItem)
            r.itemName = items.name(i);
    }
    if (oneParty) {
        for (LedgerRow &r : out)
            r.partyName = partyName.value;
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
        const auto lookedUp = [&](qsizetype i) { // a row of the kind whose key may name a party
            return (single || rowKinds[size_t(i)] == traits.storedKind) && !partyAsBytes[size_t(i)];
        };
        QStringList keys;
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (lookedUp(i))
                keys << out[i].partyKey;
        }
        keys.removeDuplicates();
        const QHash<QString, QString> names = LoadPartyNames(traits, keys);
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (!lookedUp(i))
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
