#include "common/db_connection.h"
#include "common/statement_engine.h"

#include <QSet>

using namespace StatementRows;

namespace {

// The top category whose items a kind lists; empty for any.
QString TopOf(StatementKind kind)
{
    if (kind == StatementKind::Income)
        return QStringLiteral("收入");
    if (kind == StatementKind::Collections || kind == StatementKind::Payments)
        return QStringLiteral("代收代付");
    return {};
}

// One listing's query as the database joins it: the party's own row, the item,
// the method, the invoice type and the person.
QString ListingSql(StatementKind kind, const StatementRequest &request, qsizetype itemCount, bool indexedOwnerJoin)
{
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

    QString sql = QStringLiteral("SELECT r.%1, r.%2, r.金额, r.摘要, t.名称, r.开票号, m.名称, r.票据号, e.姓名, r.备注, %3, %4 "
                                 "FROM %5 r ")
                      .arg(key, date, advances ? QStringLiteral("NULL") : QStringLiteral("c.名称"),
                           owners ? QStringLiteral("NULL") : QStringLiteral("p.姓名"), table);
    if (owners) {
        sql += indexedOwnerJoin ? QStringLiteral("INNER JOIN 业主表 o ON o.ZH_ID = ? ")
                                : QStringLiteral("INNER JOIN 业主表 o ON r.名称 = %1 ").arg(d.intAsText(QStringLiteral("o.ZH_ID")));
    } else {
        sql += QStringLiteral("INNER JOIN 员工档案 p ON r.名称 = p.工号 ");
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
        for (qsizetype i = 0; i < itemCount; ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" AND c.代号 IN (%1)").arg(marks.join(u','));
    }
    return sql + QStringLiteral(" ORDER BY r.%1, r.%2").arg(date, key);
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
    QString sqlOf[5];
    for (StatementKind kind : kinds)
        sqlOf[int(kind)] = ListingSql(kind, request, request.itemCodes.size(), indexedOwnerJoin);
    for (const StatementPartyNode &node : request.nodes) {
        QSet<qint64> listedPayments;
        for (StatementKind kind : kinds) {
            QVariantList params;
            if (owners && indexedOwnerJoin)
                params << node.key.toLongLong();
            params << (owners ? QStringLiteral("业主") : QStringLiteral("员工")) << node.key
                   << request.firstDay.toString(QStringLiteral("yyyyMMdd"))
                   << request.lastDay.toString(QStringLiteral("yyyyMMdd"));
            if (!TopOf(kind).isEmpty())
                params << TopOf(kind);
            if (kind != StatementKind::Advances)
                for (const QString &code : request.itemCodes)
                    params << code;
            QSqlQuery q = db.query(sqlOf[int(kind)], params);
            QVector<Record> records;
            QString label = node.label;
            while (q.next()) {
                Record rec;
                rec.key = q.value(0).toLongLong();
                ReadDate(q.value(1), rec.stamp, rec.day);
                rec.amount = Money::fromVariant(q.value(2));
                rec.summary = q.value(3).toString();
                rec.invoiceType = q.value(4).toString();
                rec.invoiceNo = q.value(5).toString();
                rec.method = q.value(6).toString();
                rec.billNo = q.value(7).toString();
                rec.person = q.value(8).toString();
                rec.remark = q.value(9).toString();
                rec.item = kind == StatementKind::Advances ? QStringLiteral("预收") : q.value(10).toString();
                if (!owners)
                    label = q.value(11).toString();
                records.push_back(std::move(rec));
            }
            db.checkRead(q);
            const bool advanceFunded = kind == StatementKind::AdvancePayments;
            WriteBlock(table, kind, label, std::move(records), grandTotal, advanceFunded && payments ? &listedPayments : nullptr,
                       kind == StatementKind::Payments ? &listedPayments : nullptr);
        }
    }
    WriteClosingRows(table, payments, payments ? UnifiedPaymentSum(request) : Money(), grandTotal);
    return table;
}
