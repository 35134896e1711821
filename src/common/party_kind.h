#pragma once

#include "common/money.h"

#include <QString>
#include <optional>

// The three kinds of party whose money the ledgers keep. Everything that differs
// between them and is not a text of one window lives in their PartyTraits; the
// ledger, payment, write-off and report policies are built from it.
enum class PartyKind { Owner, Employee, Other };

struct PartyTraits
{
    PartyKind kind = PartyKind::Owner;
    QString storedKind;       // 对象类型 of every movement row: 业主, 员工, 其他
    // The table that names the party and its key column, which the rows' 名称 holds.
    // Empty for a party known only by the name stored on the row.
    QString partyTable;       // 业主表, 员工档案
    QString partyKeyColumn;   // ZH_ID, 工号
    bool partyKeyIsNumber = false; // 名称 holds the key as decimal text
    QString gridHeader;       // header of the party's column: 业主姓名, 员工姓名, 名称
    bool writesOfficeOnInsert = false; // a new row stores the chosen office in 管理处
    bool writesOfficeOnChange = false; // a change stores it too
    bool payerNoneIsEmptyText = false; // a write-off's payer "无" stores empty text, not NULL
    // The party's advance balance up to a month (yyyymm); shows its own error box and
    // gives 0. Null for a kind without advance receipts.
    Money (*advanceBalance)(const QString &partyKey, const QString &month) = nullptr;

    bool hasPartyTable() const { return !partyTable.isEmpty(); }
};

// The one traits entry of each kind.
const PartyTraits &TraitsOf(PartyKind kind);
// The kind whose stored 对象类型 is the text; nothing for an unknown text.
std::optional<PartyKind> PartyKindOfStored(const QString &storedKind);
