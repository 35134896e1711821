#include "common/statement_engine.h"

#include "common/db_connection.h"
#include "common/text_hash.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <optional>

using namespace StatementRows;

namespace {

// Parameters per statement stay below SQL Server's limit of 2,100.
constexpr qsizetype kMaxParameters = 2000;
// Up to this many items go into the query; more are filtered while reading.
constexpr qsizetype kItemsInQuery = 200;

// Where the records of a kind live.
struct KindSource
{
    QString table, keyColumn, dateColumn, methodColumn, personColumn;
    bool hasItem = true;
    bool advanceFunded = false;
    QString top; // the item's 顶级类别, empty for any
};

const KindSource &SourceOf(StatementKind kind)
{
    static const std::array<KindSource, 5> sources = [] {
        const QString receipts = QStringLiteral("DSDF收款记录New"), payments = QStringLiteral("DSDF付款记录New");
        return std::array<KindSource, 5>{
            KindSource{receipts, "SK_ID", "收款日期", "收款方式", "收款人", true, false, "收入"},
            KindSource{receipts, "SK_ID", "收款日期", "收款方式", "收款人", true, false, "代收代付"},
            KindSource{"DSDF预收记录", "YS_ID", "收款日期", "收款方式", "收款人", false, false, {}},
            KindSource{payments, "FK_ID", "付款日期", "付款方式", "付款人", true, false, "代收代付"},
            KindSource{payments, "FK_ID", "付款日期", "付款方式", "付款人", true, true, {}}};
    }();
    return sources[int(kind)];
}

struct ItemInfo
{
    QString name;
    QString top;
};

// Names by the stored bytes of their codes, as the rows hand the codes over, for
// the small code tables. A missing (NULL) code has no name. A code stored as bytes
// (a BLOB) finds only a code stored as the same bytes, and a text only a text, as
// the database compares them in a join.
class CodeNames
{
public:
    // Takes the code and the name from the current row of the reader.
    // A cell's storage is asked before its bytes, which may convert it.
    void insert(const RowReader &rows, int codeColumn, int nameColumn)
    {
        ByBytes &into = rows.isBlob(codeColumn) ? m_blobs : m_texts;
        into.insert(rows.utf8(codeColumn), rows.toString(nameColumn));
    }
    const QString &of(const RowReader &rows, int column) const
    {
        static const QString none;
        const RowReader::Storage storage = rows.storage(column);
        if (storage == RowReader::Storage::Null)
            return none;
        return (storage == RowReader::Storage::Bytes ? m_blobs : m_texts).of(rows.utf8(column));
    }

private:
    class ByBytes
    {
    public:
        void insert(QByteArrayView code, const QString &name)
        {
            // A later row of the same code wins, as it would in any map.
            if (const qsizetype at = find(code); at >= 0) {
                m_entries[size_t(at)].second = name;
                return;
            }
            m_entries.emplace_back(code.toByteArray(), name);
            if (m_entries.size() > kFew) {
                if (m_index.empty())
                    for (size_t i = 0; i < m_entries.size(); ++i)
                        m_index.emplace(m_entries[i].first, qsizetype(i));
                else
                    m_index.emplace(m_entries.back().first, qsizetype(m_entries.size() - 1));
            }
        }
        const QString &of(QByteArrayView code) const
        {
            static const QString none;
            const qsizetype at = find(code);
            return at < 0 ? none : m_entries[size_t(at)].second;
        }

    private:
        // The tables mostly hold a few codes: a look along them costs less than hashing.
        static constexpr size_t kFew = 16;
        qsizetype find(QByteArrayView code) const
        {
            if (m_entries.size() > kFew)
                return ValueOr(m_index, code, qsizetype(-1));
            for (size_t i = 0; i < m_entries.size(); ++i)
                if (QByteArrayView(m_entries[i].first) == code)
                    return qsizetype(i);
            return -1;
        }

        std::vector<std::pair<QByteArray, QString>> m_entries;
        TextHash<QByteArray, qsizetype> m_index; // by code, once there are more than a few
    };

