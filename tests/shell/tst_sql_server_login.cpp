#include "shell/login_rules.h"
#include "support/tds_login_listener.h"
#include "support/test_env.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QtTest>

// The login to SQL Server goes through QODBC and FreeTDS with the settings as they
// stand. A stand-in server on 127.0.0.1 reads what arrives in the login packet.
class TestSqlServerLogin : public QObject
{
    Q_OBJECT

private:
    // The settings of a SQL Server login to the stand-in, with key set to value.
    static void writeSettings(const TestDatabase &db, const TdsLoginListener &server, const QString &key,
                              const QString &value)
    {
        db.setSetting(QStringLiteral("Driver"), QStringLiteral("mssql"));
        db.setSetting(QStringLiteral("Svr"), QStringLiteral("127.0.0.1,%1").arg(server.port()));
        db.setSetting(QStringLiteral("UID"), QStringLiteral("sa"));
        db.setSetting(QStringLiteral("PWD"), QStringLiteral("secret"));
        db.setSetting(QStringLiteral("DBname"), QStringLiteral("物业"));
        db.setSetting(key, QString(value).replace(QStringLiteral("%port"), QString::number(server.port())));
    }

private slots:
    void initTestCase()
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("Qt's ODBC driver is not installed (Debian: libqt6sql6-odbc)");
        QProcess odbcinst;
        odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-n"),
                                                    QStringLiteral("FreeTDS")});
        if (!odbcinst.waitForFinished() || odbcinst.exitStatus() != QProcess::NormalExit || odbcinst.exitCode() != 0)
            QSKIP("The ODBC driver FreeTDS is not registered (Debian: tdsodbc)");
    }

    // Each value arrives as stored, or, where FreeTDS would read back another one, the
    // login is refused before any connection with a message naming the setting.
    void valuesArriveAsStoredOrAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("PWD closing brace inside") << "PWD" << "p}w" << false;
        QTest::newRow("PWD closing brace at the end") << "PWD" << "end}" << false;
        QTest::newRow("PWD closing brace alone") << "PWD" << "}" << false;
        QTest::newRow("PWD double closing brace") << "PWD" << "a}}b" << false;
        QTest::newRow("PWD holding .dsn") << "PWD" << "my.dsn.pw" << false;
        QTest::newRow("PWD semicolon") << "PWD" << "p;w" << false;
        QTest::newRow("PWD semicolon and attribute") << "PWD" << "x;UID=other;DATABASE=master" << false;
        QTest::newRow("PWD semicolon at the end") << "PWD" << "pw;" << false;
        QTest::newRow("PWD equals sign") << "PWD" << "a=b" << false;
        QTest::newRow("PWD opening brace first") << "PWD" << "{pw" << false;
        QTest::newRow("PWD opening brace and semicolon") << "PWD" << "{p;w{" << false;
        QTest::newRow("PWD chinese with blanks") << "PWD" << "密码 中文 1" << false;
        QTest::newRow("UID holding .DSN") << "UID" << "user.DSN" << false;
        QTest::newRow("UID semicolon, equals, braces") << "UID" << "u;v=w{" << false;
        QTest::newRow("UID closing brace") << "UID" << "u}" << false;
        QTest::newRow("UID chinese") << "UID" << "管理员" << false;
        QTest::newRow("DBname host-like with .dsn") << "DBname" << "sql.dsn01.corp" << false;
        QTest::newRow("DBname blanks inside") << "DBname" << "物业 管理" << false;
        QTest::newRow("DBname semicolon") << "DBname" << "db;SERVER=elsewhere" << false;
        QTest::newRow("DBname opening brace") << "DBname" << "{db" << false;
        QTest::newRow("Svr address") << "Svr" << "127.0.0.1,%port" << false;
        QTest::newRow("Svr host name") << "Svr" << "localhost,%port" << false;
        QTest::newRow("PWD brace and semicolon") << "PWD" << "x};y" << true;
        QTest::newRow("PWD braced whole") << "PWD" << "{pw}" << true;
        QTest::newRow("DBname opening and closing brace") << "DBname" << "{db}x" << true;
        QTest::newRow("UID semicolon and brace") << "UID" << "u;}" << true;
        QTest::newRow("DBname semicolon and brace") << "DBname" << "db}x;y" << true;
        QTest::newRow("Svr semicolon and brace") << "Svr" << "127.0.0.1,%port;}" << true;
    }
    void valuesArriveAsStoredOrAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        TestDatabase db;
        RecordingPrompts prompts;
        TdsLoginListener server;
        QVERIFY(server.isListening());
        writeSettings(db, server, key, value);
        // The stand-in hangs up once it has the login packet, so every login here fails.
        QVERIFY(!LoginRules::LoadSettingsAndConnect());
        if (refused) {
            QCOMPARE(server.connections(), 0);
            QCOMPARE(prompts.texts(),
                     QStringList({QStringLiteral("错误信息：设置 %1 的值无法原样传给 SQL Server：含有“}”的值不能再含有“;”，"
                                                 "也不能以“{”开头。请修改设置。")
                                      .arg(key),
                                  QStringLiteral("数据库连接失败!")}));
            return;
        }
        const QList<TdsLogin> logins = server.logins();
        QCOMPARE(logins.size(), 1);
        const TdsLogin &login = logins.first();
        value.replace(QStringLiteral("%port"), QString::number(server.port()));
        QCOMPARE(login.user, key == QLatin1String("UID") ? value : QStringLiteral("sa"));
        QCOMPARE(login.password, key == QLatin1String("PWD") ? value : QStringLiteral("secret"));
        QCOMPARE(login.database, key == QLatin1String("DBname") ? value : QStringLiteral("物业"));
        // Svr names the host and, after a comma, the port: the stand-in was reached there. FreeTDS
        // sends the host as the server's name, ended by a NUL where the comma stood.
        const QString svr = key == QLatin1String("Svr") ? value : QStringLiteral("127.0.0.1,%1").arg(server.port());
        QCOMPARE(login.server.section(QChar(0), 0, 0), svr.section(u',', 0, 0));
    }
};

QTEST_GUILESS_MAIN(TestSqlServerLogin)
#include "tst_sql_server_login.moc"
