#pragma once

#include "common/statement_engine.h"
#include "shell/report_frame.h"

#include <array>

class DbError;
class QCheckBox;
class QTreeWidget;

// What differs between the owner and the employee statement window.
struct StatementWindowPolicy
{
    StatementParties parties = StatementParties::Owners;
    QString partyHeader = QStringLiteral("业主姓名");
    int partyWidthTwips = 3500;
    QRect partyTree{60, 930, 3495, 4800};
    QRect itemTree{60, 6135, 3495, 2190};
    // 纯收入, 代收, 预收, 代付, 预收支付 in Frame3.
    std::array<QRect, 5> kindBoxes{QRect{90, 675, 885, 285}, QRect{1110, 675, 675, 285}, QRect{1950, 675, 675, 285},
                                   QRect{2805, 675, 675, 285}, QRect{3735, 675, 1035, 285}};
};

// The statement window both statements share: the party tree and the item tree on
// the left, the five kind boxes below the grid, and the run behind 统计.
class StatementWindow : public ReportFrame
{
    Q_OBJECT

public:
    StatementWindow(const QString &objectName, const QString &caption, const ReportFrameDesign &design,
                    const StatementWindowPolicy &policy, QWidget *parent = nullptr);

    QTreeWidget *partyTree() const { return m_partyTree; }
    QTreeWidget *itemTree() const { return m_itemTree; }
    QCheckBox *kindBox(StatementKind kind) const { return m_kinds[size_t(kind)]; }

    // 统计: checks the selection, then lists every ticked party's records.
    void runReport() override;
    // The statement grid's 13 headers.
    void initStatementGrid();

    // The box every handler shows for a database error.
    static void showError(const DbError &error);

protected:
    // Tab goes through the selection panel's controls above the trees, then the
    // trees, the grid, the dates, the kinds and the buttons.
    void orderTabStops(const QList<QWidget *> &aboveTrees);
    // False while a pick that builds the party tree afresh waits for pending
    // events: the tree on show then belongs to the pick before it, and a run
    // started meanwhile finds no party ticked, rather than that tree's owners
    // under the office the list now shows.
    virtual bool partyTreeIsCurrent() const { return true; }
    // The ticked parties in the order of the tree.
    virtual QVector<StatementPartyNode> tickedParties() const = 0;
    // The office or the staff set of the request.
    virtual void completeRequest(StatementRequest &request) const = 0;
    // Builds the item tree; the window calls it last while loading.
    void loadItemTree();

private:
    StatementWindowPolicy m_policy;
    QTreeWidget *m_partyTree;
    QTreeWidget *m_itemTree;
    std::array<QCheckBox *, 5> m_kinds{};
};
