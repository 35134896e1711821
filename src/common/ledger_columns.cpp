/*
 * Builds the column table of a ledger grid from a LedgerPolicy and gives the text of each cell for
 * a LedgerRow. DesignedColumns chooses one of two layouts depending on whether the party has a
 * table of its own; LedgerColumns then gives the amount column the policy's text for NULL.
 * LedgerCellText first asks LedgerStoredCellText for a pointer into the row, used for fields the
 * row holds as shown, and only formats the others: number, amount, date, office and key.
 */
#include "common/ledger_columns.h"

namespace {

// A party named on the row is listed per office: the grid shows each row's office,
// and its codes and key keep their headers, so that the export offers them too.
std::vector<LedgerColumn> OfficeListedColumns(const LedgerPolicy &policy)
{
    using F = LedgerField;
    // Used when the party is named on the row: narrower visible columns, an office column, and
    // hidden columns that keep headers.
    const LedgerTable &t = policy.table;
    // Number is centred, texts left and the amount right; ' ' marks the hidden columns at the end.
    std::vector<LedgerColumn> cols{{QStringLiteral("序"), u'^', 500, F::Number},
                                   {policy.traits().gridHeader, u'<', 1200, F::PartyName}};
    // Only tables with hasItem show an item; ReceiptLedgerTable and PaymentLedgerTable set it,
    // AdvanceLedgerTable does not.
    if (t.hasItem)
        cols.push_back({QStringLiteral("项目"), u'<', 1200, F::ItemName});
    // Visible columns first, then the hidden codes, so hidden() columns always trail the visible
    // ones.
    cols.insert(cols.end(), {{QStringLiteral("金额"), u'>', 900, F::Amount},
                             {t.dateColumn, u'<', 1000, F::Date},
                             {QStringLiteral("摘要"), u'<', 1200, F::Summary},
                             {QStringLiteral("开票类型"), u'<', 900, F::InvoiceTypeName},
                             {QStringLiteral("开票号"), u'<', 900, F::InvoiceNo},
                             {t.methodColumn, u'<', 900, F::MethodName},
                             {QStringLiteral("票据号"), u'<', 900, F::VoucherNo},
                             {t.personColumn, u'<', 900, F::PersonName},
                             {QStringLiteral("备注"), u'<', 1200, F::Remark},
                             {QStringLiteral("管理处"), u'<', 1200, F::Office},
                             {QStringLiteral("工号"), u' ', 0, F::PersonCode},
                             {t.methodColumn + QStringLiteral("代号"), u' ', 0, F::MethodCode},
                             {QStringLiteral("开票类型代号"), u' ', 0, F::InvoiceTypeCode}});
    // The item code comes after the invoice-type code and before the key, which is always the last
    // column.
    if (t.hasItem)
        cols.push_back({QStringLiteral("项目代号"), u' ', 0, F::ItemCode});
    cols.push_back({t.keyColumn, u' ', 0, F::Key});
    return cols;
}

// "yyyy-MM-dd" written digit by digit: grids format a date per row and per fit,
// and parsing a format each time costs more than the rest of the cell.
QString IsoDateText(const QDate &date)
{
    // Only four-digit years take the fast path; any other year goes through QDate::toString.
    const int y = date.year();
    if (y < 1000 || y > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const int m = date.month(), d = date.day();
    // Each digit is taken by division and remainder: y / 100 % 10 is the hundreds digit of the
    // year, m / 10 the tens digit of the month.
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                               char16_t(u'0' + d / 10), char16_t(u'0' + d % 10)};
    // QChar and char16_t are both one UTF-16 unit, so the array is read as ten QChars; QString
    // copies them.
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// The columns as designed, before the policy's texts for NULL values.
std::vector<LedgerColumn> DesignedColumns(const LedgerPolicy &policy)
{
    using F = LedgerField;
    const LedgerTable &t = policy.table;
    // A party named on the row takes the office-listed layout; every other party uses the layout
    // below.
    if (!policy.traits().hasPartyTable())
        return OfficeListedColumns(policy);
    // In this layout the hidden columns have empty headers.
    std::vector<LedgerColumn> cols{{QStringLiteral("序"), u'^', 500, F::Number},
                                   {policy.traits().gridHeader, u'<', 1600, F::PartyName}};
    if (t.hasItem)
        cols.push_back({QStringLiteral("代收代付项目"), u'<', 2500, F::ItemName});
    cols.insert(cols.end(), {{QStringLiteral("金额"), u'>', 1600, F::Amount},
                             {t.dateColumn, u'<', 1600, F::Date},
                             {QStringLiteral("摘要"), u'<', 4000, F::Summary},
                             {QStringLiteral("开票类型"), u'<', 1600, F::InvoiceTypeName},
                             {QStringLiteral("开票号"), u'<', 1600, F::InvoiceNo},
                             {t.methodColumn, u'<', 1600, F::MethodName},
                             {QStringLiteral("票据号"), u'<', 1600, F::VoucherNo},
                             {t.personColumn, u'<', 1600, F::PersonName},
                             {QStringLiteral("备注"), u'<', 4000, F::Remark},
                             {QString(), u' ', 0, F::PersonCode},
                             {QString(), u' ', 0, F::MethodCode},
                             {QString(), u' ', 0, F::InvoiceTypeCode}});
    if (t.hasItem)
        cols.push_back({QString(), u' ', 0, F::ItemCode});
    cols.push_back({QString(), u' ', 0, F::Key});
    return cols;
}

} // namespace

std::vector<LedgerColumn> LedgerColumns(const LedgerPolicy &policy)
{
    // LedgerColumns only gives the amount column its NULL text.
    std::vector<LedgerColumn> cols = DesignedColumns(policy);
    // Only the amount column gets nullText; every other column keeps an empty one.
    for (LedgerColumn &c : cols)
        if (c.field == LedgerField::Amount)
            c.nullText = policy.nullAmountText;
    return cols;
}

const QString *LedgerStoredCellText(const LedgerColumn &column, const LedgerRow &row)
{
    // Fields held as shown return a pointer into the row, which stays valid only while the row
    // lives; derived fields return nullptr.
    switch (column.field) {
    case LedgerField::PartyName:
        return &row.partyName;
    case LedgerField::ItemName:
        return &row.itemName;
    case LedgerField::Summary:
        return &row.summary;
    case LedgerField::InvoiceTypeName:
        return &row.invoiceType.name;
    case LedgerField::InvoiceNo:
        return &row.invoiceNo;
    case LedgerField::MethodName:
        return &row.method.name;
    case LedgerField::VoucherNo:
        return &row.voucherNo;
    case LedgerField::PersonName:
        return &row.person.name;
    case LedgerField::Remark:
        return &row.remark;
    case LedgerField::PersonCode:
        return &row.person.code;
    case LedgerField::MethodCode:
        return &row.method.code;
    case LedgerField::InvoiceTypeCode:
        return &row.invoiceType.code;
    case LedgerField::ItemCode:
        return &row.itemCode;
    case LedgerField::Number:
    case LedgerField::Amount:
    case LedgerField::Date:
    case LedgerField::Office:
    case LedgerField::Key:
        break;
    }
    return nullptr;
}

QString LedgerCellText(const LedgerColumn &column, const LedgerRow &row, int number)
{
    // The stored text is read in place and copied only into the returned string.
    if (const QString *stored = LedgerStoredCellText(column, row))
        return *stored;
    switch (column.field) {
    case LedgerField::Number:
        return QString::number(number);
    case LedgerField::Amount:
        // nullText comes from LedgerColumns; a column built any other way shows an empty cell for
        // a NULL amount.
        return row.amountIsNull ? column.nullText : row.amount.toString();
    case LedgerField::Date:
        // An invalid date, such as a NULL from the database, shows as an empty cell.
        return row.date.isValid() ? IsoDateText(row.date) : QString();
    case LedgerField::Office:
        // Code and name joined by one blank: code "A" and name "B" give "A B"; both empty give a
        // single blank.
        return row.office + u' ' + row.officeName;
    case LedgerField::Key:
        return QString::number(row.key);
    default:
        break;
    }
    // Fields held on the row were already answered above, so this is reached only by a field no
    // case handles.
    return QString();
}
