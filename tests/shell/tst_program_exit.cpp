/*
 * Starts the built executable as a child process for each data row and passes the hand-over string
 * as its only argument. The environment selects the offscreen platform, points the configuration
 * directory at the demo database and names the menu command to run. The test waits up to 30
 * seconds and requires a normal exit with code 0. A process still running at the deadline is
 * killed and waited for, so none is left behind.
 */
#include "support/test_env.h"

#include <QProcess>
#include <QtTest>

// Runs the built program itself: logs in through the suite's hand-over, runs a menu
// command of the main window and checks how the program ended.
class TestProgramExit : public QObject
{
    Q_OBJECT

private slots:
    void endsCleanly_data()
    {
        QTest::addColumn<QString>("handOver");
        QTest::addColumn<QString>("command");
        // Each hand-over is a single comma-separated argument of ten fields.
        QTest::newRow("hand-over, 退出") << "1001,张明,0101,财务部,P01,财务主管,01,管理部门,01,管理岗" << "退出";
        QTest::newRow("hand-over of another post, 退出") << "1002,李红,0201,一管理处,P03,出纳,02,管理处,02,业务岗"
                                                         << "退出";
    }
    void endsCleanly()
    {
        QFETCH(QString, handOver);
        QFETCH(QString, command);
        TestDatabase db(TestDatabase::WithDemoData);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), db.configDir());
        env.insert(QStringLiteral("CORVANE_TEST_MENU_COMMAND"), command);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(CORVANE_EXE), {handOver});
        QVERIFY(program.waitForStarted());
        const bool finished = program.waitForFinished(30000);
        if (!finished) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(finished, "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramExit)
#include "tst_program_exit.moc"
