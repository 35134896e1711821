#pragma once

#include "common/money.h"

#include <QString>

// What remains of a party's advance receipts up to and including a month (yyyymm):
// live advance receipts minus live advance-funded payments, both dated before the
// first day of the following month. It may be negative. An empty or invalid month
// counts nothing and gives 0.
//
// These two show a database error as "错误号：…描述：…" (titled "系统提示") and
// give 0, so that callers can show the result as it is.
Money OwnerAdvanceBalance(qint32 ownerId, const QString &month);
Money EmployeeAdvanceBalance(const QString &employeeNo, const QString &month);

// The same computation for any stored party kind (PartyTraits::storedKind) and key; database
// errors reach the caller as DbError.
Money ComputeAdvanceBalance(const QString &partyKind, const QString &partyKey, const QString &month);
