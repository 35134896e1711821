#pragma once

#include "shell/input/window_keys.h"

class QDialog;

// What Enter and Escape do in one of the program's dialogs. Qt's own keys do more
// than the dialogs give them: every push button of a dialog is an automatic default,
// so Enter in any field presses the first of them, and Escape anywhere rejects.
// Here a key that no field took does this instead:
// - Enter presses the button that has the focus, and nothing else;
// - Escape hides an open pop-up of the dialog (MakePopUp: an item tree opened under
//   its box); otherwise it closes the dialog only where the dialog gives it that
//   (Escape::Rejects), and does nothing elsewhere.
// Lists and the calendar open as Qt's own pop-up windows and close on Escape as
// before; the key never reaches the dialog then. The task windows have the same
// keys, less what Qt gives a dialog (WindowKeys).
//
// Install it in the dialog's constructor, so that a dialog built at every opening
// gets it every time. Parented to the dialog.
class DialogKeys : public WindowKeys
{
public:
    enum class Escape { ClosesPopUpsOnly, Rejects };

    static DialogKeys *install(QDialog *dialog, Escape escape = Escape::ClosesPopUpsOnly);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool enterPressed() override;
    bool escapePressed() override;

private:
    DialogKeys(QDialog *dialog, Escape escape);
    void clearAutomaticDefaults() const;

    Escape m_escape;
};
