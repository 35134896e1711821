#pragma once

#include "summary/summary_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The three summaries: owners per office, employees per department, other
// parties per office.
enum class SummaryTab { ByOwner = 0, ByEmployee = 1, ByOther = 2 };

// One office or department to total, as its tree node shows it.
struct SummaryGroup
{
    QString code;
    QString text;
    int node = 0; // its place among the nodes of the tree, from 1; 0: its place among the groups
};

struct SummarySelection
{
    SummaryTab tab = SummaryTab::ByOwner;
    QDate firstDay;
    QDate lastDay;
    QVector<SummaryGroup> groups; // in the order of the tree
    QStringList itemCodes;        // codes of the chosen item categories
    int nodeCount = 0;            // the nodes of the tree, ticked or not; 0: as many as groups
};

struct SummaryResult
{
    QVector<SummaryRow> rows; // the 合计 row last
    SummaryTotals totals;
};

// The item codes of the ticked nodes of an item tree: every ticked category,
// parents included, so that amounts booked on a parent category count too.
// The root and the three top categories are no categories and give nothing.
QStringList SummaryItemCodes(const QStringList &tickedKeys);

// Called once per node of the group tree, ticked or not, before a group on it is
// totalled (1-based index, node count).
using SummaryProgress = std::function<void(int, int)>;

// Totals the selection: the categories once, one grouped sum per table, then
// the rows in C++. Database errors reach the caller as DbError.
SummaryResult RunSummary(const SummarySelection &selection, const SummaryProgress &progress = {});

// The same result by one sum query per group and category, as the rows read in
// words; kept to check the grouped form against and to measure it.
SummaryResult RunSummaryOneByOne(const SummarySelection &selection, const SummaryProgress &progress = {});
