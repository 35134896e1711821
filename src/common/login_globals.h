#pragma once

#include <QString>
#include <QStringList>

// The ten login globals, in the order of the command line. Written only at login.
inline QString CurrentUserId;
inline QString CurrentUserName;
inline QString CurrentDeptCode;
inline QString CurrentDeptName;
inline QString CurrentPostCode;
inline QString CurrentPostName;
inline QString CurrentDeptCategoryCode;
inline QString CurrentDeptCategoryName;
inline QString CurrentPostCategoryCode;
inline QString CurrentPostCategoryName;

// The user id of the maintenance login.
inline const QString kMaintenanceUserId = QStringLiteral("超级用户");

namespace LoginGlobals {

// Sets the globals in order from up to ten values; missing ones become empty.
void assign(const QStringList &values);
QStringList values();
void clear();

} // namespace LoginGlobals