    ByBytes m_texts;
    ByBytes m_blobs; // codes stored as bytes, mostly none
};

// An item the run lists: its name and the kinds of the table read that list it, as bits.
struct ItemSlot
{
    const QString *name = nullptr;
    unsigned kinds = 0;
};

// The staff by 工号, read once per run. Each member's code and name lie in one
// buffer, which the table's key views; the name becomes a text when a record or
// a party first shows it. A 工号 stored as bytes (a BLOB) is found only by a code
// stored as the same bytes, as in a join; the parties, named by text, never find it.
class StaffTable
{
public:
    struct Member
    {
        QByteArray bytes; // the code, then the name
        qsizetype codeSize = 0;
        bool resigned = false;
        mutable std::optional<QString> name;
        QByteArrayView code() const { return QByteArrayView(bytes).first(codeSize); }
        const QString &text() const
        {
            if (!name)
                name = QString::fromUtf8(QByteArrayView(bytes).sliced(codeSize));
            return *name;
        }
    };

    // Takes the code and the name from the current row of the reader.
    void insert(const RowReader &rows, int codeColumn, int nameColumn, bool resigned)
    {
        const bool blob = rows.isBlob(codeColumn); // asked before the bytes, which may convert the cell
        Member member;
        member.bytes.reserve(64); // a code and a name, mostly without growing
        member.bytes.append(rows.utf8(codeColumn));
        member.codeSize = member.bytes.size();
        member.bytes.append(rows.utf8(nameColumn));
        member.resigned = resigned;
        if (blob) {
            insertBlob(std::move(member));
            return;
        }
        const QByteArrayView code = member.code(); // views the buffer, which moves with the member
        const qint64 number = DigitKey(code);
        // A later row of the same code wins, as it would in any map.
        if (const int at = indexOf(code, number); at >= 0) {
            if (number < 0)
                m_byText.erase(code);
            m_members[size_t(at)] = std::move(member);
            if (number < 0)
                m_byText.emplace(m_members[size_t(at)].code(), at);
            return;
        }
        const int at = int(m_members.size());
        m_members.push_back(std::move(member));
        if (number >= 0)
            m_byNumber.insert(number, at);
        else
            m_byText.emplace(m_members.back().code(), at);
    }
    const Member *find(QByteArrayView code) const
    {
        const int at = indexOf(code, DigitKey(code));
        return at < 0 ? nullptr : &m_members[size_t(at)];
    }
    // The name of a record's person, empty when the code is missing or unknown.
    const QString &nameOf(const RowReader &rows, int column) const
    {
        static const QString none;
        const RowReader::Storage storage = rows.storage(column); // asked before the bytes, which may convert the cell
        if (storage == RowReader::Storage::Null)
            return none;
        const QByteArrayView code = rows.utf8(column);
        if (storage == RowReader::Storage::Bytes) {
            const int at = ValueOr(m_byBlob, code, -1);
            return at < 0 ? none : m_members[size_t(at)].text();
        }
        const Member *member = find(code);
        return member ? member->text() : none;
    }

private:
    void insertBlob(Member member)
    {
        const QByteArrayView code = member.code();
        if (const int at = ValueOr(m_byBlob, code, -1); at >= 0) {
            m_byBlob.erase(code);
            m_members[size_t(at)] = std::move(member);
            m_byBlob.emplace(m_members[size_t(at)].code(), at);
            return;
        }
        const int at = int(m_members.size());
        m_members.push_back(std::move(member));
        m_byBlob.emplace(m_members.back().code(), at);
    }
    // A code of up to 15 digits as a number with its length above it, so that
    // "01" and "1" differ: staff codes are mostly such, and a number is found
    // without reaching into each member's text. -1 for any other code.
    static qint64 DigitKey(QByteArrayView code)
    {
        if (code.isEmpty() || code.size() > 15)
            return -1;
        qint64 value = 0;
        for (const char c : code) {
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return (qint64(code.size()) << 56) | value;
    }
    int indexOf(QByteArrayView code, qint64 number) const
    {
        return number >= 0 ? m_byNumber.value(number, -1) : ValueOr(m_byText, code, -1);
    }

    std::vector<Member> m_members;
    QHash<qint64, int> m_byNumber;
    TextHash<QByteArrayView, int> m_byText; // keys view the members' buffers
    TextHash<QByteArrayView, int> m_byBlob; // the codes stored as bytes, mostly none
};

// The small code tables, read once per run.
struct Lookups
{
    TextHash<QString, ItemInfo> items;
    CodeNames methods;
    CodeNames invoiceTypes;
    StaffTable staff;

