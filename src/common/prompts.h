#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class QObject;

// Message boxes, confirmations, file dialogs and opening a file go through this
// seam, so tests record what is said and script the answers. The program
// installs a widget implementation at start-up.
enum class MsgIcon { None, Information, Question, Warning, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The program's title and executable name, for boxes that show them.
inline const QString kProgramTitle = QStringLiteral("Corvane");
inline const QString kExeName = QStringLiteral("corvane");

class Prompts
{
public:
    virtual ~Prompts() = default;
    // An empty title shows the program's title.
    virtual MsgAnswer message(const QString &text, const QString &title = QString(),
                              MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok)
        = 0;
    // Empty when the user cancels.
    virtual QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) = 0;
    virtual QString openFileName(const QString &caption, const QString &startPath, const QString &filter) = 0;
    // Opens a file with the desktop's default program and tells `done` whether it
    // did (false when that is not possible). The answer may come at once or later
    // through the event loop, which runs meanwhile; it never comes once `context`
    // is gone.
    virtual void openWithDesktop(const QString &path, QObject *context, std::function<void(bool opened)> done) = 0;
};

Prompts &prompts();
// Installs an implementation (not owned); nullptr restores the quiet default.
void setPrompts(Prompts *p);

// The folder a file dialog starts in: the folder of the file last chosen in this
// run, else the user's documents folder, else the home folder. The program's
// own folder is never offered: it is no place for the user's files.
QString FileDialogStartFolder();
// Remembers the folder of a chosen file for the next file dialog.
void RememberFileDialogFolder(const QString &chosenPath);
// A path as the user typed it, a name without a folder taken as one in
// FileDialogStartFolder().
QString UserFilePath(const QString &typed);

// Shorthands for the common boxes.
inline void showInfo(const QString &text, const QString &title = QStringLiteral("系统提示"))
{
    prompts().message(text, title, MsgIcon::Information, MsgButtons::Ok);
}
inline bool confirm(const QString &text, const QString &title = QStringLiteral("系统提示"),
                    MsgIcon icon = MsgIcon::Question)
{
    return prompts().message(text, title, icon, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// "Today" and "now", which tests fix.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

Clock &appClock();
void setAppClock(Clock *c);
