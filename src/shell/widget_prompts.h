#pragma once

#include "common/prompts.h"
#include "shell/file_dialogs.h"

#include <QStringList>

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
