/*
 * Builds the owner statement window: an office list, a 显示已迁出业主 box and a 全选 box above a tree of
 * the office's buildings with their room and owner nodes. Picking an office or clicking the box
 * calls officeChosen, which rebuilds the tree. m_picks and m_treePick record which pick the shown
 * tree belongs to, so partyTreeIsCurrent can tell the base run when a newer pick is still waiting.
 * tickedParties and completeRequest turn the ticked owners and the listed office into the run's
 * request.
 */
#include "statements/owner_statement_window.h"

#include "common/db_error.h"
#include "common/login_globals.h"
#include "common/owner_tree.h"
#include "shell/item_tree.h"
#include "shell/report_selection.h"
#include "statements/statement_trees.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>
#include <utility>
#include <vector>

OwnerStatementWindow::OwnerStatementWindow(QWidget *parent)
    : StatementWindow(QStringLiteral("frm业主收支统计表"), QStringLiteral("业主收支统计表"), ReportFrameDesign{},
                      StatementWindowPolicy{}, parent)
{
    PlaceAt(new QLabel(QStringLiteral("管理处"), selectionPanel()), QStringLiteral("Label1"), {120, 270, 540, 255});
    m_offices = PlaceAt(new QComboBox(selectionPanel()), QStringLiteral("Combo1"), {705, 210, 2730, 375});
    m_movedOut = PlaceAt(new QCheckBox(QStringLiteral("显示已迁出业主"), selectionPanel()), QStringLiteral("Check1"),
                         {90, 675, 1575, 225});
    m_selectAll = PlaceAt(new QCheckBox(QStringLiteral("全选"), selectionPanel()), QStringLiteral("Check7"),
                          {2805, 645, 735, 285});
    // activated fires only on a choice made by the user, so filling the list in load builds no
    // tree by itself.
    connect(m_offices, &QComboBox::activated, this, [this] { officeChosen(); });
    connect(m_movedOut, &QCheckBox::clicked, this, [this] { officeChosen(); });
    ConnectSelectAll(m_selectAll, partyTree());
    orderTabStops({m_offices, m_movedOut, m_selectAll});
}

bool OwnerStatementWindow::load()
{
    try {
        // A failed read is shown, and the item tree is still loaded after it.
        LoadReportOfficeList(m_offices, CurrentDeptCode);
    } catch (const DbError &e) {
        showError(e);
    }
    loadItemTree();
    return true;
}

QString OwnerStatementWindow::officeCode() const
{
    // For example, "012 东区管理处" gives "012"; a text with no blank comes back whole.
    return m_offices->currentText().section(u' ', 0, 0);
}

void OwnerStatementWindow::officeChosen()
{
    // With nothing listed, no tree is built and the current one stays.
    if (m_offices->currentText().isEmpty())
        return;
    // Pending window events run once, and they may pick another office: that pick
    // builds the tree itself and this one stops, so the tree always holds the
    // office the list shows. The office is read after them.
    const int pick = m_picks.begin();
    if (!m_picks.pause(pick, this))
        return;
    const QString office = officeCode();
    QTreeWidget *tree = partyTree();
    tree->clear();
    // Up to this line isLatest(m_treePick) is false, because begin made a newer pick the latest,
    // so a run started during the pause finds no party ticked.
    m_treePick = pick;
    // The cursor is restored on the error path and at the end; any early return added between them
    // must restore it too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker quiet(tree);
    // Every building and its rooms are read before the tree shows any: a failed read
    // leaves the tree empty, never cut short, so that a run over it cannot miss owners.
    std::vector<std::pair<BuildingNode, QVector<StatementRoomNode>>> buildings;
    try {
        for (BuildingNode &building : LoadOfficeBuildings(office)) {
            QVector<StatementRoomNode> rooms = LoadStatementRooms(building.buildingId, m_movedOut->isChecked());
            buildings.emplace_back(std::move(building), std::move(rooms));
        }
    } catch (const DbError &e) {
        // The tree was cleared and nothing has been added, so it stays empty under the new pick.
        QApplication::restoreOverrideCursor();
        showError(e);
        return;
    }
    // A room key adds the room and the owner to the building's key: building 5, room 12 and owner
    // 88 give "L5S12Z88", and a room without an owner gives "L5S12Z".
    for (const auto &[building, rooms] : buildings) {
        auto *node = new QTreeWidgetItem(tree, {building.text});
        node->setData(0, kNodeKeyRole, StatementBuildingKey(building.buildingId));
        node->setIcon(0, ClosedBookIcon());
        node->setCheckState(0, Qt::Unchecked);
        for (const StatementRoomNode &room : rooms) {
            auto *owner = new QTreeWidgetItem(node, {room.text});
            owner->setData(0, kNodeKeyRole, room.key(building.buildingId));
            owner->setIcon(0, OpenBookIcon());
            owner->setCheckState(0, Qt::Unchecked);
        }
    }
    QApplication::restoreOverrideCursor();
}

bool OwnerStatementWindow::partyTreeIsCurrent() const
{
    return m_picks.isLatest(m_treePick);
}

QVector<StatementPartyNode> OwnerStatementWindow::tickedParties() const
{
    QVector<StatementPartyNode> out;
    int index = 0;
    for (QTreeWidgetItemIterator it(partyTree()); *it; ++it, ++index) {
        const QTreeWidgetItem *node = *it;
        if (node->checkState(0) != Qt::Checked)
            continue;
        const QString key = NodeKey(node);
        if (!IsStatementOwnerKey(key))
            continue;
        // The label joins the building node's text and the owner node's text, e.g. "3号楼" and "101
        // 张三" give "3号楼 101 张三".
        const QString building = node->parent() ? node->parent()->text(0) : QString();
        out.push_back({StatementOwnerOfKey(key), building + u' ' + node->text(0), index});
    }
    return out;
}

void OwnerStatementWindow::completeRequest(StatementRequest &request) const
{
    // The office is read from the list when the run starts.
    request.officeCode = officeCode();
}
