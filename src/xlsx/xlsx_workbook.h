#pragma once

#include "xlsx/xlsx_sheet.h"
#include "xlsx/xlsx_types.h"

#include <QString>
#include <QStringList>

#include <memory>

// A small .xlsx layer: enough to put one table into a sheet of a new or an
// existing workbook. An opened workbook keeps every part it does not have to
// change byte for byte; only the sheets written to, the styles, and (when a
// sheet is added) the workbook, its relationships and the content types are
// rewritten at save.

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

    // The deflate level (1 fastest to 9 smallest) of the sheets written at save.
    void setSheetCompression(int level);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
