#pragma once

#include "common/item_category_rules.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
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
    QTreeWidgetItem *SelectedNode() const { return m_selected; }
    bool IsAddMode() const;
    // The parent's code kept beside 上级类别.
    QString ParentCode() const { return m_parentCode; }

    QTreeWidget *TreeView1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QTextEdit *Text5 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;

    static QString GetRootText(const QTreeWidgetItem *node);
    static int GetNodeLevel(const QTreeWidgetItem *node);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ClearFields();
    void ShowCategory(QTreeWidgetItem *node);
    void SetCodeLocked(bool locked);
    ItemCategoryDraft Draft() const;
    void Refuse(const ItemCheckFailure &failure);
    // A write that found its category gone also builds the tree afresh.
    void RefuseWrite(const ItemCheckFailure &failure);

    QTreeWidgetItem *m_selected = nullptr;
    QString m_parentCode;
    bool m_placed = false;
};
