#pragma once

#include "common/party_kind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The names of parties by the keys that movement rows store in 名称, read from
// the party's table by its key column, so that an index serves every look-up on
// both databases (rows are never joined on the key's text form). A number key
// counts only in its plain decimal form, as the rows store it. Keys that name no
// party are absent from the result. Throws DbError.
QHash<QString, QString> LoadPartyNames(const PartyTraits &traits, const QStringList &keys);

// A stored key as the party table's key column holds it, or nothing when it names
// no party ("007" or " 7" for a number key).
std::optional<QVariant> PartyKeyValue(const PartyTraits &traits, const QString &key);
