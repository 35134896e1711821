#include "summary/summary_window.h"

#include "common/db_connection.h"
#include "common/department_tree.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/prompts.h"
#include "shell/department_tree_view.h"
#include "shell/input/tab_keys.h"
#include "shell/item_tree.h"
#include "shell/report_selection.h"
#include "shell/step_progress_bar.h"
#include "shell/ui_units.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <optional>
#include <tuple>

namespace {

// The tab strip of the designed tab control; controls on a page stand this much
// higher than in the designed coordinates.
constexpr int kTabStripTwips = 360;

ReportFrameDesign summaryDesign()
{
    ReportFrameDesign d;
    d.frame1 = {45, 0, 4080, 8685};
    d.frame2 = {4140, 90, 11130, 6255};
    d.frame3 = {4140, 7380, 11130, 1005};
    d.titleName = QStringLiteral("Label1");
    d.title = {4035, 255, 1680, 330};
    d.grid = {75, 645, 10575, 5475};
    d.startLabel = {285, 450, 720, 255};
    d.startPicker = {1065, 405, 1575, 375};
    d.endLabel = {2940, 435, 720, 255};
    d.endPicker = {3720, 390, 1575, 375};
    d.progress = {5430, 465, 5600, 255};
    d.runButton = {7725, 450, 825, 345};
    d.exportButton = {8760, 435, 1320, 345};
    d.exitButton = {10245, 435, 825, 345};
    return d;
}

const QString kTitles[3] = {QStringLiteral("按业主汇总统计"), QStringLiteral("按员工汇总统计"),
                            QStringLiteral("按其他汇总统计")};

void showDbError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

// The groups of a run: the ticked nodes in the order of the tree, each with its
// place among the tree's nodes; on the department tree only those without
// sub-departments.
QVector<SummaryGroup> tickedGroups(QTreeWidget *tree, bool leavesOnly)
{
    QVector<SummaryGroup> groups;
    int node = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        ++node;
        if (item->checkState(0) != Qt::Checked || (leavesOnly && item->childCount() > 0))
            continue;
        groups.append({NodeCode(item), item->text(0), node});
    }
    return groups;
}

// Whether any ticked node has no nodes under it.
bool anyTickedLeaf(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && (*it)->childCount() == 0)
            return true;
    return false;
}

int nodeCount(QTreeWidget *tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++count;
    return count;
}

} // namespace

SummaryWindow::SummaryWindow(QWidget *parent)
    : ReportFrame(QStringLiteral("frm汇总统计"), QStringLiteral("汇总统计"), summaryDesign(), parent)
{
    selectionPanel()->setFrameShape(QFrame::NoFrame);
    m_tabs = new QTabWidget(selectionPanel());
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    buildTab(SummaryTab::ByOwner, QStringLiteral("按业主"), QStringLiteral("TreeView2"), QStringLiteral("TreeView4"), 0,
             QStringLiteral("全部小区"), 1);
    buildTab(SummaryTab::ByEmployee, QStringLiteral("按员工"), QStringLiteral("TreeView3"), QStringLiteral("TreeView5"),
             2, QStringLiteral("全部部门"), 3);
    buildTab(SummaryTab::ByOther, QStringLiteral("按其他"), QStringLiteral("TreeView6"), QStringLiteral("TreeView1"), 5,
             QStringLiteral("全部小区"), 4);
    // The office trees are flat lists; the department and item trees pass a tick down.
    for (int t = 0; t < 3; ++t)
        EnableCheckCascade(m_itemTrees[size_t(t)]);
    EnableCheckCascade(m_groupTrees[size_t(SummaryTab::ByEmployee)]);
    // Each page reads its two boxes, then its two trees; Tab passes over the hidden pages.
    QList<QWidget *> selection{m_tabs->tabBar()};
    for (const auto &[page, groupBox, itemBox] : {std::tuple{SummaryTab::ByOwner, 0, 1},
                                                  std::tuple{SummaryTab::ByEmployee, 2, 3},
                                                  std::tuple{SummaryTab::ByOther, 5, 4}})
        selection << m_selectAll[size_t(groupBox)] << m_selectAll[size_t(itemBox)] << m_groupTrees[size_t(page)]
                  << m_itemTrees[size_t(page)];
    orderTabStops(selection, {});

    grid()->reportModel()->setMergeColumn(1);
    setGridHeader(SummaryTab::ByOwner);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SummaryWindow::tabChanged);
    SwitchTabsByKeys(this, m_tabs);
    // Exporting a grid without rows does nothing.
    disconnect(exportButton(), nullptr, this, nullptr);
    connect(exportButton(), &QPushButton::clicked, this, &SummaryWindow::exportUnlessEmpty);
}

