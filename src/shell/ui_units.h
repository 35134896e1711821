#pragma once

#include <QFont>
#include <QString>

// The windows were laid out in twips; 15 twips make one pixel.
constexpr int Twips(int twips)
{
    return twips / 15;
}

inline QFont YaHei9()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(9);
    return f;
}

inline QFont SongTi9()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    return f;
}
