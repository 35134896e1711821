/*
 * Holds one PartyTraits value for each party kind, built on the first call of TraitsOf, and maps a
 * stored 对象类型 text back to its kind. The owner and employee traits point advanceBalance at small
 * adapters around the advance-balance functions. The other-party traits have neither a party table
 * nor an advance balance.
 */
#include "common/party_kind.h"

#include "common/advance_balance.h"

namespace {

Money OwnerBalance(const QString &ownerId, const QString &month)
{
    // Owner keys are decimal text. toInt gives 0 for text that is not a number, so such a key asks
    // for owner 0's balance.
    return OwnerAdvanceBalance(ownerId.toInt(), month);
}

Money EmployeeBalance(const QString &employeeNo, const QString &month)
{
    return EmployeeAdvanceBalance(employeeNo, month);
}

PartyTraits OwnerTraits()
{
    PartyTraits t;
    t.kind = PartyKind::Owner;
    t.storedKind = QStringLiteral("业主");
    t.partyTable = QStringLiteral("业主表");
    t.partyKeyColumn = QStringLiteral("ZH_ID");
    t.partyKeyIsNumber = true;
    t.gridHeader = QStringLiteral("业主姓名");
    t.writesOfficeOnInsert = true;
    // A change writes the chosen office too; the owner is forgotten when it changes.
    t.writesOfficeOnChange = true;
    t.advanceBalance = &OwnerBalance;
    return t;
}

PartyTraits EmployeeTraits()
{
    PartyTraits t;
    t.kind = PartyKind::Employee;
    t.storedKind = QStringLiteral("员工");
    t.partyTable = QStringLiteral("员工档案");
    t.partyKeyColumn = QStringLiteral("工号");
    t.gridHeader = QStringLiteral("员工姓名");
    // Employees use a text key (工号) and, unlike the other two kinds, store no office on insert or
    // change.
    t.payerNoneIsEmptyText = true;
    t.advanceBalance = &EmployeeBalance;
    return t;
}

PartyTraits OtherTraits()
{
    PartyTraits t;
    t.kind = PartyKind::Other;
    // No partyTable is set, so hasPartyTable() is false and the name on the row is all that
    // identifies the party.
    t.storedKind = QStringLiteral("其他");
    t.gridHeader = QStringLiteral("名称");
    t.writesOfficeOnInsert = true;
    t.writesOfficeOnChange = true;
    return t;
}

} // namespace

const PartyTraits &TraitsOf(PartyKind kind)
{
    // Function-local statics are built once, on the first call, and thread-safely; the returned
    // references stay valid for the rest of the program.
    static const PartyTraits owner = OwnerTraits();
    static const PartyTraits employee = EmployeeTraits();
    static const PartyTraits other = OtherTraits();
    switch (kind) {
    case PartyKind::Owner:
        return owner;
    case PartyKind::Employee:
        return employee;
    case PartyKind::Other:
        return other;
    }
    // Reached only for a value outside the three enumerators, which falls back to the owner
    // traits.
    return owner;
}

std::optional<PartyKind> PartyKindOfStored(const QString &storedKind)
{
    // Compares exactly against each kind's storedKind; for example "员工" gives Employee, and "员工 "
    // with a trailing blank gives nothing.
    for (PartyKind k : {PartyKind::Owner, PartyKind::Employee, PartyKind::Other})
        if (TraitsOf(k).storedKind == storedKind)
            return k;
    return std::nullopt;
}
