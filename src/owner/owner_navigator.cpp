#include "owner/owner_navigator.h"

#include "common/db_error.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/owner_tree.h"
#include "shell/input/current_row_follower.h"
#include "shell/item_tree.h"
#include "shell/party_ledger_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

namespace {

// A building or room node. Its key and picture follow from what it is, so a large
// building's thousands of rooms store their ids and text alone. It knows the tree
// it was built for.
class OwnerTreeNode : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    OwnerTreeNode(const QString &text, int tree, qint64 buildingId)
        : QTreeWidgetItem(QStringList{text}, kType), m_id(buildingId), m_tree(tree)
    {
    }
    OwnerTreeNode(const QString &text, int tree, qint64 roomId, qint64 ownerId)
        : QTreeWidgetItem(QStringList{text}, kType), m_id(roomId), m_ownerId(ownerId), m_tree(tree), m_isRoom(true)
    {
    }

    int tree() const { return m_tree; }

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
    int m_tree = 0;
    bool m_isRoom = false;
};

} // namespace

void OwnerNavigator::attach(const Controls &controls)
{
    m_controls = controls;
    connect(controls.list, &QComboBox::activated, this, [this] { officeChosen(); });
    // The owner on show is the one the user chose, by click or keys.
    ChooseTreeNodes(controls.tree, CurrentRowFollower::Moves::Follow, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    connect(controls.showFormer, &QCheckBox::clicked, this, [this] { movedOutToggled(); });
}

void OwnerNavigator::load()
{
    // A granted office that cannot be read ends the list there: the offices read
    // before it stay to be picked, and the failure shows once.
    m_controls.list->clear();
    m_scopeOffice.clear();
    const OfficeScopeRead read = ReadOfficeScope(CurrentDeptCode, CurrentUserId);
    for (const OfficeEntry &office : read.offices)
        m_controls.list->addItem(office.text());
    m_controls.list->setCurrentIndex(-1);
    if (read.error)
        PartyLedgerWindow::ShowError(*read.error);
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
    // From here on the tree on show is the old office's: a click on it is ignored.
    m_picks.begin();
    // Another office forgets the owner on show; the office on show picked again only
    // rebuilds its tree, and its owner stays chosen until a node is clicked.
    if (office() != m_scopeOffice) {
        m_scopeOffice = office();
        emit scopeChosen();
    }
    RebuildTree();
}

void OwnerNavigator::movedOutToggled()
{
    if (m_controls.list->currentText().isEmpty())
        return;
    m_picks.begin();
    RebuildTree();
}

void OwnerNavigator::RebuildTree()
{
    // Pending window events may pick another office: that pick rebuilds the tree
    // itself, and this one then stops, so the tree always shows the office the list
    // shows.
    if (!m_picks.pause(m_picks.latest(), m_controls.window))
        return;
    m_controls.tree->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        LoadBuildingNodes();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        PartyLedgerWindow::ShowError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void OwnerNavigator::LoadBuildingNodes()
{
    const QVector<BuildingNode> buildings = LoadOfficeBuildings(office());
    m_controls.tree->clear();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(buildings.size());
    for (const BuildingNode &b : buildings)
        nodes << new OwnerTreeNode(b.text, m_picks.latest(), b.buildingId);
    m_controls.tree->addTopLevelItems(nodes);
}

void OwnerNavigator::nodeClicked(QTreeWidgetItem *node)
{
    // A node of a tree that another office pick has replaced names an owner or a
    // building of that earlier office.
    if (!node || node->type() != OwnerTreeNode::kType || !m_picks.isLatest(static_cast<OwnerTreeNode *>(node)->tree()))
        return;
    const QString key = NodeKey(node);
    try {
        // A building's rooms are read at its first click, and again at every click
        // while it has none, so owners added since then appear.
        if (key.startsWith(u'$') && node->childCount() == 0) {
            const QVector<RoomOwnerNode> rooms =
                LoadBuildingRooms(key.mid(1).toLongLong(), m_controls.showFormer->isChecked());
            QList<QTreeWidgetItem *> children;
            children.reserve(rooms.size());
            for (const RoomOwnerNode &r : rooms)
                children << new OwnerTreeNode(r.text, m_picks.latest(), r.roomId, r.ownerId);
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
