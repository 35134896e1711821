/*
 * Tests ExcelExport::Write and XlsxWorkbook::sheetNameProblem. Each export writes .xlsx files into
 * a temporary folder, which are read back through openpyxl with DumpWorkbook. Where LibreOffice is
 * installed, the files are also converted to CSV to check that they load and that their formulas
 * calculate. Helpers build grids, requests and fixture workbooks, made either by openpyxl or as
 * hand-written zip parts. Tests compare values, fonts, alignment, borders, merges, widths and cell
 * types, and check that no stray files remain. cleanup empties the folder after each test, and
 * initTestCase skips everything when no python3 has openpyxl.
 */
#include "xlsx/excel_export.h"
#include "xlsx/xlsx_workbook.h"
#include "support/workbook_probe.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A grid of the given headers and widths with rows of texts "r<row>c<column>".
PlainExportGrid MakeGrid(const QStringList &headers, const QVector<int> &widths, int rows)
{
    // Only texts are filled in; g.values stays empty. For example, headers {"a","b"} with rows 2
    // give rows {"r0c0","r0c1"} and {"r1c0","r1c1"}.
    PlainExportGrid g;
    g.headers = headers;
    g.widthsTwips = widths;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < headers.size(); ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        g.rows << row;
    }
    return g;
}

// The title and print date are fixed. layoutOfTheSheet expects this date as "2011年03月05日" in A3.
ExcelExportRequest Request(const QString &path, const QString &sheet, const QVector<int> &columns)
{
    ExcelExportRequest r;
    r.path = path;
    r.title = QStringLiteral("业主收支统计表");
    r.sheetName = sheet;
    r.columns = columns;
    r.printDate = QDate(2011, 3, 5);
    return r;
}

// An empty array when the file cannot be opened.
QByteArray Digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QJsonObject Cell(const QJsonObject &book, const QString &sheet, const QString &ref)
{
    // Each lookup on a missing key yields an undefined value, so an absent cell gives an empty
    // object rather than an error.
    return book[QStringLiteral("sheet")][sheet][QStringLiteral("cells")][ref].toObject();
}

QString Value(const QJsonObject &book, const QString &sheet, const QString &ref)
{
    // Goes through QVariant, so numbers come out as text too (12.5 gives "12.5"). A missing or
    // null value gives an empty string.
    return Cell(book, sheet, ref)[QStringLiteral("v")].toVariant().toString();
}

QStringList Strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

// Every sheet of the workbooks as CSV files "<name>-<sheet>.csv" in the folder,
// with every formula calculated afresh by LibreOffice on loading.
bool ConvertToCsv(const QString &soffice, const QStringList &workbooks, const QString &folder, QString *log)
{
    // A fresh user profile, so LibreOffice starts from known settings and leaves the user's own
    // untouched.
    QTemporaryDir profile;
    QDir(profile.path()).mkpath(QStringLiteral("user"));
    QFile settings(QDir(profile.path()).filePath(QStringLiteral("user/registrymodifications.xcu")));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    // The profile's one setting concerns formula recalculation when OOXML files are loaded, which
    // the shared-formula test relies on to compare calculated values.
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    settings.close();
    QProcess p;
    // A single run converts all the workbooks given.
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                                 QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("--convert-to"),
                                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                                 QStringLiteral("--outdir"), folder}
                         + workbooks);
    // Up to four minutes. Only a normal exit is required, not a zero exit code, and the log holds
    // both output streams for the failure message.
    const bool finished = p.waitForFinished(240000);
    *log = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return finished && p.exitStatus() == QProcess::NormalExit;
}

QStringList CsvLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        qWarning() << "no" << file;
    // If the file is missing, a warning is logged and the unopened file reads as empty. This
    // yields a list with one empty line, so the callers' comparisons fail instead of indexing out
    // of range.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// A workbook written part by part, its formulas shared as a spreadsheet stores
// them: the rows of sheet "报表" come as the second argument, those of
// "Sheet 2" as the third. No formula carries a value: a reader calculates them.
const char *const kMakeSharedFormulaBook = R"PY(
import sys, zipfile
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
pkg = 'http://schemas.openxmlformats.org/package/2006/relationships'
ct = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
sheet = head + '<worksheet xmlns="%s"><sheetData>%%s</sheetData></worksheet>' % main
parts = {
    '[Content_Types].xml': head + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="' + ct + 'sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="' + ct + 'worksheet+xml"/>'
        '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="' + ct + 'worksheet+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="' + ct + 'styles+xml"/></Types>',
    '_rels/.rels': head + '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>' % (pkg, rel),
    'xl/workbook.xml': head + '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
        '<sheet name="报表" sheetId="1" r:id="rId1"/><sheet name="Sheet 2" sheetId="2" r:id="rId2"/>'
        '</sheets></workbook>' % (main, rel),
    'xl/_rels/workbook.xml.rels': head + '<Relationships xmlns="%s">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="%s/worksheet" Target="worksheets/sheet2.xml"/>'
        '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/></Relationships>' % (pkg, rel, rel, rel),
    'xl/styles.xml': head + '<styleSheet xmlns="%s"><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font>'
        '</fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/>'
        '</fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
        '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
        '<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>'
        '</styleSheet>' % main,
    'xl/worksheets/sheet1.xml': sheet % sys.argv[2],
    'xl/worksheets/sheet2.xml': sheet % sys.argv[3],
}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
)PY";

