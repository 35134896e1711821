#pragma once

#include "common/dialect.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One line of the post list: the ten login values of that post, in the order
// of the login globals, and the text the list shows.
struct PostChoice
{
    QStringList values;
    QString line;
};

// The checks and queries behind the login window; the window shows what they find.
namespace LoginRules {

// The command line as the suite hands it over: arguments joined with blanks, split at commas.
QStringList SplitHandOver(const QStringList &arguments);

// Opens DbConnection; on failure shows "错误信息：" + description (title "信息文本").
bool OpenDatabase(const QString &uid, const QString &pwd, const QString &dbname, const QString &server,
                  Dialect::Kind kind);
// Reads the settings and connects; on failure also shows "数据库连接失败!" (title "连接提示").
bool LoadSettingsAndConnect();

// The maintenance login matches only while both settings are set; the stored
// password is a salted hash.
bool IsMaintenanceLogin(const QString &user, const QString &password);

// The employee whose 工号 is the user as typed and whose password is the typed one
// trimmed, each compared exactly: letter case and blanks, trailing ones too, count on
// both databases.
bool EmployeeExists(const QString &user, const QString &password);

// The employee's current posts (the employee has not left, the post is held). Throws DbError.
QVector<PostChoice> LoadPosts(const QString &user);

// A hand-over is trusted only when the 工号 exists (a trailing blank makes it another
// one on both databases), has not left, and holds the post CurrentPostCode in the
// department CurrentDeptCode. Empty when valid.
QString CheckHandOver(const QStringList &values);

} // namespace LoginRules
