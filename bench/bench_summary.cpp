// The summary by owner office over every office and item of the large report
// site and five years, three ways side by side: the program's grouped run, the
// floor (one GROUP BY query reading the same rows, nothing else), and the
// one-query-per-sum loop.
//
//   bench_summary [runs]

#include "report_site.h"

#include "common/db_connection.h"
#include "summary/summary_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

const QDate kFirst(2021, 1, 1);
const QDate kLast(2025, 12, 31);

SummarySelection everyOfficeAndItem(const ReportSite &site)
{
    SummarySelection s;
    s.tab = SummaryTab::ByOwner;
    s.firstDay = kFirst;
    s.lastDay = kLast;
    for (const QString &office : site.offices)
        s.groups.append({office, office + QStringLiteral(" 管理处")});
    QSqlQuery q = DbConnection::current().query(QStringLiteral("SELECT 代号 FROM DSDF项目类别"));
    while (q.next())
        s.itemCodes << q.value(0).toString();
    return s;
}

// One statement: the three tables' live owner rows of the offices and range,
// summed per table, office and item.
qint64 floorQuery(const SummarySelection &s)
{
    const DbConnection &db = DbConnection::current();
    QStringList marks;
    QVariantList offices;
    for (const SummaryGroup &g : s.groups) {
        marks << QStringLiteral("?");
        offices << g.code;
    }
    const QString in = marks.join(u',');
    const QString part = QStringLiteral("SELECT %1 AS t, 管理处, %2 AS 项目, 金额 FROM %3 WHERE SC = 0 AND 对象类型 = ? "
                                        "AND %4 >= ? AND %4 < ? AND 管理处 IN (%5)");
    const QString sql = QStringLiteral("SELECT t, 管理处, 项目, %1 FROM (%2 UNION ALL %3 UNION ALL %4) x "
                                       "GROUP BY t, 管理处, 项目")
                            .arg(db.dialect().moneyUnitsSum(QStringLiteral("金额")),
                                 part.arg(QStringLiteral("1"), QStringLiteral("项目"), QStringLiteral("DSDF收款记录New"),
                                          QStringLiteral("收款日期"), in),
                                 part.arg(QStringLiteral("2"), QStringLiteral("项目"), QStringLiteral("DSDF付款记录New"),
                                          QStringLiteral("付款日期"), in),
                                 part.arg(QStringLiteral("3"), QStringLiteral("''"), QStringLiteral("DSDF预收记录"),
                                          QStringLiteral("收款日期"), in));
    QVariantList params;
    for (int i = 0; i < 3; ++i) {
        params << QStringLiteral("业主") << db.date(s.firstDay) << db.date(s.lastDay.addDays(1));
        params += offices;
    }
    QSqlQuery q = db.query(sql, params);
    qint64 groups = 0;
    while (q.next())
        ++groups;
    return groups;
}

template <typename F>
double bestOf(int runs, F &&f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    try {
        const ReportSite site = EnsureReportSite();
        OpenReportSite(site);
        const SummarySelection s = everyOfficeAndItem(site);
        std::printf("summary by owner office: %lld offices x %lld items, %s to %s, site %s\n",
                    qlonglong(s.groups.size()), qlonglong(s.itemCodes.size()), qPrintable(kFirst.toString(Qt::ISODate)),
                    qPrintable(kLast.toString(Qt::ISODate)), qPrintable(site.path));

        floorQuery(s); // warms the file cache for every form alike
        SummaryResult grouped;
        qint64 floorGroups = 0;
        const double floorMs = bestOf(runs, [&] { floorGroups = floorQuery(s); });
        const double groupedMs = bestOf(runs, [&] { grouped = RunSummary(s); });
        int queries = 0;
        SummaryResult oneByOne;
        const double oneByOneMs = bestOf(1, [&] { oneByOne = RunSummaryOneByOne(s); });
        queries = int(s.groups.size()) * (2 + 2 * int(s.itemCodes.size()));

        std::printf("%-34s %12s %10s\n", "form", "ms (best)", "x floor");
        std::printf("%-34s %12.1f %10.2f   %lld grouped sums\n", "floor: one GROUP BY query", floorMs, 1.0,
                    qlonglong(floorGroups));
        std::printf("%-34s %12.1f %10.2f   %lld grid rows\n", "summary run (grouped)", groupedMs,
                    groupedMs / floorMs, qlonglong(grouped.rows.size()));
        std::printf("%-34s %12.1f %10.2f   about %d queries\n", "one query per sum (literal loop)", oneByOneMs,
                    oneByOneMs / floorMs, queries);
        const bool same = grouped.rows == oneByOne.rows && grouped.totals == oneByOne.totals;
        std::printf("grouped run vs literal loop: %.1fx faster; same grid: %s\n", oneByOneMs / groupedMs,
                    same ? "yes" : "NO");
        std::printf("goals: run <= 1.5x floor: %s; >= 30x faster than the literal loop: %s\n",
                    groupedMs <= 1.5 * floorMs ? "met" : "MISSED", oneByOneMs >= 30 * groupedMs ? "met" : "MISSED");
        DbConnection::close();
        return same ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error %s: %s\n", qPrintable(e.number()), qPrintable(e.description()));
        return 1;
    }
}
