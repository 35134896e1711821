#pragma once

class QTabWidget;
class QWidget;

// Ctrl+PageDown and Ctrl+PageUp switch a window's tabs to the next and the previous
// one from any control of the window: a box, a list, a date box, a grid or a tree
// (which would otherwise take them as Page Down and Page Up), or the tab strip
// itself. They go round from the last tab to the first and back, as Ctrl+Tab does
// within a QTabWidget, and pass over disabled tabs. In the window they do nothing
// else; an open drop-down list or calendar keeps them. Ctrl+Tab stays with the work
// area, which switches windows.
// The switch is the user's: it comes to the tab strip as a click on the tab, so the
// window does what a click does, and a strip that takes no click (disabled, or held
// still while the window works) does not switch. Where the focus was on the page
// left, it goes on to the page shown, as after a click.
// Install it in the window's constructor. Parented to the window.
void SwitchTabsByKeys(QWidget *window, QTabWidget *tabs);

// The same keys in a window without tabs: they do nothing there, so that a list, a
// date box or a grid with the focus does not take them as Page Down and Page Up and
// change its value unseen. WindowKeys and DialogKeys install it in every task window
// and dialog; SwitchTabsByKeys, in the same window, gives it tabs to switch.
void KeepTabKeysFromControls(QWidget *window);
