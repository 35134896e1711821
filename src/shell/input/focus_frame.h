#pragma once

// Wherever the focus is, the user sees it.
// - Every control draws its focus, however it took it. Qt's styles draw the focus of
//   buttons, lists and check boxes only once a key has moved it, so that after a click
//   on 保存 nothing in the window showed where the next key would go.
// - A grid or tree with the focus shows it by a frame along its edge in the
//   highlight's colour, and so do a multi-line box and a tool button. A view draws
//   its focus only on its current cell, and one that takes the focus with no current
//   row (as the row follower leaves it, so that no row stands highlighted unchosen)
//   would draw none; a multi-line box shows only its caret, a small tool button
//   nothing. One frame serves the whole application and moves to whichever of them
//   has the focus; those of pop-ups (a list's drop-down, the calendar) go without,
//   since they are open only while the user works in them.
// Installs once for the application, however often it is called.
void AlwaysShowFocus();
