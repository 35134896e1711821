#pragma once

#include "common/db_error.h"

#include <QString>
#include <QVector>
#include <optional>

// An office granted to an employee personally.
struct AuthorizedOffice
{
    QString officeCode;
    QString officeName;
    qint16 commercialUse = 0;
};

// Set when the main window loads: the department and post hold the right 项目管理.
inline bool CanSeeAllOffices = false;
// Element 0 is always empty; 1..N are the offices granted to the user.
inline QVector<AuthorizedOffice> AuthorizedOffices{AuthorizedOffice{}};

void LoadProjectAuditRight();
void LoadAuthorizedOffices(const QString &userId);

// One office as the office lists show it: code, one blank, name.
struct OfficeEntry
{
    QString code;
    QString name;
    QString text() const { return code + u' ' + name; }
    bool operator==(const OfficeEntry &) const = default;
};

// The offices a window lists (OfficeScope). Refills AuthorizedOffices when the user
// may not see every office. A failure keeps what was read before it: the department's
// offices read so far, and the granted ones only when the granted offices could all
// be read. `error` holds the failure that ended the read.
struct OfficeScopeRead
{
    QVector<OfficeEntry> offices;
    std::optional<DbError> error;
};
OfficeScopeRead ReadOfficeScope(const QString &deptCode, const QString &userId);
