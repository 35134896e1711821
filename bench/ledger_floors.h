#pragma once

#include "common/period_month.h"

#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The floors of the ledger benchmark: the rows each window step shows, read with
// the least work there is: through the SQLite C API on a connection of their own,
// every column as the text SQLite holds, by the statement and index that return
// those rows fastest. The benchmark times them with a visitor that only touches
// every column; the tests turn the same rows into records and compare them with
// the window's.

// A read-only connection of its own on a site file, beside the program's.
class FloorDb
{
public:
    explicit FloorDb(const QString &path); // throws DbError
    ~FloorDb();
    FloorDb(const FloorDb &) = delete;
    FloorDb &operator=(const FloorDb &) = delete;

    sqlite3 *handle() const { return m_db; }
    // Gathers the planner's statistics (ANALYZE) into the file. Throws DbError.
    static void analyze(const QString &path);

private:
    sqlite3 *m_db = nullptr;
};

// The current row of a floor statement.
class FloorRow
{
public:
    explicit FloorRow(sqlite3_stmt *statement) : m_statement(statement) {}

    int columns() const;
    // The column's text in UTF-8, nullptr for NULL; valid until the next row.
    const char *text(int column) const;
    int bytes(int column) const;
    // The same as a QString (empty for NULL) and as a whole number, for the tests.
    QString string(int column) const;
    bool isNull(int column) const;
    qint64 number(int column) const;

private:
    sqlite3_stmt *m_statement;
};

using FloorVisitor = std::function<void(const FloorRow &)>;

// An owner's live rows of the month in the three ledger grids, one statement per
// table by the party index, each in date and key order. Columns: 0 table (1
// receipts, 2 advance receipts, 3 payments), 1 key, 2 item code, 3 item name,
// 4 amount, 5 date, 6 summary, 7 invoice-type code, 8 invoice-type name,
// 9 invoice no, 10 method code, 11 method name, 12 voucher no, 13 person code,
// 14 person name, 15 remark. Then the owner's advance balance up to the month's
// end, which the window shows beside the rows. Returns the owner's name, read
// once. Throws DbError.
QString ReadOwnerMonthFloor(const FloorDb &db, qint64 ownerId, const PeriodMonth &month, const FloorVisitor &visit);
constexpr int kOwnerMonthFloorColumns = 16;

// The office's whole owner tree in one joined query: 0 L_ID, 1..8 the building's
// address parts and suffixes, 9 S_ID, 10 室, 11 字, 12 ZH_ID, 13 姓名; buildings in
// the tree's order, rooms in theirs. Throws DbError.
void ReadOfficeTreeFloor(const FloorDb &db, const QString &officeCode, bool movedOut, const FloorVisitor &visit);
constexpr int kOfficeTreeFloorColumns = 14;

// An owner's live receipts under 代收代付 items with what linked live payments settled:
// 0 SK_ID, 1 date, 2 item name, 3 summary, 4 amount, 5 settled in ten-thousandths,
// 6 item code; by key. Receipts settled in full are among them. Throws DbError.
void ReadWriteOffFloor(const FloorDb &db, qint64 ownerId, const FloorVisitor &visit);
constexpr int kWriteOffFloorColumns = 7;

// Other parties' live receipts (payments when payments is set) of the month in the
// offices, by date and key, found through the index of their kind: 0 key, 1 名称, 2 item code, 3 item name, 4 amount,
// 5 date, 6 summary, 7 invoice-type code, 8 invoice-type name, 9 invoice no,
// 10 method code, 11 method name, 12 voucher no, 13 person code, 14 person name,
// 15 remark, 16 office, 17 office name. Throws DbError.
void ReadOtherMonthFloor(const FloorDb &db, bool payments, const QStringList &offices, const PeriodMonth &month,
                         const FloorVisitor &visit);
constexpr int kOtherMonthFloorColumns = 18;
