/*
 * Builds and reads the text keys stored on party tree nodes, and reads a building's rooms with
 * their owners. Owner keys take the form L‹building›S‹room›Z‹owner› and employee keys the form
 * $‹department›#‹工号›. The tests look only for the 'Z' or the '#', and the extractors take what
 * follows it.
 */
#include "statements/statement_trees.h"

#include "common/db_connection.h"

QString StatementRoomNode::key(qint64 buildingId) const
{
    return StatementBuildingKey(buildingId) + u'S' + QString::number(roomId) + u'Z' + ownerId;
}

QVector<StatementRoomNode> LoadStatementRooms(qint64 buildingId, bool movedOut)
{
    const DbConnection &db = DbConnection::current();
    // The owner's kind is a condition of the join, so that rooms without such an owner stay.
    RowReader q = db.read(QStringLiteral("SELECT 室表.S_ID, 室表.室, 室表.字, 业主表.ZH_ID, 业主表.姓名 "
                                         "FROM 室表 LEFT JOIN 业主表 ON 室表.S_ID = 业主表.S_ID AND 业主表.说明 = ? "
                                         "WHERE 室表.L_ID = ? ORDER BY %1, 室表.室")
                              .arg(db.dialect().textLength(QStringLiteral("室表.室"))),
                          {movedOut ? QStringLiteral("迁出") : QStringLiteral("新进户"), buildingId});
    QVector<StatementRoomNode> out;
    while (q.next()) {
        StatementRoomNode room;
        room.roomId = q.toInt64(0);
        if (!q.isNull(3))
            room.ownerId = QString::number(q.toInt64(3));
        room.text = q.toString(1) + q.toString(2) + u' ' + q.toString(4);
        if (movedOut)
            room.text += QStringLiteral("(迁出)");
        out.push_back(std::move(room));
    }
    return out;
}

QString StatementBuildingKey(qint64 buildingId)
{
    return u'L' + QString::number(buildingId);
}

bool IsStatementOwnerKey(const QString &key)
{
    return key.contains(u'Z');
}

QString StatementOwnerOfKey(const QString &key)
{
    const QString digits = key.mid(key.indexOf(u'Z') + 1);
    // The digits go through toLongLong: "Z088" gives "88", while nothing or non-digits after the
    // 'Z' gives "0".
    return QString::number(digits.toLongLong());
}

QString StatementEmployeeKey(const QString &deptCode, const QString &employeeId)
{
    return u'$' + deptCode + u'#' + employeeId;
}

bool IsStatementEmployeeKey(const QString &key)
{
    return key.contains(u'#');
}

QString StatementEmployeeOfKey(const QString &key)
{
    // Everything after the first '#', which may itself contain further '#'.
    return key.mid(key.indexOf(u'#') + 1);
}
