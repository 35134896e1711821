#pragma once

#include <QString>
#include <QVector>

// Departments as the employee window, the employee statement and the summary
// list them. No widgets: the shell's department tree view fills a QTreeWidget
// from the nodes arranged here.

// One row of the department read: an active department with one of its active
// parent links, or with none (parentCode empty). A department with two live
// links comes twice.
struct DepartmentRow
{
    QString code;
    QString name;
    QString parentCode;
    bool operator==(const DepartmentRow &) const = default;
};

// One node of the department tree in the order it is added (depth first,
// children in the order of the rows). parent is the index of the parent node in
// the same list, -1 for a top-level node.
struct DepartmentNode
{
    QString code;
    QString name;
    int parent = -1;
    // "$" + code, the tree's node key.
    QString key() const;
    // code, one blank, name: the node's text.
    QString text() const;
};

// The right 物业管理 of a department and post: every department is listed.
// Throws DbError.
bool ReadPropertyManagementRight(const QString &deptCode, const QString &postCode);

// The active departments with their active parent links (a department whose every
// link has ended is left out), shorter codes first; without allDepartments the
// rows of ownDeptCode alone. Throws DbError, also when the read fails part-way.
QVector<DepartmentRow> LoadDepartmentRows(bool allDepartments, const QString &ownDeptCode);

enum class DepartmentLayout {
    // Rows without a parent are the top nodes; the others hang under their parent,
    // and a department whose parent is not in the tree is left out.
    Hierarchy,
    // Every row is a top node (the user's own department alone).
    Flat,
};

// Arranges the rows into a tree. Each department is placed once (its first
// placement wins), so duplicate, self and cyclic links end.
QVector<DepartmentNode> ArrangeDepartments(const QVector<DepartmentRow> &rows, DepartmentLayout layout);

// The right check, the read and the arrangement in one: what the employee window
// shows for a user's department and post.
QVector<DepartmentNode> LoadDepartmentTreeFor(const QString &deptCode, const QString &postCode,
                                              bool *canSeeAll = nullptr);

// Index of the first node of the department, or -1.
int IndexOfDepartment(const QVector<DepartmentNode> &nodes, const QString &code);

QString DepartmentKey(const QString &code);
// The department code of a node text: the text up to its first blank.
QString DepartmentCodeOfText(const QString &text);

// A click lists a department's employees only when the department has
// sub-departments or is the user's own; another leaf is refused.
bool IsDepartmentRefused(bool hasSubDepartments, const QString &code, const QString &ownDeptCode);

// One employee of a department, as the employee list shows them.
struct DepartmentEmployee
{
    QString id;   // 工号
    QString name; // 姓名
    QString text() const { return id + u' ' + name; }
    bool operator==(const DepartmentEmployee &) const = default;
};

// The employees holding a post of the department, once per post, by 工号: the
// current staff, or with resigned set those with a 离职日期. Throws DbError, also
// when the read fails part-way.
QVector<DepartmentEmployee> LoadDepartmentEmployees(const QString &deptCode, bool resigned);
