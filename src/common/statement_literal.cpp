/*
 * Lists a statement the plain way: one SQL text per ticked kind is built once, then run for each
 * ticked party and each kind in listing order, with the database doing every join. Each query's
 * rows become Records, are reordered by their stored instant text, and go to WriteBlock with the
 * party's label. The grand total is carried through every block and closed by WriteClosingRows.
 * The placeholders ListingSql writes and the parameters RunStatementLiteral binds must keep one
 * order: owner id when joined by id, party kind, party key, the two days, the top category, then
 * the item codes.
 */
#include "common/db_connection.h"
#include "common/statement_engine.h"

#include <algorithm>
#include <numeric>

using namespace StatementRows;

namespace {

// The top category whose items a kind lists; empty for any.
QString TopOf(StatementKind kind)
{
    if (kind == StatementKind::Income)
        return QStringLiteral("收入");
    // Income keeps to 收入 and both pass-through kinds to 代收代付; Advances and AdvancePayments get no
    // top-category filter.
    if (kind == StatementKind::Collections || kind == StatementKind::Payments)
        return QStringLiteral("代收代付");
    return {};
}

// One listing's query as the database joins it: the party's own row, the item,
// the method, the invoice type and the person.
QString ListingSql(StatementKind kind, const StatementRequest &request, qsizetype itemCount, bool indexedOwnerJoin)
{
    // The dialect supplies the database's own forms for an integer read as text and for a date
    // column's day text.
    const Dialect &d = DbConnection::current().dialect();
    const bool owners = request.parties == StatementParties::Owners;
    const bool receipts = kind == StatementKind::Income || kind == StatementKind::Collections;
    const bool advances = kind == StatementKind::Advances;
    const QString table = advances ? QStringLiteral("DSDF预收记录")
                                   : (receipts ? QStringLiteral("DSDF收款记录New") : QStringLiteral("DSDF付款记录New"));
    const QString key = advances ? QStringLiteral("YS_ID") : (receipts ? QStringLiteral("SK_ID") : QStringLiteral("FK_ID"));
    const QString date = receipts || advances ? QStringLiteral("收款日期") : QStringLiteral("付款日期");
    const QString method = receipts || advances ? QStringLiteral("收款方式") : QStringLiteral("付款方式");
    const QString person = receipts || advances ? QStringLiteral("收款人") : QStringLiteral("付款人");

    // Column order 0 to 11 is what RunStatementLiteral reads by index; advance listings select
    // NULL for the item and owner listings NULL for the party name.
    QString sql = QStringLiteral("SELECT r.%1, r.%2, r.金额, r.摘要, t.名称, r.开票号, m.名称, r.票据号, e.姓名, r.备注, %3, %4 "
                                 "FROM %5 r ")
                      .arg(key, date, advances ? QStringLiteral("NULL") : QStringLiteral("c.名称"),
                           owners ? QStringLiteral("NULL") : QStringLiteral("p.姓名"), table);
    if (owners) {
        // By id, the join's placeholder comes before the WHERE ones in the text, so the owner id
        // is bound first; the text form compares r.名称 with ZH_ID turned to text.
        sql += indexedOwnerJoin ? QStringLiteral("INNER JOIN 业主表 o ON o.ZH_ID = ? ")
                                : QStringLiteral("INNER JOIN 业主表 o ON r.名称 = %1 ").arg(d.intAsText(QStringLiteral("o.ZH_ID")));
    } else {
        sql += QStringLiteral("INNER JOIN 员工档案 p ON r.名称 = p.工号 ");
        // Income joins any staff member, current or resigned; the other kinds keep to the ticked
        // staff set.
        if (kind != StatementKind::Income)
            sql += request.resignedStaff ? QStringLiteral("AND p.离职日期 IS NOT NULL ") : QStringLiteral("AND p.离职日期 IS NULL ");
    }
    if (!advances)
        sql += QStringLiteral("LEFT JOIN DSDF项目类别 c ON r.项目 = c.代号 ");
    sql += QStringLiteral("LEFT JOIN DSDF收款方式New m ON r.%1 = m.代号 "
                          "LEFT JOIN DSDF开票类型New t ON r.开票类型 = t.代号 "
                          "LEFT JOIN 员工档案 e ON r.%2 = e.工号 "
                          "WHERE r.对象类型 = ? AND r.SC = 0 AND r.名称 = ? AND %3 BETWEEN ? AND ?")
               .arg(method, person, d.dayText(QStringLiteral("r.") + date));
    if (!TopOf(kind).isEmpty())
        sql += QStringLiteral(" AND c.顶级类别 = ?");
    else if (kind == StatementKind::AdvancePayments)
        sql += QStringLiteral(" AND r.预收支付 = 1");
    if (!advances) {
        QStringList marks;
        // One placeholder per item code, bound in the same order; the advance table is not joined
        // to the item categories, so it takes no item filter.
        for (qsizetype i = 0; i < itemCount; ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" AND c.代号 IN (%1)").arg(marks.join(u','));
    }
    // By key here; by the stored instant after reading (see SortByInstant).
    return sql + QStringLiteral(" ORDER BY r.%1").arg(key);
}

// The stored date and time as the text yyyy-MM-dd HH:mm:ss; a date alone is that day at 00:00:00.
QString InstantText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    QString text = value.toString().left(19);
    text.replace(u'T', u' ');
    // A 10-character text is a date alone; a longer text is cut to 19 characters with its T made a
    // space, dropping any fraction or zone.
    return text.size() == 10 ? text + QStringLiteral(" 00:00:00") : text;
}

