#pragma once

#include "shell/main_window.h"
#include "support/test_env.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QPoint;
class QPushButton;
class QWidget;

// Clicks the tabs that hold the control, outermost first, so that it is on show.
void BringForward(QWidget *control);
// A left click at a point of a widget, taken by whatever lies on top there, as
// under a real mouse.
void ClickAt(QWidget *widget, const QPoint &at);

// The task windows as the user opens them from the main window's menus, on the demo
// data plus rows that give each of their grids at least two rows, logged in as 1001
// (财务部, who sees every office and department) on 15 November 2026. open() brings
// a window to where its grids list rows: owner 1 (刘伟) of office 01, employee 1002
// (李红) of department 0101, office 01 in the other-party window, and a run over
// every party, item and kind in the reports.
class AppWindowsFixture
{
public:
    // The task windows' menu items.
    static const QStringList kTaskWindows;


protected:
    // databaseReady runs once the database holds its rows, before the main window loads.
    void SetUpApp(const std::function<void()> &databaseReady = {});
    void TearDownApp();

    // The menu item's window, shown and ready.
    QWidget *open(const QString &menuItem);
    // Clicks a button that opens a modal dialog; act runs on the dialog while it is
    // open, which is closed afterwards when act left it open. False when no dialog
    // opened.
    static bool withDialog(QPushButton *button, const std::function<void(QDialog &)> &act);
    // Opens the menu item's window and runs act on it, or, given the name of one of
    // its buttons, on the dialog that button opens.
    void inWindowOrDialog(const QString &menuItem, const QString &button, const std::function<void(QWidget &)> &act);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<MainWindow> m_main;
};