void SummaryWindow::buildTab(SummaryTab tab, const QString &caption, const QString &groupTreeName,
                             const QString &itemTreeName, int groupBox, const QString &groupBoxText, int itemBox)
{
    auto *page = new QWidget;
    const size_t t = size_t(tab);
    m_groupTrees[t] = NewCheckTree(page, groupTreeName);
    m_itemTrees[t] = NewCheckTree(page, itemTreeName);
    const QRect left(165, 480 - kTabStripTwips, 1095, 240);
    const QRect right(2445, 480 - kTabStripTwips, 1095, 240);
    m_selectAll[size_t(groupBox)] = PlaceAt(new QCheckBox(groupBoxText, page), QStringLiteral("Check1(%1)").arg(groupBox), left);
    m_selectAll[size_t(itemBox)] = PlaceAt(new QCheckBox(QStringLiteral("全部项目"), page),
                                           QStringLiteral("Check1(%1)").arg(itemBox), right);
    for (int box : {groupBox, itemBox})
        m_selectAll[size_t(box)]->setFont(SongTi9());
    ConnectSelectAll(m_selectAll[size_t(groupBox)], m_groupTrees[t]);
    ConnectSelectAll(m_selectAll[size_t(itemBox)], m_itemTrees[t]);
    m_tabs->addTab(page, caption);
}

QTreeWidget *SummaryWindow::groupTree(SummaryTab tab) const
{
    return m_groupTrees[size_t(tab)];
}

QTreeWidget *SummaryWindow::itemTree(SummaryTab tab) const
{
    return m_itemTrees[size_t(tab)];
}

bool SummaryWindow::load()
{
    m_deptCode = CurrentDeptCode;
    loadOfficeTrees();
    loadItemTrees();
    loadDepartmentTree();
    return true;
}

void SummaryWindow::loadOfficeTrees()
{
    // The department's offices, then the granted ones; an office already listed keeps
    // its first node, since a tree holds each key once. A granted office that cannot
    // be read ends the list there: the offices read before it stay in both trees to
    // be reported on, and the loading goes on after the box.
    const OfficeScopeRead read = ReadOfficeScope(m_deptCode, CurrentUserId);
    const QVector<OfficeEntry> &offices = read.offices;
    for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByOther}) {
        QTreeWidget *tree = groupTree(tab);
        QSet<QString> keys;
        for (const OfficeEntry &office : offices) {
            const QString key = QStringLiteral("G") + office.code;
            if (keys.contains(key))
                continue;
            keys.insert(key);
            auto *node = new QTreeWidgetItem(tree, {office.text()});
            node->setData(0, kNodeKeyRole, key);
            node->setIcon(0, ClosedBookIcon());
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
        }
    }
    if (read.error)
        showDbError(*read.error);
}

void SummaryWindow::loadItemTrees()
{
    ItemTreeOptions options;
    options.rootNode = true;
    try {
        const ItemTreePlan plan = LoadItemCategoryTree(options);
        for (SummaryTab tab : {SummaryTab::ByOther, SummaryTab::ByOwner, SummaryTab::ByEmployee}) {
            FillItemTree(itemTree(tab), plan, ItemTreeChecks::Checkable);
            itemTree(tab)->collapseAll();
        }
        const QString orphans = OrphanCategoriesMessage(plan);
        if (!orphans.isEmpty())
            showInfo(orphans);
    } catch (const DbError &e) {
        showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
    }
}

void SummaryWindow::loadDepartmentTree()
{
    QTreeWidget *tree = groupTree(SummaryTab::ByEmployee);
    try {
        FillDepartmentTree(tree, ArrangeDepartments(LoadDepartmentRows(false, CurrentDeptCode), DepartmentLayout::Flat));
    } catch (const DbError &e) {
        showDbError(e);
    }
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}

void SummaryWindow::setGridHeader(SummaryTab tab)
{
    const QString group = tab == SummaryTab::ByEmployee ? QStringLiteral("部门名称") : QStringLiteral("小区名称");
    grid()->setColumns({{QStringLiteral("序"), 600, Qt::AlignHCenter},
                        {group, 4500, Qt::AlignLeft},
                        {QStringLiteral("项目名称"), 3500, Qt::AlignLeft},
                        {QStringLiteral("收入"), 2000, Qt::AlignRight},
                        {QStringLiteral("支出"), 2000, Qt::AlignRight},
                        {QStringLiteral("预收"), 2000, Qt::AlignRight}});
    titleLabel()->setText(kTitles[int(tab)]);
    titleLabel()->adjustSize();
    titleLabel()->move((reportPanel()->width() - titleLabel()->width()) / 2, titleLabel()->y());
}

