#pragma once

#include "common/code_list.h"
#include "common/ledger_core.h"

#include <QString>
#include <QVector>

// The receipts and payments of other parties: freely named, listed per office,
// each row with its office and the staff member who took or paid the money.
LedgerPolicy OtherReceiptPolicy();
LedgerPolicy OtherPaymentPolicy();

// The department in charge of an office (设置管理处.对应部门代号); empty when the
// office has no row or no department. Throws DbError.
QString OfficeDepartment(const QString &officeCode);

// "无", the operator (工号, one blank, 姓名) when the operator has a staff record,
// then one entry per post of the department, in 岗位代号 order: a person with
// several posts stands several times. Throws DbError.
QVector<CodeListEntry> DepartmentStaffEntries(const QString &deptCode);
