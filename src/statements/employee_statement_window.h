#pragma once

#include "statements/statement_window.h"

// The employee statement: the user's own department with its current or its
// resigned staff, and the statement of the ticked employees.
class EmployeeStatementWindow : public StatementWindow
{
    Q_OBJECT

public:
    explicit EmployeeStatementWindow(QWidget *parent = nullptr);

    // Status bar, department tree and item tree. Always true.
    bool load();
    // 显示已离职员工 changes: the department tree is built afresh with the other staff set.
    void loadDepartmentTree();

    QCheckBox *resignedBox() const { return m_resigned; }

protected:
    QVector<StatementPartyNode> tickedParties() const override;
    void completeRequest(StatementRequest &request) const override;

private:
    QCheckBox *m_resigned;
};
