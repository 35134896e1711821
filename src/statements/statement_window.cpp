/*
 * The base both statement windows share. Its constructor places the party and item check trees,
 * the five kind boxes and the 13-column grid from the policy a subclass passes. runReport gathers
 * a StatementSelection from the trees, dates and boxes, lets CheckStatementSelection refuse it,
 * then builds a StatementRequest from the subclass's tickedParties and completeRequest and hands
 * it to RunStatement, whose table fills the grid. Through partyTreeIsCurrent a subclass decides
 * whether the party tree on show may be used.
 */
#include "statements/statement_window.h"

#include "common/db_error.h"
#include "common/prompts.h"
#include "shell/report_selection.h"
#include "shell/ui_units.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QTreeWidget>

StatementWindow::StatementWindow(const QString &objectName, const QString &caption, const ReportFrameDesign &design,
                                 const StatementWindowPolicy &policy, QWidget *parent)
    : ReportFrame(objectName, caption, design, parent), m_policy(policy)
{
    // The policy rects are in twips; Twips converts each coordinate to pixels.
    m_partyTree = NewCheckTree(selectionPanel(), QStringLiteral("TreeView1"));
    m_partyTree->setGeometry(Twips(policy.partyTree.x()), Twips(policy.partyTree.y()), Twips(policy.partyTree.width()),
                             Twips(policy.partyTree.height()));
    m_itemTree = NewCheckTree(selectionPanel(), QStringLiteral("TreeView2"));
    m_itemTree->setGeometry(Twips(policy.itemTree.x()), Twips(policy.itemTree.y()), Twips(policy.itemTree.width()),
                            Twips(policy.itemTree.height()));
    setSelectionTrees(m_partyTree, m_itemTree);
    EnableCheckCascade(m_partyTree);
    EnableCheckCascade(m_itemTree);

    // The captions follow the StatementKind order, because kindBox indexes m_kinds by kind; the
    // boxes are named Check2 to Check6.
    const char *const captions[] = {"纯收入", "代收", "预收", "代付", "预收支付"};
    for (int i = 0; i < 5; ++i)
        m_kinds[size_t(i)] = PlaceAt(new QCheckBox(QString::fromUtf8(captions[i]), commandPanel()),
                                     QStringLiteral("Check%1").arg(i + 2), policy.kindBoxes[size_t(i)]);
    initStatementGrid();
}

void StatementWindow::orderTabStops(const QList<QWidget *> &aboveTrees)
{
    // The subclass's controls come first, then the two trees; the kind boxes go in the second
    // list.
    ReportFrame::orderTabStops(aboveTrees + QList<QWidget *>{m_partyTree, m_itemTree},
                               QList<QWidget *>(m_kinds.begin(), m_kinds.end()));
}

void StatementWindow::initStatementGrid()
{
    const Qt::Alignment left = Qt::AlignLeft;
    grid()->setColumns({{QStringLiteral("序"), 500, Qt::AlignHCenter},
                        {QStringLiteral("类型"), 800, left},
                        {m_policy.partyHeader, m_policy.partyWidthTwips, left},
                        {QStringLiteral("代收代付项目"), 1600, left},
                        {QStringLiteral("金额"), 1600, Qt::AlignRight},
                        {QStringLiteral("收(付)款日期"), 1600, left},
                        {QStringLiteral("摘要"), 3500, left},
                        {QStringLiteral("开票类型"), 1600, left},
                        {QStringLiteral("开票号"), 1600, left},
                        {QStringLiteral("收(付)款方式"), 1300, left},
                        {QStringLiteral("票据号"), 1600, left},
                        {QStringLiteral("收(付)款人"), 1400, left},
                        {QStringLiteral("备注"), 3500, left}});
    gridModel()->setMergeColumn(1);
}

void StatementWindow::showError(const DbError &error)
{
    showInfo(QStringLiteral("错误号：") + error.number() + QStringLiteral("描述：") + error.description());
}

void StatementWindow::loadItemTree()
{
    try {
        LoadReportItemTree(m_itemTree);
    } catch (const DbError &e) {
        showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
    }
}

void StatementWindow::runReport()
{
    gridModel()->clear();
    StatementSelection selection;
    selection.parties = m_policy.parties;
    // A party tree that is not current counts as nothing ticked, whatever boxes show on it.
    selection.anyPartyTicked = partyTreeIsCurrent() && AnyTicked(m_partyTree);
    selection.firstDay = startDate()->date();
    selection.lastDay = endDate()->date();
    for (QCheckBox *box : m_kinds)
        selection.anyKindTicked = selection.anyKindTicked || box->isChecked();
    selection.tickedItemKeys = TickedKeys(m_itemTree);
    selection.itemListingTicked = false;
    // Every ticked kind except Advances sets itemListingTicked.
    for (StatementKind kind : kStatementKinds)
        if (kind != StatementKind::Advances && kindBox(kind)->isChecked())
            selection.itemListingTicked = true;
    if (const auto failure = CheckStatementSelection(selection)) {
        showInfo(failure->message);
        // Focus moves only for these two failures; any other failure leaves the focus where it
        // was.
        if (failure->focus == StatementCheckFailure::Focus::FirstDay)
            startDate()->setFocus();
        else if (failure->focus == StatementCheckFailure::Focus::FirstKind)
            m_kinds[0]->setFocus();
        return;
    }

    StatementRequest request;
    request.parties = m_policy.parties;
    request.nodes = tickedParties();
    request.firstDay = selection.firstDay;
    request.lastDay = selection.lastDay;
    request.itemCodes = ItemCodesOfTickedKeys(selection.tickedItemKeys);
    for (StatementKind kind : kStatementKinds)
        if (kindBox(kind)->isChecked())
            request.kinds << kind;
    completeRequest(request);
    // The bar counts the nodes of the tree the parties were taken from: the events
    // the run lets through may build the tree afresh (another office, the other
    // staff set), and the run still walks the tree as it stood at the click.
    int nodes = 0;
    for (QTreeWidgetItemIterator it(m_partyTree); *it; ++it)
        ++nodes;

    RunScope busy(*this);
    // An empty tree gives the range 0 to 1 rather than 0 to 0.
    progressBar()->setRange(0, std::max(nodes, 1));
    progressBar()->setValue(0);
    try {
        // One step per node of the tree, walked or skipped; the bar paints itself as it moves.
        gridModel()->setTable(RunStatement(request, [this](int walked) { progressBar()->step(walked); }));
        // The bar is filled at the end even when the steps reported sum to less.
        progressBar()->setValue(progressBar()->maximum());
        // An empty result gives -1 and an invalid index, so no row becomes current.
        const int last = gridModel()->rowCount() - 1;
        grid()->setCurrentIndex(gridModel()->index(last, 0));
    } catch (const DbError &e) {
        // The first failure ends the run: one box, and no total that looks complete.
        gridModel()->clear();
        showError(e);
    }
}
