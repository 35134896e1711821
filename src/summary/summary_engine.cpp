#include "summary/summary_engine.h"

#include "common/db_connection.h"
#include "common/row_reader.h"
#include "common/party_kind.h"
#include "common/text_hash.h"
#include "summary/in_list_marks.h"

#include <array>

namespace {

// Codes per IN list, well below SQL Server's 2,100 parameters.
constexpr qsizetype kChunk = 1000;

struct Category
{
    QString code;
    QString name;
};

// Up to this many offices the owner summary reads the offices' rows through the
// office index; more offices read the whole table, which is then quicker.
constexpr qsizetype kOfficesByIndex = 4;

// The record tables a summary reads, with the indexes that lead by party kind and
// by office (none: the table has no such index).
struct RecordTable
{
    QString name;
    QString dateColumn;
    bool hasItem;
    QString partyIndex;
    QString officeIndex;
};

const RecordTable kReceipts{QStringLiteral("DSDF收款记录New"), QStringLiteral("收款日期"), true,
                            QStringLiteral("DSDF收款记录New_party"), QStringLiteral("DSDF收款记录New_office")};
const RecordTable kPayments{QStringLiteral("DSDF付款记录New"), QStringLiteral("付款日期"), true,
                            QStringLiteral("DSDF付款记录New_party"), QStringLiteral("DSDF付款记录New_office")};
const RecordTable kAdvances{QStringLiteral("DSDF预收记录"), QStringLiteral("收款日期"), false,
                            QStringLiteral("DSDF预收记录_party"), QString()};

// How a grouped sum reads its table, chosen from the selection alone so that the
// plan is the same whether or not the database holds statistics. Employees and
// other parties are few among the rows: their kind leads the party index. Owners
// are most rows: a few offices through the office index, else the whole table.
QString readPath(const RecordTable &table, SummaryTab tab, qsizetype groups)
{
    if (tab != SummaryTab::ByOwner)
        return table.partyIndex;
    return groups <= kOfficesByIndex ? table.officeIndex : QString();
}

QString partyKind(SummaryTab tab)
{
    switch (tab) {
    case SummaryTab::ByOwner:
        return TraitsOf(PartyKind::Owner).storedKind;
    case SummaryTab::ByEmployee:
        return TraitsOf(PartyKind::Employee).storedKind;
    case SummaryTab::ByOther:
        break;
    }
    return TraitsOf(PartyKind::Other).storedKind;
}

std::optional<Money> unitsOrEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return Money::fromUnits(value.toLongLong());
}

// Where the amounts come from; the row loop is the same for both forms. A sum is
// asked for by the group (and its place among the selection's groups) and by the
// category (and its place in categories(), -1 for the advance sum without item).
class SumSource
{
public:
    virtual ~SumSource() = default;
    virtual QVector<Category> categories(const SummaryGroup &group) = 0;
    virtual std::optional<Money> sum(const RecordTable &table, const SummaryGroup &group, qsizetype groupIndex,
                                     const QString &item, qsizetype itemIndex) = 0;
};

SummaryResult buildRows(const SummarySelection &selection, SumSource &source, const SummaryProgress &progress)
{
    SummaryGridBuilder grid;
    const QVector<SummaryGroup> &groups = selection.groups;
    const auto nodeOf = [&groups](qsizetype i) { return groups[i].node > 0 ? groups[i].node : int(i) + 1; };
    const int count = selection.nodeCount > 0 ? selection.nodeCount : int(groups.size());
    qsizetype next = 0;
    const auto total = [&](qsizetype g) {
        const SummaryGroup &group = groups[g];
        grid.beginGroup(group.text);
        const QVector<Category> categories = source.categories(group);
        for (qsizetype c = 0; c < categories.size(); ++c) {
            const Category &category = categories[c];
            grid.addCategory(group.text, category.name, source.sum(kReceipts, group, g, category.code, c),
                             source.sum(kPayments, group, g, category.code, c));
        }
        grid.addAdvance(group.text, source.sum(kAdvances, group, g, QString(), -1));
    };
    // Every node advances the progress, ticked or not; the groups are the ticked ones.
    for (int node = 1; node <= count; ++node) {
        if (progress)
            progress(node, count);
        while (next < groups.size() && nodeOf(next) <= node)
            total(next++);
    }
    while (next < groups.size())
        total(next++);
    grid.finish();
    return {grid.rows(), grid.totals()};
}

