#pragma once

#include <QString>
#include <QVariant>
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

private:
    static constexpr size_t kLimit = 32;
    std::vector<QString> m_known;
};
