#pragma once

#include <QString>
#include <QVector>

// The party trees of the two statements, without widgets.

// One room of a building with one owner of the chosen kind, or without one.
struct StatementRoomNode
{
    qint64 roomId = 0;
    QString ownerId; // empty for a room without such an owner
    QString text;    // room (室 + 字), one blank, owner's name, "(迁出)" for former owners
    QString key(qint64 buildingId) const;
};

// Every room of a building, each with its current owners (说明 "新进户"), or with
// its former owners (说明 "迁出") when movedOut is set; a room with none comes once
// without owner, a room with two comes twice. Shorter room numbers first. Throws DbError.
QVector<StatementRoomNode> LoadStatementRooms(qint64 buildingId, bool movedOut);

// "L" + L_ID: a building of the owner statement's tree.
QString StatementBuildingKey(qint64 buildingId);

// A ticked node of the owner tree is an owner when its key holds "Z"; the owner's
// id follows the "Z", "0" when nothing does.
bool IsStatementOwnerKey(const QString &key);
QString StatementOwnerOfKey(const QString &key);

// An employee's key: "$" + department + "#" + 工号; the 工号 follows the "#".
QString StatementEmployeeKey(const QString &deptCode, const QString &employeeId);
bool IsStatementEmployeeKey(const QString &key);
QString StatementEmployeeOfKey(const QString &key);
