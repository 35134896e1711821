/*
 * Builds a repeatable benchmark database. It writes reference tables, buildings, rooms and owners
 * first. It then writes receipts, advance receipts and payments in fixed cases for a busy owner, a
 * write-off owner, a normal owner and other named parties, and tops them up with random movements
 * until a total count is reached. One QRandomGenerator, seeded by the caller, feeds every draw in
 * WriteOwners, MovementWriter and GenerateSite, so the rows depend on the exact order and number
 * of draws. MovementWriter holds the prepared inserts for the three movement tables and their link
 * table, and counts the movements it writes. CachedSite wraps GenerateSite and builds one SQLite
 * file per seed, shape and schema digest, reusing it afterwards.
 */
#include "large_site.h"

#include "common/db_connection.h"
#include "common/money.h"
#include "common/sql_script.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Raised whenever the rows the generator writes change, so old cache files are not reused.
constexpr int kGeneratorVersion = 2;

// Every building and every owner movement belongs to this office; the second office gets only
// other parties' rows.
const QString kOffice = QStringLiteral("01");
const QString kSecondOffice = QStringLiteral("02");
// Written to 对象类型 for owner rows; the floor reads filter owners on the same text.
const QString kOwnerKind = QStringLiteral("业主");
const QString kOtherKind = QStringLiteral("其他");
// Operator code stamped into CzyDH and into the link rows; it matches the first staff row written
// in WriteReferenceRows.
const QString kOperator = QStringLiteral("1001");

// Item codes by top category.
const QStringList kIncomeItems{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("10201")};
// Collected items are the only items the write-off owner's receipts, their settling payments and
// the unified payments use.
const QStringList kCollectedItems{QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203")};
const QStringList kExpenseItems{QStringLiteral("301"), QStringLiteral("302")};

// Runs an already bound prepared query and turns a failure into DbError with code "0" and the
// driver's text, so one bad row aborts the whole generation.
void Check(QSqlQuery &q)
{
    if (!q.exec())
        throw DbError(QStringLiteral("0"), q.lastError().text());
}

void RunAll(const QStringList &statements)
{
    const DbConnection &db = DbConnection::current();
    for (const QString &sql : statements)
        db.execute(sql);
}

// Writes the staff, the two offices, posts, item categories, invoice types and payment methods. It
// then writes shape.buildings buildings in the first office, each with roomsPerBuilding rooms.
void WriteReferenceRows(const SiteShape &shape)
{
    RunAll({
        QStringLiteral("INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 离职日期) VALUES "
                       "('1001', '123', '张明', NULL), ('1002', '123', '李红', NULL)"),
        QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业, 终止日期, 对应部门代号) VALUES "
                       "('01', '东湖花园管理处', 0, NULL, '0201'), ('02', '西湖花园管理处', 0, NULL, '0202')"),
        QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES "
                       "('020101', '收费员', '0201', '02', '1001'), ('020102', '出纳', '0201', '02', '1002'), "
                       "('020201', '收费员', '0202', '02', '1002')"),
        QStringLiteral("INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
                       "('101', '物业服务费', 'XMLX001', 1, '收入'), ('102', '停车费', 'XMLX001', 1, '收入'), "
                       "('10201', '月租车位', '102', 2, '收入'), ('201', '水费', 'XMLX002', 1, '代收代付'), "
                       "('202', '电费', 'XMLX002', 1, '代收代付'), ('203', '装修押金', 'XMLX002', 1, '代收代付'), "
                       "('301', '维修支出', 'XMLX003', 1, '支出'), ('302', '退款', 'XMLX003', 1, '支出')"),
        QStringLiteral("INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('01', '增值税普通发票'), ('02', '收据')"),
        QStringLiteral("INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('01', '现金'), ('02', '银行转账'), "
                       "('03', '微信')"),
    });
    const DbConnection &db = DbConnection::current();
    // Each insert is prepared once and rebound for every row, so its SQL is parsed only once.
    QSqlQuery building(db.database());
    building.prepare(QStringLiteral("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1) VALUES (?, ?, ?, ?)"));
    QSqlQuery room(db.database());
    room.prepare(QStringLiteral("INSERT INTO 室表 (S_ID, L_ID, 室, 字) VALUES (?, ?, ?, ?)"));
    for (int b = 1; b <= shape.buildings; ++b) {
        building.bindValue(0, b);
        building.bindValue(1, kOffice);
        building.bindValue(2, QString::number(b));
        building.bindValue(3, QStringLiteral("栋"));
        Check(building);
        for (int r = 1; r <= shape.roomsPerBuilding; ++r) {
            // Room keys run on across buildings: with 100 rooms per building, room 1 of building 2
            // gets S_ID 101, so S_ID 1..roomsPerBuilding lie in building 1.
            room.bindValue(0, (b - 1) * shape.roomsPerBuilding + r);
            room.bindValue(1, b);
            // Four rooms per floor: r = 1 gives 101, r = 4 gives 104 and r = 5 gives 201.
            room.bindValue(2, QString::number(((r - 1) / 4 + 1) * 100 + (r - 1) % 4 + 1));
            room.bindValue(3, QStringLiteral("室"));
            Check(room);
        }
    }
}

