// The owner statement of the site's 2,000-owner office over five years with every
// kind and item ticked, side by side: the program's run (set-based, into the grid
// model), the floor (one forward-only query reading the same rows and nothing
// else), and the plain per-party loop (one query per owner and kind). Then the
// memory of a grid of 100,000 rows.
//
//   bench_statements [--quick] [seed]

#include "report_site.h"

#include "common/db_connection.h"
#include "common/owner_tree.h"
#include "common/statement_engine.h"
#include "shell/report_grid.h"
#include "statements/statement_trees.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

// The office's owners as the owner tree lists them, every node ticked.
QVector<StatementPartyNode> OwnersOf(const QString &office)
{
    QVector<StatementPartyNode> nodes;
    for (const BuildingNode &building : LoadOfficeBuildings(office))
        for (const StatementRoomNode &room : LoadStatementRooms(building.buildingId, false))
            nodes.push_back({room.ownerId.isEmpty() ? QStringLiteral("0") : room.ownerId, building.text + u' ' + room.text});
    return nodes;
}

StatementRequest FiveYears(const QString &office, const QVector<StatementPartyNode> &nodes)
{
    StatementRequest r;
    r.parties = StatementParties::Owners;
    r.nodes = nodes;
    r.firstDay = QDate(2021, 1, 1);
    r.lastDay = QDate(2025, 12, 31);
    QSqlQuery q = DbConnection::current().query(QStringLiteral("SELECT 代号 FROM DSDF项目类别 ORDER BY 级别, 代号"));
    r.itemCodes << QStringLiteral("oot");
    while (q.next())
        r.itemCodes << q.value(0).toString();
    r.kinds = {std::begin(kStatementKinds), std::end(kStatementKinds)};
    r.officeCode = office;
    return r;
}

// One forward-only query that reads the rows the statement lists, every column
// touched, nothing built from them.
qint64 FloorRows(const StatementRequest &r)
{
    const DbConnection &db = DbConnection::current();
    QStringList marks;
    QVariantList keys;
    for (const StatementPartyNode &n : r.nodes) {
        marks << QStringLiteral("?");
        keys << n.key;
    }
    const QString in = marks.join(u',');
    const QString select = QStringLiteral("SELECT 名称, %1, %2, 金额, 摘要, 开票类型, 开票号, %3, 票据号, %4, 备注 FROM %5 "
                                          "WHERE 对象类型 = '业主' AND SC = 0 AND %2 >= '2021-01-01' AND %2 < '2026-01-01'%6 "
                                          "AND 名称 IN (%7)");
    const QStringList parts{
        select.arg("SK_ID", "收款日期", "收款方式", "收款人", "DSDF收款记录New", "", in),
        select.arg("SK_ID", "收款日期", "收款方式", "收款人", "DSDF收款记录New", "", in),
        select.arg("YS_ID", "收款日期", "收款方式", "收款人", "DSDF预收记录", "", in),
        select.arg("FK_ID", "付款日期", "付款方式", "付款人", "DSDF付款记录New", "", in),
        select.arg("FK_ID", "付款日期", "付款方式", "付款人", "DSDF付款记录New", " AND 预收支付 = 1", in)};
    // Each table once: the receipts hold 纯收入 and 代收, the payments 代付 and 预付.
    const QString sql = QStringList{parts[0], parts[2], parts[3]}.join(QStringLiteral(" UNION ALL "));
    QVariantList params;
    for (int i = 0; i < 3; ++i)
        params += keys;
    QSqlQuery q = db.query(sql, params);
    qint64 rows = 0, touched = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < 11; ++c)
            touched += q.value(c).isNull() ? 0 : 1;
    }
    db.checkRead(q);
    return rows + (touched & 0);
}