// Records of one day in the order of their stored date and time, then their key: a
// date stored without a time and the same day at 00:00:00 are one instant. The
// records come in key order, so a stable sort by instant is enough.
void SortByInstant(QVector<Record> &records, const QStringList &instants)
{
    QVector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    // Texts of this fixed-width form compare in time order, and the stable sort leaves ties in the
    // query's key order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return instants[a] < instants[b]; });
    QVector<Record> sorted;
    sorted.reserve(records.size());
    for (int i : order)
        sorted.push_back(std::move(records[i]));
    records = std::move(sorted);
}

} // namespace

ReportTable RunStatementLiteral(const StatementRequest &request, bool indexedOwnerJoin)
{
    const DbConnection &db = DbConnection::current();
    const bool owners = request.parties == StatementParties::Owners;
    const QVector<StatementKind> kinds = OrderedKinds(request.kinds);
    const bool payments = kinds.contains(StatementKind::Payments);
    ReportTable table(kStatementColumns);
    Money grandTotal;
    // Indexed by the kind's value (five kinds, values 0 to 4); only the ticked kinds' slots are
    // filled and read, and each text is reused for every party.
    QString sqlOf[5];
    for (StatementKind kind : kinds)
        sqlOf[int(kind)] = ListingSql(kind, request, request.itemCodes.size(), indexedOwnerJoin);
    for (const StatementPartyNode &node : request.nodes) {
        for (StatementKind kind : kinds) {
            QVariantList params;
            // Keys of owners are decimal ids, so the id-joined form binds the number itself.
            if (owners && indexedOwnerJoin)
                params << node.key.toLongLong();
            // The days go as yyyyMMdd texts to compare with the dialect's day text of the stored
            // date.
            params << StoredPartyKind(request.parties) << node.key
                   << request.firstDay.toString(QStringLiteral("yyyyMMdd"))
                   << request.lastDay.toString(QStringLiteral("yyyyMMdd"));
            if (!TopOf(kind).isEmpty())
                params << TopOf(kind);
            if (kind != StatementKind::Advances)
                for (const QString &code : request.itemCodes)
                    params << code;
            RowReader q = db.read(sqlOf[int(kind)], params);
            QVector<Record> records;
            QStringList instants;
            QString label = node.label;
            while (q.next()) {
                Record rec;
                rec.key = q.toInt64(0);
                const QVariant date = q.value(1);
                // The stamp from ReadDate is kept, but the block's order comes from the instant
                // text below.
                ReadDate(date, rec.stamp, rec.day);
                instants << InstantText(date);
                rec.amount = q.money(2);
                rec.summary = q.toString(3);
                rec.invoiceType = q.toString(4);
                rec.invoiceNo = q.toString(5);
                rec.method = q.toString(6);
                rec.billNo = q.toString(7);
                rec.person = q.toString(8);
                rec.remark = q.toString(9);
                rec.item = kind == StatementKind::Advances ? QStringLiteral("预收") : q.toString(10);
                // An employee's label is the name on the last row read; with no rows the node's
                // own label stays.
                if (!owners)
                    label = q.toString(11);
                records.push_back(std::move(rec));
            }
            SortByInstant(records, instants);
            WriteBlock(table, kind, label, std::move(records), grandTotal);
        }
    }
    // The unified payments are queried only when 代付 is ticked; otherwise a zero sum is passed.
    WriteClosingRows(table, payments, payments ? UnifiedPaymentSum(request) : Money(), grandTotal);
    return table;
}