    void load(const DbConnection &db)
    {
        {
            // An item whose code is stored as bytes is never among the codes asked for.
            RowReader r = db.read(QStringLiteral("SELECT 代号, 名称, 顶级类别 FROM DSDF项目类别"));
            while (r.next())
                if (!r.isBlob(0))
                    items.insert_or_assign(r.toString(0), ItemInfo{r.toString(1), r.toString(2)});
        }
        readCodes(db, QStringLiteral("DSDF收款方式New"), methods);
        readCodes(db, QStringLiteral("DSDF开票类型New"), invoiceTypes);
        RowReader s = db.read(QStringLiteral("SELECT 工号, 离职日期, 姓名 FROM 员工档案"));
        while (s.next())
            staff.insert(s, 0, 2, !s.isNull(1));
    }
    static void readCodes(const DbConnection &db, const QString &table, CodeNames &into)
    {
        RowReader r = db.read(QStringLiteral("SELECT 代号, 名称 FROM %1").arg(table));
        while (r.next())
            into.insert(r, 0, 1);
    }
};

QString Marks(qsizetype n)
{
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// The number of parameters a list of n values is bound as: the next power of two,
// at most `most`, the rest filled with the list's last value. A run reads through
// a few statement texts, each prepared once, whatever its number of parties.
qsizetype PaddedCount(qsizetype n, qsizetype most)
{
    qsizetype padded = 1;
    while (padded < n)
        padded *= 2;
    return std::max(n, std::min(padded, most));
}

// How many rows of 业主表 each owner id has: the owner listings join it.
TextHash<QString, int> OwnerRowCounts(const DbConnection &db, const QStringList &keys)
{
    QVector<qint64> ids;
    for (const QString &key : keys) {
        bool ok = false;
        const qint64 id = key.toLongLong(&ok);
        if (ok && QString::number(id) == key)
            ids << id;
    }
    // Parameters bound straight to SQLite cost little each: a few large chunks,
    // within SQL Server's limit of 2,100.
    constexpr qsizetype kIdsPerQuery = 1024;
    TextHash<QString, int> counts;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
        const qsizetype n = std::min(kIdsPerQuery, ids.size() - from);
        QVariantList params;
        for (qsizetype i = 0; i < PaddedCount(n, kIdsPerQuery); ++i)
            params << ids[from + std::min(i, n - 1)];
        RowReader r = db.read(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE ZH_ID IN (%1)").arg(Marks(params.size())), params);
        while (r.next())
            ++counts[QString::number(r.toInt64(0))];
    }
    return counts;
}

// How many neighbouring nodes of the tree the next run reads together: the first
// runs grow fourfold from one node, so that the progress moves at once, up to a
// sixteenth of the nodes (at least 64), so that a long statement moves in small
// steps and a short one takes few queries.
qsizetype NodesOfNextRun(qsizetype previous, qsizetype nodes)
{
    constexpr qsizetype kSteps = 16;
    constexpr qsizetype kLeastStep = 64;
    constexpr qsizetype kMostPerRun = 1000;
    const qsizetype step = std::clamp<qsizetype>((nodes + kSteps - 1) / kSteps, kLeastStep, kMostPerRun);
    return std::min(std::max<qsizetype>(previous * 4, 1), step);
}

class SetBasedRun
{
public:
    explicit SetBasedRun(const StatementRequest &request) : m_request(request), m_db(DbConnection::current()) {}

    ReportTable run(const StatementProgress &progress)
    {
        m_lookups.load(m_db);
        if (m_request.parties == StatementParties::Owners) {
            QStringList keys;
            TextSet<QString> seen;
            for (const StatementPartyNode &node : m_request.nodes)
                if (seen.insert(node.key).second)
                    keys << node.key;
            m_ownerRows = OwnerRowCounts(m_db, keys);
        }
        m_kinds = OrderedKinds(m_request.kinds);
        const qsizetype nodes = m_request.nodes.size();
        qsizetype perRun = 0;
        for (qsizetype from = 0; from < nodes; from += perRun) {
            perRun = NodesOfNextRun(perRun, nodes);
            const qsizetype to = std::min(nodes, from + perRun);
            listNodes(from, to);
            if (progress) {
                const int index = m_request.nodes[to - 1].treeIndex;
                progress(index >= 0 ? index + 1 : int(to));
            }
        }
        const bool payments = m_kinds.contains(StatementKind::Payments);
        WriteClosingRows(m_table, payments, payments ? UnifiedPaymentSum(m_request) : Money(), m_grandTotal);
        return std::move(m_table);
    }

private:
    // Lists the nodes [from, to) of the request: each table read once for their
    // parties, the blocks written in the nodes' order.
    void listNodes(qsizetype from, qsizetype to)
    {
        m_keys.clear();
        m_partyIndex.clear();
        m_partyBytes.clear();
        m_partyMember.clear();
        m_nodeParty.clear();
        for (qsizetype i = from; i < to; ++i) {
            const QString &key = m_request.nodes[i].key;
            const auto [it, added] = m_partyIndex.try_emplace(key, int(m_keys.size()));
            if (added) {
                QByteArray bytes = key.toUtf8();
                m_partyMember.push_back(m_request.parties == StatementParties::Owners ? nullptr
                                                                                       : m_lookups.staff.find(bytes));
                m_partyBytes.emplace(std::move(bytes), it->second);
                m_keys << key;
            }
            m_nodeParty.push_back(it->second);
        }
        const QVector<StatementKind> &kinds = m_kinds;
        // [kind][party]; each table is read once for the ticked kinds it holds.
        QVector<QVector<QVector<Record>>> buckets(kinds.size(), QVector<QVector<Record>>(m_keys.size()));
        for (const QVector<StatementKind> &group : {QVector<StatementKind>{StatementKind::Income, StatementKind::Collections},
                                                    QVector<StatementKind>{StatementKind::Advances},
                                                    QVector<StatementKind>{StatementKind::Payments,
                                                                           StatementKind::AdvancePayments}}) {
            QVector<std::pair<StatementKind, QVector<QVector<Record>> *>> targets;
            for (StatementKind kind : group)
                if (const qsizetype k = kinds.indexOf(kind); k >= 0)
                    targets.push_back({kind, &buckets[k]});
            if (!targets.isEmpty())
                readTable(targets);
        }
        for (QVector<QVector<Record>> &byParty : buckets)
            for (QVector<Record> &records : byParty)
                SortRecords(records);

        // How many nodes still list each party: the last one takes its records over.
        QVector<QVector<int>> uses(kinds.size(), QVector<int>(m_keys.size(), 0));
        qsizetype rows = 0;
        for (qsizetype i = from; i < to; ++i)
            for (qsizetype k = 0; k < kinds.size(); ++k) {
                const int party = m_nodeParty[size_t(i - from)];
                ++uses[k][party];
                rows += buckets[k][party].size() + 1;
            }
        if (m_table.rowCount() + rows + 2 > m_reserved) {
            m_reserved = std::min<qsizetype>(std::max(m_reserved * 2, m_table.rowCount() + rows + 2), 50'000'000);
            m_table.reserve(int(m_reserved));
        }
        for (qsizetype i = from; i < to; ++i) {
            const StatementPartyNode &node = m_request.nodes[i];
            const int party = m_nodeParty[size_t(i - from)];
            const int ownerRows = m_request.parties == StatementParties::Owners ? ValueOr(m_ownerRows, node.key, 0) : 0;
            for (qsizetype k = 0; k < kinds.size(); ++k) {
                const StatementKind kind = kinds[k];
                const int copies = partyRows(ownerRows, m_partyMember[size_t(party)], kind);
                if (copies == 0)
                    continue;
                QVector<Record> &bucket = buckets[k][party];
                QVector<Record> records;
                if (copies > 1) {
                    // The join with the party's rows gives each record once per row.
                    for (const Record &rec : std::as_const(bucket))
                        for (int c = 0; c < copies; ++c)
                            records << rec;
                } else if (--uses[k][party] == 0) {
                    records = std::move(bucket); // the party's last node: the records move into the grid
                } else {
                    records = bucket;
                }
                WriteBlock(m_table, kind, partyLabel(node, m_partyMember[size_t(party)]), std::move(records), m_grandTotal);
            }
        }
    }

    // How often the party's own row joins a record of the kind (0: not listed).
    // An owner joins as many rows as 业主表 has for it; a member of staff one.
    int partyRows(int ownerRows, const StaffTable::Member *member, StatementKind kind) const
    {
        if (m_request.parties == StatementParties::Owners)
            return ownerRows;
        // Income lists any staff member; the other kinds the chosen staff set.
        if (!member || (kind != StatementKind::Income && member->resigned != m_request.resignedStaff))
            return 0;
        return 1;
    }

    QString partyLabel(const StatementPartyNode &node, const StaffTable::Member *member) const
    {
        if (m_request.parties == StatementParties::Owners)
            return node.label;
        return member ? member->text() : QString();
    }

    // Reads one table once for the ticked kinds it holds and puts each row into
    // the bucket of every kind that lists it.
    void readTable(const QVector<std::pair<StatementKind, QVector<QVector<Record>> *>> &targets)
    {
        const KindSource &src = SourceOf(targets.first().first);
        // The items each kind may list: ticked, known, and under its top category;
        // by the code's stored bytes, each with the kinds that list it as bits.
        TextHash<QByteArray, ItemSlot> listed;
        qsizetype anyAllowed = 0;
        bool onlyAdvanceFunded = true;
        for (const auto &target : targets)
            onlyAdvanceFunded = onlyAdvanceFunded && SourceOf(target.first).advanceFunded;
        QStringList allowedCodes;
        if (src.hasItem) {
            for (const QString &code : m_request.itemCodes) {
                const auto found = m_lookups.items.find(code);
                if (found == m_lookups.items.end())
                    continue;
                const ItemInfo &item = found->second;
                unsigned kinds = 0;
                for (qsizetype t = 0; t < targets.size(); ++t) {
                    const QString &top = SourceOf(targets[t].first).top;
                    if (top.isEmpty() || item.top == top)
                        kinds |= 1u << t;
                }
                if (!kinds)
                    continue;
                ItemSlot &slot = listed[code.toUtf8()];
                if (!slot.kinds)
                    allowedCodes << code;
                slot = {&item.name, kinds};
            }
            anyAllowed = allowedCodes.size();
            if (anyAllowed == 0)
                return;
        }
        // When every item the kinds could list is ticked, the list would only cost
        // binding: the rows are filtered while reading all the same.
        qsizetype listable = 0;
        if (src.hasItem) {
            for (const auto &[code, item] : m_lookups.items)
                for (const auto &target : targets) {
                    const QString &top = SourceOf(target.first).top;
                    if (top.isEmpty() || item.top == top) {
                        ++listable;
                        break;
                    }
                }
        }
        const bool itemsInQuery = src.hasItem && anyAllowed <= kItemsInQuery && anyAllowed < listable;
        const bool payments = src.table == QStringLiteral("DSDF付款记录New");
        QString sql = QStringLiteral("SELECT 名称, %1, %2, 金额, 摘要, 开票类型, 开票号, %3, 票据号, %4, 备注, %5, %6 FROM %7 "
                                     "WHERE 对象类型 = ? AND SC = 0 AND %2 >= ? AND %2 < ?")
                          .arg(src.keyColumn, src.dateColumn, src.methodColumn, src.personColumn,
                               src.hasItem ? QStringLiteral("项目") : QStringLiteral("NULL"),
                               payments ? QStringLiteral("预收支付") : QStringLiteral("0"), src.table);
        QVariantList fixed{StoredPartyKind(m_request.parties), m_db.date(m_request.firstDay), m_db.date(m_request.lastDay.addDays(1))};
        if (onlyAdvanceFunded)
            sql += QStringLiteral(" AND 预收支付 = 1");
        if (itemsInQuery) {
            sql += QStringLiteral(" AND 项目 IN (%1)").arg(Marks(allowedCodes.size()));
            for (const QString &code : std::as_const(allowedCodes))
                fixed << code;
        }
        sql += QStringLiteral(" AND 名称 IN (");
        const qsizetype chunkSize = kMaxParameters - fixed.size();
        const unsigned allKinds = (1u << targets.size()) - 1;
        const qsizetype advancePayments = [&] {
            for (qsizetype t = 0; t < targets.size(); ++t)
                if (targets[t].first == StatementKind::AdvancePayments)
                    return t;
            return qsizetype(-1);
        }();
        for (qsizetype from = 0; from < m_keys.size(); from += chunkSize) {
            const qsizetype n = std::min(chunkSize, m_keys.size() - from);
            QVariantList params = fixed;
            const qsizetype bound = PaddedCount(n, chunkSize);
            for (qsizetype i = 0; i < bound; ++i)
                params << m_keys[from + std::min(i, n - 1)];
            RowReader r = m_db.read(sql + Marks(bound) + u')', params);
            // Rows come grouped by party, so the last party found is usually the next one.
            const QByteArray *lastKey = nullptr;
            int party = -1;
            const ItemSlot *lastSlot = nullptr;
            const QByteArray *lastCode = nullptr;
            while (r.next()) {
                const QByteArrayView key = r.utf8(0);
                if (!lastKey || key != QByteArrayView(*lastKey)) {
                    const auto it = m_partyBytes.find(key);
                    party = it == m_partyBytes.end() ? -1 : it->second;
                    lastKey = it == m_partyBytes.end() ? nullptr : &it->first;
                }
                if (party < 0)
                    continue;
                // The kinds that list the row; most rows go to one.
                unsigned kinds = allKinds;
                const QString *item = &m_advanceItem;
                if (src.hasItem) {
                    // An item code stored as bytes equals none of the codes asked for.
                    if (r.isBlob(11))
                        continue;
                    const QByteArrayView code = r.utf8(11);
                    if (!lastCode || code != QByteArrayView(*lastCode)) {
                        const auto it = listed.find(code);
                        lastSlot = it == listed.end() ? nullptr : &it->second;
                        lastCode = it == listed.end() ? nullptr : &it->first;
                    }
                    if (!lastSlot)
                        continue;
                    kinds = lastSlot->kinds;
                    item = lastSlot->name;
                }
                if (advancePayments >= 0 && r.toInt64(12) != 1)
                    kinds &= ~(1u << advancePayments);
                if (!kinds)
                    continue;
                Record rec;
                fill(rec, r, *item);
                const int first = std::countr_zero(kinds);
                if (const unsigned rest = kinds & (kinds - 1))
                    (*targets[std::countr_zero(rest)].second)[party].push_back(rec);
                (*targets[first].second)[party].push_back(std::move(rec));
            }
        }
    }

    void fill(Record &rec, const RowReader &r, const QString &item) const
    {
        rec.item = item;
        rec.key = r.toInt64(1);
        ReadDate(r, 2, rec.stamp, rec.day, m_days);
        rec.amount = r.money(3);
        rec.summary = r.toString(4);
        rec.invoiceType = m_lookups.invoiceTypes.of(r, 5);
        rec.invoiceNo = r.toString(6);
        rec.method = m_lookups.methods.of(r, 7);
        rec.billNo = r.toString(8);
        rec.person = m_lookups.staff.nameOf(r, 9);
        rec.remark = r.toString(10);
    }

    const StatementRequest &m_request;
    const DbConnection &m_db;
    Lookups m_lookups;
    mutable DayTexts m_days;
    QVector<StatementKind> m_kinds;   // the ticked kinds in their listing order
    QStringList m_keys;               // distinct party keys of the nodes being listed
    TextHash<QString, int> m_partyIndex; // key -> index in m_keys
    TextHash<QByteArray, int> m_partyBytes; // the same by the key's stored bytes
    std::vector<int> m_nodeParty;        // each listed node's index in m_keys, from the run's first node
    std::vector<const StaffTable::Member *> m_partyMember; // by index in m_keys: the member of staff, if any
    const QString m_advanceItem = QStringLiteral("预收"); // the item an advance receipt lists
    TextHash<QString, int> m_ownerRows; // rows of 业主表 per owner
    ReportTable m_table{kStatementColumns};
    qsizetype m_reserved = 0;
    Money m_grandTotal;
};

} // namespace

ReportTable RunStatement(const StatementRequest &request, const StatementProgress &progress)
{
    return SetBasedRun(request).run(progress);
}
