/*
 * Reads the owner tree of an office: its buildings, and for one building its rooms with their
 * owners. It also builds and parses the string keys that tree nodes carry. A building key starts
 * with '$', and a room-owner key is '@' + room id + 'Z' + owner id, so IsOwnerKey and OwnerIdOfKey
 * find the 'Z'. OwnerNameOfText relies on the blank that RoomOwnerOf always puts before the name.
 */
#include "common/owner_tree.h"

#include "common/db_connection.h"

QVector<BuildingNode> LoadOfficeBuildings(const QString &officeCode)
{
    const DbConnection &db = DbConnection::current();
    const Dialect &d = db.dialect();
    QStringList order;
    // Each part is ordered by its text length, then by its text. The result is ORDER BY len(地址1),
    // 地址1, …, len(地址4), 地址4, which puts "2" before "10".
    for (int i = 1; i <= 4; ++i) {
        const QString part = QStringLiteral("地址%1").arg(i);
        order << d.textLength(part) << part;
    }
    RowReader q = db.read(QStringLiteral("SELECT L_ID, 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4 FROM 楼表 "
                                         "WHERE 管理处 = ? ORDER BY %1")
                              .arg(order.join(QStringLiteral(", "))),
                          {officeCode});
    QVector<BuildingNode> out;
    while (q.next()) {
        BuildingNode b;
        b.buildingId = q.toInt64(0);
        // Columns 1 to 8 are the four address and suffix pairs, joined in select order with no
        // separator.
        for (int c = 1; c <= 8; ++c)
            b.text += q.toString(c);
        out.push_back(std::move(b));
    }
    return out;
}

namespace {

RoomOwnerNode RoomOwnerOf(const RowReader &q)
{
    RoomOwnerNode r;
    r.roomId = q.toInt64(0);
    r.ownerId = q.toInt64(3);
    const QString name = q.toString(4);
    // A room with a null 室 gets only a leading blank, which keeps the blank that OwnerNameOfText
    // looks for. Otherwise 室 "101", 字 "A" and name "张三" give "101A 张三".
    if (q.isNull(1)) {
        r.text.reserve(1 + name.size());
        r.text += u' ';
    } else {
        const QString number = q.toString(1), suffix = q.toString(2);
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
    // movedOut switches the owner filter from 说明 = 新进户 to 说明 <> 新进户; both forms bind the same two
    // parameters.
    const DbConnection &db = DbConnection::current();
    // The condition on 业主表 keeps rooms without a matching owner out, as intended.
    // Shorter rooms first ("2" before "10"), a room's owners by id. Read again at
    // clicks on a building without rooms: prepared once, and found through the
    // indexes on 室表.L_ID and 业主表.S_ID.
    RowReader q = db.readReused(
        QStringLiteral("SELECT 室表.S_ID, 室表.室, 室表.字, 业主表.ZH_ID, 业主表.姓名 "
                       "FROM 室表 LEFT JOIN 业主表 ON 室表.S_ID = 业主表.S_ID "
                       "WHERE 室表.L_ID = ? AND 业主表.说明 %1 ? ORDER BY %2, 室表.室, 室表.S_ID, 业主表.ZH_ID")
            .arg(movedOut ? QStringLiteral("<>") : QStringLiteral("="),
                 db.dialect().textLength(QStringLiteral("室表.室"))),
        {buildingId, QStringLiteral("新进户")});
    QVector<RoomOwnerNode> out;
    while (q.next())
        out.push_back(RoomOwnerOf(q));
    return out;
}

QString BuildingKey(qint64 buildingId)
{
    // Building 12 gives "$12".
    return u'$' + QString::number(buildingId);
}

QString RoomOwnerKey(qint64 roomId, qint64 ownerId)
{
    // Room 5 with owner 9 gives "@5Z9".
    return u'@' + QString::number(roomId) + u'Z' + QString::number(ownerId);
}

bool IsOwnerKey(const QString &key)
{
    // Building keys are '$' plus digits and hold no 'Z', so only room-owner keys pass.
    return key.contains(u'Z');
}

QString OwnerIdOfKey(const QString &key)
{
    const qsizetype z = key.indexOf(u'Z');
    // "@5Z9" gives "9"; "$12" gives an empty string.
    return z < 0 ? QString() : key.mid(z + 1);
}

QString OwnerNameOfText(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    // Splits at the first blank only, so a name with blanks is kept whole. Text without a blank
    // gives an empty string.
    return blank < 0 ? QString() : text.mid(blank + 1);
}
