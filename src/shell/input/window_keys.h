#pragma once

#include <QObject>

class QEvent;
class QWidget;

// What Enter and Escape do in a task window of the program, as in its dialogs
// (DialogKeys). A key that no control took comes to the window, and here:
// - Enter presses the push or tool button that has the focus, as Space does; in a
//   field, a grid or a tree it presses nothing (what they do with it stays theirs);
// - Escape hides an open pop-up of the window (MakePopUp) and gives the focus back
//   to its button. It closes no window.
// - Ctrl+PageDown and Ctrl+PageUp switch the window's tabs (SwitchTabsByKeys) and
//   change nothing else, in a window without tabs as well.
// - the first Down in an open list with nothing chosen takes its first line
//   (FirstDownInOpenLists, installed with the first window).
// Install it in the window's constructor. Parented to the window.
class WindowKeys : public QObject
{
public:
    static WindowKeys *install(QWidget *window);

protected:
    explicit WindowKeys(QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The key reached the window: whether it is taken here.
    virtual bool enterPressed();
    virtual bool escapePressed();
    bool pressFocusedButton() const;

    QWidget *m_window;
};
