/*
 * Reaches beneath DbConnection to its raw SQLite handle, so that tests can add a binary collation
 * that ignores trailing blanks. It also supplies a dialect that reports itself as SQL Server and
 * forwards each text and binding to SQL Server's own dialect, changing only exactTextEquals so
 * that SQLite can parse it.
 */
#include "support/sqlite_handle.h"

#include "common/db_connection.h"

#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>

sqlite3 *OpenSqliteHandle()
{
    const QVariant handle = DbConnection::current().database().driver()->handle();
    // QSQLITE hands over its connection as a QVariant holding a sqlite3*. Any other type name
    // means another driver, and the data cast below would then read the wrong thing.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

void AddBinaryCollation(const char *name)
{
    const auto compare = [](void *, int n1, const void *a, int n2, const void *b) {
        const auto *s1 = static_cast<const char *>(a), *s2 = static_cast<const char *>(b);
        // Trailing blanks are trimmed from both lengths first. So "ab  " against "ab" compares 2
        // bytes with 2, memcmp gives 0, and the two count as equal.
        while (n1 > 0 && s1[n1 - 1] == ' ')
            --n1;
        while (n2 > 0 && s2[n2 - 1] == ' ')
            --n2;
        const int common = std::memcmp(s1, s2, size_t(std::min(n1, n2)));
        // When the texts match up to the shorter length, the shorter one sorts first: "ab" against
        // "abc" gives 2 - 3 = -1.
        return common != 0 ? common : n1 - n2;
    };
    if (sqlite3_create_collation(OpenSqliteHandle(), name, SQLITE_UTF8, nullptr, compare) != SQLITE_OK)
        qFatal("cannot add the collation");
}

namespace {

class SqlServerOnSqlite final : public Dialect
{
public:
    Kind kind() const override { return Kind::SqlServer; }
    QString insertReturningKey(const QString &table, const QStringList &columns, const QString &keyColumn) const override
    {
        return m_server->insertReturningKey(table, columns, keyColumn);
    }
    bool keyInResult() const override { return m_server->keyInResult(); }
    QString exactTextEquals(const QString &expr) const override { return sized(m_server->exactTextEquals(expr)); }
    QString intAsText(const QString &expr) const override { return m_server->intAsText(expr); }
    QString textLength(const QString &expr) const override { return m_server->textLength(expr); }
    QString moneyUnitsSum(const QString &expr) const override { return m_server->moneyUnitsSum(expr); }
    QString tableReadBy(const QString &table, const QString &alias, const QString &index) const override
    {
        return m_server->tableReadBy(table, alias, index);
    }
    QString notAnIndex(const QString &column) const override { return m_server->notAnIndex(column); }
    QString joinInOrder() const override { return m_server->joinInOrder(); }
    QString dayText(const QString &expr) const override { return m_server->dayText(expr); }
    QVariant bindDate(const QDate &date) const override { return m_server->bindDate(date); }
    QVariant bindDateTime(const QDateTime &dt) const override { return m_server->bindDateTime(dt); }

private:
    // SQLite's type syntax takes only numbers inside the parentheses, so NVARCHAR(MAX) becomes
    // NVARCHAR(1000000000). Only exactTextEquals goes through this.
    static QString sized(QString sql) { return sql.replace(QStringLiteral("(MAX)"), QStringLiteral("(1000000000)")); }

    std::unique_ptr<Dialect> m_server = Dialect::create(Kind::SqlServer);
};

} // namespace

std::unique_ptr<Dialect> SqlServerDialectOnSqlite()
{
    return std::make_unique<SqlServerOnSqlite>();
}
