/*
 * Builds and drives the item-category editor: a tree on the left and a frame of fields and four
 * buttons on the right. The tree's top-level nodes are the fixed top categories, and the deeper
 * nodes are category rows. ItemCategoryRules does the checks, reads and writes, while the window
 * keeps the tree in step by adding, renaming or deleting nodes itself. It rebuilds the whole tree
 * only when a write finds its row gone. m_selected is the node 保存 and 删除 act on, or the parent of
 * the new category in add mode, and m_parentCode holds that parent's code. The add button's
 * caption is the only record of add mode.
 */
#include "settings/item_category_window.h"

#include "common/db_connection.h"
#include "common/prompts.h"
#include "common/stored_text.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/multi_line_box.h"
#include "shell/input/window_keys.h"
#include "shell/item_tree.h"
#include "shell/mdi_center.h"
#include "shell/ui_units.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Load, save and delete errors are shown this way; click errors show the same two parts with other
// separators.
void showDbError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

QLabel *makeLabel(const QString &text, QWidget *parent, int x, int y, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(Twips(x), Twips(y), Twips(w), Twips(h));
    return label;
}

QLineEdit *makeBox(const QString &name, QWidget *parent, int x, int y, int w)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(Twips(x), Twips(y), Twips(w), Twips(315));
    return box;
}

// A grey base marks a box the user cannot type into. The parent and top category are filled only
// by picking a tree node.
void makeReadOnlyGrey(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(224, 224, 224));
    box->setPalette(p);
}

} // namespace

