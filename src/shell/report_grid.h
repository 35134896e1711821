#pragma once

#include "common/report_table.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QVector>

// One column of a report grid: header, width in twips, alignment of its data cells.
struct ReportColumn
{
    QString header;
    int widthTwips = 1000;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The rows of a report as a table model: 序 in column 0 is the row's number, the
// subtotal cells carry their colours, the amount and the row's kind come in roles.
class ReportGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { AmountRole = Qt::UserRole + 1, RowKindRole };

    explicit ReportGridModel(QObject *parent = nullptr);

    void setColumns(const QVector<ReportColumn> &columns);
    const QVector<ReportColumn> &columns() const { return m_columns; }
    // Replaces every row in one reset, so that a large report loads at once.
    void setTable(ReportTable table);
    // Back to the header alone.
    void clear();
    const ReportTable &table() const { return m_table; }

    // The column whose equal neighbouring cells are drawn as one (-1: none).
    void setMergeColumn(int column) { m_mergeColumn = column; }
    int mergeColumn() const { return m_mergeColumn; }
    // True when the cell shows as one with the cell above it.
    bool mergedWithAbove(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<ReportColumn> m_columns;
    ReportTable m_table;
    int m_mergeColumn = 1;
};

// The back and fore colours of a subtotal's label and amount.
QColor SubtotalBackColour();
QColor SubtotalForeColour();

// A report grid: a table view over a ReportGridModel that draws its own grid lines,
// so that merged cells show no line between them. Column 0 (序) is fixed: a narrow
// view of the same model and selection lies over the left edge and scrolls only
// up and down, and the column widens to the row numbers it holds.
class ReportGrid : public QTableView
{
    Q_OBJECT

public:
    explicit ReportGrid(QWidget *parent = nullptr);
    ReportGridModel *reportModel() const { return m_model; }
    // Sets the header texts, widths and alignments.
    void setColumns(const QVector<ReportColumn> &columns);
    // The current row (the last appended by a run), -1 when there is none.
    int currentRow() const;
    // The view that shows the fixed column 0.
    QTableView *fixedColumnView() const { return m_fixed; }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void setUpFixedColumn();
    // At least the designed width, and wide enough for the largest row number.
    void fitNumberColumn();
    void placeFixedColumn();

    ReportGridModel *m_model;
    QTableView *m_fixed;
    int m_numberWidth = 0; // the designed width of column 0, in pixels
};
