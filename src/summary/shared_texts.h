#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

// One shared copy of each text of a column that repeats a few values (names of
// parties, of categories, of methods), looked up by the cell's UTF-8 bytes, so
// that a report of many rows makes and frees each such text once. Past kLimit
// different texts the column is taken to repeat too little: later new texts are
// made one by one.
class SharedTexts
{
public:
    QString operator()(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return QString();
        // The bytes are the reader's until its next call: looked up in place, kept as a copy.
        const auto found = m_texts.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        if (found != m_texts.cend())
            return *found;
        QString text = QString::fromUtf8(utf8);
        if (m_texts.size() < kLimit)
            m_texts.insert(utf8.toByteArray(), text);
        return text;
    }

private:
    static constexpr qsizetype kLimit = 4096;
    QHash<QByteArray, QString> m_texts;
};
