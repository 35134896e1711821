#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// How a grid cell goes into the sheet. The text the grid shows decides, so
// that any grid exports alike; a typed value beside it (a model's raw amount)
// only gives the exact number behind a rounded text.
//  - Amounts shown "0.00" become numbers shown "0.00", so a sheet can sum them.
//  - Dates shown "yyyy-mm-dd" become dates shown "yyyy-mm-dd".
//  - Small whole numbers (row numbers) become numbers.
//  - Everything else stays text, above all what a number would change: codes
//    with leading zeros and long digit strings such as invoice numbers.
struct ExportCell
{
    enum Kind { Text, Amount, Date, Whole };

    Kind kind = Text;
    double number = 0; // amounts and whole numbers; for dates the sheet's day number
};

ExportCell ClassifyExportCell(const QString &text, const QVariant &typed = QVariant());

// The sheet's day number of a date (1900 date system); 0 before 1 March 1900,
// where spreadsheet applications count differently.
double SheetDayNumber(const QDate &date);

// Whole numbers of more digits than this stay text: they are identifiers.
constexpr int kLongestWholeNumber = 6;
