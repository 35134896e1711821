/*
 * Writes chosen grid columns into one sheet of an .xlsx workbook after checking the request
 * against the path, the grid and a sheet's size limits. Write opens an existing workbook or starts
 * a new one, reuses or adds the named sheet and clears its old block. It then registers cell
 * formats with the book and writes three merged title lines in rows 1 to 3 and the header in row
 * 4. The data goes in from row 5, through a callback that types each cell with ClassifyExportCell.
 * WorkbookPath and PrintDateLine supply the file name and the third title line.
 */
#include "xlsx/excel_export.h"

#include "xlsx/export_cells.h"
#include "xlsx/xlsx_workbook.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Excel's limits of a sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

} // namespace

QString ExcelExport::PrintDateLine(const QDate &date)
{
    return QStringLiteral("打印日期：") + date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString ExcelExport::WorkbookPath(const QString &path)
{
    // Only the file name's own suffix counts: a dot in a folder's name is none.
    const QFileInfo file(path);
    if (file.fileName().isEmpty())
        return path; // a folder, which the write refuses
    const QString suffix = file.suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return path;
    // A name typed with a dot and nothing after it meant the extension to follow.
    return path + (path.endsWith(u'.') ? QStringLiteral("xlsx") : QStringLiteral(".xlsx"));
}

bool ExcelExport::Write(const ExportGrid &grid, const ExcelExportRequest &request, QString *error)
{
    // Every refusal goes through here, so *error is written only when the caller gave a place for
    // it.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // An empty path fails with an empty message.
    if (request.path.isEmpty())
        return fail(QString());
    // WorkbookPath keeps a name ending in .xls unchanged, so such a name reaches this refusal
    // instead of being renamed.
    if (request.path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return fail(QStringLiteral("只能输出.xlsx格式的工作簿，不能写入.xls文件“%1”；请把文件名的扩展名改为.xlsx")
                        .arg(QDir::toNativeSeparators(request.path)));

    QVector<int> columns;
    // Indexes outside the grid are dropped without a message; repeated indexes stay and give
    // repeated sheet columns.
    for (int c : request.columns)
        if (c >= 0 && c < grid.columnCount())
            columns << c;
    const int n = int(columns.size());
    if (n == 0)
        return fail(QStringLiteral("没有选择要输出的列"));
    if (n > kMaxColumns)
        return fail(QStringLiteral("要输出的列超过了工作表的%1列").arg(kMaxColumns));
    const int dataRows = grid.dataRowCount();
    // The three title lines and the header take rows 1 to 4, so at most 1048572 data rows fit,
    // ending on the sheet's last row.
    if (dataRows > kMaxRows - 4)
        return fail(QStringLiteral("要输出的行超过了工作表的%1行").arg(kMaxRows));

    XlsxWorkbook book;
    const bool exists = QFileInfo::exists(request.path);
    // open fills *error itself, so this failure returns without going through fail.
    if (exists && !book.open(request.path, error))
        return false;

    XlsxSheet *sheet = book.sheetNames().contains(request.sheetName) ? book.sheet(request.sheetName, error)
                                                                     : book.addSheet(request.sheetName, error);
    if (!sheet)
        return false;
    sheet->show();

    // The old content goes over a block from A1 as large as the used range.
    const XlsxRange used = sheet->usedRange();
    if (!used.isEmpty())
        sheet->clear({1, 1, used.rows, used.columns});

    XlsxFormat title;
    title.fontSize = 18;
    title.horizontal = XlsxFormat::HCenter;
    title.vertical = XlsxFormat::VDistributed;
    XlsxFormat tag = title;
    tag.fontSize = 12;
    XlsxFormat date = title;
    date.fontSize = 10;
    date.horizontal = XlsxFormat::HRight;
    XlsxFormat headerRow;
    headerRow.horizontal = XlsxFormat::HCenter;
    headerRow.vertical = XlsxFormat::VDistributed;
    XlsxFormat header = headerRow;
    header.fontSize = 10.5;
    header.thinBorders = true;
    XlsxFormat data;
    data.fontSize = 10.5;
    data.thinBorders = true;

    const int titleStyle = book.style(title);
    const int tagStyle = book.style(tag);
    const int dateStyle = book.style(date);
    const int headerRowStyle = book.style(headerRow);
    const int headerStyle = book.style(header);
    const int dataStyle = book.style(data);
    // The amount and date formats are copies of the data format, so they keep its font size and
    // thin borders and only add a number format.
    XlsxFormat amount = data;
    amount.numberFormat = QStringLiteral("0.00");
    XlsxFormat day = data;
    day.numberFormat = QStringLiteral("yyyy-mm-dd");
    const int amountStyle = book.style(amount);
    const int dayStyle = book.style(day);

    const QString lines[3] = {request.title, request.tag, PrintDateLine(request.printDate)};
    const int lineStyles[3] = {titleStyle, tagStyle, dateStyle};
    for (int r = 0; r < 3; ++r) {
        sheet->setRowStyle(r + 1, lineStyles[r]);
        sheet->setText(r + 1, 1, lines[r], lineStyles[r]);
        // Columns 2 to n get the line's style too, so the merged range is formatted across its
        // whole width.
        for (int k = 2; k <= n; ++k)
            sheet->setStyle(r + 1, k, lineStyles[r]);
        sheet->merge({r + 1, 1, 1, n});
    }
    sheet->setRowStyle(4, headerRowStyle);
    for (int k = 0; k < n; ++k) {
        // Widths convert at 100 twips per sheet unit: a 2000-twip column becomes 20.
        sheet->setColumnWidth(k + 1, SheetColumnWidth(grid.columnWidthTwips(columns[k])));
        sheet->setText(4, k + 1, grid.headerText(columns[k]), headerStyle);
    }
    if (dataRows > 0) {
        auto cell = [&](int row, int column) {
            // column is a position in the chosen list and is mapped back here to the grid's own
            // column.
            const int c = columns[column];
            const QString text = grid.cellText(row, c);
            const ExportCell typed = ClassifyExportCell(text, grid.cellValue(row, c));
            switch (typed.kind) {
            case ExportCell::Amount: return XlsxCell::fromNumber(typed.number, amountStyle);
            case ExportCell::Date: return XlsxCell::fromNumber(typed.number, dayStyle);
            case ExportCell::Whole: return XlsxCell::fromNumber(typed.number);
            case ExportCell::Text: break;
            }
            return XlsxCell::fromText(text);
        };
        // The block starts at row 5, under the header, and spans dataRows rows and n columns; its
        // cells come from the callback rather than from a prepared table.
        sheet->setStreamedBlock({5, 1, dataRows, n}, dataStyle, cell);
    }

    book.setSheetCompression(request.sheetCompression);
    // Compression is set just before the save, which writes the file and reports its own failure
    // in *error.
    return book.save(request.path, error);
}
