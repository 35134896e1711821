#include "support/sqlite_handle.h"

#include "common/db_connection.h"

#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>

sqlite3 *OpenSqliteHandle()
{
    const QVariant handle = DbConnection::current().database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

void AddBinaryCollation(const char *name)
{
    const auto compare = [](void *, int n1, const void *a, int n2, const void *b) {
        const int common = std::memcmp(a, b, size_t(std::min(n1, n2)));
        return common != 0 ? common : n1 - n2;
    };
    if (sqlite3_create_collation(OpenSqliteHandle(), name, SQLITE_UTF8, nullptr, compare) != SQLITE_OK)
        qFatal("cannot add the collation");
}
