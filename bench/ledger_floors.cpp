#include "ledger_floors.h"

#include "common/db_connection.h"

#include <QStringList>

namespace {

// One table's part of the owner's month: the grid's values, with code names joined.
QString MonthPart(int table, const QString &name, const QString &key, const QString &date, const QString &method,
                  const QString &person, bool hasItem)
{
    return QStringLiteral("SELECT %1 AS t, R.%2 AS k, %3, %4, R.金额, R.%5 AS d, R.摘要, R.开票类型, K.名称, R.开票号, "
                          "R.%6, M.名称, R.票据号, R.%7, E.姓名, R.备注 FROM %8 R "
                          "%9"
                          "LEFT JOIN DSDF开票类型New K ON K.代号 = R.开票类型 "
                          "LEFT JOIN DSDF收款方式New M ON M.代号 = R.%6 "
                          "LEFT JOIN 员工档案 E ON E.工号 = R.%7 "
                          "WHERE R.对象类型 = ? AND R.名称 = ? AND R.SC = 0 AND R.%5 >= ? AND R.%5 < ?")
        .arg(QString::number(table), key, hasItem ? QStringLiteral("R.项目") : QStringLiteral("NULL"),
             hasItem ? QStringLiteral("X.名称") : QStringLiteral("NULL"), date, method, person, name,
             hasItem ? QStringLiteral("LEFT JOIN DSDF项目类别 X ON X.代号 = R.项目 ") : QString());
}

void Visit(QSqlQuery &q, const FloorVisitor &visit)
{
    while (q.next())
        visit(q);
}

} // namespace

QString ReadOwnerMonthFloor(qint64 ownerId, const PeriodMonth &month, const FloorVisitor &visit)
{
    const DbConnection &db = DbConnection::current();
    const QString owner = QString::number(ownerId);
    const QString name = db.scalar(QStringLiteral("SELECT 姓名 FROM 业主表 WHERE ZH_ID = ?"), {ownerId}).toString();
    const QString sql =
        QStringList{MonthPart(1, QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"), QStringLiteral("收款日期"),
                              QStringLiteral("收款方式"), QStringLiteral("收款人"), true),
                    MonthPart(2, QStringLiteral("DSDF预收记录"), QStringLiteral("YS_ID"), QStringLiteral("收款日期"),
                              QStringLiteral("收款方式"), QStringLiteral("收款人"), false),
                    MonthPart(3, QStringLiteral("DSDF付款记录New"), QStringLiteral("FK_ID"), QStringLiteral("付款日期"),
                              QStringLiteral("付款方式"), QStringLiteral("付款人"), true)}
            .join(QStringLiteral(" UNION ALL "))
        + QStringLiteral(" ORDER BY t, d, k");
    const QVariant from = db.date(month.firstDay());
    const QVariant to = db.date(month.nextFirstDay());
    const QString kind = QStringLiteral("业主");
    QSqlQuery q = db.query(sql, {kind, owner, from, to, kind, owner, from, to, kind, owner, from, to});
    Visit(q, visit);
    return name;
}

void ReadOfficeTreeFloor(const QString &officeCode, bool movedOut, const FloorVisitor &visit)
{
    const DbConnection &db = DbConnection::current();
    const Dialect &d = db.dialect();
    QStringList order;
    for (int i = 1; i <= 4; ++i) {
        const QString part = QStringLiteral("B.地址%1").arg(i);
        order << d.textLength(part) << part;
    }
    order << QStringLiteral("B.L_ID") << d.textLength(QStringLiteral("S.室")) << QStringLiteral("S.室")
          << QStringLiteral("S.S_ID") << QStringLiteral("O.ZH_ID");
    QSqlQuery q = db.query(QStringLiteral("SELECT B.L_ID, B.地址1, B.字1, B.地址2, B.字2, B.地址3, B.字3, B.地址4, B.字4, "
                                          "S.S_ID, S.室, S.字, O.ZH_ID, O.姓名 "
                                          "FROM 楼表 B INNER JOIN 室表 S ON S.L_ID = B.L_ID "
                                          "INNER JOIN 业主表 O ON O.S_ID = S.S_ID "
                                          "WHERE B.管理处 = ? AND O.说明 %1 ? ORDER BY %2")
                               .arg(movedOut ? QStringLiteral("<>") : QStringLiteral("="),
                                    order.join(QStringLiteral(", "))),
                           {officeCode, QStringLiteral("新进户")});
    Visit(q, visit);
}

void ReadWriteOffFloor(qint64 ownerId, const FloorVisitor &visit)
{
    const DbConnection &db = DbConnection::current();
    QSqlQuery q = db.query(
        QStringLiteral("SELECT r.SK_ID, r.收款日期, c.名称, r.摘要, r.金额, "
                       "(SELECT %1 FROM DSDF代收代付New l INNER JOIN DSDF付款记录New p ON p.FK_ID = l.FK_ID "
                       "WHERE l.SK_ID = r.SK_ID AND p.SC = 0), r.项目 "
                       "FROM DSDF收款记录New r INNER JOIN DSDF项目类别 c ON c.代号 = r.项目 "
                       "WHERE r.对象类型 = ? AND r.名称 = ? AND r.SC = 0 AND c.顶级类别 = ? ORDER BY r.SK_ID")
            .arg(db.dialect().moneyUnitsSum(QStringLiteral("p.金额"))),
        {QStringLiteral("业主"), QString::number(ownerId), QStringLiteral("代收代付")});
    Visit(q, visit);
}
