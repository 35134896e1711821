#include "common/other_ledger.h"

#include "common/db_connection.h"
#include "common/ledger_core.h"

QString OfficeDepartment(const QString &officeCode)
{
    const QVariant dept = DbConnection::current().scalar(
        QStringLiteral("SELECT 对应部门代号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
    return dept.isNull() ? QString() : dept.toString();
}

QVector<CodeListEntry> DepartmentStaffEntries(const QString &deptCode)
{
    QVector<CodeListEntry> out = OperatorEntries();
    QSqlQuery q = DbConnection::current().query(
        QStringLiteral("SELECT P.工号, E.姓名 FROM 岗位信息new P INNER JOIN 员工档案 E ON P.工号 = E.工号 "
                       "WHERE P.职能部门代号 = ? ORDER BY P.岗位代号"),
        {deptCode});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}
