#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Reads and makes workbooks with Python's openpyxl, a reader independent of ours.

// The Python interpreter that has openpyxl; empty when none has.
QString OpenpyxlPython();

// Runs Python code with the arguments; false with the output when it fails.
bool RunPython(const QString &code, const QStringList &arguments, QString *output);

// The workbook as openpyxl sees it:
// { "sheets": [names], "states": [visibility], "definedNames": [names],
//   "sheet": { name: { "cells": { "A1": { "v", "sz", "bold", "h", "va", "border": [l, r, t, b],
//                                       "fill", "numFmt", "type": Python type of the value } },
//                      "merged": ["A1:C1", ...], "widths": { "A": [width, hidden] },
//                      "maxRow", "maxColumn" } } }
// An empty object when the file cannot be read (the error goes to *error).
QJsonObject DumpWorkbook(const QString &path, QString *error = nullptr);
