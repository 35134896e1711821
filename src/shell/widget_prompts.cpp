#include "shell/widget_prompts.h"

#include "shell/file_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

MsgAnswer WidgetPrompts::message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

QString WidgetPrompts::saveFileName(const QString &caption, const QString &startPath, const QString &filter)
{
    return chooseFile(FileDialogMode::Save, caption, startPath, filter);
}

QString WidgetPrompts::openFileName(const QString &caption, const QString &startPath, const QString &filter)
{
    return chooseFile(FileDialogMode::Open, caption, startPath, filter);
}

QString WidgetPrompts::chooseFile(FileDialogMode mode, const QString &caption, const QString &startPath,
                                  const QString &filter)
{
    const auto dialog = MakeFileDialog(QApplication::activeWindow(), mode, caption, startPath, filter);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

std::optional<DesktopLauncher> FindDesktopLauncher()
{
    // The desktop-neutral opener first, then the desktops' own.
    const std::pair<QString, QStringList> candidates[] = {
        {QStringLiteral("xdg-open"), {}},
        {QStringLiteral("gio"), {QStringLiteral("open")}},
        {QStringLiteral("kde-open5"), {}},
        {QStringLiteral("kde-open"), {}},
        {QStringLiteral("gnome-open"), {}},
    };
    for (const auto &[name, arguments] : candidates) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return DesktopLauncher{program, arguments};
    }
    return std::nullopt;
}

bool WidgetPrompts::openWithDesktop(const QString &path)
{
    // Qt's own opener searches for a launcher too, but tells of a failure only
    // on stderr: the program looks first and lets the caller tell the user.
    const std::optional<DesktopLauncher> launcher = FindDesktopLauncher();
    if (!launcher)
        return false;
    // xdg-open starts whatever it finds, even where no program is set up for
    // the file's type; the desktop's own table says whether one is.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                              QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name()});
        if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return StartLauncher(*launcher, path);
}

bool StartLauncher(const DesktopLauncher &launcher, const QString &path, std::chrono::milliseconds moment)
{
    const QStringList command = QStringList{launcher.program} + launcher.arguments + QStringList{path};
    // A launcher that finds no program for the file (gio open, for one) fails at
    // once and says so only on stderr, while one that opened it ends with 0 or goes
    // on running the program. The launcher runs detached, so that the program it
    // starts outlives this one, under a shell that writes its exit status to a file,
    // ended by a dot so that a status read half-written is read again; the file and
    // the command line reach the shell as arguments. No status within the moment
    // counts as opened.
    const QString shell = QStringLiteral("/bin/sh");
    QTemporaryDir statusDir;
    if (!QFileInfo(shell).isExecutable() || !statusDir.isValid())
        return QProcess::startDetached(command.constFirst(), command.mid(1));
    const QString status = statusDir.filePath(QStringLiteral("status"));
    const QString script = QStringLiteral("s=$1; shift; \"$@\"; { echo \"$?.\" > \"$s\"; } 2>/dev/null");
    if (!QProcess::startDetached(shell, QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), status} + command))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < moment.count()) {
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll().trimmed();
            if (text.endsWith('.'))
                return text == "0.";
        }
        QThread::msleep(10);
    }
    return true;
}
