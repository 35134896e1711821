#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of a window with the objectName: a test that needs it stops at once,
// naming it, when the window has none.
template <typename T>
T *NamedChild(const QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}
