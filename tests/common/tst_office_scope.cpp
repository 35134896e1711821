/*
 * Checks how a login's office list is built from the fixture rows in 设置管理处 and 专项审核权限表, plus each
 * case's own rows in 授权小区. LoadProjectAuditRight and ReadOfficeScope fill the globals
 * CanSeeAllOffices and AuthorizedOffices. Each case logs in first, because ReadOfficeScope is
 * given CurrentDeptCode and CurrentUserId. A second test makes LoadAuthorizedOffices fail on a
 * NULL office name and checks what the loader and the scope read each keep.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// Offices of every kind, one department (D1) and grants to U1.
const QString kFixture = QStringLiteral(
    "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES "
    " ('01', 'A', 0, NULL, 'D1'), ('02', 'B', 2, NULL, 'D1'), ('03', 'C', 1, NULL, 'D1'),"
    " ('04', 'D', 0, '2020-01-01', 'D1'), ('05', 'E', 0, NULL, 'D2'), ('1', 'F', 2, '2020-01-01', 'D2'),"
    " ('10', 'G', 1, NULL, 'D2'), ('06', 'H', 0, NULL, '');"
    "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('项目管理', 'D9', 'P9'), ('物业管理', 'D1', 'P1');");

// Reduces the entries to their codes, in list order, so a whole list compares against one
// QStringList.
QStringList codes(const QVector<OfficeEntry> &list)
{
    QStringList out;
    for (const OfficeEntry &e : list)
        out << e.code;
    return out;
}

} // namespace

class TestOfficeScope : public QObject
{
    Q_OBJECT

private slots:
    void scope_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("grants");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("authorizedUpperBound");

        // With the right, only offices whose 商用物业 is 0 or 2 and whose 终止日期 is NULL appear,
        // whatever their department: 03 and 10 are kind 1, 04 and 1 have ended, and the grants add
        // nothing.
        QTest::newRow("right sees every office of kind 0 and 2 without end date")
            << "D9" << "P9" << "('U1', '10'), ('U1', '05')" << true << QStringList{"01", "02", "05", "06"} << 0;
        QTest::newRow("a right of another type is no right")
            << "D1" << "P1" << "" << false << QStringList{"01", "02"} << 0;
        // Grants follow the department's offices, shorter codes first; kind 1 is skipped,
        // an ended office is listed, a department office granted again is listed twice.
        QTest::newRow("grants without the right")
            << "D1" << "P1" << "('U1', '10'), ('U1', '05'), ('U1', '1'), ('U1', '01')" << false
            << QStringList{"01", "02", "1", "01", "05"} << 4;
        // An empty department matches only office 06, whose 对应部门代号 is the empty text.
        QTest::newRow("maintenance login: empty department")
            << "" << "" << "" << false << QStringList{"06"} << 0;
    }
    void scope()
    {
        QFETCH(QString, dept);
        QFETCH(QString, post);
        QFETCH(QString, grants);
        QFETCH(bool, all);
        QFETCH(QStringList, expected);
        QFETCH(int, authorizedUpperBound);

        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        if (!grants.isEmpty())
            db.exec(QStringLiteral("INSERT INTO 授权小区 (工号, 管理处代号) VALUES ") + grants);
        LoginAs(QStringLiteral("U1"), QStringLiteral("用户"), dept, {}, post, {});
        // Seeded with a blank entry and a stale one, so the checks below show that the list was
        // rebuilt rather than appended to.
        AuthorizedOffices = {AuthorizedOffice{}, AuthorizedOffice{QStringLiteral("stale"), {}, 0}};
        LoadProjectAuditRight();
        QCOMPARE(CanSeeAllOffices, all);
        const OfficeScopeRead read = ReadOfficeScope(CurrentDeptCode, CurrentUserId);
        QVERIFY(!read.error);
        const QVector<OfficeEntry> &offices = read.offices;
        QCOMPARE(codes(offices), expected);
        // Checked only without the all-offices right. Subtracting one discounts the blank entry at
        // index 0: four grants give a size of 5, and the kind-1 grant 10 counts here although the
        // office list leaves it out.
        if (!all)
            QCOMPARE(AuthorizedOffices.size() - 1, authorizedUpperBound);
        QVERIFY(AuthorizedOffices[0].officeCode.isEmpty());
        QCOMPARE(offices.first().text(), offices.first().code + u' ' + offices.first().name);
    }

    void nullOfficeNameFailsTheLoader()
    {
        TestDatabase db(TestDatabase::SchemaOnly,
                        kFixture + QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业) VALUES ('07', NULL, 0);"
                                                  "INSERT INTO 授权小区 (工号, 管理处代号) VALUES ('U1', '01'), ('U1', '07');"));
        // Office 07 has a NULL name, so the load throws while it reads the grants.
        QVERIFY_THROWS_EXCEPTION(DbError, LoadAuthorizedOffices(QStringLiteral("U1")));
        QCOMPARE(AuthorizedOffices.size(), 2); // the rows read before the failure stay

        // The report windows' list keeps the department's offices read before the failure.
        LoginAs(QStringLiteral("U1"), QStringLiteral("用户"), QStringLiteral("D1"), {}, QStringLiteral("P1"), {});
        // Set by hand because LoadProjectAuditRight is not run in this test.
        CanSeeAllOffices = false;
        const OfficeScopeRead read = ReadOfficeScope(CurrentDeptCode, CurrentUserId);
        QCOMPARE(codes(read.offices), (QStringList{"01", "02"}));
        // The failure comes back in read.error rather than as an exception.
        QVERIFY(read.error.has_value());
    }
};

QTEST_GUILESS_MAIN(TestOfficeScope)
#include "tst_office_scope.moc"
