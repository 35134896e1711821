#pragma once

#include <QString>

// A formula moved by an offset, as a spreadsheet fills it into another cell:
// the relative parts of cell, column and row references (A1, $A1, A$1, A1:B2,
// A:C, 1:3, 'Sheet 2'!B3) move by the offset, absolute parts stay, and texts in
// quotes, function names, defined names, structured references and error
// values stay as they are. A reference that would leave the sheet becomes
// #REF!, a range of which either end would leave it too.
QString MoveFormula(const QString &formula, int rowOffset, int columnOffset);
