// Builds an SQLite database file from the scripts in db/:
//   corvane-makedb [--to-this-month] OUTPUT.db SCRIPT.sql [SCRIPT.sql ...]
// With --to-this-month the records are moved by whole months so that the
// latest falls in the current month (see demo_months.h). Refuses to touch an
// existing file.
#include "common/db_connection.h"
#include "common/prompts.h"
#include "common/sql_script.h"
#include "demo_months.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool toThisMonth = args.removeAll(QStringLiteral("--to-this-month")) > 0;
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: corvane-makedb [--to-this-month] OUTPUT.db SCRIPT.sql [SCRIPT.sql ...]\n";
        return 2;
    }
    const QString out = args[0];
    if (QFile::exists(out)) {
        err << out << " already exists\n";
        return 1;
    }
    QFile(out).open(QIODevice::WriteOnly); // the connection opens existing files only
    try {
        DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, out});
        for (const QString &script : args.mid(1))
            RunSqlScriptFile(script);
        if (toThisMonth)
            MoveDemoRecordsToMonth(appClock().today());
        DbConnection::close();
    } catch (const DbError &e) {
        DbConnection::close();
        QFile::remove(out);
        err << "corvane-makedb: " << e.description() << '\n';
        return 1;
    }
    return 0;
}
