#include "common/db_connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "common/direct_statements.h"

namespace {

std::unique_ptr<DbConnection> g_current;
int g_serial = 0;
std::function<void()> g_beforeTransaction;
std::function<std::unique_ptr<Dialect>(Dialect::Kind)> g_makeDialect;
DbConnection::StatementWatcher g_watchStatements;

} // namespace

DbError DbConnection::toDbError(const QSqlError &error)
{
    QString code = error.nativeErrorCode();
    if (code.isEmpty())
        code = QString::number(int(error.type()));
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
        text = text.isEmpty() ? error.driverText() : text + QStringLiteral(" (") + error.driverText() + u')';
    return DbError(code, text.trimmed());
}

namespace {

// A value as FreeTDS reads it back. A plain value runs to the next ';'. A value in
// braces runs, in FreeTDS 1.3 (Debian 12's), to the first "};" with "}}" kept as two
// braces, and from FreeTDS 1.4 on to the first lone '}' with "}}" read as one. So a
// value goes plain unless it holds a ';' or starts with '{'; then in braces, which
// both read alike only while the value holds no '}'. Throws DbError, naming the setting.
QString odbcValue(const QString &key, const QString &value)
{
    if (!value.contains(u';') && !value.startsWith(u'{'))
        return value;
    if (value.contains(u'}'))
        throw DbError(QStringLiteral("0"),
                      QStringLiteral("设置 %1 的值无法原样传给 SQL Server：含有“}”的值不能再含有“;”，也不能以“{”开头。"
                                     "请修改设置。")
                          .arg(key));
    return u'{' + value + u'}';
}

// QODBC connects with its database name followed by ";UID=" + user name and ";PWD=" +
// password, and takes a database name holding ".dsn" anywhere for a file DSN. So the
// database name holds only the driver, and the four values travel in the other two.
struct OdbcLogin
{
    QString databaseName;
    QString userName;
    QString password;
};

OdbcLogin odbcLogin(const DbTarget &t)
{
    const QString server = odbcValue(QStringLiteral("Svr"), t.server);
    const QString user = odbcValue(QStringLiteral("UID"), t.user);
    const QString password = odbcValue(QStringLiteral("PWD"), t.password);
    const QString database = odbcValue(QStringLiteral("DBname"), t.dbName);
    // The password is the string's end: its closing ';' keeps a braced one's '}' from being read as its own.
    return {QStringLiteral("DRIVER={FreeTDS};TDS_Version=7.4;ClientCharset=UTF-8"),
            user + QStringLiteral(";SERVER=") + server + QStringLiteral(";DATABASE=") + database, password + u';'};
}

} // namespace

void DbConnection::open(const DbTarget &target)
{
    // Release the previous connection first, as a new login replaces it.
    close();
    auto conn = std::unique_ptr<DbConnection>(new DbConnection);
    conn->m_name = QStringLiteral("corvane-%1").arg(++g_serial);
    conn->m_dialect = g_makeDialect ? g_makeDialect(target.kind) : Dialect::create(target.kind);
    {
        QSqlDatabase db;
        if (target.kind == Dialect::Kind::Sqlite) {
            if (target.dbName.isEmpty())
                throw DbError(QStringLiteral("0"), QStringLiteral("没有设置数据库文件 (DBname)"));
            // QSQLITE would silently create an empty file; a missing database is an error here.
            if (!QFileInfo(target.dbName).isFile())
                throw DbError(QStringLiteral("0"), QStringLiteral("数据库文件不存在: ") + target.dbName);
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->m_name);
            db.setDatabaseName(target.dbName);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            const OdbcLogin login = odbcLogin(target);
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), conn->m_name);
            db.setDatabaseName(login.databaseName);
            db.setUserName(login.userName);
            db.setPassword(login.password);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30;SQL_ATTR_CONNECTION_TIMEOUT=30"));
        }
        // Decimal columns are read as their exact text (ODBC would give a double otherwise).
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(conn->m_name);
            throw DbError(QStringLiteral("0"), QStringLiteral("数据库驱动不可用"));
        }
        if (!db.open()) {
            const DbError error = toDbError(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(conn->m_name);
            throw error;
        }
    }
    if (target.kind == Dialect::Kind::Sqlite) {
        // WAL lets several copies of the program share one file.
        conn->scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        const QString version = conn->scalar(QStringLiteral("SELECT sqlite_version()")).toString();
        if (sqlite3 *handle = DirectStatements::handleOf(conn->database().driver()->handle(), version))
            conn->m_direct = std::make_shared<DirectStatements>(handle);
    }
    g_current = std::move(conn);
    // Released while the application and Qt's SQL module still exist, whoever forgets to.
    static const bool closesWithApplication = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&DbConnection::close);
        return true;
    }();
    Q_UNUSED(closesWithApplication);
}

bool DbConnection::isOpen()
{
    return g_current != nullptr;
}

DbConnection &DbConnection::current()
{
    if (!g_current)
        throw DbError(QStringLiteral("0"), QStringLiteral("数据库未连接"));
    return *g_current;
}

void DbConnection::close()
{
    g_current.reset();
}

