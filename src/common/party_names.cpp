/*
 * Looks up party names for the keys that movement rows store. PartyKeyValue turns each key into
 * the value its key column holds, or drops it. LoadPartyNames drops repeated keys, binds at most
 * kKeysPerRead keys per IN statement, and returns the names keyed by the key's canonical text.
 */
#include "common/party_names.h"

#include "common/db_connection.h"

#include <QSet>

namespace {

// Keys per statement: far below the parameter limit of SQL Server (2100).
constexpr qsizetype kKeysPerRead = 500;

} // namespace

std::optional<QVariant> PartyKeyValue(const PartyTraits &traits, const QString &key)
{
    if (!traits.partyKeyIsNumber)
        return QVariant(key);
    // "007" or " 7" is not the text of ZH_ID 7, so it names nobody.
    bool ok = false;
    const qlonglong id = key.toLongLong(&ok);
    // The round trip accepts "7", but "007" and " 7" fail because QString::number(7) is "7".
    if (ok && QString::number(id) == key)
        return QVariant(id);
    return std::nullopt;
}

QHash<QString, QString> LoadPartyNames(const PartyTraits &traits, const QStringList &keys)
{
    QHash<QString, QString> names;
    if (!traits.hasPartyTable())
        return names;
    QVariantList bound;
    QSet<QString> seen;
    for (const QString &key : keys) {
        // Repeats are dropped before binding, so a key that appears many times uses one parameter.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (const std::optional<QVariant> value = PartyKeyValue(traits, key))
            bound << *value;
    }
    const DbConnection &db = DbConnection::current();
    // For example, 1200 distinct keys are read in three statements of 500, 500 and 200. No valid
    // key means no statement and an empty result.
    for (qsizetype from = 0; from < bound.size(); from += kKeysPerRead) {
        const QVariantList chunk = bound.mid(from, kKeysPerRead);
        QStringList marks;
        marks.fill(QStringLiteral("?"), chunk.size());
        RowReader q = db.readReused(QStringLiteral("SELECT %1, 姓名 FROM %2 WHERE %1 IN (%3)")
                                        .arg(traits.partyKeyColumn, traits.partyTable, marks.join(QStringLiteral(", "))),
                                    chunk);
        while (q.next())
            names.insert(traits.partyKeyIsNumber ? QString::number(q.toInt64(0)) : q.toString(0), q.toString(1));
    }
    return names;
}
