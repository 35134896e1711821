/*
 * Builds and caches a generated SQLite site for the report benchmarks. EnsureReportSite names the
 * file from the generator version, the movement count and the seed, returns at once when that file
 * exists, and otherwise creates the schema and fills it in one transaction under a private name
 * before renaming it into place. Generator fills staff, items, places, movements and others in
 * that order, because the later steps draw from the lists the earlier ones build. The ReportSite
 * returned comes from Describe's constants, while the generator writes into a scratch record.
 * SiteWithoutStatistics derives a copy of a site with the planner's statistics dropped.
 */
#include "report_site.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/sql_script.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// A cached file is reused whenever the version, movement count and seed match, so this number must
// change whenever the generated contents change.
constexpr int kGeneratorVersion = 1;
constexpr int kOffices = 50;
// The first office gets kBigOfficeOwners. The remaining 18000 are split over the other 49 offices:
// 367 each by integer division, and the last office takes the rest, 18000 - 367 × 48 = 384.
constexpr int kOwners = 20000;
constexpr int kBigOfficeOwners = 2000;
// A new building starts at every 100th owner of an office, so the big office has 20 buildings.
constexpr int kRoomsPerBuilding = 100;
constexpr int kEmployees = 2000;
constexpr int kUserDeptEmployees = 200;
constexpr int kDepartments = 20;
// The other-party rows number 6% of the movements: 100000 movements give 6000.
constexpr int kOtherPercent = 6;
const QDate kFirstDay(2021, 1, 1);
constexpr int kDays = 1826; // 2021-01-01 .. 2025-12-31

// The environment variable, when set and non-empty, chooses the folder; otherwise a fixed folder
// under /tmp is used.
QString CacheFolder()
{
    const QString env = qEnvironmentVariable("CORVANE_BENCH_CACHE");
    return env.isEmpty() ? QStringLiteral("/tmp/corvane-bench") : env;
}

