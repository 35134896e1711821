#include "shell/input/dialog_keys.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

DialogKeys *DialogKeys::install(QDialog *dialog, Escape escape)
{
    return new DialogKeys(dialog, escape);
}

DialogKeys::DialogKeys(QDialog *dialog, Escape escape) : QObject(dialog), m_dialog(dialog), m_escape(escape)
{
    ClearAutomaticDefaults();
    dialog->installEventFilter(this);
}

void DialogKeys::addPopUp(QWidget *popUp, QWidget *focusBack)
{
    m_popUps.append(PopUp{popUp, focusBack});
}

void DialogKeys::ClearAutomaticDefaults() const
{
    // Without an automatic default the dialog has no default button at all: it
    // would otherwise make the first of them one when it is shown, or the first
    // that ever had the focus, and press it at an Enter in any field.
    for (QPushButton *button : m_dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool DialogKeys::PressFocusedButton() const
{
    QWidget *focus = m_dialog->focusWidget();
    if (!focus || !focus->isVisible() || !focus->isEnabled())
        return false;
    if (auto *push = qobject_cast<QPushButton *>(focus)) {
        push->click();
        return true;
    }
    if (auto *tool = qobject_cast<QToolButton *>(focus)) {
        tool->click();
        return true;
    }
    return false;
}

bool DialogKeys::HideOpenPopUp()
{
    for (const PopUp &p : std::as_const(m_popUps)) {
        if (!p.widget || !p.widget->isVisible())
            continue;
        p.widget->hide();
        if (p.focusBack)
            p.focusBack->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog)
        return QObject::eventFilter(watched, event);
    // Buttons added after the constructor are caught before the dialog picks a
    // default on showing.
    if (event->type() == QEvent::Show) {
        ClearAutomaticDefaults();
    } else if (event->type() == QEvent::KeyPress) {
        // Only keys that no control took reach the dialog itself.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            PressFocusedButton();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (HideOpenPopUp())
                return true;
            return m_escape != Escape::Rejects;
        }
    }
    return QObject::eventFilter(watched, event);
}
