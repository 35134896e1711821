/*
 * Lets tests that run on SQLite learn the SQL Server statements the program would send. The SQLite
 * dialect is swapped for one that wraps each dialect-specific text in a mark carrying the SQL
 * Server text in base64, and serverText unwraps a sent statement back into its SQL Server form.
 * SqlServerStatements installs that dialect on construction; between start and stop it keeps each
 * distinct statement and every failure. RecordSqlServerStatementsForTheSuite does the same for a
 * whole test process when an environment variable names a folder, writing JSON lines that
 * ReadSuiteRecordings later merges. IsTextFault and DescribeFailures sort and print the failures.
 */
#include "support/sql_server_statements.h"

#include "common/db_connection.h"
#include "common/dialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// No ':' in a mark: Qt would read the text after it as a named parameter.
const QString kMarkOpen = QStringLiteral("/*mssql=");
const QString kMarkEnd = QStringLiteral("/*end*/");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Runs as SQLite; every text that differs is the SQLite text marked with the SQL
// Server one: /*mssql=<the SQL Server text in base64>*/<the SQLite text>/*end*/. A text
// built from an argument that holds marks carries them in both forms.
class MarkingDialect final : public Dialect
{
public:
    Kind kind() const override { return Kind::Sqlite; }
    QString insertReturningKey(const QString &table, const QStringList &columns, const QString &keyColumn) const override
    {
        return marked(m_sqlite->insertReturningKey(table, columns, keyColumn),
                      m_server->insertReturningKey(table, columns, keyColumn));
    }
    // Statements still run on SQLite, so whether the key comes back in the result follows SQLite
    // alone.
    bool keyInResult() const override { return m_sqlite->keyInResult(); }
    QString exactTextEquals(const QString &expr) const override
    {
        return marked(m_sqlite->exactTextEquals(expr), m_server->exactTextEquals(expr));
    }
    QString intAsText(const QString &expr) const override
    {
        return marked(m_sqlite->intAsText(expr), m_server->intAsText(expr));
    }
    QString textLength(const QString &expr) const override
    {
        return marked(m_sqlite->textLength(expr), m_server->textLength(expr));
    }
    QString moneyUnitsSum(const QString &expr) const override
    {
        return marked(m_sqlite->moneyUnitsSum(expr), m_server->moneyUnitsSum(expr));
    }
    QString tableReadBy(const QString &table, const QString &alias, const QString &index) const override
    {
        return marked(m_sqlite->tableReadBy(table, alias, index), m_server->tableReadBy(table, alias, index));
    }
    QString notAnIndex(const QString &column) const override
    {
        return marked(m_sqlite->notAnIndex(column), m_server->notAnIndex(column));
    }
    QString joinInOrder() const override { return marked(m_sqlite->joinInOrder(), m_server->joinInOrder()); }
    QString dayText(const QString &expr) const override
    {
        return marked(m_sqlite->dayText(expr), m_server->dayText(expr));
    }
    // Bound values are data, not statement text, so they are not marked and take their SQLite
    // form.
    QVariant bindDate(const QDate &date) const override { return m_sqlite->bindDate(date); }
    QVariant bindDateTime(const QDateTime &dt) const override { return m_sqlite->bindDateTime(dt); }

private:
    static QString marked(const QString &sqlite, const QString &server)
    {
        return kMarkOpen + QString::fromLatin1(server.toUtf8().toBase64(kBase64)) + QStringLiteral("*/") + sqlite
               + kMarkEnd;
    }

    std::unique_ptr<Dialect> m_sqlite = Dialect::create(Kind::Sqlite);
    std::unique_ptr<Dialect> m_server = Dialect::create(Kind::SqlServer);
};

// The maker is asked for a dialect by kind; only SQLite gets the marking one, so connections of
// other kinds send plain text.
void UseMarkingDialect()
{
    DbConnection::setDialectMaker([](Dialect::Kind kind) -> std::unique_ptr<Dialect> {
        if (kind == Dialect::Kind::Sqlite)
            return std::make_unique<MarkingDialect>();
        return Dialect::create(kind);
    });
}

// The test executable and the test function running now.
QString SentBy()
{
    // completeBaseName drops the path and the last extension of the executable.
    QString by = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (const char *function = QTest::currentTestFunction())
        by += QStringLiteral("::") + QString::fromUtf8(function);
    if (const char *row = QTest::currentDataTag())
        by += u'(' + QString::fromUtf8(row) + u')';
    return by;
}

