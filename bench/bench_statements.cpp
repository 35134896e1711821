// The owner statement (the 2,000 owners of the site's big office over five years)
// and the employee statement (the user's department over five years), every kind
// and item ticked, each timed as the window runs it (the click on 统计: checks,
// reads, rows and the grid) beside its floor: the same records read raw through
// the SQLite C API on a second connection, every column as text, with the fastest
// of a few statements and indexes that return the same rows. Program and floor
// alternate; medians of five turns. Each site is measured with its ANALYZE
// statistics and on a copy without them. Then, without --quick, the plain
// per-party loop and the memory of a grid of 100,000 rows.
//
//   bench_statements [--quick] [--movements N] [--only owner|employee] [seed]
//
// Without --movements both sites are measured: 1,000,000 and 100,000 movements.

#include "raw_sqlite.h"
#include "report_site.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/prompts.h"
#include "common/statement_engine.h"
#include "shell/item_tree.h"
#include "shell/report_selection.h"
#include "statements/employee_statement_window.h"
#include "statements/owner_statement_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>

namespace {

constexpr double kGoal = 1.5;
constexpr int kTurns = 5;

// Boxes go to stderr: a benchmark never waits for a click.
class QuietPrompts final : public Prompts
{
public:
    QuietPrompts() { setPrompts(this); }
    ~QuietPrompts() override { setPrompts(nullptr); }
    MsgAnswer message(const QString &text, const QString &, MsgIcon, MsgButtons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
        return MsgAnswer::Ok;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    void openWithDesktop(const QString &, QObject *, std::function<void(bool)> done) override { done(false); }
    int messages = 0;
};

double Seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The processor time of this thread, which other processes on a busy machine
// do not lengthen as they lengthen the wall-clock time.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double Median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// What a statement's floor reads: the parties' records of the range, the records
// whose items the kinds list, and the small code tables that name them.
struct FloorQuery
{
    QByteArray kind;                 // 业主 or 员工
    QList<QByteArray> parties;
    QByteArray firstDay, endDay;     // yyyy-MM-dd, the end exclusive
    QList<QByteArray> incomeAndCollections; // the items of receipts listed
    QList<QByteArray> collections;   // 代收代付 items (代付)
    QList<QByteArray> allItems;      // every known ticked item (预付)
    QByteArray office;               // owners: the office all the parties belong to
};

QByteArray Marks(qsizetype n)
{
    QByteArray s;
    for (qsizetype i = 0; i < n; ++i)
        s += i ? ",?" : "?";
    return s;
}

// The floor's ways to find the records; each returns the same rows.
enum class Access { PartyIndex, OfficeIndex, Scan };
const char *AccessName(Access a)
{
    return a == Access::PartyIndex ? "party index" : a == Access::OfficeIndex ? "office index" : "table scan";
}

// Reads the records once per table; counts a payment listed under 代付 and 预付
// twice, as the statement lists it. Gives the rows as the statement lists them.
qint64 ReadFloor(const RawSqlite &raw, const FloorQuery &f, Access access)
{
    if (access == Access::OfficeIndex && f.office.isEmpty())
        return -1;
    qint64 listed = 0;
    // The code tables, read once each.
    for (const char *sql : {"SELECT 代号, 名称, 顶级类别 FROM DSDF项目类别", "SELECT 代号, 名称 FROM DSDF收款方式New",
                            "SELECT 代号, 名称 FROM DSDF开票类型New", "SELECT 工号, 姓名, 离职日期 FROM 员工档案"})
        raw.read(sql, {});
    auto select = [&](const char *table, const char *key, const char *date, const char *method, const char *person,
                      const char *extra) {
        QByteArray from = QByteArray(table);
        QByteArray party = "名称 IN (" + Marks(f.parties.size()) + ")";
        QByteArray where;
        if (access == Access::PartyIndex)
            where = QByteArray("对象类型 = ? AND ") + party;
        else if (access == Access::OfficeIndex)
            where = QByteArray("管理处 = ? AND +对象类型 = ? AND +") + party;
        else
            from += " NOT INDEXED", where = QByteArray("对象类型 = ? AND ") + party;
        return QByteArray("SELECT ") + key + ", 名称, " + date + ", 金额, 摘要, 开票类型, 开票号, " + method + ", 票据号, "
            + person + ", 备注" + extra + " FROM " + from + " WHERE " + where + " AND SC = 0 AND " + date + " >= ? AND "
            + date + " < ?";
    };
    auto params = [&](const QList<QByteArray> &items) {
        QList<QByteArray> p;
        if (access == Access::OfficeIndex)
            p << f.office;
        p << f.kind << f.parties << f.firstDay << f.endDay << items;
        return p;
    };
    listed += raw.read(select("DSDF收款记录New", "SK_ID", "收款日期", "收款方式", "收款人", ", 项目")
                           + " AND 项目 IN (" + Marks(f.incomeAndCollections.size()) + ")",
                       params(f.incomeAndCollections));
    listed += raw.read(select("DSDF预收记录", "YS_ID", "收款日期", "收款方式", "收款人", ""), params({}));
    const QSet<QByteArray> collections(f.collections.begin(), f.collections.end());
    listed += raw.read(select("DSDF付款记录New", "FK_ID", "付款日期", "付款方式", "付款人", ", 项目, 预收支付")
                           + " AND 项目 IN (" + Marks(f.allItems.size()) + ") AND (预收支付 = 1 OR 项目 IN ("
                           + Marks(f.collections.size()) + "))",
                       params(f.allItems) + f.collections, [&](sqlite3_stmt *stmt) {
                           const QByteArray item(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 11)));
                           if (sqlite3_column_int(stmt, 12) == 1 && collections.contains(item))
                               ++listed; // under 代付 and under 预付
                       });
    return listed;
}

