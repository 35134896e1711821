#pragma once

#include "xlsx/excel_export.h"

#include <QDialog>
#include <QPointer>
#include <QTableView>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;
class QFrame;
class QAbstractItemDelegate;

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
//     w.Config(grid, QString(), QString());
//     w.exec();
// or ExportWindow::ExportModal(grid).
class ExportWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ExportWindow(QWidget *parent = nullptr);

    // Shows the window modally for the grid, as every export button does.
    static void ExportModal(QTableView *grid, QWidget *parent = nullptr);

    void Config(QTableView *grid, const QString &sheetName, const QString &title);
    // Writes the ticked columns of the grid to the workbook named in Text1(0);
    // false when nothing was written (LastError() says why).
    bool writeWorkbook(QTableView *grid, const QString &title, const QString &sheetName);
    QString LastError() const { return m_error; }

    void load();
    void chooseFile();
    void tickColumn(int column);
    void untickColumn(int column);
    void toolbarButtonClicked(const QString &key);

    // The grid columns whose tick cell is not empty, in grid order.
    QVector<int> TickedColumns() const;

    QLabel *Label1[3] = {};
    QLineEdit *Text1[3] = {};
    QToolButton *Command1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QTableWidget *Grid1 = nullptr;
    QFrame *Shape1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    // The second title line of the sheet; nothing sets it.
    QString Tag;

private:
    QPointer<QTableView> sourceGrid;
    QString m_error;
    bool m_loaded = false;
};
