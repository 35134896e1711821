/*
 * Exercises login and program start: typed logins, logins handed over as program arguments, the
 * maintenance account, choosing among several posts, the keyboard focus order, and a database that
 * cannot be opened. Each case builds a TestDatabase, optionally changes tables or settings, and
 * then drives LoginWindow or StartProgram. It checks the recorded prompts, whether a MainWindow
 * exists and is visible, the LoginGlobals values and the Current* globals. init clears
 * LoginGlobals and installs an end-program handler that only sets m_ended, so a requested exit can
 * be seen without quitting. cleanup deletes any main window, removes the handler and closes the
 * connection, so each case starts from nothing.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/password_hash.h"
#include "shell/app_lifecycle.h"
#include "shell/login_rules.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/sqlite_handle.h"
#include "support/tab_walk.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Ten comma-separated fields: user id and name, department code and name, post code and name, then
// two further code and name pairs. The string is used whole as a hand-over argument and split into
// the expected global values.
const QString kHandOver1001 = QStringLiteral("1001,张明,0101,财务部,P01,财务主管,01,管理部门,01,管理岗");

// An employee without any post, for the "no post" case.
const QString kExtraRows = QStringLiteral(
    "INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 离职日期) VALUES ('1006', 'abc', '新人', NULL);");

// The login window's controls, found by their names.
QLineEdit *UserBox(const LoginWindow &w)
{
    // Each control is found by its object name, so these helpers return null if a control is
    // renamed.
    return w.findChild<QLineEdit *>(QStringLiteral("TxtUser"));
}

QLineEdit *PasswordBox(const LoginWindow &w)
{
    return w.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
}

QPushButton *OkButton(const LoginWindow &w)
{
    return w.findChild<QPushButton *>(QStringLiteral("cmdOK"));
}

QListWidget *PostList(const LoginWindow &w)
{
    return w.findChild<QListWidget *>(QStringLiteral("List1"));
}

QLabel *PostListLabel(const LoginWindow &w)
{
    return w.findChild<QLabel *>(QStringLiteral("Label2"));
}

QLabel *VersionLabel(const LoginWindow &w)
{
    return w.findChild<QLabel *>(QStringLiteral("Label1"));
}

// The staff table as SQL Server's usual collations compare it, trailing blanks aside
// (SQLite's RTRIM collation), with SQL Server's statements on it.
void AsOnSqlServer(const TestDatabase &db)
{
    // Rebuilds the staff table with the RTRIM collation on 工号 and 帐号密码. SQLite cannot change a
    // column's collation in place, so the rows are copied through a temporary table and the old
    // one is dropped.
    db.exec(QStringLiteral("CREATE TABLE 员工档案old AS SELECT * FROM 员工档案; DROP TABLE 员工档案; "
                           "CREATE TABLE 员工档案 (工号 TEXT COLLATE RTRIM NOT NULL PRIMARY KEY, "
                           "帐号密码 TEXT COLLATE RTRIM, 姓名 TEXT, 离职日期 TEXT); "
                           "INSERT INTO 员工档案 SELECT * FROM 员工档案old; DROP TABLE 员工档案old"));
    // Registers a collation under this name, so statements written for the SQL Server dialect that
    // name it can run on SQLite.
    AddBinaryCollation("Latin1_General_BIN2");
    DbConnection::current().setDialect(SqlServerDialectOnSqlite());
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private:
    // Set only by the end-program handler installed in init, and reset before every case.
    bool m_ended = false;

private slots:
    void init()
    {
        m_ended = false;
        // The handler captures this; cleanup replaces it with an empty one, so it never outlives
        // the test object.
        AppLifecycle::SetEndProgramHandler([this] { m_ended = true; });
        LoginGlobals::clear();
    }
    void cleanup()
    {
        // Deleting a null pointer does nothing, so cleanup works whether or not a case created a
        // main window.
        delete MainWindow::instance();
        AppLifecycle::SetEndProgramHandler({});
        DbConnection::close();
    }

    void attempt_data()
    {
        // setup is either a keyword that selects a preparation step or an UPDATE statement that is
        // run as it stands. An expected message ending in "*" only has to match as a prefix.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QStringList>("globals");

        const QStringList none;
        const QStringList wrong{QStringLiteral("用户名或密码不正确,请重新输入!")};
        const QStringList noPost{QStringLiteral("对不起，您没有岗位，请选择系统管理员")};
        const QStringList user1001{QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"),
                                   QStringLiteral("财务部"), QStringLiteral("P01"), QStringLiteral("财务主管"),
                                   QStringLiteral("01"), QStringLiteral("管理部门"), QStringLiteral("01"),
                                   QStringLiteral("管理岗")};
        // After the maintenance login only the first global is set; the other nine are empty.
        const QStringList maintenance{QStringLiteral("超级用户"), {}, {}, {}, {}, {}, {}, {}, {}, {}};
        // Ten empty strings: the globals expected after any failed attempt.
        const QStringList empty(10);

        QTest::newRow("empty user") << "" << "123" << "" << QStringList{"用户名不能为空!"} << false << false << empty;
        QTest::newRow("empty password") << "1001" << "" << "" << QStringList{"密码不能为空!"} << false << false << empty;
        QTest::newRow("wrong password") << "1001" << "999" << "" << wrong << false << false << empty;
        QTest::newRow("unknown user") << "4711" << "123" << "" << wrong << false << false << empty;
        // A leading blank in the user id is rejected, while the password in the next row is
        // trimmed.
        QTest::newRow("user with a leading blank") << " 1001" << "123" << "" << wrong << false << false << empty;
        QTest::newRow("password trimmed") << "1001" << "  123 " << "" << none << true << false << user1001;
        QTest::newRow("one post") << "1001" << "123" << "" << none << true << false << user1001;
        // 1006 exists only through kExtraRows and holds no post.
        QTest::newRow("no post") << "1006" << "abc" << "" << noPost << false << false << empty;
        // Passwords are compared case-sensitively: 1006's stored password is "abc".
        QTest::newRow("password in other letters' case") << "1006" << "ABC" << "" << wrong << false << false << empty;
        // An employee who has left gets the same no-post message as one without a post.
        QTest::newRow("left the company") << "1003" << "123" << "" << noPost << false << false << empty;
        QTest::newRow("maintenance login") << "admin" << "s3cret" << "maintenance" << none << true << false << maintenance;
        QTest::newRow("maintenance, wrong password") << "admin" << "nope" << "maintenance" << wrong << false << false << empty;
        // Unlike an employee's password, the maintenance password is not trimmed.
        QTest::newRow("maintenance password compared as typed") << "admin" << " s3cret" << "maintenance" << wrong << false
                                                                << false << empty;
        // Without the MaintenanceUser setting, and in the next row with a password setting that is
        // not a PasswordHash value, "admin" is handled as an unknown user.
        QTest::newRow("maintenance off without user setting") << "admin" << "s3cret" << "maintenance-no-user" << wrong
                                                              << false << false << empty;
        QTest::newRow("maintenance off with a clear-text setting") << "admin" << "s3cret" << "maintenance-clear" << wrong
                                                                   << false << false << empty;
        // Only here does a failed attempt end the program; the first message only has to start
        // with the text before "*".
        QTest::newRow("connection fails") << "1001" << "123" << "no-database"
                                          << QStringList{"错误信息：*", "数据库连接失败!"} << false << true << empty;
        // A broken post record is an error of the attempt: reported, and the dialog stays.
        const QStringList nullValue{QStringLiteral("94 无效使用 Null")};
        QTest::newRow("post without a name") << "1001" << "123" << "UPDATE 岗位信息new SET 岗位名称 = NULL WHERE 岗位代号 = 'P01'"
                                             << nullValue << false << false << empty;
        QTest::newRow("post without its main flag") << "1001" << "123" << "null-main-flag" << nullValue << false
                                                    << false << empty;
    }
    void attempt()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, setup);
        QFETCH(QStringList, messages);
        QFETCH(bool, mainShown);
        QFETCH(bool, ended);
        QFETCH(QStringList, globals);

        TestDatabase db(TestDatabase::WithDemoData, kExtraRows);
        // Both maintenance settings are written first, and the user setting is removed afterwards
        // for the no-user row. The hash is made with the arguments shown, the same way as in
        // maintenanceLoginMatchesEmptyCodes.
        if (setup.startsWith(QStringLiteral("maintenance"))) {
            db.setSetting(QStringLiteral("MaintenanceUser"), QStringLiteral("admin"));
            db.setSetting(QStringLiteral("MaintenancePassword"), setup == QStringLiteral("maintenance-clear")
                                                                    ? QStringLiteral("s3cret")
                                                                    : PasswordHash::make(QStringLiteral("s3cret"), 1000));
            if (setup == QStringLiteral("maintenance-no-user"))
                db.removeSetting(QStringLiteral("MaintenanceUser"));
        }
        // DBname points at a file that does not exist, which makes the connection fail.
        if (setup == QStringLiteral("no-database"))
            db.setSetting(QStringLiteral("DBname"), db.configDir() + QStringLiteral("/missing.db"));
        if (setup.startsWith(QStringLiteral("UPDATE ")))
            db.exec(setup);
        if (setup == QStringLiteral("null-main-flag")) {
            // The suite's own table may hold no flag at all; ours keeps it NOT NULL.
            db.exec(QStringLiteral("CREATE TABLE 岗位员工old AS SELECT * FROM 岗位员工new; DROP TABLE 岗位员工new; "
                                   "CREATE TABLE 岗位员工new (ID INTEGER PRIMARY KEY, 员工代号 TEXT, 岗位代号 TEXT, "
                                   "主要岗位 INTEGER, 离岗日期 TEXT); INSERT INTO 岗位员工new SELECT * FROM 岗位员工old; "
                                   "UPDATE 岗位员工new SET 主要岗位 = NULL WHERE 员工代号 = '1001'"));
        }
        // Values left by an earlier hand-over must not survive an attempt.
        LoginGlobals::assign(QStringList(10, QStringLiteral("stale")));

        RecordingPrompts prompts;
        LoginWindow login;
        // Loading with no arguments means no hand-over, so the window must stay up and ask.
        login.load({});
        QVERIFY(login.isVisible());
        UserBox(login)->setText(user);
        PasswordBox(login)->setText(password);
        // A mouse click goes through the button as a user's click would, rather than calling
        // logIn.
        QTest::mouseClick(OkButton(login), Qt::LeftButton);

        const QStringList texts = prompts.texts();
        QCOMPARE(texts.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            // "错误信息：*" matches any recorded text that starts with the part before the star.
            if (messages[i].endsWith(u'*'))
                QVERIFY2(texts[i].startsWith(messages[i].chopped(1)), qPrintable(texts[i]));
            else
                QCOMPARE(texts[i], messages[i]);
        }
        // The no-post message must be shown without an icon.
        if (!messages.isEmpty() && messages[0] == QStringLiteral("对不起，您没有岗位，请选择系统管理员"))
            QCOMPARE(prompts.messages[0].icon, MsgIcon::None);
        // Messages starting with "94 " are expected to carry kExeName as their title.
        if (messages.size() == 1 && messages[0].startsWith(QStringLiteral("94 ")))
            QCOMPARE(prompts.messages[0].title, kExeName);
        if (setup == QStringLiteral("no-database")) {
            QCOMPARE(prompts.messages[0].title, QStringLiteral("信息文本"));
            QCOMPARE(prompts.messages[1].title, QStringLiteral("连接提示"));
        }
        // The main window and the login window must be in opposite states: exactly one of them is
        // shown.
        QCOMPARE(MainWindow::instance() != nullptr && MainWindow::instance()->isVisible(), mainShown);
        QCOMPARE(login.isVisible(), !mainShown);
        QCOMPARE(m_ended, ended);
        // Every checked row expects either the new values or ten empty strings, so the "stale"
        // values assigned above must have been replaced. Rows with an empty field and the ended
        // row are not compared.
        if (!ended && !(user.isEmpty() || password.isEmpty()))
            QCOMPARE(LoginGlobals::values(), globals);
    }

    // Blanks count in the 工号 and the stored password on both databases, also the
    // trailing ones SQL Server's "=" passes over; the typed password is trimmed.
    void blanksCountOnBothDatabases_data()
    {
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password"); // empty for a hand-over of the user
        QTest::addColumn<bool>("accepted");
        // Each case runs once per database; addRow puts the database into the row name, for
        // example "SQLite: exact".
        for (const bool sqlServer : {false, true}) {
            const char *db = sqlServer ? "SQL Server's statements" : "SQLite";
            QTest::addRow("%s: exact", db) << sqlServer << "1001" << "123" << true;
            QTest::addRow("%s: typed password trimmed", db) << sqlServer << "1001" << " 123 " << true;
            QTest::addRow("%s: 工号 with a trailing blank", db) << sqlServer << "1001 " << "123" << false;
            QTest::addRow("%s: 工号 with a leading blank", db) << sqlServer << " 1001" << "123" << false;
            // 1007's stored password is "pw " with a trailing blank. Typing "pw" must fail even
            // though RTRIM comparison treats the two as equal.
            QTest::addRow("%s: stored password with a trailing blank", db) << sqlServer << "1007" << "pw" << false;
            QTest::addRow("%s: password in other letters' case", db) << sqlServer << "1006" << "ABC" << false;
            QTest::addRow("%s: hand-over, exact", db) << sqlServer << "1001" << "" << true;
            QTest::addRow("%s: hand-over, 工号 with a trailing blank", db) << sqlServer << "1001 " << "" << false;
            QTest::addRow("%s: hand-over, 工号 with a leading blank", db) << sqlServer << " 1001" << "" << false;
        }
    }
    void blanksCountOnBothDatabases()
    {
        QFETCH(bool, sqlServer);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TestDatabase db(TestDatabase::WithDemoData,
                        kExtraRows + "INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 离职日期) VALUES ('1007', 'pw ', '空格', NULL);");
        if (sqlServer)
            AsOnSqlServer(db);
        // An empty password selects the hand-over check: 1001's fields with the user id replaced.
        // CheckHandOver returns an empty result on acceptance, so "1001 " gives a non-empty result
        // and is rejected.
        if (password.isEmpty()) {
            QStringList values = kHandOver1001.split(u',');
            values[0] = user;
            QCOMPARE(LoginRules::CheckHandOver(values).isEmpty(), accepted);
        } else {
            QCOMPARE(LoginRules::EmployeeExists(user, password), accepted);
        }
    }

    // The post label stands whole on one line beside the list; the password
    // shows one "*" per character.
    void postLabelAndPasswordMask()
    {
        // No database and no load are needed here: only the layout and the masking are checked.
        LoginWindow login;
        const QLabel *label = PostListLabel(login);
        const QFontMetrics fm = label->fontMetrics();
        QVERIFY(!label->wordWrap());
        // The label must be at least as wide as its text in its own font.
        QVERIFY(label->width() >= fm.horizontalAdvance(label->text()));
        // The label must be at least one line high but less than two line spacings, so a second
        // line cannot fit.
        QVERIFY(label->height() >= fm.height() && label->height() < 2 * fm.lineSpacing());
        QVERIFY(login.rect().contains(label->geometry()));
        QVERIFY(login.rect().contains(PostList(login)->geometry()));
        QVERIFY(!label->geometry().intersects(PostList(login)->geometry()));
        QLineEdit *password = PasswordBox(login);
        password->setText(QStringLiteral("1a 2"));
        // Only the displayed text is masked; text() still returns what was typed, blank included.
        QCOMPARE(password->displayText(), QStringLiteral("****"));
        QCOMPARE(password->text(), QStringLiteral("1a 2"));
    }

    void severalPostsAreListedAndChosen_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double click") << false;
        QTest::newRow("Enter") << true;
    }
    void severalPostsAreListedAndChosen()
    {
        QFETCH(bool, byEnter);
        // In the demo data, 1002 holds two posts, so the attempt must stop at the list instead of
        // opening the main window.
        TestDatabase db(TestDatabase::WithDemoData);
        RecordingPrompts prompts;
        LoginWindow login;
        login.load({});
        UserBox(login)->setText(QStringLiteral("1002"));
        PasswordBox(login)->setText(QStringLiteral("123"));
        // logIn is called directly; no message and no main window may follow.
        login.logIn();

        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!MainWindow::instance());
        QVERIFY(PostList(login)->isVisible());
        QVERIFY(PostListLabel(login)->isVisible());
        QVERIFY(!OkButton(login)->isVisible());
        QCOMPARE(PostList(login)->count(), 2);
        QCOMPARE(PostList(login)->item(0)->text(), QStringLiteral("一管理处 出纳(主要)"));
        QCOMPARE(PostList(login)->item(1)->text(), QStringLiteral("财务部 会计(兼职)"));

        // Focus on the user box returns to asking; the next attempt lists again.
        QApplication::setActiveWindow(&login);
        UserBox(login)->setFocus();
        // processEvents lets the focus-in event reach the window, which takes it back to asking.
        QApplication::processEvents();
        QVERIFY(!PostList(login)->isVisible());
        QVERIFY(OkButton(login)->isVisible());
        login.logIn();
        QVERIFY(PostList(login)->isVisible());
        QCOMPARE(PostList(login)->count(), 2);

        QListWidget *posts = PostList(login);
        // Row 1 is chosen, so the globals must be those of the part-time post P02 in 0101.
        posts->setCurrentRow(1);
        if (byEnter) {
            QTest::keyClick(posts, Qt::Key_Return);
        } else {
            const QPoint centre = posts->visualItemRect(posts->item(1)).center();
            QTest::mouseClick(posts->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(posts->viewport(), Qt::LeftButton, {}, centre);
        }
        QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
        QCOMPARE(CurrentUserId, QStringLiteral("1002"));
        QCOMPARE(CurrentUserName, QStringLiteral("李红"));
        QCOMPARE(CurrentDeptCode, QStringLiteral("0101"));
        QCOMPARE(CurrentPostCode, QStringLiteral("P02"));
        QCOMPARE(CurrentPostName, QStringLiteral("会计"));
        QCOMPARE(CurrentPostCategoryName, QStringLiteral("操作岗"));
        // 财务部 / 会计 holds no 项目管理 right.
        QVERIFY(!CanSeeAllOffices);
    }

    // The list comes up with the focus and no post highlighted: Enter chooses
    // nothing until the user highlights a post, by the arrow keys or a click.
    void enterChoosesOnlyAHighlightedPost_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("post");
        // With nothing highlighted, the first Down highlights the first post, as a
        // click on it does.
        QTest::newRow("arrow key") << false << "P03";
        QTest::newRow("click") << true << "P03";
    }
    void enterChoosesOnlyAHighlightedPost()
    {
        QFETCH(bool, byClick);
        QFETCH(QString, post);
        TestDatabase db(TestDatabase::WithDemoData);
        RecordingPrompts prompts;
        LoginWindow login;
        login.load({});
        // Waits until the window is active, so the key clicks below go to the focused widgets.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QTest::keyClicks(UserBox(login), QStringLiteral("1002"));
        // Enter in a text box moves focus on; only the Enter on the OK button attempts the login.
        QTest::keyClick(UserBox(login), Qt::Key_Return);
        QTest::keyClicks(PasswordBox(login), QStringLiteral("123"));
        QTest::keyClick(PasswordBox(login), Qt::Key_Return);
        QTest::keyClick(OkButton(login), Qt::Key_Return);

        QListWidget *posts = PostList(login);
        QVERIFY(posts->isVisible());
        QVERIFY(posts->hasFocus());
        // The list comes up with nothing selected.
        QVERIFY(posts->selectedItems().isEmpty());
        // With nothing selected, Enter must neither log in nor set the globals.
        QTest::keyClick(posts, Qt::Key_Return);
        QVERIFY(!MainWindow::instance());
        QVERIFY(CurrentUserId.isEmpty());
        QVERIFY(posts->isVisible());

        if (byClick)
            QTest::mouseClick(posts->viewport(), Qt::LeftButton, {}, posts->visualItemRect(posts->item(0)).center());
        else
            QTest::keyClick(posts, Qt::Key_Down);
        // Both the first Down and the click must select exactly one post.
        QCOMPARE(posts->selectedItems().size(), 1);
        QTest::keyClick(posts, Qt::Key_Return);
        QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
        QCOMPARE(CurrentUserId, QStringLiteral("1002"));
        // Both rows expect P03, the first post listed for 1002.
        QCOMPARE(CurrentPostCode, post);
        QVERIFY(prompts.messages.isEmpty());
    }

    void handOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("breakConnection");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("globals");

        const QStringList fields = kHandOver1001.split(u',');
        const QString invalid = QStringLiteral("传入的登录信息无效*");
        // A valid hand-over shows no message and sets the globals to the ten fields as given.
        QTest::newRow("valid") << QStringList{kHandOver1001} << false << true << QStringList{} << fields;
        QTest::newRow("eleventh field ignored") << QStringList{kHandOver1001 + QStringLiteral(",extra")} << false << true
                                                << QStringList{} << fields;
        // The values may arrive as several arguments; blanks join them again.
        QStringList nameWithBlank = fields;
        nameWithBlank[1] = QStringLiteral("张 明");
        QTest::newRow("arguments joined with blanks")
            << QStringList{QStringLiteral("1001,张"), QStringLiteral("明,0101,财务部,P01,财务主管,01,管理部门,01,管理岗")}
            << false << true << QStringList{} << nameWithBlank;
        // Every rejected row expects the same message prefix and ten empty globals.
        QTest::newRow("post of another employee")
            << QStringList{QStringLiteral("1002,李红,0101,财务部,P01,财务主管,01,管理部门,01,管理岗")} << false << false
            << QStringList{invalid} << QStringList(10);
        QTest::newRow("post in another department")
            << QStringList{QStringLiteral("1001,张明,0201,一管理处,P01,财务主管,,,,")} << false << false
            << QStringList{invalid} << QStringList(10);
        QTest::newRow("employee who left")
            << QStringList{QStringLiteral("1003,王强,0102,工程部,P06,维修工,01,管理部门,02,操作岗")} << false << false
            << QStringList{invalid} << QStringList(10);
        QTest::newRow("post given up") << QStringList{QStringLiteral("1005,陈刚,0201,一管理处,P04,收费员,,,,")} << false
                                       << false << QStringList{invalid} << QStringList(10);
        // A string with too few fields is rejected like any other invalid hand-over.
        QTest::newRow("fewer than ten fields") << QStringList{QStringLiteral("1001,张明,0101")} << false << false
                                               << QStringList{invalid} << QStringList(10);
        // When the connection fails, the globals still hold the handed-over fields. The test
        // expects m_ended to stay false here, unlike the typed attempt that fails to connect.
        QTest::newRow("connection fails") << QStringList{kHandOver1001} << true << false
                                          << QStringList{"错误信息：*", "数据库连接失败!"} << fields;
    }
    void handOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, breakConnection);
        QFETCH(bool, mainShown);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, globals);

        TestDatabase db(TestDatabase::WithDemoData);
        if (breakConnection)
            db.setSetting(QStringLiteral("DBname"), db.configDir() + QStringLiteral("/missing.db"));
        RecordingPrompts prompts;
        // login is an owning smart pointer to the login window; mainWindowGoesWithTheLogin uses
        // reset() on it to destroy the window.
        const auto login = StartProgram(arguments);

        QCOMPARE(MainWindow::instance() != nullptr && MainWindow::instance()->isVisible(), mainShown);
        QCOMPARE(login->isVisible(), !mainShown);
        QCOMPARE(m_ended, false);
        const QStringList texts = prompts.texts();
        QCOMPARE(texts.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(messages[i].endsWith(u'*') ? texts[i].startsWith(messages[i].chopped(1)) : texts[i] == messages[i],
                     qPrintable(texts[i]));
        QCOMPARE(LoginGlobals::values(), globals);
        if (mainShown) {
            // A handed-over login opens the main window maximized.
            QVERIFY(MainWindow::instance()->isMaximized());
            QVERIFY(CanSeeAllOffices); // 财务部 / 财务主管 holds 项目管理
        } else {
            // When the hand-over fails, the login window stays up, and its version label starts
            // with "V" and ends with "版".
            QVERIFY(VersionLabel(*login)->text().startsWith(u'V'));
            QVERIFY(VersionLabel(*login)->text().endsWith(u'版'));
        }
    }

    // After the maintenance login the department and post are empty texts, which a
    // right row or an office with empty codes matches.
    void maintenanceLoginMatchesEmptyCodes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("offices");
        // A right row with empty codes matches the maintenance login's empty department and post.
        // That makes every office visible, and the demo data yields codes 01, 02 and 04.
        QTest::newRow("right with empty codes")
            << "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('项目管理', '', '')" << true
            << QStringList{"01", "02", "04"};
        // An office whose department code is empty matches the empty CurrentDeptCode, so this
        // office alone is in scope.
        QTest::newRow("office of the empty department")
            << "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES ('06', '无部门', 0, NULL, '')"
            << false << QStringList{"06"};
    }
    void maintenanceLoginMatchesEmptyCodes()
    {
        QFETCH(QString, setup);
        QFETCH(bool, all);
        QFETCH(QStringList, offices);
        TestDatabase db(TestDatabase::WithDemoData, setup);
        db.setSetting(QStringLiteral("MaintenanceUser"), QStringLiteral("admin"));
        db.setSetting(QStringLiteral("MaintenancePassword"), PasswordHash::make(QStringLiteral("s3cret"), 1000));
        RecordingPrompts prompts;
        LoginWindow login;
        login.load({});
        UserBox(login)->setText(QStringLiteral("admin"));
        PasswordBox(login)->setText(QStringLiteral("s3cret"));
        login.logIn();
        QVERIFY(MainWindow::instance());
        QCOMPARE(CanSeeAllOffices, all);
        QStringList codes;
        // The scope is read with the empty department code and the maintenance user id left by the
        // login.
        const OfficeScopeRead read = ReadOfficeScope(CurrentDeptCode, CurrentUserId);
        QVERIFY(!read.error);
        for (const OfficeEntry &e : read.offices)
            codes << e.code;
        QCOMPARE(codes, offices);
    }

    void mainWindowGoesWithTheLogin()
    {
        TestDatabase db(TestDatabase::WithDemoData);
        RecordingPrompts prompts;
        auto login = StartProgram({kHandOver1001});
        // A QPointer becomes null when its object is destroyed, so it can watch the main window's
        // deletion without dangling.
        const QPointer<MainWindow> main = MainWindow::instance();
        QVERIFY(main);
        // Destroying the login window must take the main window with it.
        login.reset();
        QVERIFY(main.isNull());
    }

    // Tab goes as the window reads: the user box, the password box, then the two
    // buttons, or the post list that stands in their place.
    void tabFollowsTheReadingOrder()
    {
        TestDatabase db(TestDatabase::WithDemoData);
        RecordingPrompts prompts;
        LoginWindow login;
        login.load({});
        QApplication::setActiveWindow(&login);
        // Gives the first widget focus with TabFocusReason, then collects the names of up to 10
        // widgets along the tab chain from it.
        const auto stopsFrom = [](QWidget *first) {
            first->setFocus(Qt::TabFocusReason);
            QStringList names;
            for (const QWidget *w : TabChainFrom(first, 10))
                names << w->objectName();
            return names;
        };
        QCOMPARE(stopsFrom(UserBox(login)), (QStringList{"TxtUser", "txtPassword", "cmdOK", "cmdCancel"}));
        UserBox(login)->setText(QStringLiteral("1002"));
        PasswordBox(login)->setText(QStringLiteral("123"));
        login.logIn();
        QVERIFY(PostList(login)->isVisible());
        // Back in the user box the window asks again, so the walk starts after it.
        QCOMPARE(stopsFrom(PasswordBox(login)).mid(0, 2), (QStringList{"txtPassword", "List1"}));
        QVERIFY(prompts.messages.isEmpty());
    }

    void enterActsAsTabAndEscEnds()
    {
        TestDatabase db(TestDatabase::WithDemoData);
        RecordingPrompts prompts;
        LoginWindow login;
        login.load({});
        QApplication::setActiveWindow(&login);
        UserBox(login)->setFocus();
        QTest::keyClick(UserBox(login), Qt::Key_Return);
        // Enter in the user box moves focus to the password box, and from there to the OK button.
        QVERIFY(PasswordBox(login)->hasFocus());
        QTest::keyClick(PasswordBox(login), Qt::Key_Return);
        QVERIFY(OkButton(login)->hasFocus());
        QVERIFY(prompts.messages.isEmpty()); // Enter in a text box is no login attempt
        // Enter on the focused button attempts the login.
        QTest::keyClick(OkButton(login), Qt::Key_Return);
        // Enter on the focused button attempts the login with both boxes empty, which gives only
        // the empty-user message.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("用户名不能为空!")});
        // Esc anywhere in the window ends the program, which the installed handler records in
        // m_ended.
        QTest::keyClick(&login, Qt::Key_Escape);
        QVERIFY(m_ended);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