ItemCategoryWindow::ItemCategoryWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm项目设置"));
    setWindowTitle(QStringLiteral("项目类别设置"));
    setFont(YaHei9());
    setFixedSize(Twips(9600), Twips(6300));

    auto *treeFrame = new QGroupBox(QStringLiteral("项目类别"), this);
    treeFrame->setGeometry(Twips(120), Twips(60), Twips(4080), Twips(6120));
    m_categoryTree = new QTreeWidget(treeFrame);
    m_categoryTree->setObjectName(QStringLiteral("TreeView1"));
    m_categoryTree->setHeaderHidden(true);
    m_categoryTree->setRootIsDecorated(true);
    m_categoryTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These coordinates are relative to treeFrame, not to the window.
    m_categoryTree->setGeometry(Twips(120), Twips(300), Twips(3840), Twips(5700));

    auto *fieldFrame = new QGroupBox(QStringLiteral("所属类别"), this);
    fieldFrame->setGeometry(Twips(4320), Twips(60), Twips(5160), Twips(6120));
    // The coordinates are in fieldFrame's space. The rows below the note step down 450 twips:
    // 1000, 1450, 1900, 2350.
    const int labelX = 150, boxX = 1200, boxW = 3800;
    makeLabel(QStringLiteral("项目代号"), fieldFrame, labelX, 360, 1000, 315);
    // The code box takes more than a code may hold, so that its own message can say so.
    m_codeEdit = makeBox(QStringLiteral("Text1"), fieldFrame, boxX, 330, boxW);
    auto *note = makeLabel(QStringLiteral("注意：项目代号不能超过8个字符"), fieldFrame, boxX, 680, boxW, 255);
    note->setObjectName(QStringLiteral("Label7"));
    makeLabel(QStringLiteral("项目名称"), fieldFrame, labelX, 1000, 1000, 315);
    m_nameEdit = makeBox(QStringLiteral("Text2"), fieldFrame, boxX, 970, boxW);
    m_nameEdit->setMaxLength(StoredTextSize::kListName);
    makeLabel(QStringLiteral("上级类别"), fieldFrame, labelX, 1450, 1000, 315);
    m_parentEdit = makeBox(QStringLiteral("Text3"), fieldFrame, boxX, 1420, boxW);
    makeReadOnlyGrey(m_parentEdit);
    makeLabel(QStringLiteral("所属大类"), fieldFrame, labelX, 1900, 1000, 315);
    m_topCategoryEdit = makeBox(QStringLiteral("Text4"), fieldFrame, boxX, 1870, boxW);
    makeReadOnlyGrey(m_topCategoryEdit);
    makeLabel(QStringLiteral("备注"), fieldFrame, labelX, 2350, 1000, 315);
    m_remarkEdit = MakeMultiLineBox(fieldFrame, QStringLiteral("Text5"), StoredTextSize::kRemark);
    m_remarkEdit->setGeometry(Twips(boxX), Twips(2320), Twips(boxW), Twips(900));

    auto *hint = new QLabel(fieldFrame);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setText(QStringList{QStringLiteral("提示："), QStringLiteral("    在选择上级部门时一定要注意以下信息"),
                              QStringLiteral("    1.如果上级部门属于收入类，表示是纯"), QStringLiteral("收入，只收入不支出"),
                              QStringLiteral("    2.如果上级部门属于代收代付类，表示"),
                              QStringLiteral("仅仅是转手的收入，过一段时间就回支出"),
                              QStringLiteral("    3.如果上级部门属于支出类，表示是纯"),
                              QStringLiteral("支出，由物业公司支付")}
                      .join(u'\n'));
    hint->setGeometry(Twips(labelX), Twips(3330), Twips(4900), Twips(2100));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Both explanatory labels get the same blue SongTi look.
    for (QLabel *label : {hint, note}) {
        label->setFont(SongTi9());
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(p);
    }

    const QStringList captions = {QStringLiteral("新增"), QStringLiteral("保存"), QStringLiteral("删除"),
                                  QStringLiteral("退出")};
    QPushButton **buttons[] = {&m_addButton, &m_saveButton, &m_deleteButton, &m_exitButton};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = *buttons[i] = new QPushButton(captions[i], fieldFrame);
        button->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        // Buttons start at 300 and step 1200 twips, so the fourth spans 3900 to 4950, inside the
        // 5160-wide frame.
        button->setGeometry(Twips(300 + i * 1200), Twips(5550), Twips(1050), Twips(400));
    }
    connect(m_addButton, &QPushButton::clicked, this, &ItemCategoryWindow::toggleAdd);
    connect(m_saveButton, &QPushButton::clicked, this, &ItemCategoryWindow::saveCategory);
    connect(m_deleteButton, &QPushButton::clicked, this, &ItemCategoryWindow::deleteCategory);
    connect(m_exitButton, &QPushButton::clicked, this, &ItemCategoryWindow::closeWindow);
    // The fields show the node the user chose, by click or keys, so 保存 and 删除 act
    // on the node the user sees highlighted.
    ChooseTreeNodes(m_categoryTree, CurrentRowFollower::Moves::Follow,
                    [this](QTreeWidgetItem *node) { categoryClicked(node); });
    WindowKeys::install(this);
}

bool ItemCategoryWindow::load()
{
    // The choice is dropped before the tree is rebuilt, so no old node stays chosen.
    m_selected = nullptr;
    try {
        LoadItemTree(m_categoryTree, ItemTreeOptions::All());
    } catch (const DbError &e) {
        // The top categories are no rows: they stand whatever the read did.
        FillItemTree(m_categoryTree, PlanItemCategoryTree({}, ItemTreeOptions::All()));
        showDbError(e);
        return false;
    }
    return true;
}

void ItemCategoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        CenterInMdiClient(this);
    }
}

bool ItemCategoryWindow::isAddMode() const
{
    return m_addButton->text() == QStringLiteral("取消");
}

QString ItemCategoryWindow::rootText(const QTreeWidgetItem *node)
{
    // This walks up to the topmost ancestor. A top category gives its own text, and nullptr gives
    // an empty string.
    while (node && node->parent())
        node = node->parent();
    return node ? node->text(0) : QString();
}

int ItemCategoryWindow::nodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    // The count includes the node and each ancestor: a top category is 1, its child is 2, and
    // nullptr gives 0.
    for (; node; node = node->parent())
        ++level;
    return level;
}

void ItemCategoryWindow::clearFields()
{
    m_codeEdit->clear();
    m_nameEdit->clear();
    m_parentEdit->clear();
    m_topCategoryEdit->clear();
    m_remarkEdit->clear();
}

