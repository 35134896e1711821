#pragma once

#include <QString>
#include <QStringList>

// A large site for the report benchmarks: about 50 offices, 20,000 owners, 2,000
// employees and 1,000,000 receipts, advance receipts and payments of owners and
// employees over five years (2021 to 2025), drawn from a fixed seed, and beside
// them 6% as many receipts and payments of other parties, drawn from a seed of
// their own so that the rest stays key for key. The SQLite file is built once per
// seed, size and generator version and then reused from the cache folder.
struct ReportSite
{
    QString path;            // the SQLite database file
    quint32 seed = 0;
    QString bigOffice;       // the office with 2,000 owners ("01")
    int bigOfficeOwners = 0;
    QString userId;          // a user who sees every office ("9001")
    QString userDept;        // that user's department, with 200 employees ("0101")
    QStringList offices;     // every office code
    int owners = 0;
    int employees = 0;
    int movements = 0;       // of owners and employees
    int otherMovements = 0;  // of other parties
};

// The site for the seed, built when its file is not in the cache yet. The cache
// folder is $CORVANE_BENCH_CACHE, else /tmp/corvane-bench. Throws DbError.
// movements: of owners and employees; the default is the full site.
ReportSite EnsureReportSite(quint32 seed = 20261214, int movements = 1000000);
// The same file without the planner's statistics (sqlite_stat1), made once beside it.
QString SiteWithoutStatistics(const ReportSite &site);

// Opens the program's connection on the site and logs its user in, who may see
// every office.
void OpenReportSite(const ReportSite &site);
