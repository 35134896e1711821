/*
 * Reads workbooks back through Python's openpyxl. OpenpyxlPython finds, once per process, an
 * interpreter that can import openpyxl. RunPython runs code under it and collects what it prints.
 * DumpWorkbook runs the embedded script on a file and parses the JSON the script writes.
 */
#include "workbook_probe.h"

#include <QJsonDocument>
#include <QProcess>

namespace {

// Prints a single JSON object. Values that are not str, int, float, bool or None, such as dates,
// are written as their str() form, and "type" tells them apart. Fill is given only for cells with
// a fill type, and widths only for columns with a custom width or hidden.
const char *const kDump = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames, "states": [ws.sheet_state for ws in wb.worksheets],
       "definedNames": sorted(dn.name for dn in wb.defined_names.definedName), "sheet": {}}
def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None
for ws in wb.worksheets:
    cells = {}
    for (r, c), cell in sorted(ws._cells.items()):
        b = cell.border
        cells[cell.coordinate] = {
            "v": cell.value if isinstance(cell.value, (str, int, float, bool)) or cell.value is None else str(cell.value),
            "sz": cell.font.sz, "bold": bool(cell.font.b),
            "h": cell.alignment.horizontal, "va": cell.alignment.vertical,
            "border": [b.left.style, b.right.style, b.top.style, b.bottom.style],
            "fill": colour(cell.fill.fgColor) if cell.fill.fill_type else None,
            "numFmt": cell.number_format, "type": type(cell.value).__name__}
    widths = {k: [d.width, bool(d.hidden)] for k, d in ws.column_dimensions.items() if d.customWidth or d.hidden}
    out["sheet"][ws.title] = {"cells": cells, "merged": sorted(str(m) for m in ws.merged_cells.ranges),
                              "widths": widths, "maxRow": ws.max_row, "maxColumn": ws.max_column}
print(json.dumps(out, ensure_ascii=False))
)PY";

} // namespace

QString OpenpyxlPython()
{
    // A function-local static is initialised once, so the search runs only once, and an empty
    // result is cached as well.
    static const QString found = [] {
        // The fixed path is tried first, then whatever python3 the PATH resolves to.
        for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess p;
            p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            // Up to a minute per candidate. One that cannot start or cannot import openpyxl fails
            // the test, and the next one is tried.
            if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

bool RunPython(const QString &code, const QStringList &arguments, QString *output)
{
    const QString python = OpenpyxlPython();
    if (python.isEmpty()) {
        if (output)
            *output = QStringLiteral("no python3 with openpyxl");
        return false;
    }
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), code} + arguments);
    // Output is read after the wait, whether or not the process finished within the two minutes.
    const bool finished = p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // On success only stdout is returned. Otherwise stderr is appended, so the message explains
    // the failure.
    if (output)
        *output = finished && p.exitCode() == 0 ? out : out + err;
    // A crash counts as a failure even when the exit code reads 0.
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QJsonObject DumpWorkbook(const QString &path, QString *error)
{
    QString out;
    if (!RunPython(QString::fromUtf8(kDump), {path}, &out)) {
        if (error)
            *error = out;
        return {};
    }
    QJsonParseError parseError;
    // A failed parse leaves doc without an object, so an empty object is returned, with the parse
    // error's text in *error.
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &parseError);
    if (error)
        *error = parseError.error == QJsonParseError::NoError ? QString() : parseError.errorString();
    return doc.object();
}
