#pragma once

#include "xlsx/xlsx_types.h"

#include <QString>

#include <functional>
#include <memory>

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
    void setNumber(int row, int column, double number, int style = 0);
    // An empty cell that carries a format.
    void setStyle(int row, int column, int style);
    void setRowStyle(int row, int style);
    // A width of 0 hides the column.
    void setColumnWidth(int column, double width);
    void merge(const XlsxRange &block);

    // Values of a large block, asked for cell by cell while the sheet is saved,
    // so that no copy of them is held. The callback gets the row and column
    // offsets inside the block; a cell without a style of its own takes the
    // block's. One such block per sheet.
    using CellValue = std::function<XlsxCell(int rowOffset, int columnOffset)>;
    void setStreamedBlock(const XlsxRange &block, int style, CellValue value);

    // Makes a hidden sheet visible.
    void show();

private:
    friend class XlsxWorkbook;
    XlsxSheet();
    struct Impl;
    std::unique_ptr<Impl> d;
};