// Whether a source file lies in the program's src/ rather than in tests/, bench/ or
// db/: the nearest of those folders above it decides, wherever the checkout lies.
bool IsProgramSource(const char *file)
{
    // Backslashes become slashes so Windows paths split too; the walk runs from the file name up.
    // For "/x/src/tests/a.cpp" it meets "tests" before "src" and gives false.
    const QStringList parts = QString::fromUtf8(file).replace(u'\\', u'/').split(u'/');
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        if (*it == u"src")
            return true;
        if (*it == u"tests" || *it == u"bench" || *it == u"db")
            return false;
    }
    return false;
}

// Names the folder to record into; recording is off when it is unset or empty.
const char *const kRecordInto = "CORVANE_RECORD_SQL_SERVER";
// Set in a recording process for the processes it starts, which must not remove its file.
const char *const kRecorderRuns = "CORVANE_RECORD_SQL_SERVER_PARENT";

// Writes a line of JSON per distinct statement, and per failure, to
// <folder>/<executable>-<process id>.jsonl, flushed as it goes so that a crash keeps them.
class SuiteRecorder
{
public:
    explicit SuiteRecorder(const QString &folder)
    {
        QDir dir(folder);
        dir.mkpath(QStringLiteral("."));
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        // A new run of this test replaces what its last run recorded.
        if (!qEnvironmentVariableIsSet(kRecorderRuns)) {
            // Only the first recording process clears this executable's old files, then sets the
            // variable so the processes it starts inherit it and keep the files.
            for (const QString &old : dir.entryList({name + QStringLiteral("-*.jsonl")}, QDir::Files))
                dir.remove(old);
            qputenv(kRecorderRuns, "1");
        }
        // One file per process id, so processes recording at once never share a file; it is opened
        // only on the first write.
        m_file.setFileName(dir.filePath(QStringLiteral("%1-%2.jsonl").arg(name).arg(QCoreApplication::applicationPid())));
    }

    void take(const QString &sql, const DbConnection::SentFrom &from, const DbError *failure)
    {
        // Each source file name is classed once and cached by its pointer, not its text.
        auto known = m_program.constFind(from.file_name());
        if (known == m_program.cend())
            known = m_program.insert(from.file_name(), IsProgramSource(from.file_name()));
        if (!*known)
            return;
        // Failures are written each time they happen; only successful statements are deduplicated.
        if (failure) {
            write({{QStringLiteral("sql"), SqlServerStatements::serverText(sql).trimmed()},
                   {QStringLiteral("error"), failure->description()},
                   {QStringLiteral("by"), SentBy()}});
            return;
        }
        // The marked text is checked first so a repeat needs no unmarking; different marked texts
        // can still give the same SQL Server text, hence the second set.
        if (m_texts.contains(sql))
            return;
        m_texts.insert(sql);
        const QString server = SqlServerStatements::serverText(sql).trimmed();
        if (m_statements.contains(server))
            return;
        m_statements.insert(server);
        write({{QStringLiteral("sql"), server}, {QStringLiteral("by"), SentBy()}});
    }

private:
    void write(const QJsonObject &line)
    {
        // Opening with Truncate on the first write means a process that records nothing leaves no
        // file; a file that cannot be opened ends the process.
        if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(m_file.fileName()));
        m_file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        // Flushed after each line so a crash later in the test keeps what was written.
        m_file.flush();
    }

    QFile m_file;
    QHash<const char *, bool> m_program; // by source file: whether it is the program's
    QSet<QString> m_texts;               // the marked texts seen
    QSet<QString> m_statements;          // their SQL Server forms
};

} // namespace

SqlServerStatements::SqlServerStatements()
{
    UseMarkingDialect();
}

SqlServerStatements::~SqlServerStatements()
{
    // The watcher captures this object, so it is removed before the object goes; an empty maker
    // puts back the default dialects.
    stop();
    DbConnection::setDialectMaker({});
}