// The best floor of one turn: every way once, the fastest that gives the rows.
struct Floor
{
    double seconds = 1e9;
    double cpu = 1e9;
    Access access = Access::PartyIndex;
    qint64 rows = 0;
    double byAccess[3] = {0, 0, 0}; // each way's wall time, 0 when it does not apply
};
Floor MeasureFloor(const RawSqlite &raw, const FloorQuery &f)
{
    Floor best;
    for (Access a : {Access::PartyIndex, Access::OfficeIndex, Access::Scan}) {
        QElapsedTimer t;
        t.start();
        const double cpu = ThreadSeconds();
        const qint64 rows = ReadFloor(raw, f, a);
        const double s = Seconds(t);
        if (rows < 0)
            continue;
        const double byAccess[3] = {best.byAccess[0], best.byAccess[1], best.byAccess[2]};
        if (best.rows && rows != best.rows)
            std::fprintf(stderr, "floor by %s read %lld rows, not %lld\n", AccessName(a), qlonglong(rows),
                         qlonglong(best.rows));
        else if (s < best.seconds)
            best = {s, ThreadSeconds() - cpu, a, rows};
        if (!best.rows)
            best.rows = rows;
        std::copy(std::begin(byAccess), std::end(byAccess), best.byAccess);
        best.byAccess[int(a)] = s;
    }
    return best;
}

QList<QByteArray> ItemsOf(const QString &where)
{
    QList<QByteArray> out;
    RowReader q = DbConnection::current().read(QStringLiteral("SELECT 代号 FROM DSDF项目类别 ") + where);
    while (q.next())
        out << q.utf8(0).toByteArray();
    return out;
}

FloorQuery FloorOf(const StatementWindow &w, bool owners, const QString &office)
{
    FloorQuery f;
    f.kind = owners ? "业主" : "员工";
    QSet<QByteArray> seen;
    for (QTreeWidgetItemIterator it(w.partyTree()); *it; ++it) {
        const QString key = NodeKey(*it);
        const qsizetype mark = key.indexOf(owners ? u'Z' : u'#');
        if (mark < 0 || mark + 1 == key.size())
            continue;
        const QByteArray party = key.mid(mark + 1).toUtf8();
        if (!seen.contains(party)) {
            seen.insert(party);
            f.parties << party;
        }
    }
    f.firstDay = w.startDate()->date().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    f.endDay = w.endDate()->date().addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    f.incomeAndCollections = ItemsOf(QStringLiteral("WHERE 顶级类别 IN ('收入', '代收代付')"));
    f.collections = ItemsOf(QStringLiteral("WHERE 顶级类别 = '代收代付'"));
    f.allItems = ItemsOf({});
    f.office = office.toUtf8();
    return f;
}

