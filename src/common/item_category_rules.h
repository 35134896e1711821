#pragma once

#include <QString>
#include <optional>
#include <utility>

// The fields of the item-category editor that a failed check puts the focus on.
enum class ItemField { None, Tree, Code, Name, Parent };

struct ItemCheckFailure
{
    QString message;
    ItemField focus = ItemField::None;
    bool selectAll = false; // select the field's whole text
    bool gone = false;      // the category was deleted by another user: reload the tree
    bool operator==(const ItemCheckFailure &) const = default;
};
using ItemCheck = std::optional<ItemCheckFailure>;

// What the editor's boxes hold when 保存 is pressed.
struct ItemCategoryDraft
{
    QString code;       // 项目代号 as typed
    QString name;       // 项目名称 as typed
    QString remark;     // 备注 as typed
    QString parentText; // 上级类别
    QString parentCode; // the parent's code kept beside 上级类别
    QString topText;    // 所属大类
};

// The shown part of a stored category.
struct ItemCategoryRecord
{
    QString code;
    QString name;
    QString remark;
};

// Checks and statements of the item-category editor; the window asks, shows the
// message and moves the focus. Database errors reach the caller as DbError.
namespace ItemCategoryRules {

// Longest code the table takes.
inline constexpr int kMaxCodeLength = 8;

// The field checks of 保存, in their order; in add mode also that the code is new;
// last, that the name and the remark fit their columns.
ItemCheck CheckFields(const ItemCategoryDraft &draft, bool addMode);

// The checks of a change of the stored category shown by a node (after CheckFields).
ItemCheck CheckChange(const QString &storedCode, const QString &nodeText, bool hasChildren,
                      const ItemCategoryDraft &draft);

// After the confirmation of a delete: live receipts or payments still use the code.
ItemCheck CheckDeleteUsage(const QString &storedCode, const QString &nodeText);

// Live receipts and live payments naming the code.
std::pair<int, int> CountLiveUses(const QString &code);
bool CodeExists(const QString &code);

std::optional<ItemCategoryRecord> Read(const QString &code);
// Inserts a category under the parent of the draft; level is its 级别. Hands back
// the stored code. A text longer than its column is refused before anything is
// written (DbError). When another user's row took the code after the check, the key
// refuses the row and the answer is the check's own message.
ItemCheck Insert(const ItemCategoryDraft &draft, int level, QString &stored);
// A change and a delete are one statement that also requires the category to be
// there, without sub-categories and unused by live records; when it wrote nothing,
// the answer says why. A change hands back the code now stored in codeNow; a change
// to a code that another user took meanwhile is answered as by Insert.
ItemCheck Change(const QString &storedCode, const QString &nodeText, const ItemCategoryDraft &draft, int level,
                 QString &codeNow);
ItemCheck Delete(const QString &storedCode, const QString &nodeText);

} // namespace ItemCategoryRules
