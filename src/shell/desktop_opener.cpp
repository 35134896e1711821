#include "shell/desktop_opener.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// How long xdg-mime may take to name the desktop's program before the launcher
// is started without its answer.
constexpr int kQueryLimitMs = 5000;
constexpr int kPollMs = 10;

} // namespace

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

DesktopOpener::DesktopOpener(QObject *parent) : QObject(parent)
{
    m_queryLimit.setSingleShot(true);
    m_queryLimit.setInterval(kQueryLimitMs);
    connect(&m_queryLimit, &QTimer::timeout, this, &DesktopOpener::startLauncher);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &DesktopOpener::readStatus);
}

DesktopOpener::~DesktopOpener()
{
    // A query still running ends with the opener, quietly.
    if (m_query && m_query->state() != QProcess::NotRunning) {
        m_query->kill();
        m_query->waitForFinished(1000);
    }
}

void DesktopOpener::open(const QString &path)
{
    m_path = path;
    // Qt's own opener searches for a launcher too, but tells of a failure only
    // on stderr: the program looks first and lets the caller tell the user.
    m_launcher = FindDesktopLauncher();
    if (!m_launcher)
        finish(false);
    else
        askForDefaultProgram();
}

void DesktopOpener::askForDefaultProgram()
{
    // xdg-open starts whatever it finds, even where no program is set up for
    // the file's type; the desktop's own table says whether one is.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        startLauncher();
        return;
    }
    m_query = new QProcess(this);
    connect(m_query, &QProcess::finished, this, &DesktopOpener::defaultProgramAnswered);
    connect(m_query, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            startLauncher();
    });
    m_queryLimit.start();
    m_query->start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                             QMimeDatabase().mimeTypeForFile(m_path, QMimeDatabase::MatchExtension).name()});
}

void DesktopOpener::defaultProgramAnswered()
{
    if (m_launched || m_finished)
        return;
    if (m_query->exitStatus() == QProcess::NormalExit && m_query->exitCode() == 0
        && m_query->readAllStandardOutput().trimmed().isEmpty())
        finish(false);
    else
        startLauncher();
}

void DesktopOpener::startLauncher()
{
    if (m_launched || m_finished)
        return;
    m_launched = true;
    m_queryLimit.stop();
    if (m_query && m_query->state() != QProcess::NotRunning)
        m_query->kill();
    const QStringList command = QStringList{m_launcher->program} + m_launcher->arguments + QStringList{m_path};
    // A launcher that finds no program for the file (gio open, for one) fails at
    // once and says so only on stderr, while one that opened it ends with 0 or goes
    // on running the program. The launcher runs detached, so that the program it
    // starts outlives this one, under a shell that writes its exit status to a file,
    // ended by a dot so that a status read half-written is read again; the file and
    // the command line reach the shell as arguments.
    const QString shell = QStringLiteral("/bin/sh");
    m_statusDir = std::make_unique<QTemporaryDir>();
    if (!QFileInfo(shell).isExecutable() || !m_statusDir->isValid()) {
        finish(QProcess::startDetached(command.constFirst(), command.mid(1)));
        return;
    }
    m_statusFile = m_statusDir->filePath(QStringLiteral("status"));
    const QString script = QStringLiteral("s=$1; shift; \"$@\"; { echo \"$?.\" > \"$s\"; } 2>/dev/null");
    if (!QProcess::startDetached(shell, QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), m_statusFile}
                                            + command)) {
        finish(false);
        return;
    }
    m_waited.start();
    m_poll.start();
}

void DesktopOpener::readStatus()
{
    QFile file(m_statusFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll().trimmed();
        if (text.endsWith('.')) {
            finish(text == "0.");
            return;
        }
    }
    // No status within the moment counts as opened.
    if (m_waited.elapsed() >= m_moment.count())
        finish(true);
}

void DesktopOpener::finish(bool opened)
{
    if (m_finished)
        return;
    m_finished = true;
    m_queryLimit.stop();
    m_poll.stop();
    emit finished(opened);
}