// Writes one current owner per room, whose ZH_ID equals its S_ID, then formerOwners moved-out
// owners spread over the rooms. Names take two draws per owner from the shared generator.
void WriteOwners(const SiteShape &shape, QRandomGenerator &rng)
{
    static const QStringList surnames{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                                      QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("欧阳")};
    static const QStringList given{QStringLiteral("伟"), QStringLiteral("芳"), QStringLiteral("明月"),
                                   QStringLiteral("建国"), QStringLiteral("丽"), QStringLiteral("强")};
    QSqlQuery q(DbConnection::current().database());
    q.prepare(QStringLiteral("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES (?, ?, ?, ?)"));
    for (int id = 1; id <= shape.owners(); ++id) {
        const bool current = id <= shape.rooms();
        q.bindValue(0, id);
        // Former owners step through the rooms by seven: with 10 rooms, ids 11, 12 and 13 go to
        // rooms 8, 5 and 2.
        q.bindValue(1, current ? id : (id - shape.rooms()) * 7 % shape.rooms() + 1);
        q.bindValue(2, surnames[rng.bounded(int(surnames.size()))] + given[rng.bounded(int(given.size()))]);
        // The office tree read tells current owners from moved-out owners by this text.
        q.bindValue(3, current ? QStringLiteral("新进户") : QStringLiteral("已迁出"));
        Check(q);
    }
}

// One movement as the three tables share it.
struct Movement
{
    // ZH_ID of the owner, written as text into 名称 unless party is set.
    qint64 owner = 0;
    QString item; // empty for advance receipts
    QDate date;
    qint64 units = 0;
    // Written as SC = 1; the floor reads keep only rows with SC = 0.
    bool voided = false;
    bool fromAdvance = false; // payments only
    QString party;            // 名称 when it is no owner's key
    QString kind;             // 对象类型 when it is no owner
    QString office;           // 管理处 when it is not the owners' office
};

