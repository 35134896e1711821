#pragma once

class QMdiSubWindow;

// Whatever happens to a task window's frame in the main window's work area, the
// keys stay with the control of the window that had them.
//
// - The frame is a stop of the main window's Tab chain: Shift+Tab from a window's
//   first control, or Tab from its last, passes the focus through the frame on to
//   the other end of the window. Qt's sub-window keeps the reason it last took the
//   focus by, and once that was Tab or Shift+Tab every later activation moved the
//   focus on by Tab from wherever it stood instead of giving it back: a window
//   closed over a ledger (About, a settings window) left the keys on the ledger's
//   first control (the year list) or its last (退出). Here the frame forgets the
//   reason once the focus has passed on into the window.
// - Qt's frame gives the keys, when it is activated, to the control it noted when the
//   window was left last; a click that brought the window forward since (on its grid,
//   a date box, a tree) changed no note, and a window closed over it later gave the
//   keys to 统计 or 保存. Here the frame follows the control that has the keys and gives
//   them back to it whenever the frame is activated or takes the focus itself (a
//   click on its title bar).
// - Maximising or restoring the window hides the frame while it takes its new size,
//   and Qt moves the focus of a hidden control on as by Tab (保存 to 删除). The
//   control that had the focus takes it back.
// Parented to the frame; install once, when the frame is made.
void KeepKeysInFrame(QMdiSubWindow *frame);
