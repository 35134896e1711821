/*
 * Checks that each loader of a list, or of a single row, throws DbError when its database read
 * breaks off part-way, instead of returning fewer entries. Loaders() is a static table that pairs
 * each loader with SQL adding 400 more rows and with a piece of the statement text that ReadCut
 * matches. readCutPartWayFails runs every entry twice, once reading directly and once through
 * QSqlQuery. It first loads on the demo data, then adds the rows and arms a late cut, after
 * checking that an uncut load saw all of them. Finally it expects the cut load to throw.
 * Single-row reads are cut at once instead.
 */
#include "common/code_list.h"
#include "common/code_list_rules.h"
#include "common/db_connection.h"
#include "common/department_tree.h"
#include "common/item_categories.h"
#include "common/item_category_rules.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/owner_tree.h"
#include "common/party_kind.h"
#include "common/party_names.h"
#include "common/payment_rules.h"
#include "common/statement_engine.h"
#include "common/unified_payments.h"
#include "statements/statement_trees.h"
#include "support/read_cut.h"
#include "support/test_env.h"

#include <QtTest>
#include <functional>

namespace {

// The office list, its failure thrown as the other loaders throw theirs.
QVector<OfficeEntry> OfficesOrThrow(const QString &deptCode, const QString &userId)
{
    // ReadOfficeScope reports a failure in read.error instead of throwing, so the error is
    // rethrown here; that lets the one DbError check below cover this loader as it covers the
    // others.
    OfficeScopeRead read = ReadOfficeScope(deptCode, userId);
    if (read.error)
        throw *read.error;
    return read.offices;
}

// One loader of a list (or of one row), the rows that make its read long enough
// to be cut part-way, and the statement to cut, told by a piece of its text (no
// "?": through QSqlQuery the text holds Qt's own placeholders).
struct Loader
{
    // Used as the tag of the data rows, so each entry needs a distinct name.
    const char *name;
    QString moreRows;                  // 400 rows more for the loader; empty for a one-row read
    // A piece of the SQL text that ReadCut matches to pick which statement to break.
    QString marker;
    std::function<qsizetype()> load;   // the number of entries (or rows found)
};

// The inserts select x FROM n, and NumbersUpTo(400) is put in front to supply n. The later check
// whole == before + 400 relies on each insert adding exactly 400 rows.
QString Many(const QString &insert)
{
    return NumbersUpTo(400) + insert;
}

// A statement request for one owner node with key "1", advances only, over three months of office
// "01", so the loader reads the DSDF预收记录 rows the "owner statement" entry inserts.
StatementRequest OwnerAdvances()
{
    StatementRequest r;
    r.parties = StatementParties::Owners;
    r.nodes = {{QStringLiteral("1"), QStringLiteral("阳光花园1栋 101室 刘伟")}};
    r.firstDay = QDate(2026, 10, 1);
    r.lastDay = QDate(2026, 12, 31);
    r.kinds = {StatementKind::Advances};
    r.officeCode = QStringLiteral("01");
    return r;
}

// Key "1" plus 1001 to 1400, 401 keys in all, matching the ZH_ID values 1000 + x of the owners the
// "owners' names" entry inserts.
QStringList OwnerKeys()
{
    QStringList keys{QStringLiteral("1")};
    for (int i = 1; i <= 400; ++i)
        keys << QString::number(1000 + i);
    return keys;
}

const std::vector<Loader> &Loaders()
{
    // Static and built once, so the _data function and the test body index the very same entries.
    static const std::vector<Loader> loaders{
        {"item categories",
         Many("INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) "
              "SELECT 'C' || x, '类' || x, 'XMLX001', 1, '收入' FROM n"),
         "上级代号, 级别, 顶级类别 FROM DSDF项目类别",
         [] { return LoadItemCategories(ItemTreeOptions::All()).size(); }},
        {"buildings of an office",
         Many("INSERT INTO 楼表 (管理处, 地址1, 地址2, 字2) SELECT '01', '新楼', x, '栋' FROM n"),
         "FROM 楼表",
         [] { return LoadOfficeBuildings(QStringLiteral("01")).size(); }},
        {"rooms and owners of a building",
         Many("INSERT INTO 室表 (S_ID, L_ID, 室, 字) SELECT 1000 + x, 1, x, '室' FROM n;")
             + Many("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) SELECT 1000 + x, 1000 + x, '业主' || x, '新进户' FROM n"),
         "业主表.S_ID WHERE 室表.L_ID",
         [] { return LoadBuildingRooms(1, false).size(); }},
        {"statement rooms of a building",
         Many("INSERT INTO 室表 (S_ID, L_ID, 室, 字) SELECT 1000 + x, 1, x, '室' FROM n;")
             + Many("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) SELECT 1000 + x, 1000 + x, '业主' || x, '新进户' FROM n"),
         "业主表.S_ID AND 业主表.说明",
         [] { return LoadStatementRooms(1, false).size(); }},
        {"unified payments of an office and month",
         Many("INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC, 管理处) "
              "SELECT '统一付款', '业主', '203', '2026-12-15', x, 0, 0, '01' FROM n"),
         "AND F.付款日期 >=",
         [] { return qsizetype(LoadUnifiedPayments(QStringLiteral("01"), QStringLiteral("业主"), {2026, 12}).size()); }},
        {"invoice types", Many("INSERT INTO DSDF开票类型New (代号, 名称) SELECT 'T' || x, '类型' || x FROM n"),
         "SELECT 代号, 名称 FROM DSDF开票类型New",
         [] { return LoadCodeListEntries(CodeListTable::InvoiceTypes).size(); }},
        {"receipt methods", Many("INSERT INTO DSDF收款方式New (代号, 名称) SELECT 'M' || x, '方式' || x FROM n"),
         "SELECT 代号, 名称 FROM DSDF收款方式New",
         [] { return LoadCodeListEntries(CodeListTable::ReceiptMethods, NoneEntry::WithoutNone).size(); }},
        {"code-list editor", Many("INSERT INTO DSDF开票类型New (代号, 名称) SELECT 'T' || x, '类型' || x FROM n"),
         "备注 FROM DSDF开票类型New",
         [] { return CodeListRules(InvoiceTypePolicy()).List().size(); }},
        {"departments",
         Many("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT 'D' || x, '部' || x FROM n"),
         "FROM 职能部门new LEFT JOIN", [] { return LoadDepartmentRows(true, {}).size(); }},
        {"employees of a department",
         Many("INSERT INTO 员工档案 (工号, 姓名) SELECT 'E' || x, '员' || x FROM n;")
             + Many("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) SELECT 'PE' || x, '岗', '0201', 'E' || x FROM n"),
         "INNER JOIN 岗位信息new",
         [] { return LoadDepartmentEmployees(QStringLiteral("0201"), false).size(); }},
        {"every office",
         Many("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业) SELECT 'G' || x, '处' || x, 0 FROM n"),
         "FROM 设置管理处 WHERE",
         [] {
             // The global flag picks the all-offices read. init() sets it back to false before
             // every row, so this setting does not carry into later rows.
             CanSeeAllOffices = true;
             return OfficesOrThrow(QStringLiteral("0201"), QStringLiteral("1002")).size();
         }},
        {"a department's offices and the granted ones",
         Many("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 对应部门代号) SELECT 'G' || x, '处' || x, 0, '0201' FROM n"),
         "FROM 设置管理处 WHERE",
         [] {
             // With the flag off, the read covers the department's offices together with the
             // granted ones.
             CanSeeAllOffices = false;
             return OfficesOrThrow(QStringLiteral("0201"), QStringLiteral("1002")).size();
         }},
        {"granted offices",
         Many("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业) SELECT 'G' || x, '处' || x, 0 FROM n;")
             + Many("INSERT INTO 授权小区 (工号, 管理处代号) SELECT '1002', 'G' || x FROM n"),
         "FROM 授权小区 INNER JOIN",
         [] {
             // The loader fills the global AuthorizedOffices instead of returning the list, so the
             // count is read from that global.
             LoadAuthorizedOffices(QStringLiteral("1002"));
             return AuthorizedOffices.size();
         }},
        {"owners' names",
         Many("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) SELECT 1000 + x, 101, '业主' || x, '新进户' FROM n"),
         "姓名 FROM 业主表 WHERE ZH_ID IN",
         [] { return LoadPartyNames(TraitsOf(PartyKind::Owner), OwnerKeys()).size(); }},
        {"owner statement, read per party",
         Many("INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) "
              "SELECT '1', '业主', '2026-11-15', x, 0, '01' FROM n"),
         "FROM DSDF预收记录", [] { return qsizetype(RunStatementLiteral(OwnerAdvances()).rowCount()); }},
        // One row: a read that fails at its first step is no "no such row".
        {"one unified payment", QString(), "WHERE F.FK_ID =", [] { return qsizetype(ReadUnifiedPayment(8).has_value()); }},
        {"one item category", QString(), "备注 FROM DSDF项目类别 WHERE",
         [] { return qsizetype(ItemCategoryRules::Read(QStringLiteral("101")).has_value()); }},
        {"one owner's payment", QString(), "FROM DSDF付款记录New R",
         [] { return qsizetype(LoadLivePayment(OwnerPaymentParty(), QStringLiteral("1"), 1).has_value()); }},
    };
    return loaders;
}

} // namespace

