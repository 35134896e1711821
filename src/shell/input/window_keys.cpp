/*
 * Installs a key filter on a task window and handles the Enter and Escape presses that reach the
 * window itself. A plain Enter clicks a focused push or tool button, and Escape goes to
 * HideOpenPopUp. The constructor also calls KeepTabKeysFromControls and FirstDownInOpenLists for
 * the window. enterPressed and escapePressed are virtual, so a subclass can take more keys.
 */
#include "shell/input/window_keys.h"

#include "shell/input/list_keys.h"
#include "shell/input/pop_up.h"
#include "shell/input/tab_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

// The window is the parent and owner, so the caller need neither keep nor delete the result.
WindowKeys *WindowKeys::install(QWidget *window)
{
    return new WindowKeys(window);
}

WindowKeys::WindowKeys(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    KeepTabKeysFromControls(window);
    FirstDownInOpenLists();
}

bool WindowKeys::pressFocusedButton() const
{
    QWidget *focus = m_window->focusWidget();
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

bool WindowKeys::enterPressed()
{
    // Anything else goes on as before: the window is no dialog with a default button.
    return pressFocusedButton();
}

bool WindowKeys::escapePressed()
{
    return HideOpenPopUp(m_window);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Only keys that no control took reach the window itself.
    auto *key = static_cast<QKeyEvent *>(event);
    // Keypad Enter carries KeypadModifier, so it counts as plain; Ctrl+Enter or Shift+Enter goes
    // on untouched.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        return enterPressed();
    if (key->key() == Qt::Key_Escape)
        return escapePressed();
    return false;
}
