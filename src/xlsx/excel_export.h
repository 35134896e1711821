#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A grid as the export reads it: one header row, then data rows, every cell as
// the grid shows it.
class ExportGrid
{
public:
    virtual ~ExportGrid() = default;
    virtual int columnCount() const = 0;
    // Data rows, the header row not counted.
    virtual int dataRowCount() const = 0;
    virtual QString headerText(int column) const = 0;
    virtual QString cellText(int row, int column) const = 0;
    // The typed value behind the text (a raw amount), where the grid has one.
    virtual QVariant cellValue(int, int) const { return {}; }
    virtual int columnWidthTwips(int column) const = 0;
};

// A grid held in plain lists, for callers that have no view.
class PlainExportGrid final : public ExportGrid
{
public:
    QStringList headers;
    QVector<int> widthsTwips;
    QVector<QStringList> rows;
    QVector<QVariantList> values; // optional typed values, by row and column

    int columnCount() const override { return int(headers.size()); }
    int dataRowCount() const override { return int(rows.size()); }
    QString headerText(int column) const override { return headers.value(column); }
    QString cellText(int row, int column) const override { return rows.value(row).value(column); }
    QVariant cellValue(int row, int column) const override { return values.value(row).value(column); }
    int columnWidthTwips(int column) const override { return widthsTwips.value(column); }
};

// What to write and where.
struct ExcelExportRequest
{
    QString path;
    QString title;
    QString tag;          // the second title line
    QString sheetName;
    QVector<int> columns; // grid columns to export, in grid order
    QDate printDate;
    // Deflate level of the sheet, 1 (fastest, the default) to 9 (smallest).
    int sheetCompression = 1;
};

// Writes the chosen columns of a grid into one sheet of a workbook: three title
// lines merged over the columns, the header row and the data rows, framed and
// sized. The workbook is created when it does not exist; a sheet of exactly
// that name is reused and cleared first, otherwise one is added after the last.
class ExcelExport
{
public:
    // True when the workbook has been written; otherwise *error says why and
    // no file was created or changed.
    static bool Write(const ExportGrid &grid, const ExcelExportRequest &request, QString *error);

    // The file a workbook named by the user is saved as: a file name that does not
    // end in a workbook's extension (.xlsx, .xls) gets ".xlsx", as a spreadsheet
    // program adds its own to a new workbook's name, so that the desktop opens the
    // file as a workbook ("月报" and "月报.txt" become "月报.xlsx" and "月报.txt.xlsx").
    static QString WorkbookPath(const QString &path);
    // "打印日期：2011年03月05日"
    static QString PrintDateLine(const QDate &date);
    // Sheet column width for a grid column width in twips.
    static double SheetColumnWidth(int twips) { return twips / 100.0; }
};
