#pragma once

#include "common/ledger_core.h"

#include <vector>

// What a ledger grid column shows of its row.
enum class LedgerField {
    Number, // the row's number when it was listed
    PartyName,
    ItemName,
    Amount,
    Date,
    Summary,
    InvoiceTypeName,
    InvoiceNo,
    MethodName,
    VoucherNo,
    PersonName,
    Remark,
    Office,          // office code, one blank, office name
    PersonCode,
    MethodCode,
    InvoiceTypeCode,
    ItemCode,
    Key,
};

// One grid column: header, alignment of the data ('^' centre, '<' left, '>' right,
// ' ' hidden), designed width and the field it shows.
struct LedgerColumn
{
    QString header;
    QChar align;
    int widthTwips = 0;
    LedgerField field = LedgerField::Number;
    QString nullText; // shown for a NULL value, where the field can hold one (the amount)
    bool hidden() const { return align == u' '; }
};

// The column table of a policy's grid: the visible columns, then the hidden codes
// and key from the last column backwards (without headers, except for a party named
// on the row, whose grid also shows the office).
std::vector<LedgerColumn> LedgerColumns(const LedgerPolicy &policy);

// The text a column shows for a row where the row holds it as shown (a name, a
// number typed in, a remark), to be read in place; nullptr where the text is made
// from the row (its number, amount, date, office and key).
const QString *LedgerStoredCellText(const LedgerColumn &column, const LedgerRow &row);
// The text a column shows for a row; number is the row's listed number.
QString LedgerCellText(const LedgerColumn &column, const LedgerRow &row, int number);
