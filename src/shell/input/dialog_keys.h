#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

// What Enter and Escape do in one of the program's dialogs. Qt's own keys do more
// than the dialogs give them: every push button of a dialog is an automatic default,
// so Enter in any field presses the first of them, and Escape anywhere rejects.
// Here a key that no field took does this instead:
// - Enter presses the button that has the focus, and nothing else;
// - Escape hides an open pop-up of the dialog (an item tree opened under its box);
//   otherwise it closes the dialog only where the dialog gives it that
//   (Escape::Rejects), and does nothing elsewhere.
// Lists and the calendar open as Qt's own pop-up windows and close on Escape as
// before; the key never reaches the dialog then.
//
// Install it in the dialog's constructor, so that a dialog built at every opening
// gets it every time. Parented to the dialog.
class DialogKeys : public QObject
{
public:
    enum class Escape { ClosesPopUpsOnly, Rejects };

    static DialogKeys *install(QDialog *dialog, Escape escape = Escape::ClosesPopUpsOnly);

    // A child shown and hidden as a pop-up: while it is shown, Escape hides it and
    // the focus goes to focusBack (the control that opened it).
    void addPopUp(QWidget *popUp, QWidget *focusBack);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DialogKeys(QDialog *dialog, Escape escape);
    void ClearAutomaticDefaults() const;
    bool PressFocusedButton() const;
    bool HideOpenPopUp();

    struct PopUp
    {
        QPointer<QWidget> widget;
        QPointer<QWidget> focusBack;
    };

    QDialog *m_dialog;
    Escape m_escape;
    QList<PopUp> m_popUps;
};