// The window ready for its run: everything ticked, five years.
void Prepare(StatementWindow &w)
{
    w.show();
    for (QTreeWidgetItemIterator it(w.partyTree()); *it; ++it)
        (*it)->setCheckState(0, Qt::Checked);
    w.itemTree()->topLevelItem(0)->setCheckState(0, Qt::Checked); // Root ticks every item
    w.startDate()->setDate(QDate(2021, 1, 1));
    w.endDate()->setDate(QDate(2025, 12, 31));
    for (StatementKind k : kStatementKinds)
        w.kindBox(k)->setChecked(true);
}

int DetailRows(const StatementWindow &w)
{
    const ReportTable &t = w.gridModel()->table();
    int n = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        n += t.kind(r) == ReportRowKind::Detail;
    return n;
}

struct Line
{
    QString step;
    double program = 0, floor = 0;
    double programCpu = 0, floorCpu = 0;
    double byAccess[3] = {0, 0, 0}; // medians of each way of the floor
    QString access;
    int gridRows = 0;
    bool sameRows = false;
};

// The click on 统计 against the floor, alternating; medians.
Line Compare(const QString &step, StatementWindow &w, const RawSqlite &raw, const FloorQuery &f)
{
    QVector<double> program, floor, programCpu, floorCpu, ways3[3];
    QMap<Access, int> ways;
    qint64 floorRows = 0;
    w.runButton()->click(); // warms the file cache and the window once
    for (int turn = 0; turn < kTurns; ++turn) {
        QElapsedTimer t;
        t.start();
        const double cpu = ThreadSeconds();
        w.runButton()->click();
        program << Seconds(t);
        programCpu << ThreadSeconds() - cpu;
        const Floor best = MeasureFloor(raw, f);
        floor << best.seconds;
        floorCpu << best.cpu;
        for (int a = 0; a < 3; ++a)
            ways3[a] << best.byAccess[a];
        ++ways[best.access];
        floorRows = best.rows;
    }
    Access usual = ways.firstKey();
    for (auto it = ways.begin(); it != ways.end(); ++it)
        if (it.value() > ways.value(usual))
            usual = it.key();
    Line line{step,
              Median(program),
              Median(floor),
              Median(programCpu),
              Median(floorCpu),
              {Median(ways3[0]), Median(ways3[1]), Median(ways3[2])},
              QString::fromLatin1(AccessName(usual)),
              DetailRows(w),
              floorRows == DetailRows(w)};
    return line;
}

void Print(const Line &l)
{
    const double ratio = l.program / l.floor;
    const double cpuRatio = l.programCpu / l.floorCpu;
    std::printf("%-40s %7.3f %7.3f %6.2fx %-6s | %7.3f %7.3f %6.2fx %-6s | goal <= %.1fx | rows %d%s, floor by %s\n",
                qPrintable(l.step), l.program, l.floor, ratio, ratio <= kGoal ? "met" : "MISSED", l.programCpu,
                l.floorCpu, cpuRatio, cpuRatio <= kGoal ? "met" : "MISSED", kGoal, l.gridRows,
                l.sameRows ? "" : " NOT THE SAME ROWS", qPrintable(l.access));
    std::printf("%-40s floor by each way (wall):", "");
    for (Access a : {Access::PartyIndex, Access::OfficeIndex, Access::Scan})
        if (l.byAccess[int(a)] > 0)
            std::printf(" %s %.3f", AccessName(a), l.byAccess[int(a)]);
    std::printf("\n");
}

double ResidentMb()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts[1].toLongLong()) * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

