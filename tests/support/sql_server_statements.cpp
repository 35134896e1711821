#include "support/sql_server_statements.h"

#include "common/db_connection.h"
#include "common/dialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kMarkOpen = QStringLiteral("/*mssql:");
const QString kMarkEnd = QStringLiteral("/*end*/");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Runs as SQLite; every text that differs is the SQLite text marked with the SQL
// Server one: /*mssql:<the SQL Server text in base64>*/<the SQLite text>/*end*/. A text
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

bool IsNameChar(QChar c)
{
    return c.unicode() > 127 || c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// The end of what begins at `from` and runs to `end` (included), or the text's end.
qsizetype PastEnd(const QString &sql, qsizetype from, QStringView end)
{
    const qsizetype at = sql.indexOf(end, from);
    return at < 0 ? sql.size() : at + end.size();
}

} // namespace

SqlServerStatements::SqlServerStatements()
{
    DbConnection::setDialectMaker([](Dialect::Kind kind) -> std::unique_ptr<Dialect> {
        if (kind == Dialect::Kind::Sqlite)
            return std::make_unique<MarkingDialect>();
        return Dialect::create(kind);
    });
}

SqlServerStatements::~SqlServerStatements()
{
    stop();
    DbConnection::setDialectMaker({});
}

void SqlServerStatements::start()
{
    DbConnection::setStatementWatcher([this](const QString &sql) {
        const QString server = serverText(sql).trimmed();
        if (!m_seen.contains(server)) {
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
        out += serverText(QString::fromUtf8(QByteArray::fromBase64(code, kBase64)));
        at = pos;
    }
}

QString AsciiNamed(const QString &sql, QHash<QString, QString> &names)
{
    QString out;
    int parameter = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        qsizetype end = i + 1;
        if (c == u'\'') {
            // A literal runs to the quote that is not doubled.
            for (;;) {
                end = sql.indexOf(u'\'', end);
                if (end < 0 || end + 1 >= sql.size() || sql[end + 1] != u'\'') {
                    end = end < 0 ? sql.size() : end + 1;
                    break;
                }
                end += 2;
            }
            out += QStringView(sql).mid(i, end - i);
        } else if (c == u'-' && next == u'-') {
            end = PastEnd(sql, i, u"\n");
            out += QStringView(sql).mid(i, end - i);
        } else if (c == u'/' && next == u'*') {
            end = PastEnd(sql, i + 2, u"*/");
            out += QStringView(sql).mid(i, end - i);
        } else if (c == u'?') {
            out += QStringLiteral("@p") + QString::number(++parameter);
        } else if (IsNameChar(c)) {
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
            const QString word = sql.mid(i, end - i);
            const bool ascii = std::all_of(word.begin(), word.end(), [](QChar w) { return w.unicode() <= 127; });
            if (ascii) {
                out += word;
            } else {
                auto it = names.find(word);
                if (it == names.end())
                    it = names.insert(word, QStringLiteral("cn") + QString::number(names.size() + 1));
                out += *it;
            }
        } else {
            out += c;
        }
        i = end;
    }
    return out;
}

TsqlVerdict ParseAsTsql(const QString &sqlfluff, const QStringList &statements)
{
    TsqlVerdict verdict;
    QTemporaryDir dir;
    // Files past sqlfluff's usual size limit would be skipped, not parsed.
    QFile config(dir.filePath(QStringLiteral("sqlfluff.cfg")));
    if (!config.open(QIODevice::WriteOnly) || config.write("[sqlfluff]\nlarge_file_skip_byte_limit = 0\n") < 0) {
        verdict.failure = QStringLiteral("cannot write ") + config.fileName();
        return verdict;
    }
    config.close();
    QDir files(dir.filePath(QStringLiteral("statements")));
    files.mkpath(QStringLiteral("."));
    QHash<QString, QString> names;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        // No final newline: rule L009 reports that of every file the grammar took, so
        // that the answer lists each statement (it lists only files with a finding).
        QFile f(files.filePath(QStringLiteral("%1.sql").arg(i, 4, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(AsciiNamed(statements[i], names).trimmed().toUtf8()) < 0) {
            verdict.failure = QStringLiteral("cannot write ") + f.fileName();
            return verdict;
        }
    }
    // lint parses in parallel, where parse takes one file after the other.
    QProcess run;
    run.setWorkingDirectory(files.path());
    run.start(sqlfluff, {QStringLiteral("lint"), QStringLiteral("."), QStringLiteral("--dialect"), QStringLiteral("tsql"),
                         QStringLiteral("--templater"), QStringLiteral("raw"), QStringLiteral("--rules"),
                         QStringLiteral("L009"), QStringLiteral("--processes"), QStringLiteral("0"),
                         QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--nocolor"),
                         QStringLiteral("--ignore-local-config"), QStringLiteral("--config"), config.fileName()});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) {
        verdict.failure = QStringLiteral("sqlfluff did not finish: ") + run.errorString();
        return verdict;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.readAllStandardOutput(), &error);
    if (!doc.isArray()) {
        verdict.failure = QStringLiteral("sqlfluff gave no answer: ") + error.errorString() + u'\n'
                          + QString::fromUtf8(run.readAllStandardError());
        return verdict;
    }
    QMap<int, QString> answers; // by statement: what the grammar refused, empty when nothing
    for (const QJsonValue &file : doc.array()) {
        const QJsonObject o = file.toObject();
        bool isNumber = false;
        const int index = QFileInfo(o.value(QStringLiteral("filepath")).toString()).baseName().toInt(&isNumber);
        if (!isNumber || index < 0 || index >= statements.size())
            continue;
        QString &refusal = answers[index];
        for (const QJsonValue &v : o.value(QStringLiteral("violations")).toArray()) {
            const QJsonObject finding = v.toObject();
            if (finding.value(QStringLiteral("code")).toString() != u"L009")
                refusal += finding.value(QStringLiteral("description")).toString() + u'\n';
        }
    }
    for (int i = 0; i < int(statements.size()); ++i) {
        const auto answer = answers.constFind(i);
        if (answer == answers.cend())
            verdict.refused.append({i, QStringLiteral("sqlfluff did not answer for it")});
        else if (!answer->isEmpty())
            verdict.refused.append({i, answer->trimmed()});
        else
            ++verdict.parsed;
    }
    return verdict;
}