// Every group's sums at once: one grouped query per table (per chunk of groups),
// read straight into a table of sums by group and category.
class GroupedSums final : public SumSource
{
public:
    explicit GroupedSums(const SummarySelection &selection)
    {
        const DbConnection &db = DbConnection::current();
        TextSet<QByteArray> wanted;
        for (const QString &code : selection.itemCodes)
            wanted.insert(code.toUtf8());
        RowReader items = db.read(QStringLiteral("SELECT 代号, 名称 FROM DSDF项目类别 ORDER BY 代号"));
        while (items.next()) {
            // A code stored as bytes is none of the codes asked for.
            if (items.isBlob(0))
                continue;
            const QByteArrayView code = items.utf8(0);
            if (!wanted.contains(code) || m_itemPlaces.contains(code))
                continue;
            m_itemPlaces.emplace(code.toByteArray(), m_categories.size());
            m_categories.append({items.toString(0), items.toString(1)});
        }
        // Each distinct code once, in the order of the groups; a group's sums are its code's.
        QStringList codes;
        m_groupPlaces.reserve(selection.groups.size());
        for (const SummaryGroup &group : selection.groups) {
            const auto [it, added] = m_codePlaces.emplace(group.code.toUtf8(), codes.size());
            if (added)
                codes << group.code;
            m_groupPlaces.append(it->second);
        }
        m_width = m_categories.size() + 1; // the categories, then the advance sum
        for (auto &sums : m_sums)
            sums.assign(size_t(codes.size() * m_width), std::nullopt);
        for (qsizetype from = 0; from < codes.size(); from += kChunk) {
            const QStringList chunk = codes.mid(from, kChunk);
            load(selection, kReceipts, chunk);
            load(selection, kPayments, chunk);
            load(selection, kAdvances, chunk);
        }
    }

    QVector<Category> categories(const SummaryGroup &) override { return m_categories; }

    std::optional<Money> sum(const RecordTable &table, const SummaryGroup &, qsizetype groupIndex, const QString &,
                             qsizetype itemIndex) override
    {
        const qsizetype column = itemIndex < 0 ? m_width - 1 : itemIndex;
        return m_sums[slotOf(table)][size_t(m_groupPlaces[groupIndex] * m_width + column)];
    }

private:
    static size_t slotOf(const RecordTable &table)
    {
        return &table == &kReceipts ? 0 : &table == &kPayments ? 1 : 2;
    }

    void load(const SummarySelection &selection, const RecordTable &table, const QStringList &groupCodes)
    {
        const DbConnection &db = DbConnection::current();
        const QString itemColumn = table.hasItem ? QStringLiteral("r.项目") : QStringLiteral("''");
        const QString sum = db.dialect().moneyUnitsSum(QStringLiteral("r.金额"));
        QVariantList params;
        QString from;
        QString groupColumn;
        QString where;
        QString date = QStringLiteral("r.") + table.dateColumn;
        if (selection.tab == SummaryTab::ByEmployee) {
            // Each record once per department, however many posts its employee holds there.
            // The department's employees lead, each one's records read through the party index.
            groupColumn = QStringLiteral("p.职能部门代号");
            from = QStringLiteral("(SELECT DISTINCT 工号, 职能部门代号 FROM 岗位信息new WHERE 职能部门代号 IN (%1)) p "
                                  "%2 员工档案 e ON e.工号 = p.工号 %2 %3 ON r.名称 = p.工号")
                       .arg(InListMarks(groupCodes.size()), db.dialect().joinInOrder(),
                            db.dialect().tableReadBy(table.name, QStringLiteral("r"), table.partyIndex));
            for (const QString &code : groupCodes)
                params << code;
            where = QStringLiteral(" AND e.离职日期 IS NULL");
        } else {
            groupColumn = QStringLiteral("r.管理处");
            const QString path = readPath(table, selection.tab, groupCodes.size());
            from = db.dialect().tableReadBy(table.name, QStringLiteral("r"), path);
            // Read by the party index without a name, the kind's entries are taken in
            // turn: statistics of a large site would otherwise skip through every
            // kind and name to the dates, much the slower.
            if (path == table.partyIndex)
                date = db.dialect().notAnIndex(date);
            where = QStringLiteral(" AND r.管理处 IN (%1)").arg(InListMarks(groupCodes.size()));
        }
        const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE r.SC = 0 AND r.对象类型 = ? "
                                           "AND %5 >= ? AND %5 < ?%6 GROUP BY %1%7")
                                .arg(groupColumn, itemColumn, sum, from, date, where,
                                     table.hasItem ? QStringLiteral(", r.项目") : QString());
        params << partyKind(selection.tab) << db.date(selection.firstDay) << db.date(selection.lastDay.addDays(1));
        if (selection.tab != SummaryTab::ByEmployee) {
            for (const QString &code : groupCodes)
                params << code;
        }
        std::vector<std::optional<Money>> &sums = m_sums[slotOf(table)];
        // A read that ends early throws: an error, never a smaller sum.
        RowReader r = db.read(sql, params);
        while (r.next()) {
            if (r.isNull(2))
                continue;
            const auto groupPlace = m_codePlaces.find(r.utf8(0));
            if (groupPlace == m_codePlaces.end())
                continue;
            qsizetype column = m_width - 1;
            if (table.hasItem) {
                // An item stored as bytes equals no category's code, and groups apart
                // from the text of the same bytes.
                if (r.isBlob(1))
                    continue;
                const auto itemPlace = m_itemPlaces.find(r.utf8(1));
                if (itemPlace == m_itemPlaces.end())
                    continue; // a category not asked for
                column = itemPlace->second;
            }
            sums[size_t(groupPlace->second * m_width + column)] = Money::fromUnits(r.toInt64(2));
        }
    }

    QVector<Category> m_categories;
    TextHash<QByteArray, qsizetype> m_itemPlaces; // a category's place by its code
    TextHash<QByteArray, qsizetype> m_codePlaces; // a group code's place among the distinct codes
    QVector<qsizetype> m_groupPlaces;             // per group of the selection: its code's place
    qsizetype m_width = 1;                        // sums per code: the categories and the advance sum
    // Per table (receipts, payments, advances): the sums by code's place, then category.
    std::array<std::vector<std::optional<Money>>, 3> m_sums;
};