// Writes movements through four prepared inserts and counts the receipts, advances and payments it
// writes, but not the links. It draws the optional codes, remarks and amounts from the shared
// generator.
class MovementWriter
{
public:
    explicit MovementWriter(QRandomGenerator &rng) : m_rng(rng)
    {
        const QSqlDatabase db = DbConnection::current().database();
        m_receipt = QSqlQuery(db);
        m_receipt.prepare(QStringLiteral(
            "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, "
            "票据号, 收款人, 备注, CzyDH, updatedate, SC, 管理处) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_advance = QSqlQuery(db);
        m_advance.prepare(QStringLiteral(
            "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, "
            "票据号, 收款人, 备注, CzyDH, updatedate, SC, 管理处) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_payment = QSqlQuery(db);
        m_payment.prepare(QStringLiteral(
            "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 开票类型, 开票号, 付款方式, "
            "票据号, 付款人, 预收支付, 备注, CzyDH, updatedate, SC, 管理处) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_link = QSqlQuery(db);
        m_link.prepare(QStringLiteral("INSERT INTO DSDF代收代付New (FK_ID, SK_ID, czydh, updatedate) VALUES (?, ?, ?, ?)"));
    }

    // Receipts and payments carry a 项目 column and advance receipts do not, so write skips that
    // parameter for advances. Each call returns the new row's key from lastInsertId.
    qint64 receipt(const Movement &m) { return write(m_receipt, m, true); }
    qint64 advance(const Movement &m) { return write(m_advance, m, false); }
    qint64 payment(const Movement &m) { return write(m_payment, m, true); }
    // Records that a payment settles a receipt, both keys as returned by payment() and receipt().
    void link(qint64 payment, qint64 receipt, const QDate &day)
    {
        m_link.bindValue(0, payment);
        m_link.bindValue(1, receipt);
        m_link.bindValue(2, kOperator);
        m_link.bindValue(3, day.toString(QStringLiteral("yyyy-MM-dd 10:00:00")));
        Check(m_link);
    }
    // GenerateSite's filling loop stops on this count.
    int written() const { return m_written; }

    // A random amount: whole cents mostly, every tenth with four decimals.
    qint64 amountUnits()
    {
        // cents falls in 100..999999. For example, 12345 cents become 1234500 units, or 1234537
        // when the one-in-ten draw adds 37.
        const qint64 cents = 100 + m_rng.bounded(999900);
        return cents * 100 + (m_rng.bounded(10) == 0 ? m_rng.bounded(1, 100) : 0);
    }

private:
    // Draws one of the codes or, with the same chance as each code, a null string; with two
    // invoice types, about a third of rows get none.
    QVariant code(const QStringList &codes)
    {
        const int pick = m_rng.bounded(int(codes.size()) + 1);
        return pick == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(codes[pick - 1]);
    }

    // Binds by position in the order of each INSERT's column list. hasItem drops 项目 and the
    // payment check adds 预收支付, so the number of binds matches each statement's placeholders.
    qint64 write(QSqlQuery &q, const Movement &m, bool hasItem)
    {
        static const QStringList invoiceTypes{QStringLiteral("01"), QStringLiteral("02")};
        static const QStringList methods{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        static const QStringList persons{kOperator, QStringLiteral("1002")};
        const bool payment = &q == &m_payment;
        int i = 0;
        // Owner rows store the owner's ZH_ID as text in 名称, which is how the floor reads look
        // owners up.
        q.bindValue(i++, m.party.isEmpty() ? QString::number(m.owner) : m.party);
        q.bindValue(i++, m.kind.isEmpty() ? kOwnerKind : m.kind);
        if (hasItem)
            q.bindValue(i++, m.item);
        q.bindValue(i++, m.date.toString(QStringLiteral("yyyy-MM-dd")));
        q.bindValue(i++, Money::fromUnits(m.units).toVariant());
        q.bindValue(i++, QStringLiteral("%1年%2月代收代付").arg(m.date.year()).arg(m.date.month()));
        q.bindValue(i++, code(invoiceTypes));
        // Invoice and voucher numbers come from the running count: with 42 movements already
        // written, the next one gets FP0000042 and PZ0000042.
        q.bindValue(i++, QStringLiteral("FP%1").arg(m_written, 7, 10, QLatin1Char('0')));
        q.bindValue(i++, code(methods));
        q.bindValue(i++, QStringLiteral("PZ%1").arg(m_written, 7, 10, QLatin1Char('0')));
        q.bindValue(i++, code(persons));
        if (payment)
            q.bindValue(i++, m.fromAdvance ? 1 : 0);
        q.bindValue(i++, m_rng.bounded(20) == 0 ? QVariant(QStringLiteral("备注")) : QVariant(QMetaType(QMetaType::QString)));
        q.bindValue(i++, kOperator);
        q.bindValue(i++, m.date.toString(QStringLiteral("yyyy-MM-dd 09:30:00")));
        q.bindValue(i++, m.voided ? 1 : 0);
        q.bindValue(i++, m.office.isEmpty() ? kOffice : m.office);
        Check(q);
        // Reached only after a successful insert, because Check throws first.
        ++m_written;
        return q.lastInsertId().toLongLong();
    }

    QRandomGenerator &m_rng;
    QSqlQuery m_receipt, m_advance, m_payment, m_link;
    int m_written = 0;
};

// The index counts months from January of firstYear: with 2023, index 29 is June 2025.
QDate MonthStart(const SiteShape &shape, int index)
{
    return QDate(shape.firstYear, 1, 1).addMonths(index);
}

QDate DayIn(QRandomGenerator &rng, const QDate &monthStart)
{
    // bounded excludes its bound, so the day stays in the month: 0..30 days are added for a 31-day
    // month.
    return monthStart.addDays(rng.bounded(monthStart.daysInMonth()));
}

} // namespace

// Every count is small but above zero, so each case in GenerateSite writes rows.
SiteShape SiteShape::tiny()
{
    SiteShape s;
    s.buildings = 2;
    s.roomsPerBuilding = 5;
    s.formerOwners = 3;
    s.months = 4;
    s.firstYear = 2025;
    s.busyMonthIndex = 2;
    s.busyReceipts = 40;
    s.busyAdvances = 6;
    s.busyPayments = 9;
    s.writeOffReceipts = 30;
    s.writeOffSettled = 4;
    s.normalPerMonth = 3;
    s.unifiedPerMonth = 2;
    s.otherReceipts = 12;
    s.otherElsewhere = 4;
    s.otherPayments = 6;
    s.otherEvery = 10;
    s.movements = 600;
    return s;
}

// roomsPerBuilding stays at 100, so 10 buildings give 1000 rooms and 1100 owners. Months, first
// year, busy month and the per-month counts are unchanged.
SiteShape SiteShape::tenth()
{
    SiteShape s;
    s.buildings = 10;
    s.formerOwners = 100;
    s.busyReceipts /= 10;
    s.busyAdvances /= 10;
    s.busyPayments /= 10;
    s.writeOffReceipts /= 10;
    s.writeOffSettled /= 10;
    s.otherReceipts /= 10;
    s.otherElsewhere /= 10;
    s.otherPayments /= 10;
    s.movements /= 10;
    return s;
}

QString SiteShape::signature() const
{
    // tiny() gives b2r5f3m4y2025-2-40-30-600-o12.
    return QStringLiteral("b%1r%2f%3m%4y%5-%6-%7-%8-%9")
        .arg(buildings).arg(roomsPerBuilding).arg(formerOwners).arg(months).arg(firstYear)
        .arg(busyMonthIndex).arg(busyReceipts).arg(writeOffReceipts).arg(movements)
        + QStringLiteral("-o%1").arg(otherReceipts);
}

// Owners 1, 2 and 3 are the current owners of rooms 1, 2 and 3, which lie in building 1 by the
// room numbering in WriteReferenceRows.
SiteParties PartiesOf(const SiteShape &shape)
{
    SiteParties p;
    p.office = kOffice;
    p.secondOffice = kSecondOffice;
    p.building = 1;
    // The first three rooms of building 1, each with its current owner.
    p.busyOwner = p.busyRoom = 1;
    p.writeOffOwner = p.writeOffRoom = 2;
    p.normalOwner = p.normalRoom = 3;
    p.busyMonth = PeriodMonth::fromDate(MonthStart(shape, shape.busyMonthIndex));
    p.normalMonth = p.busyMonth;
    // The month before the busy month: May 2025 for the full shape.
    p.otherMonth = PeriodMonth::fromDate(MonthStart(shape, shape.busyMonthIndex - 1));
    return p;
}

// Writes the whole site in one DbTransaction that is committed at the end. Every random draw comes
// from one generator in a fixed order, so adding, removing or reordering a draw changes all later
// rows.
void GenerateSite(const SiteShape &shape, quint32 seed)
{
    const DbConnection &db = DbConnection::current();
    QRandomGenerator rng(seed);
    const SiteParties parties = PartiesOf(shape);
    DbTransaction tx(db);
    WriteReferenceRows(shape);
    WriteOwners(shape, rng);
    MovementWriter w(rng);
    auto pick = [&rng](const QStringList &codes) { return codes[rng.bounded(int(codes.size()))]; };
    const QStringList receiptItems = kIncomeItems + kCollectedItems;
    const QStringList paymentItems = kExpenseItems + kCollectedItems;

    // The busy owner's month.
    const QDate busyStart = MonthStart(shape, shape.busyMonthIndex);
    // Braced initialisers evaluate left to right, so the item, day and amount draws keep their
    // order. Receipts 49, 99, 149 and so on are voided; the 40 receipts of tiny() have none.
    for (int i = 0; i < shape.busyReceipts; ++i)
        w.receipt({parties.busyOwner, pick(receiptItems), DayIn(rng, busyStart), w.amountUnits(), i % 50 == 49});
    for (int i = 0; i < shape.busyAdvances; ++i)
        w.advance({parties.busyOwner, QString(), DayIn(rng, busyStart), w.amountUnits(), false});
    // Payments 0, 10, 20 and so on are paid from the advance balance.
    for (int i = 0; i < shape.busyPayments; ++i)
        w.payment({parties.busyOwner, pick(paymentItems), DayIn(rng, busyStart), w.amountUnits(), false, i % 10 == 0});

    // The write-off owner: collected money over every month, some of it settled in
    // full, some in part, some by payments that were voided afterwards.
    for (int i = 0; i < shape.writeOffReceipts; ++i) {
        // The month is drawn at random, so the write-off owner's receipts spread over the whole
        // run.
        const QDate day = DayIn(rng, MonthStart(shape, rng.bounded(shape.months)));
        const qint64 units = w.amountUnits();
        const qint64 receipt = w.receipt({parties.writeOffOwner, pick(kCollectedItems), day, units, false});
        // Spacing of the settled receipts: the full shape gives 36000 / 1200 = 30. The inner max
        // guards a zero writeOffSettled, and the outer one a spacing below one.
        const int every = std::max(1, shape.writeOffReceipts / std::max(1, shape.writeOffSettled));
        // With every = 30, i % 30 == 0 settles in full, i % 90 == 1 settles half, and i % 150 == 2
        // settles half by a payment that is voided. The cases never overlap: neither 1 nor 2 is a
        // multiple of 30, and no i is both 1 mod 90 and 2 mod 150.
        if (i % every == 0 || i % (every * 3) == 1 || i % (every * 5) == 2) {
            const bool whole = i % every == 0;
            const bool voidedPayment = !whole && i % (every * 5) == 2;
            // A half payment rounds down: 1234537 units give 617268.
            const qint64 payment = w.payment({parties.writeOffOwner, pick(kCollectedItems), day,
                                              whole ? units : units / 2, voidedPayment, false});
            w.link(payment, receipt, day);
        }
    }

    // The normal owner: the same number of rows in each table every month.
    for (int m = 0; m < shape.months; ++m) {
        const QDate start = MonthStart(shape, m);
        for (int i = 0; i < shape.normalPerMonth; ++i) {
            w.receipt({parties.normalOwner, pick(receiptItems), DayIn(rng, start), w.amountUnits(), false});
            w.advance({parties.normalOwner, QString(), DayIn(rng, start), w.amountUnits(), false});
            w.payment({parties.normalOwner, pick(paymentItems), DayIn(rng, start), w.amountUnits(), false,
                       i % 4 == 0});
        }
        // Unified payments have owner 0 and the name 统一付款; every fourth one (i = 3, 7, ...) is
        // booked against 员工.
        for (int i = 0; i < shape.unifiedPerMonth; ++i)
            w.payment({0, pick(kCollectedItems), DayIn(rng, start), w.amountUnits(), false, false,
                       QStringLiteral("统一付款"), i % 4 == 3 ? QStringLiteral("员工") : kOwnerKind});
    }

    // Other parties, known by name: a busy month in both offices, then a few rows in
    // every month among everybody else's.
    const auto otherParty = [&](const QDate &monthStart, const QString &office, bool payment) {
        Movement m;
        // Names run from 其他单位1 to 其他单位300, so names recur across rows.
        m.party = QStringLiteral("其他单位%1").arg(rng.bounded(300) + 1);
        m.kind = kOtherKind;
        m.office = office;
        m.date = DayIn(rng, monthStart);
        m.units = w.amountUnits();
        m.voided = rng.bounded(50) == 0;
        // Receipts take income items and payments take expense items, never collected ones.
        m.item = pick(payment ? kExpenseItems : kIncomeItems);
        return payment ? w.payment(m) : w.receipt(m);
    };
    for (int i = 0; i < shape.otherReceipts; ++i)
        otherParty(busyStart, kOffice, false);
    for (int i = 0; i < shape.otherElsewhere; ++i)
        otherParty(busyStart, kSecondOffice, false);
    for (int i = 0; i < shape.otherPayments; ++i)
        otherParty(busyStart, i % 5 == 4 ? kSecondOffice : kOffice, true);

    // Everybody else, until the site holds its movements.
    const qint64 firstOther = parties.normalOwner + 1;
    // The count includes every movement written above, so if those already reach shape.movements,
    // no random movement is added.
    while (w.written() < shape.movements) {
        Movement m;
        // Owners from 4 up to owners(), moved-out owners included, so the three named owners get
        // no random rows.
        m.owner = firstOther + rng.bounded(int(shape.owners() - firstOther + 1));
        m.date = DayIn(rng, MonthStart(shape, rng.bounded(shape.months)));
        m.units = w.amountUnits();
        m.voided = rng.bounded(50) == 0;
        // The owner, date, amount and void draws above are spent even when this branch writes an
        // other party's row instead.
        if (rng.bounded(shape.otherEvery) == 0) {
            otherParty(MonthStart(shape, rng.bounded(shape.months)), rng.bounded(2) ? kOffice : kSecondOffice,
                       rng.bounded(2) == 0);
            continue;
        }
        // Out of 20: 0..11 are receipts (60%), 12..14 are advance receipts (15%) and 15..19 are
        // payments (25%); payments drawn as 19 are paid from the advance balance.
        const int kind = rng.bounded(20);
        if (kind < 12) {
            m.item = pick(receiptItems);
            w.receipt(m);
        } else if (kind < 15) {
            w.advance(m);
        } else {
            m.item = pick(paymentItems);
            m.fromAdvance = kind == 19;
            w.payment(m);
        }
    }
    tx.commit();
}

// Returns the cached file for this seed, shape and schema, and builds it first when it is missing.
// The name holds the seed, the signature and the first 12 hex digits of a SHA-1 over the schema
// text and kGeneratorVersion, so a changed schema or generator gives a new file.
QString CachedSite(const SiteShape &shape, quint32 seed, const QString &schemaPath, const QString &cacheDir)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("0"), QStringLiteral("cannot read ") + schemaPath);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(schema.readAll());
    digest.addData(QByteArray::number(kGeneratorVersion));
    QDir().mkpath(cacheDir);
    const QString path = QDir(cacheDir).filePath(QStringLiteral("ledger-site-%1-%2-%3.db")
                                                     .arg(seed)
                                                     .arg(shape.signature(),
                                                          QString::fromLatin1(digest.result().toHex().left(12))));
    if (QFile::exists(path))
        return path;
    // Built under a temporary name and renamed, so a broken run leaves no half site.
    const QString building = path + QStringLiteral(".building");
    // Removes a temporary file, and SQLite's WAL and shared-memory files, left by an earlier run
    // that failed or was stopped.
    for (const QString &leftover : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
        QFile::remove(leftover);
    // Creates the empty file before the connection opens it.
    QFile(building).open(QIODevice::WriteOnly);
    try {
        DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, building});
        // Skips syncing during the bulk insert; a crash loses only the temporary file, which the
        // next call rebuilds.
        DbConnection::current().scalar(QStringLiteral("PRAGMA synchronous=OFF"));
        RunSqlScriptFile(schemaPath);
        GenerateSite(shape, seed);
        // Copies everything from the WAL into the main file and empties the WAL, so the renamed
        // file alone holds the site.
        DbConnection::current().scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        DbConnection::close();
    } catch (...) {
        DbConnection::close();
        QFile::remove(building);
        throw;
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    // QFile::rename does not overwrite, so a file that appeared at path in the meantime makes this
    // throw.
    if (!QFile::rename(building, path))
        throw DbError(QStringLiteral("0"), QStringLiteral("cannot move the site to ") + path);
    return path;
}