// Turns a zero-based index into a two-digit code: 0 gives "01" and 49 gives "50".
QString OfficeCode(int i)
{
    return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// Index 0 gives "0201"; these departments sit under "02", which staff() attaches to the top
// department "01".
QString DeptCode(int i)
{
    return QStringLiteral("02%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// One prepared insert, bound by position.
class Insert
{
public:
    // The statement is prepared once and reused for every row. Values bind by position in list
    // order, and any prepare or exec failure throws with the driver's text.
    Insert(const QSqlDatabase &db, const QString &sql) : m_q(db)
    {
        if (!m_q.prepare(sql))
            throw DbError(QStringLiteral("0"), m_q.lastError().text());
    }
    void run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, values[i]);
        if (!m_q.exec())
            throw DbError(QStringLiteral("0"), m_q.lastError().text());
    }

private:
    QSqlQuery m_q;
};

struct Item
{
    QString code;
    // The top-level category name, which itemOf compares against.
    QString top;
};

class Generator
{
public:
    // others() draws only from m_others, which is seeded from the seed mixed with a constant. The
    // other-party rows therefore do not shift with how many numbers the earlier steps took from
    // m_rng.
    Generator(quint32 seed, int movements) : m_rng(seed), m_others(seed ^ 0x5a5a5a5au), m_movements(movements) {}

    void run(ReportSite &site)
    {
        const DbConnection &conn = DbConnection::current();
        // Turning off synchronous writes and using one transaction make the bulk inserts fast.
        // ANALYZE runs after the commit so that the planner's statistics cover every row.
        conn.execute(QStringLiteral("PRAGMA synchronous=OFF"));
        QSqlDatabase db = conn.database();
        db.transaction();
        staff(db);
        items(db);
        places(db, site);
        movements(db, site);
        others(db, site);
        if (!db.commit())
            throw DbError(QStringLiteral("0"), db.lastError().text());
        conn.execute(QStringLiteral("ANALYZE"));
    }

private:
    // Uniform in [0, n); n must be positive. chance(p) is true for p of every 100 draws.
    int pick(int n) { return int(m_rng.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void staff(QSqlDatabase &db)
    {
        conn().execute(QStringLiteral("INSERT INTO 职能部门new VALUES ('01', '公司总部', '01', NULL), "
                                      "('0101', '财务部', '01', NULL)"));
        conn().execute(QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 终止日期) "
                                      "VALUES ('01', NULL, NULL), ('0101', '01', NULL)"));
        Insert dept(db, QStringLiteral("INSERT INTO 职能部门new VALUES (?, ?, '02', NULL)"));
        Insert link(db, QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号) VALUES (?, '01')"));
        for (int d = 0; d < kDepartments; ++d) {
            dept.run({DeptCode(d), QStringLiteral("第%1管理部").arg(d + 1)});
            link.run({DeptCode(d)});
        }
        Insert person(db, QStringLiteral("INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 离职日期) VALUES (?, '123', ?, ?)"));
        Insert post(db, QStringLiteral("INSERT INTO 岗位信息new VALUES (?, '岗位', ?, '02', ?)"));
        for (int e = 0; e < kEmployees; ++e) {
            const QString id = QString::number(9001 + e);
            // The first employee is never resigned, and about one in ten of the others is. The
            // first 200 employees get posts in department 0101 and the rest are spread over the 20
            // departments by e % 20.
            const bool resigned = e > 0 && chance(10);
            person.run({id, QStringLiteral("员工%1").arg(e + 1),
                        resigned ? QVariant(QStringLiteral("2024-06-30")) : QVariant()});
            const QString dept = e < kUserDeptEmployees ? QStringLiteral("0101") : DeptCode(e % kDepartments);
            post.run({QStringLiteral("P%1").arg(e + 1), dept, id});
            m_staff << id;
        }
        // Employee 9001 gets P1 as main post and the special audit right, matching the user
        // OpenReportSite logs in as.
        conn().execute(QStringLiteral("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('9001', 'P1', 1)"));
        conn().execute(QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('项目管理', '0101', 'P1')"));
    }

    void items(QSqlDatabase &db)
    {
        Insert item(db, QStringLiteral("INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES (?, ?, ?, ?, ?)"));
        // Item codes are the group number followed by the two-digit index, so group 2, item 3 is
        // "203". A sub-item adds "01": "101" gives "10101". This yields 26 items and 9 sub-items,
        // 35 in all, 16 of them under 代收代付.
        const struct { const char *top; const char *parent; int count; } groups[] = {
            {"收入", "XMLX001", 8}, {"代收代付", "XMLX002", 12}, {"支出", "XMLX003", 6}};
        int g = 1;
        for (const auto &group : groups) {
            for (int i = 0; i < group.count; ++i) {
                const QString code = QStringLiteral("%1%2").arg(g).arg(i + 1, 2, 10, QLatin1Char('0'));
                item.run({code, QStringLiteral("%1项目%2").arg(QString::fromUtf8(group.top)).arg(i + 1),
                          QString::fromUtf8(group.parent), 1, QString::fromUtf8(group.top)});
                m_items.push_back({code, QString::fromUtf8(group.top)});
                // A sub-item under every third item.
                if (i % 3 == 0) {
                    const QString sub = code + QStringLiteral("01");
                    item.run({sub, QStringLiteral("%1子项%2").arg(QString::fromUtf8(group.top)).arg(i + 1), code, 2,
                              QString::fromUtf8(group.top)});
                    m_items.push_back({sub, QString::fromUtf8(group.top)});
                }
            }
            ++g;
        }
        conn().execute(QStringLiteral("INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('01', '增值税普通发票'), "
                                      "('02', '收据'), ('03', '增值税专用发票')"));
        conn().execute(QStringLiteral("INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('01', '现金'), "
                                      "('02', '银行转账'), ('03', '微信'), ('04', '支付宝')"));
    }

    void places(QSqlDatabase &db, ReportSite &site)
    {
        Insert office(db, QStringLiteral("INSERT INTO 设置管理处 VALUES (?, ?, ?, NULL, ?)"));
        Insert building(db, QStringLiteral("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (?, ?, ?, NULL, ?, '栋')"));
        Insert room(db, QStringLiteral("INSERT INTO 室表 VALUES (?, ?, ?, '室')"));
        Insert owner(db, QStringLiteral("INSERT INTO 业主表 VALUES (?, ?, ?, ?)"));
        const int perOffice = (kOwners - kBigOfficeOwners) / (kOffices - 1);
        int buildingId = 0, roomId = 0, ownerId = 0;
        for (int o = 0; o < kOffices; ++o) {
            const QString code = OfficeCode(o);
            site.offices << code;
            // The office's department cycles through the 20 departments by o % 20.
            office.run({code, QStringLiteral("小区%1管理处").arg(o + 1), o % 10 == 9 ? 2 : 0, DeptCode(o % kDepartments)});
            const int owners = o == 0 ? kBigOfficeOwners : (o == kOffices - 1 ? kOwners - kBigOfficeOwners - perOffice * (kOffices - 2) : perOffice);
            for (int i = 0; i < owners; ++i) {
                if (i % kRoomsPerBuilding == 0)
                    building.run({++buildingId, code, QStringLiteral("小区%1").arg(o + 1),
                                  QString::number(i / kRoomsPerBuilding + 1)});
                const int n = i % kRoomsPerBuilding;
                // The room number comes from the position in the building: n = 0 gives 101, n = 5
                // gives 202, n = 99 gives 2504. Building, room and owner ids count up across all
                // offices.
                room.run({++roomId, buildingId, QString::number((n / 4 + 1) * 100 + n % 4 + 1)});
                owner.run({++ownerId, roomId, QStringLiteral("业主%1").arg(ownerId), QStringLiteral("新进户")});
                m_owners.push_back({ownerId, code});
            }
        }
        site.owners = ownerId;
    }

    void movements(QSqlDatabase &db, ReportSite &site)
    {
        Insert receipt(db, QStringLiteral(
            "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, "
            "票据号, 收款人, 备注, CzyDH, updatedate, SC, 管理处) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        Insert advance(db, QStringLiteral(
            "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, 票据号, "
            "收款人, 备注, CzyDH, updatedate, SC, 管理处) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        Insert payment(db, QStringLiteral(
            "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 开票类型, 开票号, 付款方式, "
            "票据号, 付款人, 预收支付, 备注, CzyDH, updatedate, SC, 管理处) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString owner = QStringLiteral("业主"), employee = QStringLiteral("员工");
        const QVariant none;
        for (int m = 0; m < m_movements; ++m) {
            // Every tenth movement belongs to a random employee and has no office; the rest belong
            // to a random owner and carry that owner's office.
            const bool ofOwner = m % 10 != 0;
            QString party, office;
            if (ofOwner) {
                const auto &o = m_owners[size_t(pick(int(m_owners.size())))];
                party = QString::number(o.id);
                office = o.office;
            } else {
                party = m_staff[pick(int(m_staff.size()))];
            }
            const QDateTime when(kFirstDay.addDays(pick(kDays)), QTime(8 + pick(10), pick(60), pick(60)));
            const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Amounts run from -200.00 to 4799.99 in cents: a draw in [0, 499999], minus 20000,
            // divided by 100.
            const double amount = double(pick(500000) - 20000) / 100.0;
            const QVariant invoice = chance(50) ? QVariant(QStringLiteral("0%1").arg(1 + pick(3))) : none;
            const QVariant method = QStringLiteral("0%1").arg(1 + pick(4));
            const QVariant person = chance(70) ? QVariant(m_staff[pick(int(m_staff.size()))]) : none;
            const QVariant summary = QStringLiteral("摘要%1").arg(m);
            const QVariant invoiceNo = chance(40) ? QVariant(QStringLiteral("FP%1").arg(m)) : none;
            const QVariant billNo = chance(40) ? QVariant(QStringLiteral("PZ%1").arg(m)) : none;
            const QVariant remark = chance(10) ? QVariant(QStringLiteral("备注%1").arg(m)) : none;
            const int sc = chance(2) ? 1 : 0;
            const QVariant officeValue = ofOwner ? QVariant(office) : none;
            const QVariant kind = ofOwner ? owner : employee;
            const int roll = pick(100);
            // Half the movements are receipts (60% under 收入, the rest under 代收代付), 15% are advance
            // receipts, and 35% are payments. A quarter of the payments are paid from advances and
            // may carry any item; the others use a 代收代付 item.
            if (roll < 50) {
                const Item &item = itemOf(chance(60) ? QStringLiteral("收入") : QStringLiteral("代收代付"));
                receipt.run({party, kind, item.code, stamp, amount, summary, invoice, invoiceNo, method, billNo,
                             person, remark, QStringLiteral("9001"), stamp, sc, officeValue});
            } else if (roll < 65) {
                advance.run({party, kind, stamp, amount, summary, invoice, invoiceNo, method, billNo, person, remark,
                             QStringLiteral("9001"), stamp, sc, officeValue});
            } else {
                const bool funded = chance(25);
                const Item &item = funded ? m_items[size_t(pick(int(m_items.size())))] : itemOf(QStringLiteral("代收代付"));
                payment.run({party, kind, item.code, stamp, amount, summary, invoice, invoiceNo, method, billNo, person,
                             funded ? 1 : 0, remark, QStringLiteral("9001"), stamp, sc, officeValue});
            }
        }
        // Unified payments: one per office and month for the owners, one per month for the employees.
        for (int o = 0; o < kOffices; ++o) {
            // 50 offices × 60 months give 3000 payments. The day falls within the first 28 days,
            // so it stays inside its month. Months with month % 12 == 0, which are the Januaries
            // counted from kFirstDay, are written with the employee kind.
            for (int month = 0; month < 60; ++month) {
                const QString day = kFirstDay.addMonths(month).addDays(pick(28)).toString(QStringLiteral("yyyy-MM-dd"));
                const QVariant kind = month % 12 == 0 ? employee : owner;
                payment.run({QStringLiteral("统一付款"), kind, itemOf(QStringLiteral("代收代付")).code, day,
                             double(pick(1000000)) / 100.0, QStringLiteral("统一代付"), none, none,
                             QStringLiteral("02"), none, QStringLiteral("9001"), 0, none, QStringLiteral("9001"), day,
                             0, OfficeCode(o)});
            }
        }
        site.movements = m_movements;
    }

    // Receipts and payments of other parties at every office, some dated without a
    // time; none of them has advance receipts.
    void others(QSqlDatabase &db, ReportSite &site)
    {
        Insert receipt(db, QStringLiteral(
            "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, "
            "票据号, 收款人, 备注, CzyDH, updatedate, SC, 管理处) VALUES (?, '其他', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '9001', ?, ?, ?)"));
        Insert payment(db, QStringLiteral(
            "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 开票类型, 开票号, 付款方式, "
            "票据号, 付款人, 预收支付, 备注, CzyDH, updatedate, SC, 管理处) "
            "VALUES (?, '其他', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, '9001', ?, ?, ?)"));
        const QVariant none;
        // This lambda hides the member pick, so every draw in this function, including the staff
        // member chosen, comes from m_others.
        auto pick = [this](int n) { return int(m_others.bounded(n)); };
        const int count = int(qint64(m_movements) * kOtherPercent / 100);
        for (int m = 0; m < count; ++m) {
            const QString name = QStringLiteral("商户%1").arg(1 + pick(500));
            const QString office = OfficeCode(pick(kOffices));
            const QDate day = kFirstDay.addDays(pick(kDays));
            // One stamp in twenty carries the date alone.
            const QString stamp = pick(20) == 0 ? day.toString(QStringLiteral("yyyy-MM-dd"))
                : QDateTime(day, QTime(8 + pick(10), pick(60), pick(60))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const double amount = double(pick(500000) - 20000) / 100.0;
            const QVariant invoice = pick(2) ? QVariant(QStringLiteral("0%1").arg(1 + pick(3))) : none;
            const QVariant method = QStringLiteral("0%1").arg(1 + pick(4));
            const QVariant person = pick(10) < 7 ? QVariant(m_staff[pick(int(m_staff.size()))]) : none;
            const QVariant summary = QStringLiteral("摘要%1").arg(m);
            const QVariant invoiceNo = pick(10) < 4 ? QVariant(QStringLiteral("FP%1").arg(m)) : none;
            const QVariant billNo = pick(10) < 4 ? QVariant(QStringLiteral("PZ%1").arg(m)) : none;
            const QVariant remark = pick(10) == 0 ? QVariant(QStringLiteral("备注%1").arg(m)) : none;
            const int sc = pick(50) == 0 ? 1 : 0;
            // 55% of the rows are receipts, 80% of those under 收入. Payments may take any item, and
            // their 预收支付 is fixed at 0 in the statement.
            if (pick(100) < 55) {
                const QString top = pick(10) < 8 ? QStringLiteral("收入") : QStringLiteral("代收代付");
                const Item &item = itemOf(top);
                receipt.run({name, item.code, stamp, amount, summary, invoice, invoiceNo, method, billNo, person, remark,
                             stamp, sc, office});
            } else {
                const Item &item = m_items[size_t(pick(int(m_items.size())))];
                payment.run({name, item.code, stamp, amount, summary, invoice, invoiceNo, method, billNo, person, remark,
                             stamp, sc, office});
            }
        }
        site.otherMovements = count;
    }

    // Draws until an item of the given top category comes up, which gives a uniform choice among
    // that category's items. top must name a category items() filled, and each retry takes another
    // number from m_rng.
    const Item &itemOf(const QString &top)
    {
        for (;;) {
            const Item &item = m_items[size_t(pick(int(m_items.size())))];
            if (item.top == top)
                return item;
        }
    }

    static const DbConnection &conn() { return DbConnection::current(); }

    // Keeps each owner's id with its office code, so a movement drawn for that owner carries the
    // right office.
    struct Owner
    {
        int id;
        QString office;
    };
    QRandomGenerator m_rng;
    QRandomGenerator m_others;
    int m_movements;
    QStringList m_staff;
    std::vector<Item> m_items;
    std::vector<Owner> m_owners;
};

// Fills the site record from the constants and the arguments alone, so a cached file is used
// without reading it. Its counts agree with what the generator writes: 2000 + 367 × 48 + 384 =
// 20000 owners and 6% of the movements as other-party rows.
ReportSite Describe(quint32 seed, int movements, const QString &path)
{
    ReportSite site;
    site.path = path;
    site.seed = seed;
    site.bigOffice = OfficeCode(0);
    site.bigOfficeOwners = kBigOfficeOwners;
    site.userId = QStringLiteral("9001");
    site.userDept = QStringLiteral("0101");
    for (int o = 0; o < kOffices; ++o)
        site.offices << OfficeCode(o);
    site.owners = kOwners;
    site.employees = kEmployees;
    site.movements = movements;
    site.otherMovements = int(qint64(movements) * kOtherPercent / 100);
    return site;
}

} // namespace

ReportSite EnsureReportSite(quint32 seed, int movements)
{
    QDir().mkpath(CacheFolder());
    // With version 1, 100000 movements and seed 7, the name is "report-site-others-v1-100000-7.db"
    // in the cache folder.
    const QString path = QStringLiteral("%1/report-site-others-v%2-%3-%4.db")
                             .arg(CacheFolder())
                             .arg(kGeneratorVersion)
                             .arg(movements)
                             .arg(seed);
    ReportSite site = Describe(seed, movements, path);
    if (QFileInfo(path).isFile())
        return site;
    std::fprintf(stderr, "building the report site %s ...\n", qPrintable(path));
    // Built under a private name and renamed when complete, so that a second
    // process never reads a half-built file.
    const QString building = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    // Opening for writing creates an empty file for the connection to open; the temporary QFile
    // closes it again at once.
    QFile(building).open(QIODevice::WriteOnly);
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, building});
    RunSqlScriptFile(QStringLiteral(CORVANE_DB_DIR "/schema_sqlite.sql"));
    ReportSite scratch;
    Generator(seed, movements).run(scratch);
    // The rollback-journal mode is set before closing, so the renamed file needs no write-ahead
    // log of its own.
    DbConnection::current().execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    DbConnection::close();
    // QFile::rename does not overwrite an existing file, so a file placed meanwhile by another
    // process makes it fail; that file is then used.
    if (!QFile::rename(building, path)) {
        QFile::remove(building); // another process finished first
        if (!QFileInfo(path).isFile())
            throw DbError(QStringLiteral("0"), QStringLiteral("cannot place ") + path);
    }
    return site;
}

void OpenReportSite(const ReportSite &site)
{
    // Logs in as employee 9001 of department 0101 with post P1, the employee staff() gave the main
    // post and the audit right, and lets the user see every office.
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, site.path});
    LoginGlobals::assign({site.userId, QStringLiteral("员工1"), site.userDept, QStringLiteral("财务部"),
                          QStringLiteral("P1"), QStringLiteral("岗位")});
    CanSeeAllOffices = true;
}

QString SiteWithoutStatistics(const ReportSite &site)
{
    // The ".db" ending (3 characters) is replaced: "x-7.db" gives "x-7-nostat.db".
    const QString path = site.path.left(site.path.size() - 3) + QStringLiteral("-nostat.db");
    if (QFileInfo(path).isFile())
        return path;
    const QString building = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    if (!QFile::copy(site.path, building))
        throw DbError(QStringLiteral("0"), QStringLiteral("cannot copy ") + site.path);
    {
        DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, building});
        // Dropping both statistics tables leaves the planner only its default estimates, the
        // opposite case to the ANALYZE that Generator::run performs.
        DbConnection::current().execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
        DbConnection::current().execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat4"));
        DbConnection::close();
    }
    // The same temporary-name-and-rename rule as EnsureReportSite, so a concurrent process never
    // opens a half-made copy.
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        if (!QFileInfo(path).isFile())
            throw DbError(QStringLiteral("0"), QStringLiteral("cannot place ") + path);
    }
    return path;
}
