#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The three fixed top categories. They are not rows of DSDF项目类别: their codes
// stand in 上级代号 of the level-1 categories and their texts in 顶级类别.
struct TopCategory
{
    QString code; // XMLX001 ...
    QString text; // 收入 ...
    QString key() const { return QStringLiteral("*") + code; }
};

// 收入, 代收代付, 支出, always in this order.
const QVector<TopCategory> &TopCategories();
std::optional<TopCategory> TopCategoryByText(const QString &text);
// True for 收入, 代收代付 and 支出, the names no category may bear.
bool IsTopCategoryText(const QString &text);

// The key and text of the node that report trees put above the top categories.
inline const QString kItemTreeRootKey = QStringLiteral("Root");
inline const QString kItemTreeRootText = QStringLiteral("固定收支项目");

// One row of DSDF项目类别 as the trees read it.
struct ItemCategory
{
    QString code;
    QString name;
    QString parentCode;
    int level = 0;
    QString topCategory;

    QString key() const { return QStringLiteral("$") + code; }
    // "*XMLX00n" for a level-1 category, else "$" + the parent's code.
    QString parentKey() const;
    bool operator==(const ItemCategory &) const = default;
};

// What differs between the windows that show the tree.
struct ItemTreeOptions
{
    enum class SecondKey { Code, Name };

    // Texts of the top categories the window shows (a subset of 收入, 代收代付, 支出);
    // they always appear in the fixed order, whatever the order here.
    QStringList tops = {QStringLiteral("收入"), QStringLiteral("代收代付"), QStringLiteral("支出")};
    // Siblings follow 级别 and then this key.
    SecondKey order = SecondKey::Code;
    // Report trees put the node "Root" 固定收支项目 above the tops.
    bool rootNode = false;

    static ItemTreeOptions All() { return {}; }
};

// One node of the planned tree. Parents always come before their children and
// siblings in the order they are to be shown.
struct ItemTreeNode
{
    enum class Kind { Root, Top, Category };
    Kind kind = Kind::Category;
    QString key;
    QString parentKey; // empty at the top level
    QString text;
    int depth = 0; // 0 at the top level
};

struct ItemTreePlan
{
    QVector<ItemTreeNode> nodes;
    // Rows that could not be placed: their parent is missing (or itself unplaced),
    // or their key repeats one already in the tree. They are left out of the tree.
    QVector<ItemCategory> orphans;

    const ItemTreeNode *find(const QString &key) const;
};

// Plans the tree from rows already in the order the window wants. Every row whose
// parent is present is placed, also when it comes before its parent in the list;
// the rest become orphans. Rows of tops the options leave out become orphans too.
ItemTreePlan PlanItemCategoryTree(const QVector<ItemCategory> &rows, const ItemTreeOptions &options);

// Reads the categories of the chosen tops, ordered by 级别 and the second key.
// Database errors reach the caller as DbError.
QVector<ItemCategory> LoadItemCategories(const ItemTreeOptions &options);
ItemTreePlan LoadItemCategoryTree(const ItemTreeOptions &options);

// The one message that lists the orphans of a plan; empty when there are none.
QString OrphanCategoriesMessage(const ItemTreePlan &plan);
