#pragma once

#include "xlsx/excel_export.h"

#include <QDialog>
#include <QPointer>
#include <QTableView>

class ExportColumnsModel;
class QCheckBox;
class QLineEdit;
class QToolBar;
class QToolButton;

// The width in twips of a column the grid shows in pixels.
int TwipsOfPixels(int pixels);

// The grid behind any table view as the export reads it: header texts, widths,
// and each cell's text as the view shows it.
class ViewExportGrid final : public ExportGrid
{
public:
    explicit ViewExportGrid(const QTableView *view);

    int columnCount() const override;
    int dataRowCount() const override;
    QString headerText(int column) const override;
    QString cellText(int row, int column) const override;
    QVariant cellValue(int row, int column) const override;
    int columnWidthTwips(int column) const override;
    Qt::Alignment headerAlignment(int column) const;

private:
    const QTableView *m_view;
    const QAbstractItemModel *m_model;
    QLocale m_locale;
};

// The export window: the user ticks the grid's columns to export, names the
// workbook, the title and the sheet, and writes them.
//
// A caller exports a grid with
//     ExportWindow w;
//     w.configure(grid, QString(), QString());
//     w.exec();
// or ExportWindow::exportModal(grid).
class ExportWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ExportWindow(QWidget *parent = nullptr);

    // Shows the window modally for the grid, as every export button does.
    static void exportModal(QTableView *grid, QWidget *parent = nullptr);

    // Lists the grid's columns, every one with a header ticked, and fills the
    // title and sheet boxes.
    void configure(QTableView *grid, const QString &sheetName, const QString &title);
    // Writes the ticked columns of the grid to the workbook named in the path
    // box; false when nothing was written (lastError() says why).
    bool writeWorkbook(QTableView *grid, const QString &title, const QString &sheetName);
    // While the desktop's program for the written workbook is being started:
    // the window then takes no export and does not close.
    bool isOpeningWorkbook() const { return m_opening; }
    QString lastError() const { return m_error; }

    void load();
    void chooseFile();
    void tickColumn(int column);
    void untickColumn(int column);
    void toggleColumn(int column);
    void toolbarButtonClicked(const QString &key);

    // The grid columns whose tick cell is not empty, in grid order.
    QVector<int> tickedColumns() const;

    // Escape, the close box and 退出 close the window, except while it waits for
    // the desktop to start the workbook's program.
    void reject() override;

private:
    void openWrittenWorkbook();
    void setOpening(bool opening);

    QLineEdit *m_pathBox = nullptr;
    QLineEdit *m_titleBox = nullptr;
    QLineEdit *m_sheetBox = nullptr;
    QCheckBox *m_openWhenWritten = nullptr;
    QToolBar *m_toolbar = nullptr;
    QToolButton *m_browseButton = nullptr;
    ExportColumnsModel *m_columns = nullptr;
    QTableView *m_columnGrid = nullptr;
    QPointer<QTableView> m_sourceGrid;
    QString m_error;
    QString m_writtenPath;
    bool m_loaded = false;
    bool m_opening = false;
};