DbConnection::~DbConnection()
{
    // The prepared statements go before the connection they were made on.
    m_reused.clear();
    if (m_direct)
        m_direct->finalizeAll();
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::fail(const QSqlError &error) const
{
    throw toDbError(error);
}

void DbConnection::fail(const QString &sql, const SentFrom &from, const DbError &error) const
{
    if (g_watchStatements && this == g_current.get())
        g_watchStatements(sql, from, &error);
    throw error;
}

void DbConnection::fail(const QString &sql, const SentFrom &from, const QSqlError &error) const
{
    fail(sql, from, toDbError(error));
}

void DbConnection::watch(const QString &sql, const SentFrom &from) const
{
    // The connection's own set-up, before it becomes the current one, is no statement
    // of the program's.
    if (g_watchStatements && this == g_current.get())
        g_watchStatements(sql, from, nullptr);
}

QSqlQuery DbConnection::query(const QString &sql, const QVariantList &params, const SentFrom &from) const
{
    watch(sql, from);
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(sql, from, q.lastError());
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        fail(sql, from, q.lastError());
    return q;
}

RowReader DbConnection::read(const QString &sql, const QVariantList &params, SentFrom from) const
{
    if (m_direct && m_directOn) {
        watch(sql, from);
        sqlite3_stmt *statement = nullptr;
        try {
            statement = m_direct->take(sql, params);
        } catch (const DbError &error) {
            fail(sql, from, error);
        }
        return RowReader(statement, m_direct, sql);
    }
    return RowReader(std::make_shared<QSqlQuery>(query(sql, params, from)), false);
}

RowReader DbConnection::readReused(const QString &sql, const QVariantList &params, SentFrom from) const
{
    if (m_direct && m_directOn)
        return read(sql, params, from);
    auto it = m_reused.find(sql);
    // Still in a reader: this read gets a statement of its own.
    if (it != m_reused.end() && it->second.use_count() > 1)
        return read(sql, params, from);
    watch(sql, from);
    if (it == m_reused.end()) {
        // A handful of texts repeat; should many different ones come, they all go
        // (a reader still holding one keeps it until its read ends).
        if (m_reused.size() >= 16)
            m_reused.clear();
        auto q = std::make_shared<QSqlQuery>(database());
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            fail(sql, from, q->lastError());
        it = m_reused.emplace(sql, std::move(q)).first;
    }
    const std::shared_ptr<QSqlQuery> q = it->second;
    q->finish();
    for (qsizetype i = 0; i < params.size(); ++i)
        q->bindValue(int(i), params[i]);
    if (!q->exec()) {
        const QSqlError error = q->lastError();
        m_reused.erase(it);
        fail(sql, from, error);
    }
    return RowReader(q, true);
}

void DbConnection::setDirectReads(bool on)
{
    m_directOn = on;
}

std::vector<QSqlRecord> DbConnection::rows(const QString &sql, const QVariantList &params, SentFrom from) const
{
    QSqlQuery q = query(sql, params, from);
    std::vector<QSqlRecord> out;
    while (q.next())
        out.push_back(q.record());
    if (q.lastError().isValid())
        fail(sql, from, q.lastError());
    return out;
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &params, SentFrom from) const
{
    QSqlQuery q = query(sql, params, from);
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        fail(sql, from, q.lastError());
    return {};
}

int DbConnection::execute(const QString &sql, const QVariantList &params, SentFrom from) const
{
    QSqlQuery q = query(sql, params, from);
    return q.numRowsAffected();
}

qint64 DbConnection::insert(const QString &table, const QString &keyColumn, const Columns &columns,
                            SentFrom from) const
{
    QStringList names;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        names << name;
        values << value;
    }
    QSqlQuery q = query(m_dialect->insertReturningKey(table, names, keyColumn), values, from);
    QVariant key;
    if (m_dialect->keyInResult()) {
        // Step over results without rows (row counts) to the one that holds the key.
        while (!q.isSelect() && q.nextResult()) {
        }
        if (q.next())
            key = q.value(0);
    } else {
        key = q.lastInsertId();
    }
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("0"), QStringLiteral("无法读取新记录的编号: ") + table);
    return id;
}

void DbConnection::insertRow(const QString &table, const Columns &columns, SentFrom from) const
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
          values, from);
}

void DbConnection::setBeforeTransaction(std::function<void()> hook)
{
    g_beforeTransaction = std::move(hook);
}

void DbConnection::setDialectMaker(std::function<std::unique_ptr<Dialect>(Dialect::Kind)> make)
{
    g_makeDialect = std::move(make);
}

void DbConnection::setStatementWatcher(StatementWatcher watch)
{
    g_watchStatements = std::move(watch);
}

void DbConnection::beginTransaction() const
{
    if (g_beforeTransaction)
        g_beforeTransaction();
    QSqlDatabase db = database();
    if (!db.transaction())
        fail(db.lastError());
}

void DbConnection::commit() const
{
    QSqlDatabase db = database();
    if (!db.commit())
        fail(db.lastError());
}

void DbConnection::rollback() const
{
    QSqlDatabase db = database();
    if (!db.rollback())
        fail(db.lastError());
}