// The <row> elements of a sheet holding the cells, each given as its reference
// and its XML inside <c>, with its attributes first ("><v>1</v>").
QString SheetRows(const QMap<QPair<int, int>, QString> &cells)
{
    // open holds the number of the row whose element is still open; 0 means none, since rows count
    // from 1.
    QString rows;
    int open = 0;
    // QMap keeps keys ordered by row and then column, so rows come out ascending and the cells
    // within each row in column order.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const auto [row, column] = it.key();
        if (row != open) {
            if (open)
                rows += QStringLiteral("</row>");
            rows += QStringLiteral("<row r=\"%1\">").arg(row);
            open = row;
        }
        // The column letter is 'A' plus column - 1, which covers columns 1 to 26 only. For
        // example, key (14, 2) with "><v>1</v>" gives <c r="B14"><v>1</v></c>.
        rows += QStringLiteral("<c r=\"%1%2\"%3</c>").arg(QChar(u'A' + column - 1)).arg(row).arg(it.value());
    }
    return open ? rows + QStringLiteral("</row>") : rows;
}

// Sheets "首页" (values, bold, fill, number format, width), "报表" holding cells
// from C3 to F8, and "尾页"; a defined name.
const char *const kMakeWorkbook = R"PY(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
first = wb.active
first.title = "首页"
first["A1"] = "保留的值"
first["A1"].font = Font(bold=True, sz=14)
first["B2"] = 12.5
first["B2"].number_format = "0.00"
first["C3"].fill = PatternFill("solid", fgColor="FFFF0000")
first.column_dimensions["A"].width = 33
first.merge_cells("D1:E2")
report = wb.create_sheet("报表")
for r in range(3, 9):
    for c in range(3, 7):
        report.cell(row=r, column=c, value="old%d_%d" % (r, c))
report.merge_cells("C3:D3")
last = wb.create_sheet("尾页")
last["A1"] = "尾"
wb.defined_names.append(DefinedName("保留名称", attr_text="'首页'!$A$1"))
wb.save(sys.argv[1])
)PY";

} // namespace

