// Builds the report benchmarks' large site (or finds it in the cache) and prints
// what it holds.
//
//   bench_report_site [seed]

#include "report_site.h"

#include "common/db_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument the fixed default seed is used; an argument that is not a number makes
    // toUInt return 0, which then becomes the seed.
    const quint32 seed = argc > 1 ? quint32(QByteArray(argv[1]).toUInt()) : 20261214u;
    try {
        QElapsedTimer t;
        t.start();
        // The time printed covers either building the site or finding it in the cache, whichever
        // EnsureReportSite does for this seed.
        const ReportSite site = EnsureReportSite(seed);
        std::printf("site %s ready in %.1f s\n", qPrintable(site.path), double(t.elapsed()) / 1000.0);
        OpenReportSite(site);
        const DbConnection &db = DbConnection::current();
        // Each count runs through the program's current connection, so it reads the same file that
        // OpenReportSite just opened.
        for (const char *table : {"设置管理处", "业主表", "员工档案", "DSDF收款记录New", "DSDF预收记录", "DSDF付款记录New"})
            std::printf("%-16s %8lld rows\n", table,
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toLongLong());
        DbConnection::close();
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error %s: %s\n", qPrintable(e.number()), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
