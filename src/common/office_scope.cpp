/*
 * Works out which offices the current user may list. LoadProjectAuditRight sets the global
 * CanSeeAllOffices from 专项审核权限表 for the current department and post. ReadOfficeScope reads that
 * flag, so it must run after it. With the flag set, ReadOfficeScope lists every live office of
 * kind 0 or 2. Otherwise it lists the department's live offices, then calls LoadAuthorizedOffices
 * to refill the global AuthorizedOffices and appends the user's granted offices. Database errors
 * end the read and are returned in the result rather than thrown.
 */
#include "common/office_scope.h"

#include "common/db_connection.h"
#include "common/login_globals.h"

void LoadProjectAuditRight()
{
    const DbConnection &db = DbConnection::current();
    const auto rows = db.rows(QStringLiteral("SELECT ID, 类型, 部门代号, 岗位代号 FROM 专项审核权限表 "
                                             "WHERE 部门代号 = ? AND 岗位代号 = ? AND 类型 = ?"),
                              {CurrentDeptCode, CurrentPostCode, QStringLiteral("项目管理")});
    // Any matching row grants the right and zero rows clear it, so a reload can also withdraw it.
    CanSeeAllOffices = !rows.empty();
}

void LoadAuthorizedOffices(const QString &userId)
{
    const DbConnection &db = DbConnection::current();
    RowReader q = db.read(QStringLiteral("SELECT 授权小区.管理处代号, 设置管理处.GYD_Name, 设置管理处.商用物业 "
                                         "FROM 授权小区 INNER JOIN 设置管理处 ON 授权小区.管理处代号 = 设置管理处.GYD_DH "
                                         "WHERE 授权小区.工号 = ? ORDER BY %1, 授权小区.管理处代号")
                              .arg(db.dialect().textLength(QStringLiteral("授权小区.管理处代号"))),
                          {userId});
    // The reset comes before the read, so a failure partway leaves element 0 plus only the grants
    // read so far.
    AuthorizedOffices = {AuthorizedOffice{}};
    while (q.next()) {
        // A null name or commercial flag throws with the office code and stops the load at that
        // row.
        if (q.isNull(1) || q.isNull(2))
            throw DbError(QStringLiteral("94"), QStringLiteral("无效使用 Null: 授权管理处 ") + q.toString(0));
        AuthorizedOffices.push_back({q.toString(0), q.toString(1), qint16(q.toInt64(2))});
    }
}

OfficeScopeRead ReadOfficeScope(const QString &deptCode, const QString &userId)
{
    OfficeScopeRead read;
    try {
        const DbConnection &db = DbConnection::current();
        QString sql = QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 "
                                     "WHERE (商用物业 = 0 OR 商用物业 = 2) AND 终止日期 IS NULL");
        QVariantList params;
        if (!CanSeeAllOffices) {
            sql += QStringLiteral(" AND 对应部门代号 = ?");
            params << deptCode;
        }
        sql += QStringLiteral(" ORDER BY GYD_DH");
        RowReader q = db.read(sql, params);
        while (q.next())
            read.offices.push_back({q.toString(0), q.toString(1)});
        // The department's offices are already in the result here, so an error inside
        // LoadAuthorizedOffices keeps them but adds no granted office.
        if (!CanSeeAllOffices) {
            LoadAuthorizedOffices(userId);
            // Starts at 1 to skip the empty element 0. Grants with 商用物业 = 1 are left out, as the
            // department query admits only 0 and 2. An office that is both in the department and
            // granted is listed twice.
            for (qsizetype i = 1; i < AuthorizedOffices.size(); ++i) {
                const AuthorizedOffice &a = AuthorizedOffices[i];
                if (a.commercialUse != 1)
                    read.offices.push_back({a.officeCode, a.officeName});
            }
        }
    } catch (const DbError &e) {
        // Offices pushed before the failure stay in read.offices.
        read.error = e;
    }
    return read;
}