// Every file goes into m_dir, which lives as long as the test object; cleanup empties it, so
// onlyFiles sees what one test left behind.
class TestExcelExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // An empty object, with a warning, when openpyxl cannot read the file. The test then fails on
    // its comparisons.
    QJsonObject dump(const QString &file)
    {
        QString error;
        const QJsonObject book = DumpWorkbook(file, &error);
        if (book.isEmpty())
            qWarning() << "openpyxl could not read" << file << error;
        return book;
    }

    // Any earlier file of the same name is removed first, so openpyxl writes a fresh fixture. A
    // Python failure only warns, and the path is returned regardless.
    QString makeFixture(const QString &name)
    {
        const QString file = path(name);
        QFile::remove(file);
        QString out;
        if (!RunPython(QString::fromUtf8(kMakeWorkbook), {file}, &out))
            qWarning() << out;
        return file;
    }

    // Nothing but the named files is left in the folder (no temporary files).
    bool onlyFiles(const QStringList &names) const
    {
        // Hidden files count too, so a leftover whose name starts with a dot is caught.
        QStringList present = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        present.sort();
        QStringList expected = names;
        expected.sort();
        if (present != expected)
            qWarning() << "files present:" << present;
        return present == expected;
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class.
        if (OpenpyxlPython().isEmpty())
            QSKIP("python3 with openpyxl is needed to read the workbooks back");
    }

    // Removes files only. No test here makes a folder inside m_dir.
    void cleanup()
    {
        QDir dir(m_dir.path());
        for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            dir.remove(f);
    }

    void layoutOfTheSheet()
    {
        // Widths are in twips, and openpyxl is expected to read them back divided by 100.
        PlainExportGrid g = MakeGrid({QStringLiteral("日期"), QStringLiteral("名称"), QStringLiteral("金额")},
                                     {1600, 500, 1215}, 2);
        // Leading and trailing blanks and XML-special characters in C6; they are read back
        // unchanged by the loop below.
        g.rows[1][2] = QStringLiteral(" a&b<c>\"d\" ");
        const QString file = path(QStringLiteral("layout.xlsx"));
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("统计"), {0, 1, 2}), &error), qPrintable(error));
        const QJsonObject book = dump(file);
        QCOMPARE(Strings(book[QStringLiteral("sheets")]), QStringList{QStringLiteral("统计")});
        const QString s = QStringLiteral("统计");

        // Rows 1 to 3 form the title block (title, blank line, print date), each merged across all
        // the chosen columns. Row 4 holds the headers and data starts at row 5.
        QCOMPARE(Value(book, s, "A1"), QStringLiteral("业主收支统计表"));
        QCOMPARE(Value(book, s, "A2"), QString());
        QCOMPARE(Value(book, s, "A3"), QStringLiteral("打印日期：2011年03月05日"));
        QCOMPARE(Strings(book["sheet"][s]["merged"]), (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
        const struct
        {
            const char *ref;
            double size;
            const char *h;
        } titles[] = {{"A1", 18, "center"}, {"A2", 12, "center"}, {"A3", 10, "right"}};
        for (const auto &t : titles) {
            const QJsonObject c = Cell(book, s, t.ref);
            QCOMPARE(c["sz"].toDouble(), t.size);
            QCOMPARE(c["h"].toString(), QString(t.h));
            QCOMPARE(c["va"].toString(), QStringLiteral("distributed"));
        }
        const QStringList headers = {"日期", "名称", "金额"};
        const QStringList letters = {"A", "B", "C"};
        for (int k = 0; k < 3; ++k) {
            const QJsonObject h = Cell(book, s, letters[k] + "4");
            QCOMPARE(h["v"].toString(), headers[k]);
            QCOMPARE(h["h"].toString(), QStringLiteral("center"));
            QCOMPARE(h["va"].toString(), QStringLiteral("distributed"));
            QCOMPARE(h["sz"].toDouble(), 10.5);
            // Header and data rows alike are framed thin on all four sides at 10.5 points. Only
            // the data rows have no horizontal alignment, and each holds g.rows[r - 5].
            for (int r = 4; r <= 6; ++r) {
                const QJsonObject c = Cell(book, s, letters[k] + QString::number(r));
                QCOMPARE(c["sz"].toDouble(), 10.5);
                QCOMPARE(Strings(c["border"]), (QStringList{"thin", "thin", "thin", "thin"}));
                if (r > 4) {
                    QVERIFY(c["h"].isNull());
                    QCOMPARE(c["v"].toString(), g.rows[r - 5][k]);
                }
            }
        }
        // 3 title rows, 1 header row and 2 data rows make 6.
        QCOMPARE(book["sheet"][s]["maxRow"].toInt(), 6);
        QCOMPARE(book["sheet"][s]["maxColumn"].toInt(), 3);
        // 1600 twips reads back as 16.0, 500 as 5.0 and 1215 as 12.15.
        QCOMPARE(book["sheet"][s]["widths"]["A"][0].toDouble(), 16.0);
        QCOMPARE(book["sheet"][s]["widths"]["B"][0].toDouble(), 5.0);
        QCOMPARE(book["sheet"][s]["widths"]["C"][0].toDouble(), 12.15);
        // The export leaves no temporary file next to the workbook.
        QVERIFY(onlyFiles({"layout.xlsx"}));
    }

    // The chosen columns land side by side from A in the given order. For {2, 5}, A gets header
    // "c" with width 12.0 and B gets "f" with width 15.0.
    void chosenColumnsCloseUp_data()
    {
        QTest::addColumn<QVector<int>>("columns");
        QTest::newRow("third and sixth") << QVector<int>{2, 5};
        QTest::newRow("first and last") << QVector<int>{0, 6};
        // Column d has width 0 and must come out hidden.
        QTest::newRow("hidden column of width 0") << QVector<int>{1, 3};
        QTest::newRow("all") << QVector<int>{0, 1, 2, 3, 4, 5, 6};
    }
    void chosenColumnsCloseUp()
    {
        QFETCH(QVector<int>, columns);
        const PlainExportGrid g = MakeGrid({"a", "b", "c", "d", "e", "f", "g"}, {1000, 1100, 1200, 0, 1400, 1500, 1600}, 3);
        const QString file = path(QStringLiteral("columns.xlsx"));
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("Sheet1"), columns), &error), qPrintable(error));
        const QJsonObject book = dump(file);
        const QJsonObject sheet = book["sheet"]["Sheet1"].toObject();
        // No column beyond the chosen ones is written.
        QCOMPARE(sheet["maxColumn"].toInt(), int(columns.size()));
        for (int k = 0; k < columns.size(); ++k) {
            const QString letter = QString(QChar('A' + k));
            QCOMPARE(Value(book, "Sheet1", letter + "4"), g.headers[columns[k]]);
            for (int r = 0; r < 3; ++r)
                QCOMPARE(Value(book, "Sheet1", letter + QString::number(r + 5)), g.rows[r][columns[k]]);
            const QJsonArray width = sheet["widths"][letter].toArray();
            QCOMPARE(width[0].toDouble(), g.widthsTwips[columns[k]] / 100.0);
            // A column is hidden exactly when its twips width is 0, and its width then reads as 0.
            QCOMPARE(width[1].toBool(), g.widthsTwips[columns[k]] == 0);
        }
    }

    void headerOnlyGrid()
    {
        // Zero data rows.
        const PlainExportGrid g = MakeGrid({"x", "y"}, {900, 900}, 0);
        const QString file = path(QStringLiteral("header.xlsx"));
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("表"), {0, 1}), &error), qPrintable(error));
        const QJsonObject book = dump(file);
        // 3 title rows plus the header row make 4.
        QCOMPARE(book["sheet"]["表"]["maxRow"].toInt(), 4);
        QCOMPARE(Value(book, "表", "B4"), QStringLiteral("y"));
        QCOMPARE(Strings(Cell(book, "表", "B4")["border"]), (QStringList{"thin", "thin", "thin", "thin"}));
        // No cell exists below the header; Cell gives an empty object for an absent one.
        QCOMPARE(Cell(book, "表", "A5"), QJsonObject());
    }

    // Texts reach the cells as they are, whatever characters they hold.
    void textsKeepTheirCharacters()
    {
        PlainExportGrid g = MakeGrid({"t"}, {1000}, 0);
        // "0012" and "=1+1" must stay text: read as a number, "0012" would give "12", and "=1+1"
        // is not to become a formula.
        const QStringList texts = {QStringLiteral("  前后空格  "), QStringLiteral("a&b<c>d\"e'f"),
                                   QStringLiteral("两行\n文字"), QStringLiteral("😀 U+1F600"), QStringLiteral("0012"),
                                   QStringLiteral("=1+1")};
        for (const QString &t : texts)
            g.rows << QStringList{t};
        // The control character U+0007 is expected to be dropped from the text, leaving
        // "bellgone".
        g.rows << QStringList{QStringLiteral("bell\x07gone")};
        const QString file = path(QStringLiteral("texts.xlsx"));
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("T"), {0}), &error), qPrintable(error));
        const QJsonObject book = dump(file);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(Value(book, "T", "A" + QString::number(i + 5)), texts[i]);
        // The row after the listed texts, A11 when there are six texts.
        QCOMPARE(Value(book, "T", "A" + QString::number(texts.size() + 5)), QStringLiteral("bellgone"));
    }

    // Amounts and dates become numbers and dates a sheet can compute with,
    // showing the grid's text; what a number would change stays text.
    void cellTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        // "General" and "0.00" are the number formats openpyxl reports; type holds the Python type
        // name of the value read back.
        const QString general = QStringLiteral("General");
        const QString amount = QStringLiteral("0.00");
        const QString str = QStringLiteral("str");
        // With no typed value, "1234.50" becomes the float 1234.5 shown with "0.00".
        QTest::newRow("amount") << "1234.50" << QVariant() << "float" << QVariant(1234.5) << amount;
        QTest::newRow("negative amount") << "-0.75" << QVariant() << "float" << QVariant(-0.75) << amount;
        // A typed value behind the text is kept exactly (12.3456 under "0.00" shows "12.35").
        QTest::newRow("amount with its exact value behind") << "12.35" << QVariant(12.3456) << "float"
                                                            << QVariant(12.3456) << amount;
        // A typed 12.0 would show "12.00" rather than "12.35", so the value is expected from the
        // text instead.
        QTest::newRow("typed value that would show otherwise") << "12.35" << QVariant(12.0) << "float"
                                                               << QVariant(12.35) << amount;
        // openpyxl reads the date back as a datetime, and its str() form adds the midnight time.
        QTest::newRow("date") << "2026-12-05" << QVariant() << "datetime" << QVariant("2026-12-05 00:00:00")
                              << "yyyy-mm-dd";
        QTest::newRow("row number") << "7" << QVariant() << "int" << QVariant(7) << general;
        QTest::newRow("code with a leading zero") << "0012" << QVariant() << str << QVariant("0012") << general;
        // A typed integer whose text has no decimals stays text.
        QTest::newRow("invoice number") << "12345678" << QVariant(12345678) << str << QVariant("12345678") << general;
        QTest::newRow("long digit string") << "1234567890123456789" << QVariant() << str
                                           << QVariant("1234567890123456789") << general;
        QTest::newRow("amount with a leading zero") << "012.50" << QVariant() << str << QVariant("012.50") << general;
        QTest::newRow("three decimals") << "1.234" << QVariant() << str << QVariant("1.234") << general;
        QTest::newRow("grouped digits") << "1,234.50" << QVariant() << str << QVariant("1,234.50") << general;
        // Impossible days and dates before March 1900 stay text.
        QTest::newRow("no such day") << "2026-02-30" << QVariant() << str << QVariant("2026-02-30") << general;
        QTest::newRow("before March 1900") << "1900-02-28" << QVariant() << str << QVariant("1900-02-28") << general;
        QTest::newRow("text") << "FP1001" << QVariant() << str << QVariant("FP1001") << general;
    }
    void cellTypes()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, typed);
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        // Two columns, so B5 shows that a cell with no typed value and a non-numeric text is a
        // string.
        PlainExportGrid g = MakeGrid({QStringLiteral("值"), QStringLiteral("旁")}, {1600, 1600}, 0);
        g.rows << QStringList{text, QStringLiteral("旁")};
        // g.values runs parallel to g.rows. This row gives a value only for the first column, and
        // an invalid QVariant means none.
        g.values << QVariantList{typed};
        const QString file = path(QStringLiteral("types.xlsx"));
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("T"), {0, 1}), &error), qPrintable(error));
        const QJsonObject book = dump(file);
        const QJsonObject cell = Cell(book, "T", "A5");
        QCOMPARE(cell["type"].toString(), type);
        QCOMPARE(cell["v"].toVariant(), value);
        QCOMPARE(cell["numFmt"].toString(), format);
        // The cell keeps the block's font and frame whatever its type.
        QCOMPARE(cell["sz"].toDouble(), 10.5);
        QCOMPARE(Strings(cell["border"]), (QStringList{"thin", "thin", "thin", "thin"}));
        QCOMPARE(Cell(book, "T", "B5")["type"].toString(), QStringLiteral("str"));
    }

    // Random grids and choices of columns, checked against the plain reading
    // of what the sheet must hold.
    void randomGridsMatchTheirSheets()
    {
        // A fixed seed, so each run builds the same three grids.
        QRandomGenerator rng(20110305);
        for (int round = 0; round < 3; ++round) {
            // 1 to 9 columns, 0 to 59 rows, widths of 0 to 2999 twips.
            const int cols = 1 + rng.bounded(9);
            const int rows = rng.bounded(60);
            PlainExportGrid g;
            for (int c = 0; c < cols; ++c) {
                g.headers << QStringLiteral("列%1").arg(c);
                g.widthsTwips << int(rng.bounded(3000));
            }
            for (int r = 0; r < rows; ++r) {
                QStringList row;
                // About one cell in five is empty. The rest are digits followed by 元, which is not
                // a number, so every cell stays text.
                for (int c = 0; c < cols; ++c)
                    row << (rng.bounded(5) == 0 ? QString() : QString::number(rng.bounded(100000)) + QStringLiteral("元"));
                g.rows << row;
            }
            QVector<int> chosen;
            // Each column is chosen with odds of two in three. If none is chosen, the last one is,
            // so the request is never empty.
            for (int c = 0; c < cols; ++c)
                if (rng.bounded(3) != 0)
                    chosen << c;
            if (chosen.isEmpty())
                chosen << cols - 1;
            const QString file = path(QStringLiteral("random%1.xlsx").arg(round));
            QString error;
            QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("R"), chosen), &error), qPrintable(error));
            const QJsonObject book = dump(file);
            const QJsonObject cells = book["sheet"]["R"]["cells"].toObject();
            int nonEmpty = 0;
            // Counts cells by value, not by presence, since framed or merged cells may exist with
            // no value.
            for (const QString &ref : cells.keys())
                if (!cells[ref]["v"].isNull())
                    ++nonEmpty;
            // Row 2 of the title block is blank, so only the title, the date and one header per
            // chosen column count.
            int expected = 2 + int(chosen.size()); // title, date, headers
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < chosen.size(); ++k) {
                    const QString want = g.rows[r][chosen[k]];
                    QCOMPARE(Value(book, "R", QString(QChar('A' + k)) + QString::number(r + 5)), want);
                    expected += want.isEmpty() ? 0 : 1;
                }
            QCOMPARE(nonEmpty, expected);
        }
    }

    void existingWorkbookKeepsWhatItHeld()
    {
        // The fixture's 报表 holds C3:F8, with C3:D3 merged, next to 首页 and 尾页 and a defined name.
        const QString file = makeFixture(QStringLiteral("existing.xlsx"));
        const QJsonObject before = dump(file);
        QVERIFY(!before.isEmpty());

        // Two columns, header and one data row: rows 1 to 5 of columns A and B.
        const PlainExportGrid g = MakeGrid({"甲", "乙"}, {1000, 2000}, 1);
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("报表"), {0, 1}), &error), qPrintable(error));
        const QJsonObject after = dump(file);

        QCOMPARE(Strings(after["sheets"]), (QStringList{"首页", "报表", "尾页"}));
        QCOMPARE(Strings(after["definedNames"]), QStringList{"保留名称"});
        // Sheets the export does not target must come back identical, cell styles, merges and
        // widths included.
        QCOMPARE(after["sheet"]["首页"], before["sheet"]["首页"]);
        QCOMPARE(after["sheet"]["尾页"], before["sheet"]["尾页"]);

        // The used range C3:F8 has 6 rows and 4 columns: A1:D6 is cleared, the rest stays.
        const QString s = QStringLiteral("报表");
        QCOMPARE(Value(after, s, "A5"), QStringLiteral("r0c0"));
        QCOMPARE(Value(after, s, "B4"), QStringLiteral("乙"));
        // Inside the cleared A1:D6 but outside the written A1:B5, so they are now empty.
        for (const char *gone : {"C3", "D3", "C6", "D6"})
            QCOMPARE(Value(after, s, gone), QString());
        for (int r = 3; r <= 8; ++r)
            for (int c = 3; c <= 6; ++c) {
                if (r <= 6 && c <= 4)
                    continue;
                const QString ref = QString(QChar('A' + c - 1)) + QString::number(r);
                QCOMPARE(Value(after, s, ref), QStringLiteral("old%1_%2").arg(r).arg(c));
            }
        // The old merge C3:D3 lies in the cleared block and is gone; only the title block's merges
        // remain.
        QCOMPARE(Strings(after["sheet"][s]["merged"]), (QStringList{"A1:B1", "A2:B2", "A3:B3"}));

        // Writing again clears the whole block written before and reuses the
        // formats added the first time.
        auto stylesPart = [&] {
            QString out;
            // Reads styles.xml straight out of the zip, so any style record added by the second
            // write shows up as a text difference.
            RunPython(QStringLiteral("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml')"
                                     ".decode())"),
                      {file}, &out);
            return out;
        };
        const QString stylesOnce = stylesPart();
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("报表"), {0, 1}), &error), qPrintable(error));
        QCOMPARE(stylesPart(), stylesOnce);
        const QJsonObject again = dump(file);
        // After the first write the used range is A1:F8, 8 rows and 6 columns. The second write
        // therefore clears A1:F8, and only A1:B5 remains.
        QCOMPARE(again["sheet"][s]["maxRow"].toInt(), 5);
        QCOMPARE(again["sheet"][s]["maxColumn"].toInt(), 2);
        QCOMPARE(again["sheet"]["首页"], before["sheet"]["首页"]);
        QVERIFY(onlyFiles({"existing.xlsx"}));
    }

    void newSheetGoesAfterTheLast()
    {
        // The fixture's three sheets stay in place, and a sheet with a new name is appended after
        // them.
        const QString file = makeFixture(QStringLiteral("add.xlsx"));
        const QJsonObject before = dump(file);
        const PlainExportGrid g = MakeGrid({"甲"}, {1000}, 2);
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(file, QStringLiteral("新表"), {0}), &error), qPrintable(error));
        const QJsonObject after = dump(file);
        QCOMPARE(Strings(after["sheets"]), (QStringList{"首页", "报表", "尾页", "新表"}));
        for (const char *kept : {"首页", "报表", "尾页"})
            QCOMPARE(after["sheet"][kept], before["sheet"][kept]);
        // Row 6 is the second data row, hence "r1c0".
        QCOMPARE(Value(after, "新表", "A6"), QStringLiteral("r1c0"));
    }

    // A refused export creates no file and leaves an existing one as it was.
    void refusedExportsWriteNothing_data()
    {
        // says is a fragment that the error message must contain.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QVector<int>>("columns");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("readOnly");
        const QVector<int> some{0, 1};
        QTest::newRow("no column, new file") << "new.xlsx" << false << "S" << QVector<int>{} << "没有选择要输出的列" << false;
        QTest::newRow("no column, existing") << "old.xlsx" << true << "报表" << QVector<int>{} << "没有选择要输出的列" << false;
        // The existing workbook has a sheet "report", so "REPORT" differs from an existing name
        // only in case.
        QTest::newRow("name differs in case") << "old.xlsx" << true << "REPORT" << some << "大小写" << false;
        QTest::newRow("empty name") << "new.xlsx" << false << "" << some << "不能为空" << false;
        QTest::newRow("32 characters") << "new.xlsx" << false << QString(32, 'x') << some << "31" << false;
        // Each forbidden character gets its own row, and the message is expected to quote it
        // between “ and ”.
        for (const char *ch : {":", "\\", "/", "?", "*", "[", "]"})
            QTest::newRow(qPrintable(QStringLiteral("character ") + ch))
                << "old.xlsx" << true << QStringLiteral("a%1b").arg(ch) << some << QStringLiteral("“%1”").arg(ch) << false;
        QTest::newRow("apostrophe first") << "new.xlsx" << false << "'x" << some << "单引号" << false;
        QTest::newRow("xls path") << "new.xls" << false << "S" << some << ".xlsx" << false;
        QTest::newRow("existing xls") << "old.xls" << true << "S" << some << ".xlsx" << false;
        QTest::newRow("read-only workbook") << "old.xlsx" << true << "报表" << some << "只读" << true;
        QTest::newRow("missing folder") << "no/such/dir.xlsx" << false << "S" << some << "不存在" << false;
    }
    void refusedExportsWriteNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, existing);
        QFETCH(QString, sheet);
        QFETCH(QVector<int>, columns);
        QFETCH(QString, says);
        QFETCH(bool, readOnly);
        const QString target = path(file);
        QByteArray before;
        if (existing) {
            QString out;
            // Makes a workbook with sheets "report" and "报表", which the rows' existing cases rely
            // on.
            QVERIFY2(RunPython(QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook()\nwb.active.title = "
                                              "'report'\nwb.create_sheet('报表')\nwb.save(sys.argv[1])\n"),
                               {target}, &out),
                     qPrintable(out));
            // Taken before any permission change, so the comparison after the refusal covers the
            // bytes alone.
            before = Digest(target);
            if (readOnly)
                QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup);
        }
        QString error;
        QVERIFY(!ExcelExport::Write(MakeGrid({"a", "b"}, {900, 900}, 2), Request(target, sheet, columns), &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        if (existing)
            QCOMPARE(Digest(target), before);
        // A refused export into a new file must leave the folder empty.
        QVERIFY(onlyFiles(existing ? QStringList{file} : QStringList{}));
    }

    void notAWorkbook()
    {
        // A plain text file with the .xlsx suffix, refused as not being in .xlsx format.
        const QString file = path(QStringLiteral("text.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just text");
        f.close();
        QString error;
        QVERIFY(!ExcelExport::Write(MakeGrid({"a"}, {900}, 1), Request(file, QStringLiteral("S"), {0}), &error));
        QVERIFY2(error.contains(QStringLiteral("不是.xlsx格式")), qPrintable(error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refusal leaves the file byte for byte as it was.
        QCOMPARE(f.readAll(), QByteArray("just text"));
        QVERIFY(onlyFiles({"text.xlsx"}));
    }

    // LibreOffice, where it is installed, reads the new and the rewritten
    // workbooks without complaint, every sheet of them.
    void opensInLibreOffice()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        // One new workbook and one rewritten fixture, both converted in a single run.
        const QString fresh = path(QStringLiteral("fresh.xlsx"));
        const QString existing = makeFixture(QStringLiteral("existing.xlsx"));
        PlainExportGrid g = MakeGrid({"甲", "乙"}, {1000, 2000}, 2);
        g.rows[1][1] = QStringLiteral("a&b<c>");
        QString error;
        QVERIFY2(ExcelExport::Write(g, Request(fresh, QStringLiteral("表"), {0, 1}), &error), qPrintable(error));
        QVERIFY2(ExcelExport::Write(g, Request(existing, QStringLiteral("报表"), {0, 1}), &error), qPrintable(error));

        QTemporaryDir out;
        QString log;
        QVERIFY2(ConvertToCsv(soffice, {fresh, existing}, out.path(), &log), qPrintable(log));
        auto lines = [&](const QString &name) { return CsvLines(QDir(out.path()).filePath(name)); };
        // Each CSV line carries one field per written column, so the merged title reads "业主收支统计表,"
        // and the blank second row reads ",".
        const QStringList table = lines(QStringLiteral("fresh-表.csv"));
        QCOMPARE(table.mid(0, 6), (QStringList{"业主收支统计表,", ",", "打印日期：2011年03月05日,", "甲,乙", "r0c0,r0c1",
                                               "r1c0,a&b<c>"}));
        // The fixture's other sheets still open with the contents they had.
        QVERIFY(lines(QStringLiteral("existing-首页.csv")).first().startsWith(QStringLiteral("保留的值")));
        QVERIFY(lines(QStringLiteral("existing-尾页.csv")).first().startsWith(QStringLiteral("尾")));
        const QStringList report = lines(QStringLiteral("existing-报表.csv"));
        // Row 5 of 报表: the exported row in A:B, then C5 and D5 empty from the clearing, then E5
        // and F5 kept from before.
        QVERIFY2(report.value(4).startsWith(QStringLiteral("r0c0,r0c1,,,old5_5,old5_6")), qPrintable(report.join('|')));
    }

    // Where the cleared block holds the first cell of a shared formula, its
    // other cells outside the block keep their formulas, each moved from the
    // first cell as a fill moves it, and calculate to what they did before.
    void sharedFormulasOutsideTheClearedBlock()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        // "报表" uses B2:K14, 13 rows and 10 columns: A1:J13 is cleared, column K
        // and row 14 stay. The export writes A1:B5.
        QMap<QPair<int, int>, QString> cells;
        // Only single-letter columns are read, so "K8" gives (8, 11).
        auto at = [](const char *ref) {
            return qMakePair(QByteArray(ref).mid(1).toInt(), int(ref[0] - 'A' + 1));
        };
        auto number = [&](const char *ref, int v) { cells[at(ref)] = QStringLiteral("><v>%1</v>").arg(v); };
        // A shared formula over the block from its first cell; every other cell
        // of the block not yet taken joins it.
        int si = 0;
        // The cells of the range are marked first as shared children, then the first cell is set
        // as the master with the range and the formula. Cells taken by earlier calls or numbers
        // keep their content, and each call uses the next si.
        auto shared = [&](const char *first, const char *last, const QString &formula) {
            const auto [r1, c1] = at(first);
            const auto [r2, c2] = at(last);
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    if (!cells.contains({r, c}))
                        cells[{r, c}] = QStringLiteral("><f t=\"shared\" si=\"%1\"/>").arg(si);
            cells[{r1, c1}] = QStringLiteral("><f t=\"shared\" ref=\"%1:%2\" si=\"%3\">%4</f>")
                                  .arg(QLatin1String(first), QLatin1String(last)).arg(si).arg(formula);
            ++si;
        };
        // A text cell at B2 makes the used range start there.
        cells[at("B2")] = QStringLiteral(" t=\"inlineStr\"><is><t>旧</t></is>");
        number("K2", 10);
        number("K3", 20);
        number("K4", 30);
        number("K5", 40);
        number("K6", 50);
        number("B14", 1);
        number("C14", 2);
        number("E14", 4);
        // Across the block's right edge, down across its bottom edge, and over its corner.
        shared("I8", "K8", QStringLiteral("SUM($K$2:$K6)+'Sheet 2'!A1*2"));
        shared("D12", "D14", QStringLiteral("C12+K4*'Sheet 2'!$A1"));
        shared("H11", "K14", QStringLiteral("$B$14+$K2+'Sheet 2'!B2*1000+SUM('Sheet 2'!B$1:B2)"));
        // Wholly outside: kept as it is.
        shared("K9", "K10", QStringLiteral("K2*2"));
        // Moved off the sheet's last column.
        shared("J7", "K7", QStringLiteral("XFD1+1"));
        QMap<QPair<int, int>, QString> other;
        // Sheet 2 holds row * 100 + column in A1:L30; for example C1 holds 103.
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 12; ++c)
                other[{r, c}] = QStringLiteral("><v>%1</v>").arg(r * 100 + c);

        const QString before = path(QStringLiteral("before.xlsx"));
        const QString file = path(QStringLiteral("shared.xlsx"));
        QString out;
        QVERIFY2(RunPython(QString::fromUtf8(kMakeSharedFormulaBook), {before, SheetRows(cells), SheetRows(other)}, &out),
                 qPrintable(out));
        // before.xlsx stays unchanged, so LibreOffice can calculate the original for comparison.
        QVERIFY(QFile::copy(before, file));
        QString error;
        QVERIFY2(ExcelExport::Write(MakeGrid({"甲", "乙"}, {1000, 2000}, 1), Request(file, QStringLiteral("报表"), {0, 1}),
                                    &error),
                 qPrintable(error));

        // Each cell that stays holds a formula of its own.
        const QJsonObject book = dump(file);
        // Moved 2 columns from I8: A1 becomes C1; $K$2 and $K6 keep their columns, and the row of
        // $K6 stays because the move is within row 8.
        QCOMPARE(Value(book, "报表", "K8"), QStringLiteral("=SUM($K$2:$K6)+'Sheet 2'!C1*2"));
        // Moved 2 rows from D12: C12 becomes C14, K4 becomes K6 and $A1 becomes $A3.
        QCOMPARE(Value(book, "报表", "D14"), QStringLiteral("=C14+K6*'Sheet 2'!$A3"));
        // Moved 2 columns and 3 rows from H11: $K2 becomes $K5, B2 becomes D5 and B$1:B2 becomes
        // D$1:D5, while $B$14 stays.
        QCOMPARE(Value(book, "报表", "J14"), QStringLiteral("=$B$14+$K5+'Sheet 2'!D5*1000+SUM('Sheet 2'!D$1:D5)"));
        // K9 lies wholly outside the block; the expected text is K10's formula moved one row, K2
        // becoming K3.
        QCOMPARE(Value(book, "报表", "K10"), QStringLiteral("=K3*2"));
        QCOMPARE(Value(book, "报表", "K7"), QStringLiteral("=#REF!+1"));

        QTemporaryDir csv;
        QString log;
        QVERIFY2(ConvertToCsv(soffice, {before, file}, csv.path(), &log), qPrintable(log));
        auto grid = [&](const QString &name) {
            QVector<QStringList> rows;
            for (const QString &line : CsvLines(QDir(csv.path()).filePath(name)))
                rows << line.split(u',');
            return rows;
        };
        const QVector<QStringList> was = grid(QStringLiteral("before-报表.csv"));
        const QVector<QStringList> now = grid(QStringLiteral("shared-报表.csv"));
        // Row 5 begins with the exported data row.
        QCOMPARE(now.value(4).mid(0, 2), (QStringList{"r0c0", "r0c1"}));
        int formulas = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const auto [r, c] = it.key();
            // Cells inside the cleared A1:J13 are not compared.
            if (r <= 13 && c <= 10)
                continue;
            const QString ref = QStringLiteral("%1%2").arg(QChar(u'A' + c - 1)).arg(r);
            // A row or column missing from the CSV reads as empty, which the check below reports
            // with the cell's reference.
            const QString value = was.value(r - 1).value(c - 1);
            QVERIFY2(!value.isEmpty(), qPrintable(ref));
            QCOMPARE(now.value(r - 1).value(c - 1), value);
            formulas += it.value().contains(QLatin1String("<f")) ? 1 : 0;
        }
        // Kept formula cells: K8 from I8:K8, D14 from D12:D14, K11 to K13 and H14 to K14 from
        // H11:K14 (7), K9 and K10, and K7, making 12.
        QCOMPARE(formulas, 12);
        // SUM(K2:K6) is 10 + 20 + 30 + 40 + 50 = 150, and 'Sheet 2'!C1 is 103.
        QCOMPARE(now.value(7).value(10), QStringLiteral("356")); // K8: 150 + 103 * 2
    }

    void sheetNameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("chinese") << "业主收支" << true;
        QTest::newRow("31 characters") << QString(31, QChar(0x8868)) << true;
        QTest::newRow("blank inside") << "a b" << true;
        QTest::newRow("apostrophe inside") << "a'b" << true;
        QTest::newRow("apostrophe last") << "ab'" << false;
        QTest::newRow("reserved") << "history" << false;
        QTest::newRow("same but case") << "sheet1" << false;
        QTest::newRow("same") << "Sheet1" << false;
    }
    void sheetNameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // The only existing sheet is "Sheet1"; an empty problem text means the name is accepted.
        QCOMPARE(XlsxWorkbook::sheetNameProblem(name, {QStringLiteral("Sheet1")}).isEmpty(), accepted);
    }
};

// Runs with a QCoreApplication, as no test here needs widgets.
QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
