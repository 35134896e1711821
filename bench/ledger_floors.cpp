/*
 * Runs the benchmark's reads directly on an SQLite file through the C API, with hand-written SQL,
 * and hands each result row to a caller's visitor. FloorDb owns a read-only connection. Statement
 * prepares one statement, binds its text parameters as ?1, ?2 and so on, steps it, and finalises
 * it when it goes out of scope. FloorRow reads columns of the current row and is meaningful only
 * inside the visitor call. analyze runs ANALYZE over its own read-write connection, since a
 * FloorDb cannot write.
 */
#include "ledger_floors.h"

#include "common/db_error.h"

#include <limits>
#include <sqlite3.h>

namespace {

// Uses SQLite's error code as the DbError code and appends SQLite's message to what.
[[noreturn]] void Fail(sqlite3 *db, const QString &what)
{
    throw DbError(QString::number(sqlite3_errcode(db)), what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// One prepared statement with its texts bound in order; finalised when it goes.
class Statement
{
public:
    // Parameters bind as text to positions 1..n in list order. SQLITE_TRANSIENT makes SQLite copy
    // each value, which is needed because value is freed at the end of each iteration. A failed
    // prepare throws from the constructor, so the destructor does not run.
    Statement(const FloorDb &db, const QString &sql, const QStringList &params) : m_db(db.handle())
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            Fail(m_db, sql);
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params[i].toUtf8();
            sqlite3_bind_text(m_statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }

    // One FloorRow wraps the statement for the whole loop and reads whichever row the last step
    // made current. Any step result other than SQLITE_DONE ends in DbError. An exception from the
    // visitor passes out, and the destructor still finalises the statement.
    void visit(const FloorVisitor &visitor)
    {
        const FloorRow row(m_statement);
        int rc;
        while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW)
            visitor(row);
        if (rc != SQLITE_DONE)
            Fail(m_db, QStringLiteral("step"));
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// One table's part of the owner's month: the grid's values, with code names joined.
QString MonthPart(int table, const QString &name, const QString &key, const QString &date, const QString &method,
                  const QString &person, bool hasItem)
{
    // Every part has the same 16 columns in the same order, starting with the table number (1 for
    // receipts, 2 for advances, 3 for payments) so the visitor can tell the parts apart. Without
    // an item, the item and its name are NULL. %6 and %7 appear twice, and multi-argument arg
    // fills every occurrence. The date range is half-open, from ?3 up to but not including ?4, and
    // SC = 0 leaves out voided rows.
    return QStringLiteral("SELECT %1, R.%2, %3, %4, R.金额, R.%5, R.摘要, R.开票类型, K.名称, R.开票号, "
                          "R.%6, M.名称, R.票据号, R.%7, E.姓名, R.备注 FROM %8 R "
                          "%9"
                          "LEFT JOIN DSDF开票类型New K ON K.代号 = R.开票类型 "
                          "LEFT JOIN DSDF收款方式New M ON M.代号 = R.%6 "
                          "LEFT JOIN 员工档案 E ON E.工号 = R.%7 "
                          "WHERE R.对象类型 = ?1 AND R.名称 = ?2 AND R.%5 >= ?3 AND R.%5 < ?4 AND R.SC = 0 "
                          "ORDER BY R.%5, R.%2")
        .arg(QString::number(table), key, hasItem ? QStringLiteral("R.项目") : QStringLiteral("NULL"),
             hasItem ? QStringLiteral("X.名称") : QStringLiteral("NULL"), date, method, person, name,
             hasItem ? QStringLiteral("LEFT JOIN DSDF项目类别 X ON X.代号 = R.项目 ") : QString());
}

// Zero-padded dates sort as text in date order, so text comparisons against the stored dates
// select whole months.
QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// sqlite3_open_v2 can return a handle even when it fails, so the handle is closed here; the
// destructor will not run after a throw from the constructor.
FloorDb::FloorDb(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw DbError(QStringLiteral("0"), path + QStringLiteral(": ") + message);
    }
}

FloorDb::~FloorDb()
{
    sqlite3_close(m_db);
}

// ANALYZE writes statistics tables, so a read-write connection is opened for it. A failure on open
// or on ANALYZE closes the handle and throws.
void FloorDb::analyze(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DbError(QStringLiteral("0"), path + QStringLiteral(": ") + message);
    }
    sqlite3_close(db);
}

int FloorRow::columns() const
{
    return sqlite3_column_count(m_statement);
}

const char *FloorRow::text(int column) const
{
    return reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
}

int FloorRow::bytes(int column) const
{
    return sqlite3_column_bytes(m_statement, column);
}

// text is read before bytes, so the byte count is that of the UTF-8 text. A NULL column gives a
// null QString.
QString FloorRow::string(int column) const
{
    const char *t = text(column);
    return t ? QString::fromUtf8(t, bytes(column)) : QString();
}

bool FloorRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// NULL reads as 0, so an empty SUM counts as zero.
qint64 FloorRow::number(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// Passes the visitor the owner's receipts, advance receipts and payments of the month, in that
// table order, then returns the owner's 姓名, or an empty string when no owner row matches. 名称 holds
// the owner's ZH_ID as text, so the id is bound as a string.
QString ReadOwnerMonthFloor(const FloorDb &db, qint64 ownerId, const PeriodMonth &month, const FloorVisitor &visit)
{
    const QString owner = QString::number(ownerId);
    QString name;
    Statement(db, QStringLiteral("SELECT 姓名 FROM 业主表 WHERE ZH_ID = ?1"), {owner}).visit([&name](const FloorRow &r) {
        name = r.string(0);
    });
    const QStringList params{QStringLiteral("业主"), owner, DateText(month.firstDay()), DateText(month.nextFirstDay())};
    Statement(db, MonthPart(1, QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"), QStringLiteral("收款日期"),
                            QStringLiteral("收款方式"), QStringLiteral("收款人"), true),
              params)
        .visit(visit);
    Statement(db, MonthPart(2, QStringLiteral("DSDF预收记录"), QStringLiteral("YS_ID"), QStringLiteral("收款日期"),
                            QStringLiteral("收款方式"), QStringLiteral("收款人"), false),
              params)
        .visit(visit);
    Statement(db, MonthPart(3, QStringLiteral("DSDF付款记录New"), QStringLiteral("FK_ID"), QStringLiteral("付款日期"),
                            QStringLiteral("付款方式"), QStringLiteral("付款人"), true),
              params)
        .visit(visit);
    // The advance balance the window shows beside the rows, up to the month's end:
    // both sums in one statement, each over its covering party index.
    qint64 balance = 0;
    // Amounts become integer ten-thousandths before summing, so 123.4537 counts as 1234537. The
    // balance is the advances received before next month minus the payments made from the advance
    // balance.
    Statement(db,
              QStringLiteral("SELECT (SELECT SUM(CAST(ROUND(金额 * 10000) AS INTEGER)) FROM DSDF预收记录 "
                             "INDEXED BY DSDF预收记录_party WHERE 对象类型 = ?1 AND 名称 = ?2 AND 收款日期 < ?3 AND SC = 0), "
                             "(SELECT SUM(CAST(ROUND(金额 * 10000) AS INTEGER)) FROM DSDF付款记录New "
                             "INDEXED BY DSDF付款记录New_party WHERE 对象类型 = ?1 AND 名称 = ?2 AND 付款日期 < ?3 "
                             "AND SC = 0 AND 预收支付 = 1)"),
              {QStringLiteral("业主"), owner, DateText(month.nextFirstDay())})
        .visit([&balance](const FloorRow &r) { balance = r.number(0) - r.number(1); });
    if (balance == std::numeric_limits<qint64>::min())
        name.clear(); // keeps the sums from being optimised away
    return name;
}

// Passes each building, room and owner of an office to the visitor. movedOut selects owners whose
// 说明 differs from 新进户 instead of those that match it.
void ReadOfficeTreeFloor(const FloorDb &db, const QString &officeCode, bool movedOut, const FloorVisitor &visit)
{
    QStringList order;
    // Each address part sorts by length and then by text, so digit strings sort as numbers: 9
    // comes before 10.
    for (int i = 1; i <= 4; ++i) {
        const QString part = QStringLiteral("B.地址%1").arg(i);
        order << QStringLiteral("LENGTH(%1)").arg(part) << part;
    }
    // Rooms sort the same way, so 104 comes before 1001; the keys at the end make the order total.
    order << QStringLiteral("B.L_ID") << QStringLiteral("LENGTH(S.室)") << QStringLiteral("S.室")
          << QStringLiteral("S.S_ID") << QStringLiteral("O.ZH_ID");
    Statement(db,
              QStringLiteral("SELECT B.L_ID, B.地址1, B.字1, B.地址2, B.字2, B.地址3, B.字3, B.地址4, B.字4, "
                             "S.S_ID, S.室, S.字, O.ZH_ID, O.姓名 "
                             "FROM 楼表 B INNER JOIN 室表 S ON S.L_ID = B.L_ID "
                             "INNER JOIN 业主表 O ON O.S_ID = S.S_ID "
                             "WHERE B.管理处 = ?1 AND O.说明 %1 ?2 ORDER BY %2")
                  .arg(movedOut ? QStringLiteral("<>") : QStringLiteral("="), order.join(QStringLiteral(", "))),
              {officeCode, QStringLiteral("新进户")})
        .visit(visit);
}

// For each unvoided collected (代收代付) receipt of the owner, in key order, gives the sum in
// ten-thousandths of its linked unvoided payments. The sum is NULL when no payment is linked, so
// number() reads it as 0. The inner join drops receipts whose item has no category row.
void ReadWriteOffFloor(const FloorDb &db, qint64 ownerId, const FloorVisitor &visit)
{
    Statement(db,
              QStringLiteral("SELECT r.SK_ID, r.收款日期, c.名称, r.摘要, r.金额, "
                             "(SELECT SUM(CAST(ROUND(p.金额 * 10000) AS INTEGER)) "
                             "FROM DSDF代收代付New l INNER JOIN DSDF付款记录New p ON p.FK_ID = l.FK_ID "
                             "WHERE l.SK_ID = r.SK_ID AND p.SC = 0), r.项目 "
                             "FROM DSDF收款记录New r INNER JOIN DSDF项目类别 c ON c.代号 = r.项目 "
                             "WHERE r.对象类型 = ?1 AND r.名称 = ?2 AND r.SC = 0 AND c.顶级类别 = ?3 ORDER BY r.SK_ID"),
              {QStringLiteral("业主"), QString::number(ownerId), QStringLiteral("代收代付")})
        .visit(visit);
}

void ReadOtherMonthFloor(const FloorDb &db, bool payments, const QStringList &offices, const PeriodMonth &month,
                         const FloorVisitor &visit)
{
    // With no office there is nothing to list, so no statement runs.
    if (offices.isEmpty())
        return;
    // The table name also names the index that INDEXED BY forces below; SQLite fails the prepare
    // when that index is missing.
    const QString table = payments ? QStringLiteral("DSDF付款记录New") : QStringLiteral("DSDF收款记录New");
    const QString key = payments ? QStringLiteral("FK_ID") : QStringLiteral("SK_ID");
    const QString date = payments ? QStringLiteral("付款日期") : QStringLiteral("收款日期");
    const QString method = payments ? QStringLiteral("付款方式") : QStringLiteral("收款方式");
    const QString person = payments ? QStringLiteral("付款人") : QStringLiteral("收款人");
    // ?1..?3 are fixed, and the offices follow as ?4, ?5 and so on.
    QStringList params{QStringLiteral("其他"), DateText(month.firstDay()), DateText(month.nextFirstDay())};
    QStringList marks;
    for (const QString &office : offices) {
        params << office;
        // The mark is taken after the append, so offices 01 and 02 give ?4 and ?5.
        marks << QStringLiteral("?%1").arg(params.size());
    }
    // The kind's index: other parties' rows are few beside the owners', which fill
    // the office's and the month's index entries.
    Statement(db,
              QStringLiteral("SELECT R.%1, R.名称, R.项目, X.名称, R.金额, R.%2, R.摘要, R.开票类型, K.名称, R.开票号, "
                             "R.%3, M.名称, R.票据号, R.%4, E.姓名, R.备注, R.管理处, G.GYD_Name FROM %5 R "
                             "INDEXED BY %5_party "
                             "LEFT JOIN DSDF项目类别 X ON X.代号 = R.项目 "
                             "LEFT JOIN DSDF开票类型New K ON K.代号 = R.开票类型 "
                             "LEFT JOIN DSDF收款方式New M ON M.代号 = R.%3 "
                             "LEFT JOIN 员工档案 E ON E.工号 = R.%4 "
                             "LEFT JOIN 设置管理处 G ON G.GYD_DH = R.管理处 "
                             "WHERE R.管理处 IN (%6) AND R.%2 >= ?2 AND R.%2 < ?3 AND R.对象类型 = ?1 AND R.SC = 0 "
                             "ORDER BY R.%2, R.%1")
                  .arg(key, date, method, person, table, marks.join(QStringLiteral(", "))),
              params)
        .visit(visit);
}
