/*
 * Holds the login window's database work: opening the connection from the settings, checking the
 * maintenance account or an employee's 工号 and password, listing the employee's current posts as
 * ten-value PostChoice lines, and vetting the values handed over on the command line. Every query
 * runs on DbConnection::current(), so a connection must be open first. Only the connection helpers
 * show messages; the other functions return what they find, or throw DbError, and leave showing it
 * to the caller.
 */
#include "shell/login_rules.h"

#include "common/db_connection.h"
#include "common/password_hash.h"
#include "common/prompts.h"
#include "common/settings_store.h"

#include <QSqlRecord>
#include <algorithm>

namespace LoginRules {

QStringList SplitHandOver(const QStringList &arguments)
{
    // Blanks between arguments survive the join, so a value the shell split at a space comes back
    // whole: the arguments "a,b" and "c" give "a,b c" and then the fields "a" and "b c".
    const QString line = arguments.join(u' ');
    // No arguments yield an empty list rather than one empty field, which is what tells the caller
    // that nothing was handed over.
    if (line.isEmpty())
        return {};
    return line.split(u',');
}

bool OpenDatabase(const QString &uid, const QString &pwd, const QString &dbname, const QString &server,
                  Dialect::Kind kind)
{
    try {
        DbConnection::open({kind, server, uid, pwd, dbname});
        return true;
    } catch (const DbError &e) {
        prompts().message(QStringLiteral("错误信息：") + e.description(), QStringLiteral("信息文本"),
                          MsgIcon::Information);
        return false;
    }
}

bool LoadSettingsAndConnect()
{
    const DbTarget t = SettingsStore::databaseTarget();
    if (OpenDatabase(t.user, t.password, t.dbName, t.server, t.kind))
        return true;
    // Reached after OpenDatabase has already shown its own message, so a failed connection shows
    // two.
    prompts().message(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"), MsgIcon::Information);
    return false;
}

bool IsMaintenanceLogin(const QString &user, const QString &password)
{
    const QString storedUser = SettingsStore::value(QStringLiteral("MaintenanceUser"));
    const QString storedHash = SettingsStore::value(QStringLiteral("MaintenancePassword"));
    // With either setting empty no typed pair can match, so the maintenance account stays closed.
    if (storedUser.isEmpty() || storedHash.isEmpty())
        return false;
    return user == storedUser && PasswordHash::verify(password, storedHash);
}

bool EmployeeExists(const QString &user, const QString &password)
{
    // Letter case counts, also under the case-blind collations SQL Server usually has.
    // So do trailing blanks, which SQL Server's "=" ignores under every collation: the
    // row found must hold the very texts, as on SQLite.
    const DbConnection &db = DbConnection::current();
    // Only the password is trimmed; the user text goes to the query as typed.
    const QString typedPassword = password.trimmed();
    const auto rows = db.rows(QStringLiteral("SELECT 工号, 帐号密码 FROM 员工档案 WHERE %1 AND %2")
                                  .arg(db.dialect().exactTextEquals(QStringLiteral("工号")),
                                       db.dialect().exactTextEquals(QStringLiteral("帐号密码"))),
                              {user, typedPassword});
    return std::any_of(rows.begin(), rows.end(), [&](const QSqlRecord &r) {
        return r.value(0).toString() == user && r.value(1).toString() == typedPassword;
    });
}

QVector<PostChoice> LoadPosts(const QString &user)
{
    // Main posts sort first, then by post code, so the main post heads the list the login window
    // shows.
    const auto rows = DbConnection::current().rows(
        QStringLiteral(
            "SELECT 员工档案.姓名, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, 岗位类别.岗位类别编号, "
            "岗位类别.岗位类别名称, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位代号, "
            "岗位信息new.岗位名称, 岗位员工new.主要岗位 "
            "FROM 岗位员工new "
            "INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号 "
            "INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 "
            "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
            "INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号 "
            "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
            "WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL "
            "ORDER BY 岗位员工new.主要岗位 DESC, 岗位信息new.岗位代号"),
        {user});
    QVector<PostChoice> out;
    for (const QSqlRecord &r : rows) {
        // A post row with a missing value is a broken staff record, 主要岗位 included.
        for (int i = 0; i < 10; ++i)
            if (r.value(i).isNull())
                throw DbError(QStringLiteral("94"), QStringLiteral("无效使用 Null"));
        PostChoice c;
        // 姓名, 部门编号, 部门名称, 岗位代号, 岗位名称, 部门类别代号/名称, 岗位类别编号/名称.
        c.values = {user,
                    r.value(0).toString(),
                    r.value(5).toString(),
                    r.value(6).toString(),
                    r.value(7).toString(),
                    r.value(8).toString(),
                    r.value(1).toString(),
                    r.value(2).toString(),
                    r.value(3).toString(),
                    r.value(4).toString()};
        // Any non-zero 主要岗位 marks the main post; zero marks a part-time one.
        const bool main = r.value(9).toInt() != 0;
        // The line reads department name, post name and the kind in brackets, for instance "财务部
        // 出纳(主要)".
        c.line = r.value(6).toString() + u' ' + r.value(8).toString() + u'('
            + (main ? QStringLiteral("主要") : QStringLiteral("兼职")) + u')';
        out.push_back(c);
    }
    return out;
}

QString CheckHandOver(const QStringList &values)
{
    const QString invalid = QStringLiteral("传入的登录信息无效（工号、部门或岗位不符），请重新登录。");
    // Fewer than ten values cannot be a hand-over, and the query is not run.
    if (values.size() < 10)
        return invalid;
    // The parameters are the 工号, the post code and the department code, at positions 0, 4 and 2 of
    // the order LoadPosts fills.
    const auto rows = DbConnection::current().rows(
        QStringLiteral("SELECT 员工档案.工号 FROM 员工档案 "
                       "INNER JOIN 岗位员工new ON 岗位员工new.员工代号 = 员工档案.工号 "
                       "INNER JOIN 岗位信息new ON 岗位信息new.岗位代号 = 岗位员工new.岗位代号 "
                       "WHERE 员工档案.工号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL "
                       "AND 岗位员工new.岗位代号 = ? AND 岗位信息new.职能部门代号 = ?"),
        {values[0], values[4], values[2]});
    // The 工号 compares as its column does, but SQL Server's "=" would also take it
    // with trailing blanks, which SQLite's refuses: the one found has its length.
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const QSqlRecord &r) {
        // The query already matched the 工号, so equal length rules out a stored value that differs
        // only by trailing blanks: a handed-over "1001 " against a stored "1001" is 5 against 4
        // and is refused.
        return r.value(0).toString().size() == values[0].size();
    });
    // Every failed condition gives the same message.
    return found ? QString() : invalid;
}

} // namespace LoginRules