// A read that breaks off (a lost connection, a deadlock victim) is an error for
// every loader of a list, never a shorter list.
class TestListReads : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row; without it a row setting CanSeeAllOffices to true would change
    // the reads of the rows after it.
    void init() { CanSeeAllOffices = false; }

    void readCutPartWayFails_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<bool>("direct");
        // Two rows per loader, one for direct reads and one through QSqlQuery, since both paths
        // must fail in the same way.
        for (int i = 0; i < int(Loaders().size()); ++i) {
            QTest::addRow("%s", Loaders()[size_t(i)].name) << i << true;
            QTest::addRow("%s, through QSqlQuery", Loaders()[size_t(i)].name) << i << false;
        }
    }
    void readCutPartWayFails()
    {
        QFETCH(int, loader);
        QFETCH(bool, direct);
        const Loader &l = Loaders()[size_t(loader)];
        TestDatabase db(TestDatabase::WithDemoData);
        // Switches the connection between the two read paths for this row; it is set again in
        // every row, so no path leaks between rows.
        DbConnection::current().setDirectReads(direct);
        const qsizetype before = l.load();
        // The demo data must give the loader something to read; otherwise an empty result could
        // not be told from a cut one.
        QVERIFY(before > 0);
        std::unique_ptr<ReadCut> cut;
        if (l.moreRows.isEmpty()) {
            // A single-row read is cut at its first step, where the loader must throw instead of
            // reporting "no such row".
            cut = std::make_unique<ReadCut>(l.marker, 0);
        } else {
            db.exec(l.moreRows);
            qsizetype whole = 0;
            // The lambda passed to ReadCut::late runs one whole, uncut load. The compare below
            // proves that this load saw all 400 added rows, so the cut falls inside a long read.
            cut.reset(ReadCut::late(l.marker, [&] { whole = l.load(); }));
            QCOMPARE(whole, before + 400);
        }
        // The cut read must throw DbError, and the cut count must be above zero, which shows the
        // throw came from an actual cut.
        QVERIFY_THROWS_EXCEPTION(DbError, l.load());
        QVERIFY(cut->cuts() > 0);
    }
};

QTEST_GUILESS_MAIN(TestListReads)
#include "tst_list_reads.moc"
