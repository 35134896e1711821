#pragma once

#include "shell/latest_pick.h"
#include "statements/statement_window.h"

class QComboBox;

// The owner statement: an office, its buildings with their rooms and owners, and
// the statement of the ticked owners.
class OwnerStatementWindow : public StatementWindow
{
    Q_OBJECT

public:
    explicit OwnerStatementWindow(QWidget *parent = nullptr);

    // Status bar, office list and item tree; a failure is shown and the window
    // opens with what was loaded. Always true.
    bool load();
    // An office is picked, or 显示已迁出业主 changes: the owner tree is built afresh.
    void officeChosen();
    // The office code of the chosen entry: its text up to the first blank.
    QString officeCode() const;

    QComboBox *officeList() const { return m_offices; }
    QCheckBox *movedOutBox() const { return m_movedOut; }
    QCheckBox *selectAllBox() const { return m_selectAll; }

protected:
    bool partyTreeIsCurrent() const override;
    QVector<StatementPartyNode> tickedParties() const override;
    void completeRequest(StatementRequest &request) const override;

private:
    QComboBox *m_offices;
    QCheckBox *m_movedOut;
    QCheckBox *m_selectAll;
    // Office picks and 显示已迁出业主 clicks, each building the owner tree afresh;
    // the tree on show was built for m_treePick.
    LatestPick m_picks;
    int m_treePick = 0;
};
