#include "owner/owner_navigator.h"

#include "common/db_error.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/owner_tree.h"
#include "shell/item_tree.h"
#include "shell/party_ledger_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTreeWidget>

namespace {

// A building or room node. Its key and picture follow from what it is, so a large
// building's thousands of rooms store their ids and text alone.
class OwnerTreeNode : public QTreeWidgetItem
{
public:
    OwnerTreeNode(const QString &text, qint64 buildingId)
        : QTreeWidgetItem(QStringList{text}), m_id(buildingId)
    {
    }
    OwnerTreeNode(const QString &text, qint64 roomId, qint64 ownerId)
        : QTreeWidgetItem(QStringList{text}), m_id(roomId), m_ownerId(ownerId), m_isRoom(true)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == kNodeKeyRole)
            return m_isRoom ? RoomOwnerKey(m_id, m_ownerId) : BuildingKey(m_id);
        if (column == 0 && role == Qt::DecorationRole)
            return m_isRoom ? OpenBookIcon() : ClosedBookIcon();
        return QTreeWidgetItem::data(column, role);
    }

private:
    qint64 m_id;
    qint64 m_ownerId = 0;
    bool m_isRoom = false;
};

} // namespace

void OwnerNavigator::attach(const Controls &controls)
{
    m_controls = controls;
    connect(controls.list, &QComboBox::activated, this, [this] { officeChosen(); });
    connect(controls.tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    connect(controls.showFormer, &QCheckBox::clicked, this, [this] { movedOutToggled(); });
}

void OwnerNavigator::load()
{
    try {
        m_controls.list->clear();
        for (const OfficeEntry &office : LoadOfficeScope(CurrentDeptCode, CurrentUserId))
            m_controls.list->addItem(office.text());
        m_controls.list->setCurrentIndex(-1);
    } catch (const DbError &e) {
        PartyLedgerWindow::ShowError(e);
    }
}

QString OwnerNavigator::office() const
{
    const QString text = m_controls.list->currentText();
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

void OwnerNavigator::officeChosen()
{
    if (m_controls.list->currentText().isEmpty())
        return;
    emit scopeChosen();
    RebuildTree();
}

void OwnerNavigator::movedOutToggled()
{
    if (m_controls.list->currentText().isEmpty())
        return;
    RebuildTree();
}

void OwnerNavigator::RebuildTree()
{
    // Pending window events run once, and they may pick another office: that pick
    // rebuilds the tree itself, and this one then stops, so the tree always shows
    // the office the list shows. The window is not painted meanwhile, half-way
    // through the change: it is painted once, with its new tree.
    const int rebuild = ++m_rebuilds;
    const QPointer<QWidget> window = m_controls.window;
    const bool hadWindow = !window.isNull();
    const bool painting = hadWindow && window->updatesEnabled();
    if (painting)
        window->setUpdatesEnabled(false);
    QCoreApplication::processEvents();
    if (hadWindow && !window)
        return; // the window closed meanwhile, and this navigator went with it
    if (painting)
        window->setUpdatesEnabled(true);
    if (rebuild != m_rebuilds)
        return;
    const QString officeCode = office();
    m_controls.tree->clear();
    m_treeOffice.clear();
    m_officeRooms.clear();
    m_officeRoomsRead = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        LoadBuildingNodes(officeCode);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        PartyLedgerWindow::ShowError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void OwnerNavigator::LoadBuildingNodes(const QString &officeCode)
{
    const QVector<BuildingNode> buildings = LoadOfficeBuildings(officeCode);
    m_controls.tree->clear();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(buildings.size());
    for (const BuildingNode &b : buildings)
        nodes << new OwnerTreeNode(b.text, b.buildingId);
    m_controls.tree->addTopLevelItems(nodes);
    m_treeOffice = officeCode;
}

QVector<RoomOwnerNode> OwnerNavigator::BuildingRooms(qint64 buildingId, bool movedOut)
{
    if (m_treeOffice.isEmpty())
        return LoadBuildingRooms(buildingId, movedOut);
    if (!m_officeRoomsRead || m_officeRoomsMovedOut != movedOut) {
        m_officeRooms = LoadOfficeRooms(m_treeOffice, movedOut);
        m_officeRoomsRead = true;
        m_officeRoomsMovedOut = movedOut;
    }
    return m_officeRooms.take(buildingId);
}

void OwnerNavigator::nodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = NodeKey(node);
    try {
        if (key.startsWith(u'$') && node->childCount() == 0) {
            const QVector<RoomOwnerNode> rooms =
                BuildingRooms(key.mid(1).toLongLong(), m_controls.showFormer->isChecked());
            QList<QTreeWidgetItem *> children;
            children.reserve(rooms.size());
            for (const RoomOwnerNode &r : rooms)
                children << new OwnerTreeNode(r.text, r.roomId, r.ownerId);
            // One insertion for the whole building, with no repaint until it is open,
            // keeps a large one quick.
            m_controls.tree->setUpdatesEnabled(false);
            node->addChildren(children);
            node->setExpanded(true);
            m_controls.tree->setUpdatesEnabled(true);
        }
    } catch (const DbError &e) {
        PartyLedgerWindow::ShowError(e);
        return;
    }
    if (!IsOwnerKey(key)) {
        emit partyChosen({});
        return;
    }
    emit partyChosen({OwnerIdOfKey(key), OwnerNameOfText(node->text(0))});
}
