/*
 * Builds the other-party window's tests on a database that holds only the schema and these rows,
 * and drives that window's controls as a user would. SetUpDatabase adds the shared rows, then one
 * copy of the movement rows per tab, each rewritten for that tab's table and columns, and fixes
 * the clock. Open logs in and shows the window. The helpers find the window's children by object
 * name through Find, so they need Open first. TearDownWindow destroys the window before the clock,
 * prompts and database.
 */
#include "support/other_window_fixture.h"

#include "support/view_input.h"

#include "common/db_connection.h"
#include "common/office_scope.h"
#include "support/grid_probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Offices 01 and 04 belong to department 0201, 02 and 03 (commercial) to 0202; 05 has
// ended and 06 has no department. 1002 works in 0201 and is granted 02 and 03; 1007
// works in 0301, which has no office, and is granted 03 alone.
const char *kFixture =
    "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES"
    " ('01', '阳光花园管理处', 0, NULL, '0201'), ('02', '翠湖苑管理处', 0, NULL, '0202'),"
    " ('03', '金融大厦管理处', 1, NULL, '0202'), ('04', '滨江商城管理处', 2, NULL, '0201'),"
    " ('05', '老城小区管理处', 0, '2024-06-30', '0201'), ('06', '新区管理处', 0, NULL, NULL);"
    "INSERT INTO 授权小区 (工号, 管理处代号) VALUES ('1002', '02'), ('1002', '03'), ('1007', '03');"
    "INSERT INTO 员工档案 (工号, 帐号密码, 姓名) VALUES ('1001', '1', '张明'), ('1002', '1', '李红'),"
    " ('1004', '1', '赵丽'), ('1005', '1', '陈刚'), ('1007', '1', '周七');"
    "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P01', '主管', '0101', '1001'),"
    " ('P03', '出纳', '0201', '1002'), ('P04', '收费员', '0201', '1004'), ('P05', '管理员', '0202', '1005'),"
    " ('P07', '保管员', '0201', '1004'), ('P08', '临时', '0201', '9999');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES ('101', '物业服务费', 'XMLX001', 1, '收入'),"
    " ('102', '停车费', 'XMLX001', 1, '收入'), ('201', '水费', 'XMLX002', 1, '代收代付'),"
    " ('301', '维修支出', 'XMLX003', 1, '支出'), ('302', '保洁费', 'XMLX003', 1, '支出');"
    "INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('01', '普通发票'), ('02', '收据');"
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('01', '现金'), ('02', '银行转账');";

// The same rows in both tables: three live rows of March 2026 in offices 01, 02 and 04
// (the person of office 02's row works in another department), a row of commercial
// office 03, a voided row, an owner's row, and a row of February.
QString MovementRows(const QString &table, const QString &dateColumn, const QString &personColumn)
{
    // Only the table, date column and person column go through arg. The method column and the item
    // code stay as the placeholders 收款方式X and ITEM, which SetUpDatabase replaces for each tab.
    return QStringLiteral(
               "INSERT INTO %1 (名称, 对象类型, 项目, %2, 金额, 摘要, 开票类型, 开票号, 收款方式X, 票据号, %3, 备注, "
               "CzyDH, updatedate, SC, 管理处) VALUES"
               " ('绿化公司', '其他', 'ITEM', '2026-03-05', 800, '场地', '02', 'K1', '02', 'J1', '1004', '备', '1004', "
               "'2026-03-05 10:00:00', 0, '01'),"
               " ('广告公司', '其他', 'ITEM', '2026-03-06', 1500, NULL, NULL, NULL, NULL, NULL, '1005', NULL, '1005', "
               "'2026-03-06 10:00:00', 0, '02'),"
               " ('商城租户', '其他', 'ITEM', '2026-03-07', 200.5, NULL, '01', NULL, '01', NULL, '1002', NULL, '1002', "
               "'2026-03-07 10:00:00', 0, '04'),"
               " ('大厦租户', '其他', 'ITEM', '2026-03-08', 99, NULL, NULL, NULL, NULL, NULL, '1005', NULL, '1005', "
               "'2026-03-08 10:00:00', 0, '03'),"
               " ('作废单位', '其他', 'ITEM', '2026-03-09', 5, NULL, NULL, NULL, NULL, NULL, '1004', NULL, '1004', "
               "'2026-03-09 10:00:00', 1, '01'),"
               " ('1', '业主', 'ITEM', '2026-03-10', 7, NULL, NULL, NULL, NULL, NULL, '1004', NULL, '1004', "
               "'2026-03-10 10:00:00', 0, '01'),"
               " ('上月单位', '其他', 'ITEM', '2026-02-27', 10, NULL, NULL, NULL, NULL, NULL, '1004', NULL, '1004', "
               "'2026-02-27 10:00:00', 0, '01');")
        .arg(table, dateColumn, personColumn);
}

} // namespace

