#pragma once

#include <QString>
#include <QVector>

// One building of an office as the owner tree lists it.
struct BuildingNode
{
    qint64 buildingId = 0;
    QString text; // the four address parts and suffixes joined, missing parts empty
};

// One room with one of its owners.
struct RoomOwnerNode
{
    qint64 roomId = 0;
    qint64 ownerId = 0;
    QString text; // room (室 + 字), one blank, owner's name
};

// The office's buildings, shorter address parts first ("2" before "10"). Throws DbError.
QVector<BuildingNode> LoadOfficeBuildings(const QString &officeCode);

// The rooms of a building with their current owners, or with their former
// owners when movedOut is set. A room with two such owners comes twice. Throws DbError.
QVector<RoomOwnerNode> LoadBuildingRooms(qint64 buildingId, bool movedOut);

// Keys of the owner tree: "$" + L_ID for a building, "@" + S_ID + "Z" + ZH_ID for
// a room with its owner.
QString BuildingKey(qint64 buildingId);
QString RoomOwnerKey(qint64 roomId, qint64 ownerId);
bool IsOwnerKey(const QString &key);
// The owner's id after the "Z"; empty for other keys.
QString OwnerIdOfKey(const QString &key);
// The owner's name: the node text after its first blank.
QString OwnerNameOfText(const QString &text);
