#pragma once

#include <QString>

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
    QString numberFormat;     // a format code such as "0.00"; empty is General

    bool operator==(const XlsxFormat &o) const
    {
        return fontSize == o.fontSize && horizontal == o.horizontal && vertical == o.vertical
               && thinBorders == o.thinBorders && numberFormat == o.numberFormat;
    }
};

// The value of one cell: nothing, a text, or a number (dates are numbers, days
// since the sheet's epoch, shown through a date format). A style of -1 takes
// the style its block gives.
struct XlsxCell
{
    enum Kind { Empty, Text, Number };

    Kind kind = Empty;
    QString text;
    double number = 0;
    int style = -1;

    static XlsxCell fromText(const QString &text, int style = -1)
    {
        return {text.isEmpty() ? Empty : Text, text, 0, style};
    }
    static XlsxCell fromNumber(double number, int style = -1) { return {Number, QString(), number, style}; }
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
