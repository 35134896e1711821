/*
 * Implements Prompts with Qt widgets. Each prompt runs modally over the window in use, except
 * openWithDesktop, which answers later through its callback.
 */
#pragma once

#include "common/prompts.h"
#include "shell/file_dialogs.h"

// The real message boxes, file dialogs and desktop opener.
class WidgetPrompts final : public Prompts
{
public:
    MsgAnswer message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    QString openFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    void openWithDesktop(const QString &path, QObject *context, std::function<void(bool)> done) override;

private:
    // Shared by saveFileName and openFileName; gives an empty string when the dialog is cancelled
    // or nothing is selected.
    static QString chooseFile(FileDialogMode mode, const QString &caption, const QString &startPath,
                              const QString &filter);
};
