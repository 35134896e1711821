#pragma once

#include "common/prompts.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

// One message box as the program asked for it.
struct RecordedMessage
{
    QString text;
    QString title;
    MsgIcon icon;
    MsgButtons buttons;
};

// Records every box and answers from a script (Yes / Ok when the script is empty).
class RecordingPrompts final : public Prompts
{
public:
    RecordingPrompts() { setPrompts(this); }
    ~RecordingPrompts() override { setPrompts(nullptr); }

    MsgAnswer message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    QString saveFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    QString openFileName(const QString &caption, const QString &startPath, const QString &filter) override;
    void openWithDesktop(const QString &path, QObject *context, std::function<void(bool)> done) override;
    // Gives every held desktop answer; an asker that is gone gets none.
    void answerDesktop(bool opened);

    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); opened.clear(); held.clear(); }

    QList<RecordedMessage> messages;
    QList<MsgAnswer> answers;     // taken in order by confirmations
    QStringList fileNames;        // taken in order by file dialogs
    QStringList startFolders;     // where each file dialog was asked to start
    QStringList opened;           // files handed to the desktop
    bool desktopOpens = true;     // whether the desktop has a program for them
    bool holdDesktopAnswers = false; // answer only at answerDesktop(), as a launcher that takes its time
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> held;
};

// "Now" fixed for a test.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at) : at(std::move(at)) { setAppClock(this); }
    ~FixedClock() override { setAppClock(nullptr); }
    QDateTime now() const override { return at; }
    QDateTime at;
};

// A throw-away SQLite database built from db/ plus a test's own rows, with a
// settings file that points the program at it. XDG_CONFIG_HOME goes to a
// temporary folder, so nothing touches the user's real settings.
class TestDatabase
{
public:
    enum Content { SchemaOnly, WithDemoData };
    explicit TestDatabase(Content content = SchemaOnly, const QString &extraSql = QString());
    ~TestDatabase();

    QString path() const { return m_path; }
    QString configDir() const { return m_dir.path(); }
    // Writes a key of section DBConfig.
    void setSetting(const QString &key, const QString &value) const;
    void removeSetting(const QString &key) const;
    // Opens DbConnection on the file.
    void connect() const;
    // Runs statements (separated by ';') on the open connection.
    void exec(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    mutable QList<std::pair<QString, QString>> m_settings;
};

// The login globals of a typical user.
void LoginAs(const QString &userId, const QString &userName, const QString &deptCode, const QString &deptName,
             const QString &postCode, const QString &postName);
