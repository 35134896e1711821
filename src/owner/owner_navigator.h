#pragma once

#include "common/owner_tree.h"
#include "shell/party_navigator.h"

class QTreeWidgetItem;

// The owner window's way to an owner: the office list (Combo1), the office's
// buildings in the tree with their rooms and owners below, loaded when a building is
// clicked, and Check1 for the owners who moved out.
class OwnerNavigator : public PartyNavigator
{
    Q_OBJECT

public:
    using PartyNavigator::PartyNavigator;

    void attach(const Controls &controls) override;
    void load() override;
    // The office list's entry up to its first blank.
    QString office() const override;

    // Handlers.
    void officeChosen();
    void movedOutToggled();
    void nodeClicked(QTreeWidgetItem *node);

private:
    void RebuildTree();
    void LoadBuildingNodes(const QString &officeCode);
    QVector<RoomOwnerNode> BuildingRooms(qint64 buildingId, bool movedOut);

    Controls m_controls;
    int m_rebuilds = 0; // counts rebuilds, so that one started meanwhile wins
    // The office the tree shows, and its buildings' rooms read in one go at the first
    // click on a building, each handed out at that building's first click.
    QString m_treeOffice;
    QHash<qint64, QVector<RoomOwnerNode>> m_officeRooms;
    bool m_officeRoomsRead = false;
    bool m_officeRoomsMovedOut = false;
};
