/*
 * Holds the process-wide Prompts and Clock behind accessor functions. They default to a prompt
 * that only writes to stderr and to the system clock, and a null setter argument restores those
 * defaults. It also remembers the folder of the last chosen file for this run, so that file
 * dialogs and bare typed names resolve against it.
 */
#include "common/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Without a user interface: says everything on stderr and takes the default answer.
class QuietPrompts final : public Prompts
{
public:
    MsgAnswer message(const QString &text, const QString &title, MsgIcon, MsgButtons buttons) override
    {
        QTextStream(stderr) << (title.isEmpty() ? kProgramTitle : title) << ": " << text << '\n';
        // Only a plain Ok box answers Ok; every question answers No, so an unattended confirm()
        // returns false.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    // Reports failure at once, within the call.
    void openWithDesktop(const QString &, QObject *, std::function<void(bool)> done) override { done(false); }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

QuietPrompts g_quiet;
Prompts *g_prompts = &g_quiet;
SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;
QString g_lastFileFolder;

} // namespace

Prompts &prompts()
{
    return *g_prompts;
}

void setPrompts(Prompts *p)
{
    g_prompts = p ? p : &g_quiet;
}

Clock &appClock()
{
    return *g_clock;
}

void setAppClock(Clock *c)
{
    g_clock = c ? c : &g_systemClock;
}

QString FileDialogStartFolder()
{
    // A remembered folder that no longer exists falls through to the documents folder.
    if (!g_lastFileFolder.isEmpty() && QDir(g_lastFileFolder).exists())
        return g_lastFileFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

void RememberFileDialogFolder(const QString &chosenPath)
{
    if (!chosenPath.isEmpty())
        g_lastFileFolder = QFileInfo(chosenPath).absolutePath();
}

QString UserFilePath(const QString &typed)
{
    if (typed.isEmpty() || QDir::isAbsolutePath(typed))
        return typed;
    return QDir(FileDialogStartFolder()).filePath(typed);
}
