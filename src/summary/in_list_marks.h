#pragma once

#include <QString>
#include <QStringList>

// "?,?,?": the bound markers of an IN list of n values.
inline QString InListMarks(qsizetype n)
{
    QStringList list;
    list.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        list << QStringLiteral("?");
    return list.join(u',');
}
