#pragma once

#include "common/period_month.h"

#include <QSqlQuery>
#include <QString>
#include <functional>

// The floors of the ledger benchmark: the rows each window step shows, read by one
// forward-only query on the current connection and handed to a visitor row by row.
// The benchmark times them with a visitor that only touches every value; the tests
// turn the same rows into records and compare them with the window's.

using FloorVisitor = std::function<void(const QSqlQuery &)>;

// An owner's live rows of the month in the three ledger grids, one query over the
// three tables. Columns: 0 table (1 receipts, 2 advance receipts, 3 payments), 1 key,
// 2 item code, 3 item name, 4 amount, 5 date, 6 summary, 7 invoice-type code,
// 8 invoice-type name, 9 invoice no, 10 method code, 11 method name, 12 voucher no,
// 13 person code, 14 person name, 15 remark; ordered by table, date and key.
// Returns the owner's name, read once. Throws DbError.
QString ReadOwnerMonthFloor(qint64 ownerId, const PeriodMonth &month, const FloorVisitor &visit);
constexpr int kOwnerMonthFloorColumns = 16;

// The office's whole owner tree in one joined query: 0 L_ID, 1..8 the building's
// address parts and suffixes, 9 S_ID, 10 室, 11 字, 12 ZH_ID, 13 姓名; buildings in
// the tree's order, rooms in theirs. Throws DbError.
void ReadOfficeTreeFloor(const QString &officeCode, bool movedOut, const FloorVisitor &visit);
constexpr int kOfficeTreeFloorColumns = 14;

// An owner's live receipts under 代收代付 items with what linked live payments settled:
// 0 SK_ID, 1 date, 2 item name, 3 summary, 4 amount, 5 settled in ten-thousandths,
// 6 item code; by key. Receipts settled in full are among them. Throws DbError.
void ReadWriteOffFloor(qint64 ownerId, const FloorVisitor &visit);
constexpr int kWriteOffFloorColumns = 7;