void MeasureSite(const ReportSite &site, bool quick, const QString &only)
{
    for (const bool statistics : {true, false}) {
        const QString path = statistics ? site.path : SiteWithoutStatistics(site);
        ReportSite opened = site;
        opened.path = path;
        OpenReportSite(opened);
        RawSqlite raw(path);
        std::printf("\n%d movements, %s ANALYZE statistics\n", site.movements, statistics ? "with" : "without");
        std::printf("%-40s %-30s | %-30s |\n", "seconds, median of 5 turns", "wall: program, floor, ratio",
                    "thread cpu: program, floor, ratio");

        OwnerStatementWindow owner;
        if (only != QStringLiteral("employee")) {
            owner.load();
            owner.officeList()->setCurrentIndex(owner.officeList()->findText(site.bigOffice, Qt::MatchStartsWith));
            owner.officeChosen();
            Prepare(owner);
            Print(Compare(QStringLiteral("owner statement, %1 owners x 5 years").arg(site.bigOfficeOwners), owner, raw,
                          FloorOf(owner, true, site.bigOffice)));
        }

        if (only != QStringLiteral("owner")) {
            EmployeeStatementWindow employee;
            employee.load();
            Prepare(employee);
            Print(Compare(QStringLiteral("employee statement, department %1").arg(site.userDept), employee, raw,
                          FloorOf(employee, false, {})));
        }

        if (!quick && statistics && only.isEmpty()) {
            // The plain loop against the engine alone, on the owner statement's request.
            StatementRequest request;
            request.parties = StatementParties::Owners;
            int index = 0;
            for (QTreeWidgetItemIterator it(owner.partyTree()); *it; ++it, ++index) {
                const QString key = NodeKey(*it);
                if (key.contains(u'Z'))
                    request.nodes.push_back({QString::number(key.mid(key.indexOf(u'Z') + 1).toLongLong()),
                                             (*it)->parent()->text(0) + u' ' + (*it)->text(0), index});
            }
            request.firstDay = QDate(2021, 1, 1);
            request.lastDay = QDate(2025, 12, 31);
            request.itemCodes = ItemCodesOfTickedKeys(TickedKeys(owner.itemTree()));
            request.kinds = {std::begin(kStatementKinds), std::end(kStatementKinds)};
            request.officeCode = site.bigOffice;
            QElapsedTimer t;
            t.start();
            const ReportTable engine = RunStatement(request);
            const double fast = Seconds(t);
            t.restart();
            const ReportTable literal = RunStatementLiteral(request, true);
            const double plain = Seconds(t);
            std::printf("owner statement, engine alone %.3f s; plain loop (query per owner and kind, owner joined "
                        "by id) %.3f s: %.1fx faster; same grid: %s\n",
                        fast, plain, plain / fast, engine.lines() == literal.lines() ? "yes" : "NO");
        }
        DbConnection::close();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietPrompts prompts;
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    QVector<int> sizes{1000000, 100000};
    if (const qsizetype at = args.indexOf(QStringLiteral("--movements")); at >= 0 && at + 1 < args.size()) {
        sizes = {args[at + 1].toInt()};
        args.remove(at, 2);
    }
    QString only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < args.size()) {
        only = args[at + 1];
        args.remove(at, 2);
    }
    bool seedIsNumber = true;
    const quint32 seed = args.isEmpty() ? 20261214u : args.first().toUInt(&seedIsNumber);
    if (!seedIsNumber || args.size() > 1) {
        std::fprintf(stderr, "usage: bench_statements [--quick] [--movements N] [--only owner|employee] [seed]\n");
        return 2;
    }
    try {
        for (int movements : sizes)
            MeasureSite(EnsureReportSite(seed, movements), quick, only);

        if (!quick && only.isEmpty()) {
            // A grid of 100,000 rows: the statement of enough owners of the first offices.
            const ReportSite site = EnsureReportSite(seed);
            OpenReportSite(site);
            OwnerStatementWindow w;
            w.load();
            w.officeList()->setCurrentIndex(0);
            w.officeChosen();
            Prepare(w);
            const double before = ResidentMb();
            w.runButton()->click();
            const double after = ResidentMb();
            std::printf("\ngrid of %d rows: %.1f MB resident for its rows and view (goal < 200 MB per 100,000 rows: "
                        "%.1f MB)\n",
                        w.gridModel()->rowCount(), after - before,
                        (after - before) * 100000.0 / std::max(1, w.gridModel()->rowCount()));
            DbConnection::close();
        }
        if (prompts.messages)
            std::printf("\n%d messages were shown: the figures above are not of complete runs\n", prompts.messages);
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error %s: %s\n", qPrintable(e.number()), qPrintable(e.description()));
        DbConnection::close();
        return 1;
    }
    return 0;
}