// Index 0 gives the receipts tab; every other index, 5 included, gives the payments tab. The
// values follow the field order of TabUnderTest, so Tab(0).grid is MSFlexGrid1 and Tab(1).grid is
// MSFlexGrid2.
TabUnderTest Tab(int index)
{
    if (index == 0)
        return {0,          "DSDF收款记录New", "SK_ID",     "收款日期", "收款人",   "收款方式",  "101",
                "MSFlexGrid1", "Text1",       "Text2",     "Command1", "TreeView2", "Text3",     "Text4",
                "Text7",    "Text5",          "Combo1",    "Text8",    "Command5",  "Command2",  "Command3",
                "Command4", "Command6",       "Command13", "Combo7",   "Combo9",    "Combo10"};
    return {1,           "DSDF付款记录New", "FK_ID",    "付款日期",  "付款人",   "付款方式",  "301",
            "MSFlexGrid2", "Text6",          "Text9",    "Command7",  "TreeView1", "Text10",    "Text11",
            "Text13",    "Text12",          "Combo4",   "Text14",    "Command11", "Command10", "Command9",
            "Command8",  "Command12",       "Command14", "Combo8",   "Combo11",   "Combo12"};
}

// Both tables get the same seven rows. Receipts carry item 101, with the 收款 columns. Payments
// carry item 301, with the 付款 columns. With the clock at 15 March 2026, the March rows fall in the
// current month and the row of 27 February in the month before.
void OtherWindowFixture::SetUpDatabase()
{
    QString rows = QString::fromUtf8(kFixture);
    for (int i = 0; i < 2; ++i) {
        const TabUnderTest t = Tab(i);
        rows += MovementRows(t.table, t.dateColumn, t.personColumn)
                    .replace(QStringLiteral("收款方式X"), t.methodColumn)
                    .replace(QStringLiteral("ITEM"), t.item);
    }
    // SchemaOnly leaves out the demo data, so these rows are the only data the window can show.
    m_db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly, rows);
    m_prompts = std::make_unique<RecordingPrompts>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
}

// The window goes first, before the clock, prompts and database that were in place when it was
// built. CanSeeAllOffices is put back to false, so the next test's Open starts from that value.
void OtherWindowFixture::TearDownWindow()
{
    m_w.reset();
    m_clock.reset();
    m_prompts.reset();
    m_db.reset();
    CanSeeAllOffices = false;
}

// CanSeeAllOffices is set before the window is built, so anything the window reads while it is
// built already sees the new value. The name, department name and post passed to LoginAs are fixed
// and do not vary by test.
void OtherWindowFixture::Open(const QString &user, const QString &dept, bool seesAll)
{
    LoginAs(user, QStringLiteral("用户"), dept, QStringLiteral("部门"), QStringLiteral("P"), QStringLiteral("岗位"));
    CanSeeAllOffices = seesAll;
    m_w = std::make_unique<OtherLedgerWindow>();
    m_w->show();
}

void OtherWindowFixture::Click(const QString &button) const
{
    Find<QPushButton>(button)->click();
}

QTableView *OtherWindowFixture::Grid(const TabUnderTest &t) const
{
    return Find<QTableView>(t.grid);
}

// The first entry whose text starts with the prefix wins; a trailing blank, as in "01 ", keeps a
// longer code that begins with 01 from matching. activated is emitted by hand because
// setCurrentIndex alone does not emit it. When nothing matches, QFAIL records the failure and
// returns from this helper only.
void OtherWindowFixture::Pick(const QString &combo, const QString &prefix) const
{
    auto *c = Find<QComboBox>(combo);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(prefix)) {
            c->setCurrentIndex(i);
            emit c->activated(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry %1 in %2").arg(prefix, combo)));
}

// The picker opens through the item button first. Then every node whose UserRole data equals "$"
// plus the code is clicked, not just the first: code 101 matches "$101".
void OtherWindowFixture::PickItem(const TabUnderTest &t, const QString &code) const
{
    Click(t.itemButton);
    QTreeWidget *tree = Find<QTreeWidget>(t.tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == u'$' + code)
            ClickNodeOf(tree, *it);
}

// Column 1 is the one ListedNames reads as the name.
void OtherWindowFixture::ClickRow(const TabUnderTest &t, int row) const
{
    ClickIndex(Grid(t), Grid(t)->model()->index(row, 1));
}

// The office is picked before Add is pressed. The name is typed with blanks around it. The amount
// is 12.5 and the person is 1004.
void OtherWindowFixture::TypeNewEntry(const TabUnderTest &t) const
{
    Pick(t.office, QStringLiteral("01 "));
    Click(t.add);
    Find<QLineEdit>(t.name)->setText(QStringLiteral(" 园艺队 "));
    PickItem(t, t.item);
    Find<QLineEdit>(t.amount)->setText(QStringLiteral("12.5"));
    Pick(t.person, QStringLiteral("1004 "));
}

// The names come out in the grid's row order, from column 1 of each row.
QStringList OtherWindowFixture::ListedNames(const TabUnderTest &t) const
{
    QStringList names;
    for (int r = 0; r < GridRows(Grid(t)); ++r)
        names << GridText(Grid(t), r, 1);
    return names;
}

// Counts in the database, not in the grid, and takes only rows with SC 0. Straight after
// SetUpDatabase each table has six: seven rows, less the voided one.
int OtherWindowFixture::LiveRows(const TabUnderTest &t) const
{
    return DbConnection::current().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SC = 0").arg(t.table)).toInt();
}
