#include "shell/ledger_grid.h"

#include "shell/ui_units.h"

#include <QHeaderView>
#include <algorithm>
#include <QTableWidget>

void InitLedgerGrid(QTableWidget *grid, const LedgerPolicy &policy)
{
    const std::vector<LedgerColumn> cols = LedgerColumns(policy);
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(cols.size()));
    QStringList headers;
    for (const LedgerColumn &c : cols)
        headers << c.header;
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < int(cols.size()); ++i) {
        grid->setColumnWidth(i, Twips(cols[size_t(i)].widthTwips));
        // The codes and the key stay in the row but are never seen.
        grid->setColumnHidden(i, cols[size_t(i)].align == u' ');
    }
}

void WriteLedgerRow(QTableWidget *grid, int row, const LedgerPolicy &policy, const LedgerRow &record)
{
    const std::vector<LedgerColumn> cols = LedgerColumns(policy);
    const QStringList cells = LedgerCells(policy, record);
    auto put = [&](int col, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        const QChar align = cols[size_t(col)].align;
        item->setTextAlignment(Qt::AlignVCenter
                               | (align == u'^' ? Qt::AlignHCenter : align == u'>' ? Qt::AlignRight : Qt::AlignLeft));
        grid->setItem(row, col, item);
    };
    put(0, QString::number(row + 1));
    for (int i = 0; i < cells.size(); ++i)
        put(i + 1, cells[i]);
}

void FillLedgerGrid(QTableWidget *grid, const LedgerPolicy &policy, const std::vector<LedgerRow> &records)
{
    grid->setUpdatesEnabled(false);
    grid->setRowCount(int(records.size()));
    for (int i = 0; i < int(records.size()); ++i)
        WriteLedgerRow(grid, i, policy, records[size_t(i)]);
    grid->setUpdatesEnabled(true);
}

void LayOutLedgerPage(QWidget *page, QTableWidget *grid, QWidget *panel)
{
    const int gridTop = grid->y();
    const int gridHeight = page->height() - gridTop - panel->height() - Twips(100);
    const int gridWidth = page->width() - grid->x() - Twips(100);
    if (gridHeight > 0 && gridWidth > 0) {
        grid->resize(gridWidth, gridHeight);
        panel->move(Twips(195), gridTop + gridHeight);
        panel->resize(std::max(gridWidth - Twips(150), Twips(6000)), panel->height());
    }
}
