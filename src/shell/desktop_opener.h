#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QProcess;
class QTemporaryDir;

// A program that opens a file with the desktop's choice of application.
struct DesktopLauncher
{
    QString program;
    QStringList arguments; // put before the file
};
// The first launcher found on the PATH (xdg-open, gio open, kde-open5, kde-open,
// gnome-open); nothing on a machine without a desktop.
std::optional<DesktopLauncher> FindDesktopLauncher();

// Opens one file with the desktop's program for it and tells through finished()
// whether it did: false without a launcher, when the desktop names no program for
// the file's type, or when the launcher fails within the moment, the way one that
// finds no program does; a launcher still running after the moment counts as
// opened. Everything it waits for comes through the event loop, so the window
// that asked goes on painting; finished() comes once, possibly from open() itself.
class DesktopOpener final : public QObject
{
    Q_OBJECT

public:
    explicit DesktopOpener(QObject *parent = nullptr);
    ~DesktopOpener() override;

    void setMoment(std::chrono::milliseconds moment) { m_moment = moment; }
    void open(const QString &path);

signals:
    void finished(bool opened);

private:
    void askForDefaultProgram();
    void defaultProgramAnswered();
    void startLauncher();
    void readStatus();
    void finish(bool opened);

    std::chrono::milliseconds m_moment{1000};
    QString m_path;
    std::optional<DesktopLauncher> m_launcher;
    QProcess *m_query = nullptr;
    QTimer m_queryLimit;
    std::unique_ptr<QTemporaryDir> m_statusDir;
    QString m_statusFile;
    QTimer m_poll;
    QElapsedTimer m_waited;
    bool m_launched = false;
    bool m_finished = false;
};
