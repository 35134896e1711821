/*
 * Reads departments and their employees through the shared DbConnection and turns department rows
 * into a flat list of tree nodes, each holding its parent's index in that list.
 * LoadDepartmentTreeFor ties the steps together: the 物业管理 right decides both whether every
 * department or only the user's own is read and whether the rows are arranged as a hierarchy or
 * flat. The remaining helpers convert between a department code, its node key and its node text,
 * and decide which clicks list employees. Failed reads reach the caller as the DbError the
 * connection throws.
 */
#include "common/department_tree.h"

#include "common/db_connection.h"

#include <QHash>
#include <QSet>

QString DepartmentNode::key() const
{
    return DepartmentKey(code);
}

QString DepartmentNode::text() const
{
    return code + u' ' + name;
}

bool ReadPropertyManagementRight(const QString &deptCode, const QString &postCode)
{
    const DbConnection &db = DbConnection::current();
    // COUNT(*) yields one row, so the right exists when that count is above zero; a missing row
    // gives an invalid QVariant, whose toInt is 0.
    const QVariant found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 专项审核权限表 "
                                                    "WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?"),
                                     {QStringLiteral("物业管理"), deptCode, postCode});
    return found.toInt() > 0;
}

QVector<DepartmentRow> LoadDepartmentRows(bool allDepartments, const QString &ownDeptCode)
{
    const DbConnection &db = DbConnection::current();
    // The left join lets a department without any link through; one whose links
    // have all ended drops out with them.
    QString sql = QStringLiteral("SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称, 上级部门new.上级部门编号 "
                                 "FROM 职能部门new LEFT JOIN 上级部门new "
                                 "ON 职能部门new.职能部门编号 = 上级部门new.职能部门编号 "
                                 "WHERE 职能部门new.终止日期 IS NULL AND 上级部门new.终止日期 IS NULL");
    QVariantList params;
    // The condition is appended to the WHERE clause already built, so it starts with AND and needs
    // its own bound parameter.
    if (!allDepartments) {
        sql += QStringLiteral(" AND 职能部门new.职能部门编号 = ?");
        params << ownDeptCode;
    }
    // Ordering by code length before the code puts "2" ahead of "10", where a plain text order
    // would put "10" first.
    sql += QStringLiteral(" ORDER BY %1, 职能部门new.职能部门编号")
               .arg(db.dialect().textLength(QStringLiteral("职能部门new.职能部门编号")));
    RowReader q = db.read(sql, params);
    QVector<DepartmentRow> out;
    while (q.next())
        out.push_back({q.toString(0), q.toString(1), q.toString(2)});
    return out;
}

QVector<DepartmentNode> ArrangeDepartments(const QVector<DepartmentRow> &rows, DepartmentLayout layout)
{
    // Maps each parent code to its children's row indices in read order, which fixes the order of
    // siblings in the tree; rows without a parent are nobody's child.
    QHash<QString, QVector<int>> childRows;
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].parentCode.isEmpty())
            childRows[rows[i].parentCode].push_back(i);

    QVector<DepartmentNode> nodes;
    QSet<QString> placed;
    // Returns the new node's index, or -1 when the department is already placed, so a department
    // read twice (two live links) stays under the first parent reached.
    auto place = [&](int row, int parent) {
        if (placed.contains(rows[row].code))
            return -1;
        placed.insert(rows[row].code);
        nodes.push_back({rows[row].code, rows[row].name, parent});
        return int(nodes.size() - 1);
    };

    // Depth first with a stack of its own: each department is placed once, so a
    // cycle or a self link ends at the second visit, and no chain is too deep.
    struct Open
    {
        int node;
        QString code;
        int next;
    };
    // Example: rows A (no parent), B under A, and A again under B; A becomes node 0, B node 1
    // under it, and B's child A is refused by place, ending the cycle.
    for (int top = 0; top < rows.size(); ++top) {
        // In Hierarchy only parentless rows start a walk, so a department reachable only through a
        // parent missing from the rows is never placed.
        if (layout == DepartmentLayout::Hierarchy && !rows[top].parentCode.isEmpty())
            continue;
        const int root = place(top, -1);
        // A row already placed, as a descendant or as a duplicate, starts no second walk.
        if (root < 0)
            continue;
        QVector<Open> stack{{root, rows[top].code, 0}};
        while (!stack.isEmpty()) {
            // open refers into stack and is used only before push_back, which may move the
            // elements.
            Open &open = stack.last();
            const QVector<int> children = childRows.value(open.code);
            if (open.code.isEmpty() || open.next >= children.size()) {
                stack.removeLast();
                continue;
            }
            // next is advanced before descending, so when this entry is on top again the walk
            // continues with the following sibling.
            const int row = children[open.next++];
            const int parent = open.node;
            const int child = place(row, parent);
            if (child >= 0)
                stack.push_back({child, rows[row].code, 0});
        }
    }
    return nodes;
}

QVector<DepartmentNode> LoadDepartmentTreeFor(const QString &deptCode, const QString &postCode, bool *canSeeAll)
{
    const bool all = ReadPropertyManagementRight(deptCode, postCode);
    if (canSeeAll)
        *canSeeAll = all;
    return ArrangeDepartments(LoadDepartmentRows(all, deptCode),
                              all ? DepartmentLayout::Hierarchy : DepartmentLayout::Flat);
}

int IndexOfDepartment(const QVector<DepartmentNode> &nodes, const QString &code)
{
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].code == code)
            return i;
    return -1;
}

QString DepartmentKey(const QString &code)
{
    return u'$' + code;
}

QString DepartmentCodeOfText(const QString &text)
{
    // A text without a blank is a code alone; "0102 财务部" gives "0102".
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

bool IsDepartmentRefused(bool hasSubDepartments, const QString &code, const QString &ownDeptCode)
{
    // The user's own department is allowed even as a leaf.
    return !hasSubDepartments && code != ownDeptCode;
}

QVector<DepartmentEmployee> LoadDepartmentEmployees(const QString &deptCode, bool resigned)
{
    const DbConnection &db = DbConnection::current();
    // %1 is NOT for resigned staff (IS NOT NULL) and empty otherwise; the inner joins leave out
    // anyone without a post in the department.
    RowReader q = db.read(QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名 FROM 员工档案 "
                                         "INNER JOIN 岗位信息new ON 员工档案.工号 = 岗位信息new.工号 "
                                         "INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 "
                                         "WHERE 岗位信息new.职能部门代号 = ? AND 员工档案.离职日期 IS %1 NULL "
                                         "ORDER BY 员工档案.工号")
                              .arg(resigned ? QStringLiteral("NOT") : QString()),
                          {deptCode});
    QVector<DepartmentEmployee> out;
    while (q.next())
        out.push_back({q.toString(0), q.toString(1)});
    return out;
}
