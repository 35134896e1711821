#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Every cell of a workbook's first sheet that holds a value, as the text it holds,
// read straight from the package: shared and inline strings alike, so workbooks
// of different writers can be compared cell by cell.
struct SheetCell
{
    int row = 0;    // from 1
    int column = 0; // from 1
    QString text;
    bool operator==(const SheetCell &other) const = default;
};

// The cells in row and column order; nothing (with *error) when the file cannot be read.
std::optional<std::vector<SheetCell>> ReadFirstSheetCells(const QString &path, QString *error);

// The first difference of two cell lists in words; empty when they are equal.
QString FirstCellDifference(const std::vector<SheetCell> &a, const std::vector<SheetCell> &b);
