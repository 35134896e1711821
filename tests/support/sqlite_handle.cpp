#include "support/sqlite_handle.h"

#include "common/db_connection.h"

#include <QSqlDriver>

sqlite3 *OpenSqliteHandle()
{
    const QVariant handle = DbConnection::current().database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}
