/*
 * Implements the test doubles: RecordingPrompts logs every message box, file dialog and desktop
 * hand-off and answers each from its scripted queues, while TestDatabase builds a SQLite file in
 * its temporary folder, opens DbConnection on it and keeps its DBConfig keys in a list that it
 * writes out whole to the settings file after every change. LoginAs passes its six values straight
 * to LoginGlobals.
 */
#include "test_env.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/sql_script.h"
#include "support/sql_server_statements.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

MsgAnswer RecordingPrompts::message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    messages.append({text, title, icon, buttons});
    // An Ok-only box never takes from answers, so the scripted answers line up only with boxes
    // that offer a choice.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With the script empty, OkCancel gets Ok and every other button set gets Yes.
    return buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
}

QString RecordingPrompts::saveFileName(const QString &, const QString &startPath, const QString &)
{
    // The start folder is recorded even when no file name is queued; an empty queue returns an
    // empty QString.
    startFolders << startPath;
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString RecordingPrompts::openFileName(const QString &, const QString &startPath, const QString &)
{
    startFolders << startPath;
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

void RecordingPrompts::openWithDesktop(const QString &path, QObject *context, std::function<void(bool)> done)
{
    opened << path;
    // The QPointer lets answerDesktop skip a callback whose context object has since been
    // destroyed.
    if (holdDesktopAnswers)
        held.append({QPointer<QObject>(context), std::move(done)});
    else
        done(desktopOpens);
}

void RecordingPrompts::answerDesktop(bool opened)
{
    // The list is swapped out before any callback runs, so a callback that opens another file adds
    // to a fresh list, and each held answer is given at most once.
    const auto answers = std::exchange(held, {});
    for (const auto &[context, done] : answers)
        if (context)
            done(opened);
}

QStringList RecordingPrompts::texts() const
{
    QStringList out;
    for (const RecordedMessage &m : messages)
        out << m.text;
    return out;
}

// Under ctest every test records the statements the program sends, in their SQL Server
// form, for the SQL Server statement test.
Q_COREAPP_STARTUP_FUNCTION(RecordSqlServerStatementsForTheSuite)

namespace {

// Rewrites the settings file with the keys as given, as a user would type them.
void writeSettings(const QString &dir, const QList<std::pair<QString, QString>> &keys)
{
    QFile file(dir + QStringLiteral("/Velmora2011.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the settings file");
    // Only section DBConfig is written, its keys in the order of the list.
    QByteArray content = "[DBConfig]\n";
    for (const auto &[key, value] : keys)
        content += (key + u'=' + value + u'\n').toUtf8();
    file.write(content);
}

} // namespace

TestDatabase::TestDatabase(Content content, const QString &extraSql)
{
    // Pointed at the temporary folder, which is also where writeSettings puts the settings file.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    m_path = m_dir.filePath(QStringLiteral("corvane.db"));
    QFile(m_path).open(QIODevice::WriteOnly);
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, m_path});
    // Schema first, then demo data, then the test's own SQL, so extra rows can rely on both.
    RunSqlScriptFile(QStringLiteral(CORVANE_DB_DIR "/schema_sqlite.sql"));
    if (content == WithDemoData)
        RunSqlScriptFile(QStringLiteral(CORVANE_DB_DIR "/demo_data.sql"));
    if (!extraSql.isEmpty())
        exec(extraSql);
    setSetting(QStringLiteral("Driver"), QStringLiteral("sqlite"));
    setSetting(QStringLiteral("DBname"), m_path);
}

TestDatabase::~TestDatabase()
{
    DbConnection::close();
}

void TestDatabase::setSetting(const QString &key, const QString &value) const
{
    // Removing first keeps one entry per key; a changed key moves to the end of the file.
    removeSetting(key);
    m_settings.append({key, value});
    writeSettings(m_dir.path(), m_settings);
}

void TestDatabase::removeSetting(const QString &key) const
{
    // The list is mutable so these const methods can change it.
    m_settings.removeIf([&key](const auto &kv) { return kv.first == key; });
    writeSettings(m_dir.path(), m_settings);
}

void TestDatabase::connect() const
{
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, m_path});
}

void TestDatabase::exec(const QString &sql) const
{
    // Each statement runs on the current connection, so the constructor or connect must have
    // opened one.
    for (const QString &statement : SplitSqlScript(sql))
        DbConnection::current().execute(statement);
}

void LoginAs(const QString &userId, const QString &userName, const QString &deptCode, const QString &deptName,
             const QString &postCode, const QString &postName)
{
    LoginGlobals::assign({userId, userName, deptCode, deptName, postCode, postName});
}
