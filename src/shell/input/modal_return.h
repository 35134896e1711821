#pragma once

class QWidget;

// When a dialog or a message box closes, the window the user was in is active again,
// with the focus where it was in it (on the button that opened the dialog).
//
// Qt leaves that to the window manager, which gives the keyboard to the closed
// window's transient parent. When a message box and the dialog under it close one
// right after the other (a success message answered by Enter, then the dialog), the
// manager may hand the focus to the dialog that is already gone, and then to nobody:
// no window has the keyboard until the user clicks. Without a window manager
// (offscreen) nothing is activated at all. So the program asks for it itself: once
// the events of a modal window's closing have run, the open modal window, if any,
// else the window that was active when the closed one opened, is activated. Qt puts
// the focus back on that window's own focus widget; a field a handler focused
// meanwhile keeps it. A window manager that comes late to the closed window (a busy
// machine) may still take the keyboard from the window handed back to; lost to no
// window of the program shortly after the hand-back, before the user has pressed a
// key or a button, the keyboard is asked for once more.
//
// Installs once for the application, however often it is called.
void ReturnAfterModals();

// The window the user is in, for a message box or file dialog to open over: the open
// modal window, else the active window, else the one a closing modal window is
// handing back to. Null when there is none.
QWidget *WindowInUse();
