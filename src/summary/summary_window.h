#pragma once

#include "shell/report_frame.h"
#include "summary/summary_engine.h"

#include <array>

class QCheckBox;
class QTabWidget;
class QTreeWidget;

// The summary: income, expenditure and advance receipts per ticked office or
// department and item, on three tabs (owners, employees, other parties). The
// window holds the selection; SummaryEngine computes the rows.
class SummaryWindow : public ReportFrame
{
    Q_OBJECT

public:
    explicit SummaryWindow(QWidget *parent = nullptr);

    // Fills the trees; the steps report their own failures. Always true: the window
    // opens with what could be loaded.
    bool load();

    QTabWidget *tabs() const { return m_tabs; }
    QTreeWidget *groupTree(SummaryTab tab) const;
    QTreeWidget *itemTree(SummaryTab tab) const;

    void runReport() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTab(SummaryTab tab, const QString &caption, const QString &groupTreeName, const QString &itemTreeName,
                  int groupBox, const QString &groupBoxText, int itemBox);
    void tabChanged(int tab);
    void setGridHeader(SummaryTab tab);
    void exportUnlessEmpty();
    void loadOfficeTrees();
    void loadItemTrees();
    void loadDepartmentTree();
    void layoutTabs();
    void showResult(const SummaryResult &result);

    QTabWidget *m_tabs;
    // Per tab: the office or department tree above, the item tree below.
    std::array<QTreeWidget *, 3> m_groupTrees{};
    std::array<QTreeWidget *, 3> m_itemTrees{};
    // The six select-all boxes, by their index.
    std::array<QCheckBox *, 6> m_selectAll{};
    QString m_deptCode;
};