void ItemCategoryWindow::setCodeLocked(bool locked)
{
    // Only the code box is locked. It is opened only on entering add mode and locked again
    // whenever a category is shown.
    m_codeEdit->setReadOnly(locked);
}

void ItemCategoryWindow::showCategory(QTreeWidgetItem *node)
{
    setCodeLocked(true);
    // A top category, or no node, has no row to show, so the fields are emptied and nothing stays
    // chosen.
    if (!node || !node->parent()) {
        m_selected = nullptr;
        clearFields();
        return;
    }
    // The node is chosen before the read, so 保存 and 删除 still act on it even if its row has gone
    // and the boxes keep their old text.
    m_selected = node;
    const auto record = ItemCategoryRules::Read(NodeCode(node));
    if (!record)
        return; // gone meanwhile: the boxes keep what they showed
    m_codeEdit->setText(record->code);
    m_nameEdit->setText(record->name);
    // 上级类别 and m_parentCode come from the parent node itself, not from the record.
    m_parentEdit->setText(node->parent()->text(0));
    m_parentCode = NodeCode(node->parent());
    m_topCategoryEdit->setText(rootText(node));
    m_remarkEdit->setPlainText(record->remark);
}

void ItemCategoryWindow::highlight(QTreeWidgetItem *node)
{
    if (node)
        m_categoryTree->setCurrentItem(node);
    else
        m_categoryTree->selectionModel()->clear();
}

void ItemCategoryWindow::categoryClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    highlight(node);
    try {
        // In add mode a click picks the parent of the new category, and any node, a top category
        // included, will do. Only 上级类别, 所属大类 and m_parentCode change, while the typed code, name
        // and remark stay.
        if (isAddMode()) {
            m_parentEdit->setText(node->text(0));
            m_parentCode = NodeCode(node);
            m_topCategoryEdit->setText(rootText(node));
            m_selected = node;
            return;
        }
        showCategory(node);
    } catch (const DbError &e) {
        // This reports errors from reading the clicked category's record.
        showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
    }
}

void ItemCategoryWindow::toggleAdd()
{
    if (!isAddMode()) {
        clearFields();
        setCodeLocked(false);
        m_addButton->setText(QStringLiteral("取消"));
        return;
    }
    m_addButton->setText(QStringLiteral("新增"));
    clearFields();
    // Cancelling redisplays the highlighted node through categoryClicked, now outside add mode,
    // which locks the code box again. With nothing highlighted, nothing stays chosen.
    if (QTreeWidgetItem *current = m_categoryTree->currentItem())
        categoryClicked(current);
    else
        m_selected = nullptr;
}

ItemCategoryDraft ItemCategoryWindow::draft() const
{
    // The draft carries both the shown parent name and its code from m_parentCode, along with the
    // top category's text.
    return {m_codeEdit->text(),   m_nameEdit->text(), m_remarkEdit->toPlainText(),
            m_parentEdit->text(), m_parentCode,       m_topCategoryEdit->text()};
}

void ItemCategoryWindow::refuse(const ItemCheckFailure &failure)
{
    showInfo(failure.message);
    // Tree, Code, Name and Parent failures move focus and None leaves it; only the code box
    // honours selectAll.
    switch (failure.focus) {
    case ItemField::Tree:
        m_categoryTree->setFocus();
        break;
    case ItemField::Code:
        m_codeEdit->setFocus();
        if (failure.selectAll)
            m_codeEdit->selectAll();
        break;
    case ItemField::Name:
        m_nameEdit->setFocus();
        break;
    case ItemField::Parent:
        m_parentEdit->setFocus();
        break;
    case ItemField::None:
        break;
    }
}

void ItemCategoryWindow::refuseWrite(const ItemCheckFailure &failure)
{
    refuse(failure);
    if (failure.gone) {
        m_addButton->setText(QStringLiteral("新增"));
        // The fields are cleared as well, because load leaves no node chosen.
        clearFields();
        load();
    }
}

