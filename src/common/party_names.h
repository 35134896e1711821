#pragma once

#include "common/party_kind.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The names of parties by the keys that movement rows store in 名称, read from
// the party's table by its key column, so that an index serves every look-up on
// both databases (rows are never joined on the key's text form). A number key
// counts only in its plain decimal form, as the rows store it. Keys that name no
// party are absent from the result. Throws DbError.
QHash<QString, QString> LoadPartyNames(const PartyTraits &traits, const QStringList &keys);
