/*
 * Supplies the three fixed top categories, reads the rows of DSDF项目类别 for the chosen tops and
 * turns them into a flat tree plan in which every parent comes before its children.
 * LoadItemCategoryTree chains the two steps: LoadItemCategories queries and orders the rows, then
 * PlanItemCategoryTree places tops and categories and keeps what it cannot place as orphans. Tops
 * have keys starting with "*" and categories keys starting with "$", so a category code and a top
 * code never meet as the same key. OrphanCategoriesMessage turns a plan's orphans into the one
 * warning text.
 */
#include "common/item_categories.h"

#include "common/db_connection.h"

#include <QHash>
#include <QSet>

const QVector<TopCategory> &TopCategories()
{
    // Built once on the first call; the reference handed out stays valid for the whole run, and
    // the order here is the order tops are shown in.
    static const QVector<TopCategory> tops = {
        {QStringLiteral("XMLX001"), QStringLiteral("收入")},
        {QStringLiteral("XMLX002"), QStringLiteral("代收代付")},
        {QStringLiteral("XMLX003"), QStringLiteral("支出")},
    };
    return tops;
}

std::optional<TopCategory> TopCategoryByText(const QString &text)
{
    // Linear search over the three tops; a text that matches none, including an empty one, gives
    // nullopt.
    for (const TopCategory &t : TopCategories())
        if (t.text == text)
            return t;
    return std::nullopt;
}

bool IsTopCategoryText(const QString &text)
{
    return TopCategoryByText(text).has_value();
}

QString ItemCategory::parentKey() const
{
    // Level-1 rows name a top code in parentCode, so they point at a top's "*" key; deeper rows
    // point at a category's "$" key. For example, level 1 with parentCode XMLX001 gives
    // "*XMLX001", which is TopCategory::key() of 收入, while level 2 with parentCode A1 gives "$A1".
    return (level == 1 ? QStringLiteral("*") : QStringLiteral("$")) + parentCode;
}

const ItemTreeNode *ItemTreePlan::find(const QString &key) const
{
    // Linear scan; the pointer points into nodes and is only valid while nodes is not changed.
    for (const ItemTreeNode &n : nodes)
        if (n.key == key)
            return &n;
    return nullptr;
}

ItemTreePlan PlanItemCategoryTree(const QVector<ItemCategory> &rows, const ItemTreeOptions &options)
{
    ItemTreePlan plan;
    // Doubles as the set of placed keys, which is how place() detects a repeated code.
    QHash<QString, int> depthOf; // key -> depth of the placed node
    if (options.rootNode) {
        plan.nodes.push_back({ItemTreeNode::Kind::Root, kItemTreeRootKey, QString(), kItemTreeRootText, 0});
        depthOf.insert(kItemTreeRootKey, 0);
    }
    // Tops sit at depth 1 under the root node, else at depth 0, where their parentKey is empty.
    const int topDepth = options.rootNode ? 1 : 0;
    for (const TopCategory &t : TopCategories()) {
        // A top the options leave out gets no node, so its level-1 categories find no parent and
        // end up as orphans.
        if (!options.tops.contains(t.text))
            continue;
        plan.nodes.push_back({ItemTreeNode::Kind::Top, t.key(), options.rootNode ? kItemTreeRootKey : QString(),
                              t.text, topDepth});
        depthOf.insert(t.key(), topDepth);
    }

    // Rows read by 级别 normally meet their parent first. A row whose parent comes
    // later (an inconsistent 级别) waits and is placed as soon as its parent is;
    // whatever is still waiting at the end has no parent in this tree.
    QVector<ItemCategory> waiting;
    auto place = [&](const ItemCategory &row) {
        const auto parent = depthOf.constFind(row.parentKey());
        // Refused when the parent is not placed yet or the row's own key is already in the tree; a
        // repeated code therefore never gets placed and ends up as an orphan.
        if (parent == depthOf.constEnd() || depthOf.contains(row.key()))
            return false;
        // One level below the parent: under a root node a top is at 1, so its level-1 category is
        // at 2.
        const int depth = parent.value() + 1;
        plan.nodes.push_back({ItemTreeNode::Kind::Category, row.key(), row.parentKey(), row.name, depth});
        depthOf.insert(row.key(), depth);
        return true;
    };
    for (const ItemCategory &row : rows) {
        if (!place(row))
            waiting.push_back(row);
    }
    // Repeats passes until one places nothing. Example: rows C (parent B), B (parent A), A (level
    // 1). The first loop places only A and leaves [C, B]; the first pass fails on C, places B; the
    // second pass places C and waiting is empty.
    for (bool progress = true; progress && !waiting.isEmpty();) {
        progress = false;
        for (qsizetype i = 0; i < waiting.size();) {
            if (place(waiting[i])) {
                // i stays put because removeAt shifts the next row into position i.
                waiting.removeAt(i);
                progress = true;
            } else {
                ++i;
            }
        }
    }
    // Whatever is left has a missing parent, a parent that never got placed, or a repeated key.
    plan.orphans = waiting;
    return plan;
}

QVector<ItemCategory> LoadItemCategories(const ItemTreeOptions &options)
{
    // One placeholder and one bound text per chosen top, taken in the fixed order.
    QStringList marks;
    QVariantList params;
    for (const TopCategory &t : TopCategories()) {
        if (options.tops.contains(t.text)) {
            marks << QStringLiteral("?");
            params << t.text;
        }
    }
    QVector<ItemCategory> out;
    // No top chosen: no query is run and the list is empty.
    if (marks.isEmpty())
        return out;
    // 代号 last keeps equal names in one stable order.
    const QString order = options.order == ItemTreeOptions::SecondKey::Code ? QStringLiteral("级别, 代号")
                                                                            : QStringLiteral("级别, 名称, 代号");
    // The WHERE clause is added only for a strict subset of the tops; otherwise the parameters are
    // dropped, so placeholders and values always match in count.
    QString sql = QStringLiteral("SELECT 代号, 名称, 上级代号, 级别, 顶级类别 FROM DSDF项目类别");
    // Asking for all three tops needs no filter, which keeps rows with an odd 顶级类别 visible.
    if (marks.size() < TopCategories().size())
        sql += QStringLiteral(" WHERE 顶级类别 IN (%1)").arg(marks.join(QStringLiteral(", ")));
    else
        params.clear();
    sql += QStringLiteral(" ORDER BY ") + order;
    // Reads through the current connection; a DbError reaches the caller.
    RowReader q = DbConnection::current().read(sql, params);
    while (q.next()) {
        ItemCategory c;
        c.code = q.toString(0);
        c.name = q.toString(1);
        c.parentCode = q.toString(2);
        // 级别 is read as a 64-bit integer and narrowed to int.
        c.level = int(q.toInt64(3));
        c.topCategory = q.toString(4);
        out.push_back(c);
    }
    return out;
}

ItemTreePlan LoadItemCategoryTree(const ItemTreeOptions &options)
{
    // Database errors from the read propagate; planning itself does not touch the database.
    return PlanItemCategoryTree(LoadItemCategories(options), options);
}

QString OrphanCategoriesMessage(const ItemTreePlan &plan)
{
    // An empty string when nothing is orphaned, so callers can test isEmpty() before showing
    // anything.
    if (plan.orphans.isEmpty())
        return {};
    QStringList lines;
    lines << QStringLiteral("以下项目类别找不到上级类别（或代号重复），未在树中显示：");
    for (const ItemCategory &c : plan.orphans)
        lines << QStringLiteral("%1 %2（上级代号 %3）").arg(c.code, c.name, c.parentCode);
    return lines.join(u'\n');
}
