#pragma once

#include "common/owner_tree.h"
#include "shell/latest_pick.h"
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
    void LoadBuildingNodes();

    Controls m_controls;
    // Office picks. A pick starts a new tree at once: its nodes carry the pick, a
    // node of an earlier tree is ignored when clicked (a click that was waiting
    // while the office changed), and of two picks the later one wins.
    LatestPick m_picks;
    // The office whose owner the window may show: the last office picked.
    QString m_scopeOffice;
};
