#include "shell/grid_helpers.h"

#include "shell/ui_units.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <optional>

namespace {

// Data role of a header item that marks its column as hidden.
constexpr int kHiddenColumnRole = Qt::UserRole + 0x4849;

// The padding a fitted column gets beyond its widest text.
constexpr int kFitPadding = Twips(90);

} // namespace

void MarkGridColumnHidden(QTableWidget *grid, int column, bool hidden)
{
    if (column < 0 || column >= grid->columnCount())
        return;
    QTableWidgetItem *header = grid->horizontalHeaderItem(column);
    if (!header) {
        header = new QTableWidgetItem;
        grid->setHorizontalHeaderItem(column, header);
    }
    header->setData(kHiddenColumnRole, hidden);
    grid->setColumnHidden(column, hidden);
}

bool IsGridColumnHidden(const QTableWidget *grid, int column)
{
    const QTableWidgetItem *header = grid->horizontalHeaderItem(column);
    return header && header->data(kHiddenColumnRole).toBool();
}

void AutoFitGridColumns(QTableWidget *grid, QWidget *window)
{
    const QFontMetrics fm(window ? window->font() : grid->font());
    // A fitted column may be narrower than the style's default minimum.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (IsGridColumnHidden(grid, c)) {
            grid->setColumnHidden(c, true);
            grid->setColumnWidth(c, 0);
            continue;
        }
        int w = 0;
        const QTableWidgetItem *header = grid->horizontalHeaderItem(c);
        w = std::max(w, fm.horizontalAdvance(header ? header->text() : QString()) + kFitPadding);
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem *cell = grid->item(r, c);
            w = std::max(w, fm.horizontalAdvance(cell ? cell->text() : QString()) + kFitPadding);
        }
        // A column hidden by other means keeps its state; only its width is set.
        grid->setColumnWidth(c, w);
    }
}

void SetSubtreeChecked(QTreeWidgetItem *node, bool mark)
{
    if (!node || node->childCount() == 0)
        return;
    std::optional<QSignalBlocker> quiet;
    if (QTreeWidget *tree = node->treeWidget())
        quiet.emplace(tree);
    const Qt::CheckState state = mark ? Qt::Checked : Qt::Unchecked;
    // Pre-order with an explicit stack: a node before its children, siblings first to last.
    QVector<QTreeWidgetItem *> stack;
    for (int i = node->childCount() - 1; i >= 0; --i)
        stack.push_back(node->child(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *current = stack.takeLast();
        current->setCheckState(0, state);
        for (int i = current->childCount() - 1; i >= 0; --i)
            stack.push_back(current->child(i));
    }
}
