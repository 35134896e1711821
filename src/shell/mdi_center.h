#pragma once

class QWidget;

// Places a window at half the difference between the client area's size and its own:
// centred in the client area for a task window, near the screen's centre for a dialog.
// Along a side where the window does not fit it starts at 0, its caption in reach.
void CenterInMdiClient(QWidget *window);

// Closes a task window: its sub-window when it lies in the client area, else itself.
void CloseTaskWindow(QWidget *window);
