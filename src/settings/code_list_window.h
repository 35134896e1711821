#pragma once

#include "common/code_list_rules.h"
#include "common/db_error.h"

#include <QWidget>

class CodeListModel;
class QLineEdit;
class QPushButton;
class QTableView;

// The editor of one flat code list: a grid of code, name and remark, three boxes
// under it and add, change, delete and export. The two code lists differ only in
// their policy.
class CodeListWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CodeListWindow(const CodeListPolicy &policy, QWidget *parent = nullptr);

    // Reads the list; false when reading failed (the error has been shown).
    bool load();

    void toggleAdd();
    void saveEntry();
    void deleteEntry();
    void exportList();
    void closeWindow();
    void lineClicked(int line);

    bool isAddMode() const;
    // The grid line (0 for the first) that 确定 changes and 删除 deletes; -1 for none.
    int currentLine() const { return m_current; }
    const CodeListRules &rules() const { return m_rules; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearFields();
    void showLine(int line);
    QString storedCodeAt(int line) const;
    CodeListRow typedRow() const;
    void refuse(const CodeListCheckFailure &failure);
    // A write that found its row gone also lists the rows afresh.
    void refuseWrite(const CodeListCheckFailure &failure);
    void showError(const DbError &e) const;

    CodeListRules m_rules;
    int m_current = -1;
    bool m_placed = false;
    CodeListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_remarkEdit = nullptr;
    QPushButton *m_addButton = nullptr; // 新增, or 取消 while adding
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};

// The two code lists of the settings menu.
class InvoiceTypeWindow : public CodeListWindow
{
    Q_OBJECT

public:
    explicit InvoiceTypeWindow(QWidget *parent = nullptr) : CodeListWindow(InvoiceTypePolicy(), parent) {}
};

class ReceiptMethodWindow : public CodeListWindow
{
    Q_OBJECT

public:
    explicit ReceiptMethodWindow(QWidget *parent = nullptr) : CodeListWindow(ReceiptMethodPolicy(), parent) {}
};
