#include "common/statement_engine.h"

#include "common/db_connection.h"

#include <QHash>
#include <QSet>
#include <algorithm>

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

KindSource SourceOf(StatementKind kind)
{
    const QString receipts = QStringLiteral("DSDF收款记录New"), payments = QStringLiteral("DSDF付款记录New");
    switch (kind) {
    case StatementKind::Income:
        return {receipts, "SK_ID", "收款日期", "收款方式", "收款人", true, false, "收入"};
    case StatementKind::Collections:
        return {receipts, "SK_ID", "收款日期", "收款方式", "收款人", true, false, "代收代付"};
    case StatementKind::Advances:
        return {"DSDF预收记录", "YS_ID", "收款日期", "收款方式", "收款人", false, false, {}};
    case StatementKind::Payments:
        return {payments, "FK_ID", "付款日期", "付款方式", "付款人", true, false, "代收代付"};
    case StatementKind::AdvancePayments:
        return {payments, "FK_ID", "付款日期", "付款方式", "付款人", true, true, {}};
    }
    return {};
}

struct ItemInfo
{
    QString name;
    QString top;
};

struct StaffInfo
{
    QString name;
    bool resigned = false;
};

// The small code tables, read once per run.
struct Lookups
{
    QHash<QString, ItemInfo> items;
    QHash<QString, QString> methods;
    QHash<QString, QString> invoiceTypes;
    QHash<QString, StaffInfo> staff;

    void load(const DbConnection &db)
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT 代号, 名称, 顶级类别 FROM DSDF项目类别"));
        while (q.next())
            items.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
        db.checkRead(q);
        readCodes(db, QStringLiteral("DSDF收款方式New"), methods);
        readCodes(db, QStringLiteral("DSDF开票类型New"), invoiceTypes);
        QSqlQuery s = db.query(QStringLiteral("SELECT 工号, 姓名, 离职日期 FROM 员工档案"));
        while (s.next())
            staff.insert(s.value(0).toString(), {s.value(1).toString(), !s.value(2).isNull()});
        db.checkRead(s);
    }
    static void readCodes(const DbConnection &db, const QString &table, QHash<QString, QString> &into)
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT 代号, 名称 FROM %1").arg(table));
        while (q.next())
            into.insert(q.value(0).toString(), q.value(1).toString());
        db.checkRead(q);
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

