#pragma once

#include "common/text_hash.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// Keeps one shared copy of each text of a column that repeats a few values, such
// as codes, their names and offices, so that a list of many rows holds each of
// them once. A short linear search: hashing every value would cost more than the
// copies it saves. After a few dozen different values the column is taken to be
// no such column and its texts are handed back as they are.
class RepeatedTexts
{
public:
    QString operator()(const QVariant &value)
    {
        QString text = value.toString();
        if (text.isEmpty() || m_known.size() > kLimit)
            return text;
        for (const QString &known : m_known)
            if (known == text)
                return known;
        m_known.push_back(text);
        return text;
    }

    // The same for a cell's UTF-8 bytes (a NULL cell has none): a text seen before
    // is found by its bytes, without decoding them again.
    QString operator()(QByteArrayView utf8)
    {
        if (utf8.isEmpty() || m_knownUtf8.size() > kLimit)
            return QString::fromUtf8(utf8);
        for (const auto &[bytes, text] : m_knownUtf8)
            if (bytes == utf8)
                return text;
        return m_knownUtf8.emplace_back(utf8.toByteArray(), QString::fromUtf8(utf8)).second;
    }

private:
    static constexpr size_t kLimit = 32;
    std::vector<QString> m_known;
    std::vector<std::pair<QByteArray, QString>> m_knownUtf8; // texts that came as bytes, with their bytes
};

// The same for a column of a few hundred or thousand repeated values (the names
// of a report's parties, categories and methods), looked up by the cell's UTF-8
// bytes through a hash. Past kLimit different texts the column is taken to repeat
// too little: later new texts are made one by one.
class SharedTexts
{
public:
    QString operator()(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return QString();
        // The bytes are the reader's until its next call: looked up in place, kept as a copy.
        const auto found = m_texts.find(utf8);
        if (found != m_texts.end())
            return found->second;
        QString text = QString::fromUtf8(utf8);
        if (m_texts.size() < kLimit)
            m_texts.emplace(utf8.toByteArray(), text);
        return text;
    }

private:
    static constexpr size_t kLimit = 4096;
    TextHash<QByteArray, QString> m_texts;
};
