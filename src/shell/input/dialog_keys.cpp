#include "shell/input/dialog_keys.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>

DialogKeys *DialogKeys::install(QDialog *dialog, Escape escape)
{
    return new DialogKeys(dialog, escape);
}

DialogKeys::DialogKeys(QDialog *dialog, Escape escape) : WindowKeys(dialog), m_escape(escape)
{
    clearAutomaticDefaults();
}

void DialogKeys::clearAutomaticDefaults() const
{
    // Without an automatic default the dialog has no default button at all: it
    // would otherwise make the first of them one when it is shown, or the first
    // that ever had the focus, and press it at an Enter in any field.
    for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool DialogKeys::enterPressed()
{
    // Taken whatever has the focus: the dialog's own Enter would press a default.
    pressFocusedButton();
    return true;
}

bool DialogKeys::escapePressed()
{
    if (WindowKeys::escapePressed())
        return true;
    return m_escape != Escape::Rejects;
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Buttons added after the constructor are caught before the dialog picks a
    // default on showing.
    if (watched == m_window && event->type() == QEvent::Show)
        clearAutomaticDefaults();
    return WindowKeys::eventFilter(watched, event);
}