double Seconds(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

double ResidentMb()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts[1].toLongLong()) * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --quick leaves out the two loops.
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QStringList rest = app.arguments().mid(1);
    rest.removeAll(QStringLiteral("--quick"));
    const quint32 seed = rest.isEmpty() ? 20261214u : rest.first().toUInt();
    try {
        const ReportSite site = EnsureReportSite(seed);
        OpenReportSite(site);
        const QVector<StatementPartyNode> owners = OwnersOf(site.bigOffice);
        const StatementRequest request = FiveYears(site.bigOffice, owners);
        std::printf("owner statement of office %s: %lld owners, 2021-01-01..2025-12-31, all kinds, %lld items\n",
                    qPrintable(site.bigOffice), qlonglong(owners.size()), qlonglong(request.itemCodes.size() - 1));

        // Warm the file cache once, so that no reading starts cold; then the best of
        // three turns of each, taken in turn, as the machine is shared.
        FloorRows(request);
        QElapsedTimer t;
        double floor = 1e9, ours = 1e9;
        qint64 floorRows = 0;
        ReportGridModel model;
        for (int turn = 0; turn < 3; ++turn) {
            t.start();
            floorRows = FloorRows(request);
            floor = std::min(floor, Seconds(t));
            model.clear();
            t.restart();
            model.setTable(RunStatement(request));
            ours = std::min(ours, Seconds(t));
        }
        const int gridRows = model.rowCount();

        t.restart();
        const ReportTable indexed = quick ? model.table() : RunStatementLiteral(request, true);
        const double plainIndexed = Seconds(t);
        t.restart();
        const ReportTable literal = quick ? model.table() : RunStatementLiteral(request);
        const double plain = Seconds(t);
        const bool same = literal.lines() == model.table().lines() && indexed.lines() == model.table().lines();

        std::printf("\n%-44s %10s %12s\n", "", "seconds", "vs floor");
        std::printf("%-44s %10.3f %12s\n", "floor: one forward-only query, same rows", floor, "1.00x");
        std::printf("%-44s %10.3f %11.2fx\n", "program's run (set-based, into the grid)", ours, ours / floor);
        std::printf("%-44s %10.3f %11.2fx\n", "literal loop (query per owner and kind)", plain, plain / floor);
        std::printf("%-44s %10.3f %11.2fx\n", "  the same, owner joined by its id (indexed)", plainIndexed,
                    plainIndexed / floor);
        std::printf("\nrows read by the floor: %lld; grid rows: %d; both loops give the same grid: %s\n",
                    floorRows, gridRows, same ? "yes" : "NO");
        std::printf("run vs floor: %.2fx (goal <= 1.5x); run vs literal loop: %.1fx faster (goal >= 30x); "
                    "vs the indexed loop: %.1fx faster\n",
                    ours / floor, plain / ours, plainIndexed / ours);

        // A grid of 100,000 rows: the statement of enough owners of the first offices.
        QVector<StatementPartyNode> many;
        for (const QString &office : site.offices) {
            many += OwnersOf(office);
            if (many.size() >= 2400)
                break;
        }
        StatementRequest big = FiveYears(site.bigOffice, many);
        model.clear();
        const double before = ResidentMb();
        ReportTable table = RunStatement(big);
        // Trimmed to 100,000 rows, so the figure is for exactly that many.
        ReportTable hundredThousand(table.columnCount());
        hundredThousand.reserve(100000);
        for (int r = 0; r < table.rowCount() && r < 100000; ++r) {
            const int row = hundredThousand.appendRow(table.kind(r));
            for (int c = 1; c < table.columnCount(); ++c)
                hundredThousand.setText(row, c, table.text(r, c));
            hundredThousand.setAmount(row, table.amount(r));
        }
        table = ReportTable();
        model.setTable(std::move(hundredThousand));
        const double after = ResidentMb();
        std::printf("\ngrid of %d rows: %.1f MB resident for its rows (goal < 200 MB)\n", model.rowCount(),
                    after - before + 0.0);
        model.clear();
        DbConnection::close();
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error %s: %s\n", qPrintable(e.number()), qPrintable(e.description()));
        DbConnection::close();
        return 1;
    }
    return 0;
}
