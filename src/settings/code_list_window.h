#pragma once

#include "common/code_list_rules.h"
#include "common/db_error.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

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

    bool IsAddMode() const;
    // The grid line (0 for the first) that 确定 changes and 删除 deletes; -1 for none.
    int CurrentLine() const { return m_current; }
    const CodeListRules &rules() const { return m_rules; }

    QTableWidget *MSFlexGrid1 = nullptr;
    QLineEdit *Text1[3] = {};
    QLabel *Label1[3] = {};
    QLabel *Label7 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ClearFields();
    void ShowLine(int line);
    void SetLine(int line, const QString &number, const CodeListRow &row);
    QString StoredCode(int line) const;
    CodeListRow Typed() const;
    void Refuse(const CodeListCheckFailure &failure);
    // A write that found its row gone also lists the rows afresh.
    void RefuseWrite(const CodeListCheckFailure &failure);
    void ShowError(const DbError &e) const;

    CodeListRules m_rules;
    int m_current = -1;
    bool m_placed = false;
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
