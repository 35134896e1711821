#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A small .xlsx layer: enough to put one table into a sheet of a new or an
// existing workbook. An opened workbook keeps every part it does not have to
// change byte for byte; only the sheets written to, the styles, and (when a
// sheet is added) the workbook, its relationships and the content types are
// rewritten at save.

// The formats a cell or a whole row can take. Fonts are the workbook's default
// font at another size.
struct XlsxFormat
{
    enum Horizontal { HGeneral, HLeft, HCenter, HRight };
    enum Vertical { VBottom, VTop, VCenter, VDistributed };

    double fontSize = 0; // 0 keeps the default font's size
    Horizontal horizontal = HGeneral;
    Vertical vertical = VBottom;
    bool thinBorders = false; // a continuous thin line on every edge

    bool operator==(const XlsxFormat &o) const
    {
        return fontSize == o.fontSize && horizontal == o.horizontal && vertical == o.vertical
               && thinBorders == o.thinBorders;
    }
};

// A block of cells, rows and columns counted from 1.
struct XlsxRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int rows = 0;
    int columns = 0;

    bool isEmpty() const { return rows <= 0 || columns <= 0; }
    int lastRow() const { return firstRow + rows - 1; }
    int lastColumn() const { return firstColumn + columns - 1; }
    bool intersects(const XlsxRange &o) const
    {
        return !isEmpty() && !o.isEmpty() && firstRow <= o.lastRow() && o.firstRow <= lastRow()
               && firstColumn <= o.lastColumn() && o.firstColumn <= lastColumn();
    }
};

class XlsxWorkbook;

// One worksheet. Cells of an existing sheet that are not cleared or written
// over are kept as they were.
class XlsxSheet
{
public:
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet &) = delete;
    XlsxSheet &operator=(const XlsxSheet &) = delete;

    QString name() const;

    // The smallest block holding every cell the sheet stores; empty when none.
    XlsxRange usedRange() const;
    // Removes values and formats of the cells in the block, and the merges that touch it.
    void clear(const XlsxRange &block);

    void setText(int row, int column, const QString &text, int style = 0);
    // An empty cell that carries a format.
    void setStyle(int row, int column, int style);
    void setRowStyle(int row, int style);
    // A width of 0 hides the column.
    void setColumnWidth(int column, double width);
    void merge(const XlsxRange &block);

    // Texts of a large block, asked for cell by cell while the sheet is saved,
    // so that no copy of them is held. The callback gets the row and column
    // offsets inside the block. One such block per sheet.
    using CellText = std::function<QString(int rowOffset, int columnOffset)>;
    void setStreamedBlock(const XlsxRange &block, int style, CellText text);

    // Makes a hidden sheet visible.
    void show();

private:
    friend class XlsxWorkbook;
    XlsxSheet();
    struct Impl;
    std::unique_ptr<Impl> d;
};

class XlsxWorkbook
{
public:
    // A new workbook without sheets.
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Reads the workbook stored at path; false with a description when it cannot.
    bool open(const QString &path, QString *error);

    QStringList sheetNames() const;
    // The sheet whose name equals name exactly (letter case counts), or nullptr.
    XlsxSheet *sheet(const QString &name, QString *error = nullptr);
    // Adds a sheet after the last one; nullptr with a description when the name is refused.
    XlsxSheet *addSheet(const QString &name, QString *error);
    // Why a spreadsheet application would refuse the name next to the existing
    // sheets; empty when it is acceptable.
    static QString sheetNameProblem(const QString &name, const QStringList &existingNames);

    // The style index of a format, appended to the workbook's styles on first use.
    int style(const XlsxFormat &format);

    // Writes the whole workbook to a temporary file beside path and then renames
    // it over path, so path holds either the old workbook or the new one.
    bool save(const QString &path, QString *error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