// How many rows of 业主表 each owner id has: the owner listings join it.
QHash<QString, int> OwnerRowCounts(const DbConnection &db, const QStringList &keys)
{
    QVector<qint64> ids;
    for (const QString &key : keys) {
        bool ok = false;
        const qint64 id = key.toLongLong(&ok);
        if (ok && QString::number(id) == key)
            ids << id;
    }
    // Chunks of a few hundred: the driver looks each parameter up by its name, so
    // the binding of one statement grows with the square of its parameters.
    constexpr qsizetype kIdsPerQuery = 250;
    QHash<QString, int> counts;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
        const QVector<qint64> chunk = ids.mid(from, kIdsPerQuery);
        QVariantList params;
        for (qint64 id : chunk)
            params << id;
        QSqlQuery q = db.query(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE ZH_ID IN (%1)").arg(Marks(chunk.size())), params);
        while (q.next())
            ++counts[QString::number(q.value(0).toLongLong())];
        db.checkRead(q);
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
            QSet<QString> seen;
            for (const StatementPartyNode &node : m_request.nodes)
                if (!seen.contains(node.key)) {
                    seen.insert(node.key);
                    keys << node.key;
                }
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
        for (qsizetype i = from; i < to; ++i) {
            const QString &key = m_request.nodes[i].key;
            if (!m_partyIndex.contains(key)) {
                m_partyIndex.insert(key, int(m_keys.size()));
                m_keys << key;
            }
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
                const int party = m_partyIndex.value(m_request.nodes[i].key);
                ++uses[k][party];
                rows += buckets[k][party].size() + 1;
            }
        if (m_table.rowCount() + rows + 2 > m_reserved) {
            m_reserved = std::min<qsizetype>(std::max(m_reserved * 2, m_table.rowCount() + rows + 2), 50'000'000);
            m_table.reserve(int(m_reserved));
        }
        for (qsizetype i = from; i < to; ++i) {
            const StatementPartyNode &node = m_request.nodes[i];
            const int party = m_partyIndex.value(node.key);
            for (qsizetype k = 0; k < kinds.size(); ++k) {
                const StatementKind kind = kinds[k];
                const int copies = partyRows(node.key, kind);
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
                WriteBlock(m_table, kind, partyLabel(node), std::move(records), m_grandTotal);
            }
        }
    }

    // How often the party's own row joins a record of the kind (0: not listed).
    int partyRows(const QString &key, StatementKind kind) const
    {
        if (m_request.parties == StatementParties::Owners)
            return m_ownerRows.value(key);
        const auto it = m_lookups.staff.constFind(key);
        if (it == m_lookups.staff.constEnd())
            return 0;
        // Income lists any staff member; the other kinds the chosen staff set.
        if (kind != StatementKind::Income && it->resigned != m_request.resignedStaff)
            return 0;
        return 1;
    }

    QString partyLabel(const StatementPartyNode &node) const
    {
        if (m_request.parties == StatementParties::Owners)
            return node.label;
        return m_lookups.staff.value(node.key).name;
    }

    // Reads one table once for the ticked kinds it holds and puts each row into
    // the bucket of every kind that lists it.
    void readTable(const QVector<std::pair<StatementKind, QVector<QVector<Record>> *>> &targets)
    {
        const KindSource src = SourceOf(targets.first().first);
        // The items each kind may list: ticked, known, and under its top category.
        QVector<QSet<QString>> allowed(targets.size());
        QSet<QString> anyAllowed;
        bool onlyAdvanceFunded = true;
        for (qsizetype t = 0; t < targets.size(); ++t) {
            const KindSource kindSource = SourceOf(targets[t].first);
            onlyAdvanceFunded = onlyAdvanceFunded && kindSource.advanceFunded;
            if (!src.hasItem)
                continue;
            for (const QString &code : m_request.itemCodes) {
                const auto it = m_lookups.items.constFind(code);
                if (it != m_lookups.items.constEnd() && (kindSource.top.isEmpty() || it->top == kindSource.top))
                    allowed[t].insert(code);
            }
            anyAllowed.unite(allowed[t]);
        }
        if (src.hasItem && anyAllowed.isEmpty())
            return;
        // When every item the kinds could list is ticked, the list would only cost
        // binding: the rows are filtered while reading all the same.
        qsizetype listable = 0;
        if (src.hasItem) {
            for (const ItemInfo &item : std::as_const(m_lookups.items))
                for (const auto &target : targets) {
                    const QString top = SourceOf(target.first).top;
                    if (top.isEmpty() || item.top == top) {
                        ++listable;
                        break;
                    }
                }
        }
        const bool itemsInQuery = src.hasItem && anyAllowed.size() <= kItemsInQuery && anyAllowed.size() < listable;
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
            sql += QStringLiteral(" AND 项目 IN (%1)").arg(Marks(anyAllowed.size()));
            for (const QString &code : anyAllowed)
                fixed << code;
        }
        sql += QStringLiteral(" AND 名称 IN (");
        const qsizetype chunkSize = kMaxParameters - fixed.size();
        for (qsizetype from = 0; from < m_keys.size(); from += chunkSize) {
            const QStringList chunk = m_keys.mid(from, chunkSize);
            QVariantList params = fixed;
            for (const QString &key : chunk)
                params << key;
            QSqlQuery q = m_db.query(sql + Marks(chunk.size()) + u')', params);
            // Rows come grouped by party, so the last party found is usually the next one.
            QString lastKey;
            int party = -1;
            while (q.next()) {
                const QString key = q.value(0).toString();
                if (party < 0 || key != lastKey) {
                    party = m_partyIndex.value(key, -1);
                    lastKey = key;
                }
                if (party < 0)
                    continue;
                const QString code = q.value(11).toString();
                const bool advanceFunded = q.value(12).toInt() == 1;
                // The kinds that list the row; most rows go to one.
                int into[2] = {-1, -1};
                int count = 0;
                for (qsizetype t = 0; t < targets.size(); ++t) {
                    if (src.hasItem && !allowed[t].contains(code))
                        continue;
                    if (targets[t].first == StatementKind::AdvancePayments && !advanceFunded)
                        continue;
                    into[count++] = int(t);
                }
                if (count == 0)
                    continue;
                Record rec;
                fill(rec, q, src.hasItem ? itemName(code) : QStringLiteral("预收"));
                if (count == 2)
                    (*targets[into[1]].second)[party].push_back(rec);
                (*targets[into[0]].second)[party].push_back(std::move(rec));
            }
            m_db.checkRead(q);
        }
    }

    const QString &itemName(const QString &code) const
    {
        static const QString none;
        const auto it = m_lookups.items.constFind(code);
        return it == m_lookups.items.constEnd() ? none : it->name;
    }

    // The name of a code in a small table, empty when the code is missing or unknown.
    static QString nameOf(const QHash<QString, QString> &names, const QVariant &code)
    {
        if (code.isNull())
            return {};
        return names.value(code.toString());
    }

    void fill(Record &rec, const QSqlQuery &q, const QString &item) const
    {
        rec.item = item;
        rec.key = q.value(1).toLongLong();
        ReadDate(q.value(2), rec.stamp, rec.day, &m_days);
        rec.amount = Money::fromVariant(q.value(3));
        rec.summary = q.value(4).toString();
        rec.invoiceType = nameOf(m_lookups.invoiceTypes, q.value(5));
        rec.invoiceNo = q.value(6).toString();
        rec.method = nameOf(m_lookups.methods, q.value(7));
        rec.billNo = q.value(8).toString();
        const QVariant person = q.value(9);
        if (!person.isNull()) {
            const auto it = m_lookups.staff.constFind(person.toString());
            if (it != m_lookups.staff.constEnd())
                rec.person = it->name;
        }
        rec.remark = q.value(10).toString();
    }

    const StatementRequest &m_request;
    const DbConnection &m_db;
    Lookups m_lookups;
    mutable DayTexts m_days;
    QVector<StatementKind> m_kinds;   // the ticked kinds in their listing order
    QStringList m_keys;               // distinct party keys of the nodes being listed
    QHash<QString, int> m_partyIndex; // key -> index in m_keys
    QHash<QString, int> m_ownerRows; // rows of 业主表 per owner
    ReportTable m_table{kStatementColumns};
    qsizetype m_reserved = 0;
    Money m_grandTotal;
};

} // namespace

ReportTable RunStatement(const StatementRequest &request, const StatementProgress &progress)
{
    return SetBasedRun(request).run(progress);
}
