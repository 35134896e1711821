/*
 * Splits SQL text into statements and runs a script file's statements within one transaction on
 * the current connection.
 */
#include "common/sql_script.h"

#include "common/db_connection.h"

#include <QFile>

QStringList SplitSqlScript(const QString &script)
{
    QStringList out;
    QString current;
    bool inString = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // A -- comment outside a quote is dropped up to its newline, leaving one newline so the
        // statement keeps its line breaks.
        if (!inString && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        // A doubled quote '' flips the flag twice, so an escaped quote leaves the string open.
        if (c == u'\'')
            inString = !inString;
        if (!inString && c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void RunSqlScriptFile(const QString &path, std::source_location from)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("0"), QStringLiteral("无法读取脚本: ") + path);
    const DbConnection &db = DbConnection::current();
    DbTransaction tx(db);
    for (const QString &statement : SplitSqlScript(QString::fromUtf8(f.readAll())))
        db.execute(statement, {}, from);
    // Reached only when every statement ran without throwing.
    tx.commit();
}
