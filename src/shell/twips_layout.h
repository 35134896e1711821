#pragma once

#include "shell/ui_units.h"

#include <QLabel>
#include <QString>
#include <QWidget>

// Places a caption at its designed spot (in twips), as wide as its text.
inline QLabel *MakeLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->move(Twips(left), Twips(top));
    l->adjustSize();
    return l;
}

// Names a control and gives it its designed geometry (in twips).
template <typename W>
W *Place(W *w, const QString &name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return w;
}
