#pragma once

#include "shell/report_frame.h"
#include "summary/other_statement.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QTreeWidget;

// The statement of other parties: for the chosen offices, ticked items and range,
// their receipts (收入) and payments (支出), a 合计 row per block and the 总计 row.
// OtherStatement reads and lays out the rows; the window holds the selection.
class OtherStatementWindow : public ReportFrame
{
    Q_OBJECT

public:
    explicit OtherStatementWindow(QWidget *parent = nullptr);

    // Fills the office list and the item tree; a failure is shown and the window
    // opens with what was loaded. Always true.
    bool load();

    QListWidget *officeList() const { return m_offices; }
    QTreeWidget *itemTree() const { return m_items; }

    void runReport() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectAllOffices(bool selected);
    QStringList selectedOfficeCodes() const;

    QLabel *m_officeLabel;
    QCheckBox *m_selectAll;
    QListWidget *m_offices;
    QTreeWidget *m_items;
    QCheckBox *m_income;
    QCheckBox *m_payments;
    // The last run's list of rows, its texts handed to the grid: the next run fills
    // the same room again.
    QVector<OtherStatementRow> m_room;
};
