/*
 * Keeps prepared SQLite statements on the Qt driver's own sqlite3 handle and reuses them by SQL
 * text. handleOf accepts that handle only when the driver runs this program's copy of the SQLite
 * library. take hands out a statement for a text, an idle one or a freshly prepared one, with the
 * parameters bound as QSQLITE binds them; giveBack resets the statement and puts it back in the
 * pool. After finalizeAll the pool is closed, and any statement still handed out is finalized when
 * it comes back. SQLite failures throw DbError with the extended error code and message.
 */
#include "common/direct_statements.h"

#include "common/db_error.h"

#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

namespace {

// Kept statements of all texts together; past this the pool starts again.
constexpr size_t kMostKept = 64;

// A valid QVariant can still hold a null QString or QByteArray; these bind as NULL too.
bool IsNullValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    default:
        return false;
    }
}

int BindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    // The length is in bytes, two per UTF-16 unit; SQLITE_TRANSIENT makes SQLite copy the text,
    // which is often a temporary.
    return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

// Binds as QSQLITE does, so that a read finds the same rows either way.
int Bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (IsNullValue(value))
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Bool and the integer types bind as 64-bit integers, a bool as 0 or 1.
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QDateTime:
        return BindText(stmt, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return BindText(stmt, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return BindText(stmt, index, value.toString());
    }
}

} // namespace

sqlite3 *DirectStatements::handleOf(const QVariant &driverHandle, const QString &driverVersion)
{
    // Any other handle type yields nullptr, meaning the handle cannot be used here.
    if (qstrcmp(driverHandle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *db = *static_cast<sqlite3 *const *>(driverHandle.constData());
    // The driver's library and ours must be one copy: the same version, and the
    // connection's file layer is our library's own (a second copy of SQLite built
    // into the driver would have its own).
    if (!db || driverVersion != QLatin1String(sqlite3_libversion()) || sqlite3_initialize() != SQLITE_OK)
        return nullptr;
    sqlite3_vfs *connectionVfs = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &connectionVfs) != SQLITE_OK
        || connectionVfs == nullptr || connectionVfs != sqlite3_vfs_find(connectionVfs->zName))
        return nullptr;
    return db;
}

void DirectStatements::fail() const
{
    // The extended code keeps the constraint codes, such as 2067, that Dialect::isKeyViolation
    // looks for.
    throw DbError(QString::number(sqlite3_extended_errcode(m_db)), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

sqlite3_stmt *DirectStatements::take(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    // m_kept counts idle statements only; taking one out of the pool lowers it.
    auto it = m_idle.find(sql);
    if (it != m_idle.end() && !it->second.empty()) {
        stmt = it->second.back();
        it->second.pop_back();
        --m_kept;
    } else {
        // With no tail pointer, only the text's first statement is prepared.
        const int rc = sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                                            SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            // stmt is null after a failed prepare, and finalizing null does nothing.
            sqlite3_finalize(stmt);
            fail();
        }
        if (!stmt) // only blanks or a comment
            throw DbError(QStringLiteral("0"), QStringLiteral("空的SQL语句"));
    }
    // A statement with the wrong count is finalized rather than pooled, even a reused one.
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("0"), QStringLiteral("参数个数不符"));
    }
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (Bind(stmt, int(i) + 1, params[i]) != SQLITE_OK) {
            // The error is read before finalizing, since sqlite3_finalize can overwrite the
            // connection's error.
            const DbError error(QString::number(sqlite3_extended_errcode(m_db)), QString::fromUtf8(sqlite3_errmsg(m_db)));
            sqlite3_finalize(stmt);
            throw error;
        }
    }
    return stmt;
}

void DirectStatements::giveBack(const QString &sql, sqlite3_stmt *stmt)
{
    if (m_closed) {
        sqlite3_finalize(stmt);
        return;
    }
    // An idle statement keeps no row position and no bound values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Once 64 statements are idle, all of them are finalized and the pool restarts with this
    // statement alone, so m_kept becomes 1.
    if (m_kept >= kMostKept) {
        for (auto &[text, stmts] : m_idle)
            for (sqlite3_stmt *s : stmts)
                sqlite3_finalize(s);
        m_idle.clear();
        m_kept = 0;
    }
    m_idle[sql].push_back(stmt);
    ++m_kept;
}

void DirectStatements::finalizeAll()
{
    // Only idle statements are finalized here; m_closed makes giveBack finalize those still handed
    // out.
    for (auto &[text, stmts] : m_idle)
        for (sqlite3_stmt *s : stmts)
            sqlite3_finalize(s);
    m_idle.clear();
    m_kept = 0;
    m_closed = true;
}
