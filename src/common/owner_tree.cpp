#include "common/owner_tree.h"

#include "common/db_connection.h"

#include <QSqlQuery>

QVector<BuildingNode> LoadOfficeBuildings(const QString &officeCode)
{
    const DbConnection &db = DbConnection::current();
    const Dialect &d = db.dialect();
    QStringList order;
    for (int i = 1; i <= 4; ++i) {
        const QString part = QStringLiteral("地址%1").arg(i);
        order << d.textLength(part) << part;
    }
    QSqlQuery q = db.query(QStringLiteral("SELECT L_ID, 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4 FROM 楼表 "
                                          "WHERE 管理处 = ? ORDER BY %1")
                               .arg(order.join(QStringLiteral(", "))),
                           {officeCode});
    QVector<BuildingNode> out;
    while (q.next()) {
        BuildingNode b;
        b.buildingId = q.value(0).toLongLong();
        for (int c = 1; c <= 8; ++c)
            b.text += q.value(c).toString();
        out.push_back(std::move(b));
    }
    return out;
}

namespace {

// The rooms-and-owners query: where picks the rooms, orderFirst comes before the
// rooms' own order (shorter rooms first, "2" before "10"; a room's owners by id).
QString RoomsQuery(const DbConnection &db, const QString &where, const QString &orderFirst, bool movedOut)
{
    return QStringLiteral("SELECT 室表.S_ID, 室表.室, 室表.字, 业主表.ZH_ID, 业主表.姓名, 室表.L_ID "
                          "FROM 室表 LEFT JOIN 业主表 ON 室表.S_ID = 业主表.S_ID %1 "
                          "AND 业主表.说明 %2 ? ORDER BY %3%4, 室表.室, 室表.S_ID, 业主表.ZH_ID")
        .arg(where, movedOut ? QStringLiteral("<>") : QStringLiteral("="), orderFirst,
             db.dialect().textLength(QStringLiteral("室表.室")));
}

RoomOwnerNode RoomOwnerOf(const QSqlQuery &q)
{
    RoomOwnerNode r;
    r.roomId = q.value(0).toLongLong();
    r.ownerId = q.value(3).toLongLong();
    const QVariant room = q.value(1);
    const QString name = q.value(4).toString();
    if (room.isNull()) {
        r.text.reserve(1 + name.size());
        r.text += u' ';
    } else {
        const QString number = room.toString(), suffix = q.value(2).toString();
        r.text.reserve(number.size() + suffix.size() + 1 + name.size());
        r.text += number;
        r.text += suffix;
        r.text += u' ';
    }
    r.text += name;
    return r;
}

} // namespace

QVector<RoomOwnerNode> LoadBuildingRooms(qint64 buildingId, bool movedOut)
{
    const DbConnection &db = DbConnection::current();
    // The condition on 业主表 keeps rooms without a matching owner out, as intended.
    // Read again at every click on a building: prepared once.
    QSqlQuery &q = db.reusedQuery(RoomsQuery(db, QStringLiteral("WHERE 室表.L_ID = ?"), QString(), movedOut),
                                  {buildingId, QStringLiteral("新进户")});
    QVector<RoomOwnerNode> out;
    while (q.next())
        out.push_back(RoomOwnerOf(q));
    db.checkRead(q);
    q.finish();
    return out;
}

QHash<qint64, QVector<RoomOwnerNode>> LoadOfficeRooms(const QString &officeCode, bool movedOut)
{
    const DbConnection &db = DbConnection::current();
    // The same rows as LoadBuildingRooms for every building of the office, in one
    // reading, each building's rooms in the same order.
    QSqlQuery q = db.query(RoomsQuery(db,
                                      QStringLiteral("INNER JOIN 楼表 ON 楼表.L_ID = 室表.L_ID "
                                                     "WHERE 楼表.管理处 = ?"),
                                      QStringLiteral("室表.L_ID, "), movedOut),
                           {officeCode, QStringLiteral("新进户")});
    QHash<qint64, QVector<RoomOwnerNode>> out;
    QVector<RoomOwnerNode> *rooms = nullptr;
    qint64 building = 0;
    while (q.next()) {
        const qint64 id = q.value(5).toLongLong();
        if (!rooms || id != building) {
            building = id;
            rooms = &out[id];
        }
        rooms->push_back(RoomOwnerOf(q));
    }
    db.checkRead(q);
    return out;
}

QString BuildingKey(qint64 buildingId)
{
    return u'$' + QString::number(buildingId);
}

QString RoomOwnerKey(qint64 roomId, qint64 ownerId)
{
    return u'@' + QString::number(roomId) + u'Z' + QString::number(ownerId);
}

bool IsOwnerKey(const QString &key)
{
    return key.contains(u'Z');
}

QString OwnerIdOfKey(const QString &key)
{
    const qsizetype z = key.indexOf(u'Z');
    return z < 0 ? QString() : key.mid(z + 1);
}

QString OwnerNameOfText(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? QString() : text.mid(blank + 1);
}
