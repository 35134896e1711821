// The program's read path on its own: every receipt of the large report site read
// with every column, through RowReader (straight from SQLite under the program's
// connection) and through QSqlQuery, beside the floor, the same statement read raw
// through the SQLite C API on a connection of its own, every column as text.
//
//   bench_row_reader [--movements N] [--runs R]
//
// What each way does per cell: the floor and "reader, bytes" take the UTF-8 text
// SQLite holds; "reader, QString" makes a QString of it; "QSqlQuery" is the
// QVariant and UTF-16 string Qt's driver makes of every cell.

#include "raw_sqlite.h"
#include "report_site.h"

#include "common/db_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

const char *kSql = "SELECT SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, 票据号, "
                   "收款人, 备注, CzyDH, updatedate, SC, 管理处 FROM DSDF收款记录New";

size_t g_sink = 0;

// Every cell of every row through the program's reader; `cell` takes one cell.
template <typename Cell>
qint64 ReadEveryCell(const QString &sql, Cell cell)
{
    RowReader r = DbConnection::current().read(sql);
    const int n = r.columnCount();
    qint64 rows = 0;
    while (r.next()) {
        ++rows;
        for (int c = 0; c < n; ++c)
            g_sink += size_t(cell(r, c));
    }
    return rows;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name, int fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int movements = option(QStringLiteral("--movements"), 1000000);
    const int runs = std::max(1, option(QStringLiteral("--runs"), 5));

    const ReportSite site = EnsureReportSite(20261214, movements);
    OpenReportSite(site);
    RawSqlite raw(site.path);
    DbConnection &db = DbConnection::current();
    const QString sql = QString::fromUtf8(kSql);

    struct Way
    {
        const char *name;
        std::function<qint64()> read;
        std::vector<double> seconds;
    };
    std::vector<Way> ways{
        {"floor: raw C API, text", [&] {
             return raw.read(kSql, {});
         }, {}},
        {"reader, bytes", [&] { return ReadEveryCell(sql, [](const RowReader &r, int c) { return r.utf8(c).size(); }); }, {}},
        {"reader, QString", [&] { return ReadEveryCell(sql, [](const RowReader &r, int c) { return r.toString(c).size(); }); }, {}},
        {"QSqlQuery, value()", [&] {
             // A query of its own, as DbConnection runs one under RowReader.
             QSqlQuery q(db.database());
             q.setForwardOnly(true);
             if (!q.prepare(sql) || !q.exec())
                 throw DbConnection::toDbError(q.lastError());
             const int n = q.record().count();
             qint64 rows = 0;
             while (q.next()) {
                 ++rows;
                 for (int c = 0; c < n; ++c)
                     g_sink += size_t(q.value(c).toString().size());
             }
             if (q.lastError().isValid())
                 throw DbConnection::toDbError(q.lastError());
             return rows;
         }, {}},
    };

    qint64 rows = -1;
    for (int run = 0; run < runs; ++run) {
        for (Way &way : ways) {
            QElapsedTimer t;
            t.start();
            const qint64 n = way.read();
            way.seconds.push_back(double(t.nsecsElapsed()) / 1e9);
            if (rows >= 0 && n != rows) {
                std::fprintf(stderr, "%s read %lld rows, the floor %lld\n", way.name, qlonglong(n), qlonglong(rows));
                return 1;
            }
            rows = n;
        }
    }
    std::printf("%lld receipts x 17 columns, %d movements, median of %d runs (seconds)\n", qlonglong(rows), movements, runs);
    const double floor = Median(ways.front().seconds);
    for (const Way &way : ways) {
        const double s = Median(way.seconds);
        std::printf("  %-24s %7.3f  %5.2fx\n", way.name, s, s / floor);
    }
    return g_sink == 0 ? 1 : 0;
}