// One query per group and category, and the categories again for every group.
class OneByOneSums final : public SumSource
{
public:
    explicit OneByOneSums(const SummarySelection &selection) : m_selection(selection) {}

    QVector<Category> categories(const SummaryGroup &) override
    {
        QVector<Category> out;
        const QStringList &codes = m_selection.itemCodes;
        if (codes.isEmpty())
            return out;
        QVariantList params(codes.cbegin(), codes.cend());
        RowReader q = DbConnection::current().read(
            QStringLiteral("SELECT 代号, 名称 FROM DSDF项目类别 WHERE 代号 IN (%1) ORDER BY 代号").arg(InListMarks(codes.size())),
            params);
        while (q.next())
            out.append({q.toString(0), q.toString(1)});
        return out;
    }

    std::optional<Money> sum(const RecordTable &table, const SummaryGroup &group, qsizetype, const QString &item,
                             qsizetype) override
    {
        const DbConnection &db = DbConnection::current();
        const QString day = db.dialect().dayText(QStringLiteral("r.") + table.dateColumn);
        QString sql = QStringLiteral("SELECT %1 FROM %2 r").arg(db.dialect().moneyUnitsSum(QStringLiteral("r.金额")),
                                                                table.name);
        QVariantList params;
        if (m_selection.tab == SummaryTab::ByEmployee)
            sql += QStringLiteral(" JOIN 员工档案 e ON e.工号 = r.名称");
        sql += QStringLiteral(" WHERE r.SC = 0 AND r.对象类型 = ? AND %1 BETWEEN ? AND ?").arg(day);
        params << partyKind(m_selection.tab) << m_selection.firstDay.toString(QStringLiteral("yyyyMMdd"))
               << m_selection.lastDay.toString(QStringLiteral("yyyyMMdd"));
        if (m_selection.tab == SummaryTab::ByEmployee) {
            sql += QStringLiteral(" AND e.离职日期 IS NULL AND EXISTS (SELECT 1 FROM 岗位信息new p "
                                  "WHERE p.工号 = r.名称 AND p.职能部门代号 = ?)");
        } else {
            sql += QStringLiteral(" AND r.管理处 = ?");
        }
        params << group.code;
        if (table.hasItem) {
            sql += QStringLiteral(" AND r.项目 = ?");
            params << item;
        }
        return unitsOrEmpty(db.scalar(sql, params));
    }

private:
    const SummarySelection &m_selection;
};

} // namespace

QStringList SummaryItemCodes(const QStringList &tickedKeys)
{
    QStringList codes;
    for (const QString &key : tickedKeys) {
        if (key.startsWith(u'$'))
            codes << key.mid(1);
    }
    return codes;
}

SummaryResult RunSummary(const SummarySelection &selection, const SummaryProgress &progress)
{
    GroupedSums sums(selection);
    return buildRows(selection, sums, progress);
}

SummaryResult RunSummaryOneByOne(const SummarySelection &selection, const SummaryProgress &progress)
{
    OneByOneSums sums(selection);
    return buildRows(selection, sums, progress);
}