void ItemCategoryWindow::saveCategory()
{
    const bool adding = isAddMode();
    // This failure is built once because it is refused both before the checks and for a top
    // category after them.
    const ItemCheckFailure noSelection{QStringLiteral("请选择需要修改的项目（顶层项目不能修改）"), ItemField::Tree};
    if (!adding && !m_selected)
        return refuse(noSelection);
    try {
        const ItemCategoryDraft typed = draft();
        if (const ItemCheck failed = ItemCategoryRules::CheckFields(typed, adding))
            return refuse(*failed);
        if (adding) {
            QTreeWidgetItem *parent = m_selected;
            // In add mode m_selected is the parent the user clicked; with none, the save is
            // refused.
            if (!parent)
                return refuse({QStringLiteral("请选择上级类别"), ItemField::Parent});
            QString code;
            // Insert gets the parent's depth and reports back the code it stored, which becomes
            // the new node's key.
            if (const ItemCheck failed = ItemCategoryRules::Insert(typed, nodeLevel(parent), code))
                return refuse(*failed);
            auto *node = new QTreeWidgetItem(parent, {typed.name.trimmed()});
            // Node keys hold the code behind a $ prefix, and the node's text is the trimmed name.
            node->setData(0, kNodeKeyRole, QStringLiteral("$") + code);
            node->setIcon(0, OpenBookIcon());
            // Expanding the parent makes the new node visible.
            parent->setExpanded(true);
            m_codeEdit->setText(code);
            m_addButton->setText(QStringLiteral("新增"));
            return;
        }
        // The stored code comes from the node key, because the code box may hold a new code.
        const QString storedCode = NodeCode(m_selected);
        if (const ItemCheck failed = ItemCategoryRules::CheckChange(storedCode, m_selected->text(0),
                                                                    m_selected->childCount() > 0, typed))
            return refuse(*failed);
        // A top category is not a row; nothing may rewrite it.
        if (!m_selected->parent())
            return refuse(noSelection);
        QString code;
        // The level passed is one less than the node's depth, so a child of a top category (depth
        // 2) gives 1.
        if (const ItemCheck failed = ItemCategoryRules::Change(storedCode, m_selected->text(0), typed,
                                                               nodeLevel(m_selected) - 1, code))
            return refuseWrite(*failed);
        // The node takes the stored code and the trimmed name, so the tree matches the row without
        // being rebuilt.
        m_selected->setData(0, kNodeKeyRole, QStringLiteral("$") + code);
        m_selected->setText(0, typed.name.trimmed());
        m_codeEdit->setText(code);
        showInfo(QStringLiteral("修改成功!"));
    } catch (const DbError &e) {
        showDbError(e);
    }
}

void ItemCategoryWindow::deleteCategory()
{
    // With no choice or a top category, the delete is refused before the user is asked.
    if (!m_selected || !m_selected->parent())
        return refuse({QStringLiteral("请选择需要删除的项目（顶层项目不能删除）"), ItemField::Tree});
    // A node with children is refused before confirmation and before any rules call.
    if (m_selected->childCount() > 0)
        return refuse({QStringLiteral("您选择的项目下含有子项目，不能删除"), ItemField::Tree});
    if (!confirm(QStringLiteral("是否要删除您所选择的记录"), QStringLiteral("系统提示"), MsgIcon::Information))
        return;
    try {
        const QString storedCode = NodeCode(m_selected);
        if (const ItemCheck failed = ItemCategoryRules::CheckDeleteUsage(storedCode, m_selected->text(0)))
            return refuse(*failed);
        if (const ItemCheck failed = ItemCategoryRules::Delete(storedCode, m_selected->text(0)))
            return refuseWrite(*failed);
        // The view would move the highlight to a neighbour; with the fields emptied
        // nothing stays highlighted.
        delete m_selected;
        highlight(nullptr);
        // The pointer is cleared at once, since the node it pointed to has just been deleted.
        m_selected = nullptr;
        prompts().message(QStringLiteral("删除成功"), QString(), MsgIcon::None, MsgButtons::Ok);
        clearFields();
    } catch (const DbError &e) {
        showDbError(e);
    }
}

void ItemCategoryWindow::closeWindow()
{
    CloseTaskWindow(this);
}
