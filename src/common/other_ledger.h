#pragma once

#include "common/code_list.h"

#include <QString>
#include <QVector>
#include <optional>

// The office and staff lists of the other-party window: an office's department,
// and the people who may have taken or paid money for it.

// The department in charge of an office (设置管理处.对应部门代号); empty when the
// office has no row or no department. Throws DbError.
QString OfficeDepartment(const QString &officeCode);

// "无", the operator (工号, one blank, 姓名) when the operator has a staff record,
// then one entry per post of the department, in 岗位代号 order: a person with
// several posts stands several times. Throws DbError.
QVector<CodeListEntry> DepartmentStaffEntries(const QString &deptCode);
