// Builds an SQLite database file from the scripts in db/:
//   corvane-makedb OUTPUT.db SCRIPT.sql [SCRIPT.sql ...]
// Refuses to touch an existing file.
#include "common/db_connection.h"
#include "common/sql_script.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: corvane-makedb OUTPUT.db SCRIPT.sql [SCRIPT.sql ...]\n";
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
        DbConnection::close();
    } catch (const DbError &e) {
        DbConnection::close();
        QFile::remove(out);
        err << "corvane-makedb: " << e.description() << '\n';
        return 1;
    }
    return 0;
}
