#pragma once

#include "common/ledger_core.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A selection of live movement rows (receipts, advance receipts or payments) that
// the ledger tabs and the statements read. Each filter left unset matches every
// row; a list that is set but empty matches no row. Every value is a bound
// parameter, one per listed party, office and item.
struct MovementQuery
{
    LedgerTable table = ReceiptLedgerTable();
    // 对象类型 of the rows. With one kind that has a party table, rows are joined
    // to it (a row without its party is left out) and show the party's name; with
    // several kinds each party table is joined where it has the row's party, and a
    // row without one shows the name stored on it.
    std::vector<PartyKind> kinds{PartyKind::Owner};
    QDate from;  // first day; invalid: no lower bound
    QDate until; // first day after; invalid: no upper bound
    std::optional<QStringList> partyKeys; // 名称 of the rows
    std::optional<QStringList> offices;   // 管理处 of the rows
    std::optional<QStringList> itemCodes; // 项目 (tables with an item only)
    std::optional<bool> advanceFunded;    // 预收支付 (the payments table only)

    // The rows of one month.
    MovementQuery &month(const PeriodMonth &m);
};

// One party's rows of a ledger policy: its table, kind and party key.
MovementQuery PartyMovements(const LedgerPolicy &policy, const QString &partyKey);
// Every row of the policy's table and kind of one or more offices.
MovementQuery OfficeMovements(const LedgerPolicy &policy, const QStringList &offices);

// The rows, by date and then key, each with its codes' names, its party's name and
// its office's name (left empty on one party's rows of a kind with a party table:
// that party's ledger shows no office). executed, when given, runs once the
// statement has run and before its first row is read, as a grid is emptied before
// it is filled; the list it hands back, emptied, lends its room to the rows.
// Throws DbError.
LedgerRows LoadMovements(const MovementQuery &query, const std::function<LedgerRows()> &executed = {});
