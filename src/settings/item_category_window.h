#pragma once

#include "common/item_category_rules.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "项目类别设置": the item-category tree under its three fixed top categories, with
// the fields of one category and add, change and delete.
class ItemCategoryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ItemCategoryWindow(QWidget *parent = nullptr);

    // Builds the tree; false when reading failed (the error has been shown).
    bool load();

    void toggleAdd();
    void saveCategory();
    void deleteCategory();
    void closeWindow();
    void categoryClicked(QTreeWidgetItem *node);

    // The node the next 保存 or 删除 acts on, nullptr for none.
    QTreeWidgetItem *selectedNode() const { return m_selected; }
    bool isAddMode() const;
    // The parent's code kept beside 上级类别.
    QString parentCode() const { return m_parentCode; }

    // The top category a node lies under, and how deep it lies (1 for a top category).
    static QString rootText(const QTreeWidgetItem *node);
    static int nodeLevel(const QTreeWidgetItem *node);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearFields();
    void showCategory(QTreeWidgetItem *node);
    // Makes the node the tree's highlighted one (nullptr: none) without handling it again.
    void highlight(QTreeWidgetItem *node);
    void setCodeLocked(bool locked);
    ItemCategoryDraft draft() const;
    void refuse(const ItemCheckFailure &failure);
    // A write that found its category gone also builds the tree afresh.
    void refuseWrite(const ItemCheckFailure &failure);

    QTreeWidgetItem *m_selected = nullptr;
    QString m_parentCode;
    bool m_placed = false;
    QTreeWidget *m_categoryTree = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_parentEdit = nullptr;      // 上级类别, read only
    QLineEdit *m_topCategoryEdit = nullptr; // 所属大类, read only
    QPlainTextEdit *m_remarkEdit = nullptr;
    QPushButton *m_addButton = nullptr; // 新增, or 取消 while adding
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};
