#include "shell/widget_prompts.h"

#include "shell/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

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
    return QProcess::startDetached(launcher->program, launcher->arguments + QStringList{path});
}
