// The summary window (its three tabs) and the other-party statement window on the
// large report site, each run beside its floor, with and without the planner's
// statistics in the file. Every office, every item, 2021 to 2025.
//
// The floor is the least work that yields the same rows: a second connection
// through SQLite's own interface, every column read as text, no widgets, and for
// each statement the fastest of the access paths the schema allows (measured
// first). The program's figure is the window's own run: its 统计 handler, the
// grid included, and the pending paint after it.
//
//   bench_summary [--movements N] [--runs R] [--literal] [--only TEXT] [--state with|without]
//
// --only runs the steps whose name starts with TEXT ("summary tab 2", "other");
// --state runs one of the two states of the file; both narrow a profile.
// --literal also runs the one-query-per-sum form of the summary once per tab and
// checks that it gives the same grid as the grouped run.

#include "raw_sqlite.h"
#include "report_site.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "shell/item_tree.h"
#include "shell/report_selection.h"
#include "summary/other_statement_window.h"
#include "summary/summary_engine.h"
#include "summary/summary_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Every step covers 2021-01-01 to 2025-12-31; the windows get these dates and the floor statements
// get the text forms below.
const QDate kFirst(2021, 1, 1);
const QDate kLast(2025, 12, 31);
const char *kFirstText = "2021-01-01";
// The floor compares dates as ">= kFirstText AND < kEndText", so an exclusive end one day past
// kLast still includes every record of 2025-12-31.
const char *kEndText = "2026-01-01"; // the day after the last

// One statement of a floor with the access paths to try for its record table.
struct FloorStatement
{
    // For example, a form "... FROM %1 WHERE ..." becomes "... FROM DSDF预收记录 r NOT INDEXED WHERE
    // ..." through sqlOf.
    QStringList forms;        // the statement's equivalent forms, each with %1 where the table's access path goes
    QString table;            // empty: the statement is taken as it stands
    QStringList indexes;      // the table's indexes worth trying
    QList<QByteArray> params;
    // Empty means the planner's own choice, which is also the first path pathsOf tries.
    QString chosenPath;       // after calibration
    int chosenForm = 0;
    qint64 rows = 0;
};

// The candidates are the planner's choice, a forced table scan, then one forced index each; for
// example, the receipts table yields five paths and DSDF预收记录 yields three.
QStringList pathsOf(const FloorStatement &s)
{
    if (s.table.isEmpty())
        return {QString()};
    QStringList paths{QString(), QStringLiteral(" NOT INDEXED")};
    for (const QString &index : s.indexes)
        paths << QStringLiteral(" INDEXED BY ") + index;
    return paths;
}

QByteArray sqlOf(const FloorStatement &s, const QString &path, int form)
{
    if (s.table.isEmpty())
        return s.forms[form].toUtf8();
    // The alias r is always added, because every form refers to the record table's columns as
    // r.<column>.
    return s.forms[form].arg(s.table + QStringLiteral(" r") + path).toUtf8();
}

