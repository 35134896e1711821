#pragma once

#include "common/prompts.h"
#include "shell/file_dialogs.h"

#include <QStringList>

#include <chrono>
#include <optional>

// A program that opens a file with the desktop's choice of application.
struct DesktopLauncher
{
    QString program;
    QStringList arguments; // put before the file
};
// The first launcher found on the PATH (xdg-open, gio open, kde-open5, kde-open,
// gnome-open); nothing on a machine without a desktop.
std::optional<DesktopLauncher> FindDesktopLauncher();
// Starts the launcher on the file; false when it fails within the moment, the way
// a launcher that finds no program for the file does.
bool StartLauncher(const DesktopLauncher &launcher, const QString &path,
                   std::chrono::milliseconds moment = std::chrono::milliseconds(1000));

// The real message boxes, file dialogs and desktop opener.
class WidgetPrompts final : public Prompts
{
public:
    MsgAnswer message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    QString openFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    bool openWithDesktop(const QString &path) override;

private:
    static QString chooseFile(FileDialogMode mode, const QString &caption, const QString &startPath,
                              const QString &filter);
};