void SqlServerStatements::start()
{
    DbConnection::setStatementWatcher([this](const QString &sql, const DbConnection::SentFrom &, const DbError *failure) {
        const QString server = serverText(sql).trimmed();
        // Failures keep the SQL Server text, the error and the sender every time; a statement that
        // succeeds is kept once, in the order first seen.
        if (failure) {
            m_failures.append({server, failure->description(), SentBy()});
        } else if (!m_seen.contains(server)) {
            m_seen.insert(server);
            m_statements << server;
        }
    });
}

void SqlServerStatements::stop()
{
    DbConnection::setStatementWatcher({});
}

QString SqlServerStatements::serverText(const QString &marked)
{
    QString out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = marked.indexOf(kMarkOpen, at);
        if (open < 0)
            return out + marked.mid(at);
        out += marked.mid(at, open - at);
        const qsizetype codeFrom = open + kMarkOpen.size();
        const qsizetype codeEnd = marked.indexOf(QStringLiteral("*/"), codeFrom);
        if (codeEnd < 0)
            qFatal("a mark without its end: %s", qPrintable(marked));
        // The SQLite text runs to the mark's own end, past the marks nested in it.
        qsizetype pos = codeEnd + 2;
        for (int depth = 1; depth > 0;) {
            const qsizetype nextOpen = marked.indexOf(kMarkOpen, pos);
            const qsizetype nextEnd = marked.indexOf(kMarkEnd, pos);
            if (nextEnd < 0)
                qFatal("a mark without its end: %s", qPrintable(marked));
            if (nextOpen >= 0 && nextOpen < nextEnd) {
                ++depth;
                pos = nextOpen + kMarkOpen.size();
            } else {
                --depth;
                pos = nextEnd + kMarkEnd.size();
            }
        }
        const QByteArray code = marked.mid(codeFrom, codeEnd - codeFrom).toLatin1();
        // Decoded again through serverText, since a SQL Server text built from an argument that
        // held marks carries those marks as well.
        out += serverText(QString::fromUtf8(QByteArray::fromBase64(code, kBase64)));
        // Resumes after the mark's own end, so the SQLite text in it, nested marks included, is
        // dropped.
        at = pos;
    }
}

void RecordSqlServerStatementsForTheSuite()
{
    const QString folder = qEnvironmentVariable(kRecordInto);
    if (folder.isEmpty())
        return;
    // Static, so it lives for the whole process and the capture-less watcher can reach it.
    static SuiteRecorder recorder(folder);
    UseMarkingDialect();
    DbConnection::setStatementWatcher([](const QString &sql, const DbConnection::SentFrom &from, const DbError *failure) {
        recorder.take(sql, from, failure);
    });
}

SuiteRecordings ReadSuiteRecordings(const QString &folder)
{
    SuiteRecordings out;
    QSet<QString> seen;
    const QDir dir(folder);
    // Files are read in name order, so the statement list comes out the same on each run;
    // statements are merged across files while every failure is kept.
    for (const QString &name : dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++out.files;
        while (!f.atEnd()) {
            // A line that does not parse gives an empty object, so its sql is empty and the line
            // is skipped.
            const QJsonObject line = QJsonDocument::fromJson(f.readLine()).object();
            const QString sql = line.value(QStringLiteral("sql")).toString();
            if (sql.isEmpty())
                continue;
            if (line.contains(QStringLiteral("error")))
                out.failures.append({sql, line.value(QStringLiteral("error")).toString(),
                                     line.value(QStringLiteral("by")).toString()});
            else if (!seen.contains(sql)) {
                seen.insert(sql);
                out.statements << sql;
            }
        }
    }
    return out;
}

// Matches, by case-insensitive substring, error texts that fault the statement itself (its syntax,
// functions, columns or parameter count) rather than the data it ran on.
bool IsTextFault(const FailedStatement &failure)
{
    static const char *const kFaults[] = {
        "Parameter count mismatch", "syntax error",   "no such function", "unrecognized token",
        "incomplete input",         "参数个数不符", "wrong number of arguments", "no such column",
    };
    for (const char *fault : kFaults)
        if (failure.error.contains(QString::fromUtf8(fault), Qt::CaseInsensitive))
            return true;
    return false;
}

QString DescribeFailures(const QList<FailedStatement> &failures)
{
    QString out;
    for (const FailedStatement &f : failures)
        out += QStringLiteral("%1 (sent by %2):\n%3\n").arg(f.error, f.sentBy, f.sql);
    return out;
}