// Wall time of one call in milliseconds.
double msOf(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Picks the fastest path of each statement (the better of two reads after a
// first one); a path slower than twice the best so far is given up early.
void calibrate(RawSqlite &raw, std::vector<FloorStatement> &floor)
{
    for (FloorStatement &s : floor) {
        double best = 1e300;
        for (int form = 0; form < s.forms.size(); ++form) {
            for (const QString &path : pathsOf(s)) {
                const QByteArray sql = sqlOf(s, path, form);
                qint64 rows = -1;
                double ms = 1e300;
                // The first read only warms the caches and its time is dropped; a second and third
                // read follow only while the previous read returned a row count, and the faster of
                // the two is kept.
                for (int i = 0; i < 3 && (i == 0 || rows >= 0); ++i) {
                    // The limit is twice the best time found so far for this statement, or 20000
                    // before any path has succeeded; tryRead returning a negative count causes the
                    // path to be skipped.
                    raw.setLimit(best < 1e300 ? 2 * best : 20000);
                    const double t = msOf([&] { rows = raw.tryRead(sql, s.params); });
                    if (i > 0)
                        ms = std::min(ms, t);
                }
                // The limit goes back to 0 before the next path, and it is also 0 when runFloor
                // and plan read afterwards.
                raw.setLimit(0);
                if (rows < 0)
                    continue;
                // Only a strictly faster path wins, so ties keep the earlier one; if every path
                // fails, chosenPath stays empty and chosenForm stays 0.
                if (ms < best) {
                    best = ms;
                    s.chosenPath = path;
                    s.chosenForm = form;
                    s.rows = rows;
                }
            }
        }
    }
}

// The total includes the rows of the categories statement, not only those of the record tables.
qint64 runFloor(const RawSqlite &raw, const std::vector<FloorStatement> &floor)
{
    qint64 rows = 0;
    for (const FloorStatement &s : floor)
        rows += raw.read(sqlOf(s, s.chosenPath, s.chosenForm), s.params);
    return rows;
}

// For example, n = 3 gives "?,?,?" and n = 0 gives an empty string.
QString inMarks(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

QList<QByteArray> bytesOf(const QStringList &values)
{
    QList<QByteArray> out;
    for (const QString &v : values)
        out.push_back(v.toUtf8());
    return out;
}

// Amounts are scaled to integer ten-thousandths before they are summed, so 12.34 counts as 123400
// and no floating-point error builds up across the sum.
const QString kSum = QStringLiteral("SUM(CAST(ROUND(r.金额 * 10000) AS INTEGER))");

struct TableOf
{
    // These are the record table, its date column, and the names of its party, office and item
    // indexes; office and item are empty where no such index is listed.
    QString name, date, party, office, item;
    bool hasItem;
};
const TableOf kTables[3] = {
    {"DSDF收款记录New", "收款日期", "DSDF收款记录New_party", "DSDF收款记录New_office", "DSDF收款记录New_item", true},
    {"DSDF付款记录New", "付款日期", "DSDF付款记录New_party", "DSDF付款记录New_office", "DSDF付款记录New_item", true},
    {"DSDF预收记录", "收款日期", "DSDF预收记录_party", QString(), QString(), false}};

// The receipts and payments tables yield their party, office and item indexes; DSDF预收记录 yields
// only its party index.
QStringList indexesOf(const TableOf &t)
{
    QStringList out{t.party};
    if (!t.office.isEmpty())
        out << t.office << t.item;
    return out;
}

// The summary's rows of one tab: the categories, then per table the sums by group
// and item (three GROUP BYs).
std::vector<FloorStatement> summaryFloor(SummaryTab tab, const QStringList &groups)
{
    // The result has four statements: the categories, which run unchanged because their table is
    // empty, and one GROUP BY for each record table.
    std::vector<FloorStatement> floor;
    FloorStatement categories;
    categories.forms << QStringLiteral("SELECT 代号, 名称 FROM DSDF项目类别");
    floor.push_back(categories);
    // The tab decides which 对象类型 value the records must have.
    const QString kind = tab == SummaryTab::ByOwner ? QStringLiteral("业主")
        : tab == SummaryTab::ByEmployee            ? QStringLiteral("员工")
                                                    : QStringLiteral("其他");
    for (const TableOf &t : kTables) {
        FloorStatement s;
        s.table = t.name;
        s.indexes = indexesOf(t);
        // DSDF预收记录 has no item column, so its sums are grouped by office or department alone, and
        // a constant '' takes the item's place.
        const QString item = t.hasItem ? QStringLiteral("r.项目") : QStringLiteral("''");
        QStringList params;
        // On this tab the groups are department codes, so each record reaches its department
        // through the employee's posts rather than through 管理处.
        if (tab == SummaryTab::ByEmployee) {
            // The planner's join order, and the department's employees first.
            const QString tail = QStringLiteral(" WHERE r.SC = 0 AND r.对象类型 = ? AND r.%1 >= ? AND r.%1 < ? "
                                                "AND e.离职日期 IS NULL GROUP BY p.职能部门代号%2")
                                     .arg(t.date, t.hasItem ? QStringLiteral(", r.项目") : QString());
            // DISTINCT keeps one row per employee and department pair, so an employee with several
            // posts in the same department adds that employee's records to it only once.
            const QString posts = QStringLiteral("(SELECT DISTINCT 工号, 职能部门代号 FROM 岗位信息new WHERE 职能部门代号 IN (%1)) p")
                                      .arg(inMarks(groups.size()));
            s.forms << QStringLiteral("SELECT p.职能部门代号, %1, %2 FROM %3 JOIN 员工档案 e ON e.工号 = r.名称 JOIN %4 "
                                      "ON p.工号 = r.名称")
                               .arg(item, kSum, QStringLiteral("%1"), posts)
                           + tail;
            // In SQLite, CROSS JOIN fixes the join order as written: posts first, then employees,
            // then the record table. This gives calibrate a second form besides the planner's
            // order.
            s.forms << QStringLiteral("SELECT p.职能部门代号, %1, %2 FROM %3 CROSS JOIN 员工档案 e ON e.工号 = p.工号 "
                                      "CROSS JOIN %4 ON r.名称 = p.工号")
                               .arg(item, kSum, posts, QStringLiteral("%1"))
                           + tail;
            // The order of the bound values follows the order of the ? marks: the department codes
            // of the posts subquery come before the kind and the two dates of the WHERE.
            params << groups << kind << QString::fromUtf8(kFirstText) << QString::fromUtf8(kEndText);
        } else {
            s.forms << QStringLiteral("SELECT r.管理处, %1, %2 FROM %3 WHERE r.SC = 0 AND r.对象类型 = ? AND r.%4 >= ? "
                                   "AND r.%4 < ? AND r.管理处 IN (%5) GROUP BY r.管理处%6")
                        .arg(item, kSum, QStringLiteral("%1"), t.date, inMarks(groups.size()),
                             t.hasItem ? QStringLiteral(", r.项目") : QString());
            params << kind << QString::fromUtf8(kFirstText) << QString::fromUtf8(kEndText) << groups;
        }
        s.params = bytesOf(params);
        floor.push_back(std::move(s));
    }
    return floor;
}

// The other-party statement's rows: receipts of 收入 items and payments.
std::vector<FloorStatement> otherStatementFloor(const QStringList &offices)
{
    // Only the receipts and payments tables are read; DSDF预收记录 is not part of this statement.
    std::vector<FloorStatement> floor;
    for (int block = 0; block < 2; ++block) {
        const TableOf &t = kTables[block];
        const bool receipts = block == 0;
        FloorStatement s;
        s.table = t.name;
        s.indexes = indexesOf(t);
        // The WHERE on c turns the item join into a filter. Receipts keep only items whose top
        // category is 收入, and payments keep any item found in DSDF项目类别. The kind is written as the
        // literal '其他', so only dates and offices are bound.
        s.forms << QStringLiteral("SELECT r.%1, c.代号, r.名称, c.名称, r.金额, r.%2, r.摘要, tt.名称, r.开票号, m.名称, "
                               "r.票据号, e.姓名, r.备注 FROM %3 LEFT JOIN DSDF项目类别 c ON c.代号 = r.项目 "
                               "LEFT JOIN DSDF收款方式New m ON m.代号 = r.%4 "
                               "LEFT JOIN DSDF开票类型New tt ON tt.代号 = r.开票类型 "
                               "LEFT JOIN 员工档案 e ON e.工号 = r.%5 "
                               "WHERE %6 AND r.对象类型 = '其他' AND r.SC = 0 AND r.%2 >= ? AND r.%2 < ? "
                               "AND r.管理处 IN (%7)")
                    .arg(receipts ? QStringLiteral("SK_ID") : QStringLiteral("FK_ID"), t.date, QStringLiteral("%1"),
                         receipts ? QStringLiteral("收款方式") : QStringLiteral("付款方式"),
                         receipts ? QStringLiteral("收款人") : QStringLiteral("付款人"),
                         receipts ? QStringLiteral("c.顶级类别 = '收入'") : QStringLiteral("c.代号 IS NOT NULL"),
                         inMarks(offices.size()));
        QStringList params{QString::fromUtf8(kFirstText), QString::fromUtf8(kEndText)};
        params << offices;
        s.params = bytesOf(params);
        floor.push_back(std::move(s));
    }
    return floor;
}

void tickAll(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Checked);
}

// With an even count this takes the upper of the two middle values, and an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Step
{
    QString name;
    // This is the largest program/floor ratio that still prints "met".
    double goal;
    std::function<qint64()> program; // the grid's rows
    std::vector<FloorStatement> floor;
};

// The default empty prefix matches every step name.
QString onlySteps;

void runState(const char *state, const ReportSite &site, const QString &path, int runs, bool literal)
{
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, path});
    LoginGlobals::assign({site.userId, QStringLiteral("员工1"), site.userDept, QStringLiteral("财务部"),
                          QStringLiteral("P1"), QStringLiteral("岗位")});
    // Set before the windows below are loaded.
    CanSeeAllOffices = true;
    // A second connection to the same file, kept apart from the program's DbConnection, for the
    // floor.
    RawSqlite raw(path);

    SummaryWindow summary;
    summary.load();
    summary.resize(1600, 1000);
    summary.show();
    summary.startDate()->setDate(kFirst);
    summary.endDate()->setDate(kLast);
    OtherStatementWindow other;
    other.load();
    other.resize(1600, 1000);
    other.show();
    other.startDate()->setDate(kFirst);
    other.endDate()->setDate(kLast);
    for (int i = 0; i < other.officeList()->count(); ++i)
        other.officeList()->item(i)->setSelected(true);
    other.findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(true);
    other.findChild<QCheckBox *>(QStringLiteral("Check3"))->setChecked(true);
    tickAll(other.itemTree());
    // Lets the show, resize and tick changes settle before any step is built or timed.
    QApplication::processEvents();

    std::vector<Step> steps;
    for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByEmployee, SummaryTab::ByOther}) {
        tickAll(summary.groupTree(tab));
        tickAll(summary.itemTree(tab));
        QStringList groups;
        // The iterator visits every node at every level, and each node's code becomes one of the
        // groups the floor filters on.
        for (QTreeWidgetItemIterator it(summary.groupTree(tab)); *it; ++it)
            groups << NodeCode(*it);
        const int t = int(tab);
        steps.push_back({QStringLiteral("summary tab %1 (%2 groups)").arg(t).arg(groups.size()), 1.5,
                         [&summary, tab] {
                             // Only the untimed warm-up call switches tabs, so the timed runs that
                             // follow measure the report alone.
                             if (summary.tabs()->currentIndex() != int(tab)) {
                                 summary.tabs()->setCurrentIndex(int(tab));
                                 QApplication::processEvents();
                             }
                             summary.runReport();
                             QApplication::processEvents();
                             return qint64(summary.gridModel()->rowCount());
                         },
                         summaryFloor(tab, groups)});
    }
    QStringList offices;
    for (int i = 0; i < other.officeList()->count(); ++i)
        offices << other.officeList()->item(i)->text().section(u' ', 0, 0);
    // The other-party statement is allowed a looser ratio of 2.0, against 1.5 for the summary
    // tabs.
    steps.push_back({QStringLiteral("other-party statement"), 2.0,
                     [&other] {
                         other.runReport();
                         QApplication::processEvents();
                         return qint64(other.gridModel()->rowCount());
                     },
                     otherStatementFloor(offices)});

    std::printf("\n[%s] %s\n", state, qPrintable(path));
    std::printf("%-34s %10s %10s %10s %8s %6s  %s\n", "step", "rows", "program", "floor", "ratio", "goal", "");
    for (Step &step : steps) {
        if (!step.name.startsWith(onlySteps))
            continue;
        // The access paths are chosen before any timed run, so the calibration reads also warm the
        // floor's pages.
        calibrate(raw, step.floor);
        step.program(); // warms the caches for both alike
        std::vector<double> programMs, floorMs;
        qint64 rows = 0, floorRows = 0;
        // The floor runs first and the program second in each round, so a drift on the machine
        // affects both alike; each median is taken on its own.
        for (int r = 0; r < runs; ++r) {
            floorMs.push_back(msOf([&] { floorRows = runFloor(raw, step.floor); }));
            programMs.push_back(msOf([&] { rows = step.program(); }));
        }
        const double p = median(programMs), f = median(floorMs);
        const double ratio = p / f;
        std::printf("%-34s %10lld %9.1fms %9.1fms %7.2fx %5.1fx  %s   (floor reads %lld rows)\n",
                    qPrintable(step.name), qlonglong(rows), p, f, ratio, step.goal,
                    ratio <= step.goal ? "met" : "MISSED", qlonglong(floorRows));
        // The categories statement has no access path to report, so it is skipped.
        for (const FloorStatement &s : step.floor) {
            if (s.table.isEmpty())
                continue;
            std::printf("    floor %s:%s  [%s]\n", qPrintable(s.table),
                        qPrintable(s.chosenPath.isEmpty() ? QStringLiteral(" planner's choice") : s.chosenPath),
                        qPrintable(raw.plan(sqlOf(s, s.chosenPath, s.chosenForm), s.params)));
        }
    }

    if (literal) {
        for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByEmployee, SummaryTab::ByOther}) {
            SummarySelection s;
            s.tab = tab;
            s.firstDay = kFirst;
            s.lastDay = kLast;
            // Unlike the steps, the literal run passes each group's display text along with its
            // code.
            for (QTreeWidgetItemIterator it(summary.groupTree(tab)); *it; ++it)
                s.groups.append({NodeCode(*it), (*it)->text(0)});
            s.itemCodes = SummaryItemCodes(TickedKeys(summary.itemTree(tab)));
            SummaryResult grouped, oneByOne;
            const double groupedMs = msOf([&] { grouped = RunSummary(s); });
            const double literalMs = msOf([&] { oneByOne = RunSummaryOneByOne(s); });
            // Two grids count as the same only when both the rows and the totals are equal.
            const bool same = grouped.rows == oneByOne.rows && grouped.totals == oneByOne.totals;
            std::printf("tab %d: grouped engine %.1f ms, one query per sum %.1f ms; same grid: %s\n", int(tab),
                        groupedMs, literalMs, same ? "yes" : "NO");
        }
    }
    summary.close();
    other.close();
    // The windows are closed first so that nothing still uses the connection when it closes.
    DbConnection::close();
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering makes each result line appear as soon as it is printed, even when stdout is
    // piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // An offscreen platform is set only when none is given, so an explicit QT_QPA_PLATFORM still
    // takes effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int movements = 1000000, runs = 5;
    bool literal = false;
    QString state;
    const QStringList args = app.arguments();
    // Arguments that are not recognised are ignored, and an option given without a value is
    // skipped.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--movements") && i + 1 < args.size())
            movements = args[++i].toInt();
        else if (args[i] == QStringLiteral("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QStringLiteral("--only") && i + 1 < args.size())
            onlySteps = args[++i];
        else if (args[i] == QStringLiteral("--state") && i + 1 < args.size())
            state = args[++i];
        else if (args[i] == QStringLiteral("--literal"))
            literal = true;
    }
    try {
        const ReportSite site = EnsureReportSite(20261214, movements);
        const QString bare = SiteWithoutStatistics(site);
        std::printf("report site: %d movements of owners and employees, %d of other parties; %s to %s; "
                    "median of %d runs, program and floor alternating\n",
                    site.movements, site.otherMovements, qPrintable(kFirst.toString(Qt::ISODate)),
                    qPrintable(kLast.toString(Qt::ISODate)), runs);
        // Any --state other than "without" runs this state, and any state other than "with" runs
        // the next one, so no value or an unknown value runs both.
        if (state != QStringLiteral("without"))
            runState("with ANALYZE statistics", site, site.path, runs, literal);
        if (state != QStringLiteral("with"))
            runState("without statistics", site, bare, runs, literal);
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error %s: %s\n", qPrintable(e.number()), qPrintable(e.description()));
        return 1;
    }
}
