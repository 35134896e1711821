#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

// Hash tables keyed by texts read from the database (party keys, codes, names),
// looked up once or more per row of a report or ledger.
//
// QHash hashes a text with the process's random seed, which Qt's hash takes
// through SipHash: 120-170 ns a key on our platform's Qt, more than the rest of a
// row's work. These tables hash with Qt's unseeded hash, a few nanoseconds a
// key. Their keys are the company's own stored codes and names, not texts a peer
// could choose to collide.
//
// Lookups take a view of the key (a reader's cell bytes, a QStringView) without
// copying it into a QByteArray or QString first.
struct TextKeyHash
{
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text, 0); }
    size_t operator()(const QString &text) const noexcept { return qHash(QStringView(text), 0); }
    size_t operator()(QByteArrayView bytes) const noexcept { return qHash(bytes, 0); }
    size_t operator()(const QByteArray &bytes) const noexcept { return qHash(QByteArrayView(bytes), 0); }
};

struct TextKeyEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    bool operator()(QByteArrayView a, QByteArrayView b) const noexcept
    {
        return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
    }
};

template <class Key, class Value>
using TextHash = std::unordered_map<Key, Value, TextKeyHash, TextKeyEqual>;

template <class Key>
using TextSet = std::unordered_set<Key, TextKeyHash, TextKeyEqual>;

// The value stored under key, or fallback.
template <class Key, class Value, class Lookup>
Value ValueOr(const TextHash<Key, Value> &table, const Lookup &key, Value fallback)
{
    const auto it = table.find(key);
    return it == table.end() ? fallback : it->second;
}