void SummaryWindow::tabChanged(int tab)
{
    setGridHeader(SummaryTab(tab));
}

void SummaryWindow::exportUnlessEmpty()
{
    if (gridModel()->rowCount() == 0)
        return;
    exportGrid();
}

void SummaryWindow::runReport()
{
    gridModel()->clear();
    const SummaryTab tab = SummaryTab(m_tabs->currentIndex());
    QTreeWidget *groups = groupTree(tab);
    QTreeWidget *items = itemTree(tab);
    if (!AnyTicked(groups)) {
        showInfo(tab == SummaryTab::ByEmployee ? QStringLiteral("请勾选部门!") : QStringLiteral("请勾选小区!"));
        return;
    }
    // Every ticked category counts, parents included; the root and the top
    // categories name no category. A choice of no category still runs where it is
    // made on purpose, totalling no category and keeping the 预收 rows: on the owner
    // and employee tabs a ticked top category without categories under it, on the
    // other parties' tab the root alone.
    const QStringList itemCodes = SummaryItemCodes(TickedKeys(items));
    const bool noCategoryChosen = tab == SummaryTab::ByOther ? TickedKeys(items).contains(QStringLiteral("Root"))
                                                             : anyTickedLeaf(items);
    if (itemCodes.isEmpty() && !noCategoryChosen) {
        showInfo(tab == SummaryTab::ByOther ? QStringLiteral("请勾选项目类别!") : QStringLiteral("请选择勾选收支项目!"));
        return;
    }
    SummarySelection selection;
    selection.tab = tab;
    selection.firstDay = startDate()->date();
    selection.lastDay = endDate()->date();
    selection.groups = tickedGroups(groups, tab == SummaryTab::ByEmployee);
    selection.nodeCount = nodeCount(groups);
    selection.itemCodes = itemCodes;

    std::optional<DbError> failure;
    {
        // The owner and employee summaries are drawn once, at the end; the scope's end shows the grid again.
        if (tab != SummaryTab::ByOther)
            grid()->hide();
        // The bar starts at 0 of the tree's nodes. Set while it is hidden, it is drawn
        // once, by the pending events' pass; set when shown, a progress bar draws its
        // new value at once.
        progressBar()->setRange(0, std::max(1, selection.nodeCount));
        progressBar()->setValue(0);
        // The other parties' summary leaves the pointer as it is.
        const RunScope busy(*this, {.hourglass = tab != SummaryTab::ByOther});
        // The bar takes every node's step and paints at most every 50 ms, but for
        // the last, which the run's end hides.
        const auto step = [this](int index, int) { progressBar()->step(index); };
        try {
            showResult(RunSummary(selection, step));
        } catch (const DbError &e) {
            failure = e;
        }
    }
    if (failure)
        showDbError(*failure);
}

void SummaryWindow::showResult(const SummaryResult &result)
{
    ReportTable table(6);
    table.reserve(int(result.rows.size()));
    const auto amountText = [](const std::optional<Money> &m) { return m ? m->toString() : QString(); };
    for (const SummaryRow &row : result.rows) {
        const bool total = row.index.isEmpty();
        const int r = table.appendRow(total ? ReportRowKind::Total : ReportRowKind::Detail);
        table.setNumbered(r, !total);
        table.setText(r, 1, row.group);
        table.setText(r, 2, row.item);
        table.setText(r, 3, amountText(row.income));
        table.setText(r, 4, amountText(row.expenditure));
        table.setText(r, 5, amountText(row.advance));
    }
    gridModel()->setTable(std::move(table));
}

void SummaryWindow::resizeEvent(QResizeEvent *event)
{
    ReportFrame::resizeEvent(event);
    layoutTabs();
}

void SummaryWindow::layoutTabs()
{
    // The tab control fills the left panel from 90 twips down to 45 above its
    // bottom; each page holds its group tree in the upper half and the item tree
    // under it.
    const int height = selectionPanel()->height() - Twips(90) - Twips(45);
    if (height < 0)
        return;
    m_tabs->setGeometry(0, Twips(90), selectionPanel()->width(), height);
    const int top = Twips(765 - kTabStripTwips);
    const int treeHeight = (height - Twips(765)) / 2;
    if (treeHeight < 0)
        return;
    for (int t = 0; t < 3; ++t) {
        m_groupTrees[size_t(t)]->setGeometry(Twips(75), top, Twips(3900), treeHeight);
        m_itemTrees[size_t(t)]->setGeometry(Twips(75), top + treeHeight + Twips(30), Twips(3900),
                                            std::max(0, treeHeight - Twips(90)));
    }
}
