/*
 * Checks MoveFormula, which shifts a formula's cell references by a number of rows and columns,
 * against a table of cases run through Qt Test's data-driven mechanism. movesAsAFill_data builds
 * one row per case: the source formula, row offset, column offset and expected text. movesAsAFill
 * then runs once for each row, fetches it and compares. The cases cover sheet prefixes, quoted
 * text, names that look like cells, whole rows or columns, and references pushed off the grid
 * becoming #REF!.
 */
#include "xlsx/xlsx_formula.h"

#include <QtTest>

class TestXlsxFormula : public QObject
{
    Q_OBJECT

private slots:
    // A formula moved as a spreadsheet fills it: relative parts move, the rest stays.
    void movesAsAFill_data()
    {
        // The column order must match the order values are streamed into each newRow and the names
        // given to QFETCH.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("moved");
        QTest::newRow("relative cell") << "A1" << 2 << 3 << "D3";
        QTest::newRow("absolute column") << "$A1" << 2 << 3 << "$A3";
        QTest::newRow("absolute row") << "A$1" << 2 << 3 << "D$1";
        QTest::newRow("absolute cell") << "$A$1*2" << 2 << 3 << "$A$1*2";
        // C3 moved by -2 rows and -1 column: column C becomes B and row 3 becomes 1, giving B1.
        QTest::newRow("back up and left") << "C3+D4" << -2 << -1 << "B1+C2";
        QTest::newRow("range") << "SUM(A1:B2)" << 1 << 1 << "SUM(B2:C3)";
        // In $A1 the column is fixed and the row goes from 1 to 2; in B$2 the column goes from B
        // to C and the row stays 2.
        QTest::newRow("mixed range") << "SUM($A1:B$2)" << 1 << 1 << "SUM($A2:C$2)";
        QTest::newRow("quoted sheet") << "'Sheet 2'!B3+'It''s'!A1" << 1 << 0 << "'Sheet 2'!B4+'It''s'!A2";
        QTest::newRow("plain sheet, range") << "Sheet2!B3:C4*2" << 0 << 1 << "Sheet2!C3:D4*2";
        QTest::newRow("sheet named in Chinese") << "表1!A1+表1!$B$2" << 1 << 0 << "表1!A2+表1!$B$2";
        QTest::newRow("sheets span") << "SUM(Sheet1:Sheet3!A1)" << 1 << 0 << "SUM(Sheet1:Sheet3!A2)";
        QTest::newRow("other workbook") << "[1]Sheet1!A1" << 0 << 1 << "[1]Sheet1!B1";
        QTest::newRow("texts in quotes") << "\"A1\"&A1&\"say \"\"B2\"\"\"" << 1 << 0
                                         << "\"A1\"&A2&\"say \"\"B2\"\"\"";
        QTest::newRow("functions named like cells") << "LOG10(A1)+ATAN2(B1,C1)" << 1 << 0 << "LOG10(A2)+ATAN2(B2,C2)";
        QTest::newRow("newer function") << "_xlfn.CONCAT(A1,\"x\")" << 0 << 1 << "_xlfn.CONCAT(B1,\"x\")";
        QTest::newRow("defined names") << "Rate*A1+TAX+ABCD1" << 1 << 0 << "Rate*A2+TAX+ABCD1";
        // XFD is the last column, so XFE1 is not a cell and stays untouched like a name.
        QTest::newRow("beyond the last column is a name") << "XFE1+A1" << 1 << 0 << "XFE1+A2";
        // A whole-column reference has no row part, so the 5-row offset has no effect on it.
        QTest::newRow("whole columns") << "SUM(A:B)+SUM($C:C)" << 5 << 1 << "SUM(B:C)+SUM($C:D)";
        QTest::newRow("whole rows") << "SUM(1:2)+SUM($3:4)" << 2 << 5 << "SUM(3:4)+SUM($3:6)";
        QTest::newRow("numbers and truth values") << "IF(TRUE,A1*1.5E+3,2)" << 1 << 1 << "IF(TRUE,B2*1.5E+3,2)";
        QTest::newRow("error values") << "#REF!+A1+#N/A+#DIV/0!" << 1 << 0 << "#REF!+A2+#N/A+#DIV/0!";
        QTest::newRow("structured reference") << "SUM(Table1[[#This Row],[A1]])+A1" << 1 << 0
                                              << "SUM(Table1[[#This Row],[A1]])+A2";
        QTest::newRow("spilled range") << "SUM(A1#)" << 1 << 0 << "SUM(A2#)";
        QTest::newRow("intersection and union") << "SUM(A1:B2 B1:C3,D4)" << 1 << 1 << "SUM(B2:C3 C2:D4,E5)";
        QTest::newRow("lower case") << "a1+b$2" << 1 << 1 << "B2+C$2";
        QTest::newRow("not moved") << "A1+'S'!B2" << 0 << 0 << "A1+'S'!B2";
        // Off the sheet, as a spreadsheet writes it.
        QTest::newRow("off the right edge") << "XFD1+A1" << 0 << 1 << "#REF!+B1";
        // 1048576 is the last row, so one row down leaves the sheet.
        QTest::newRow("off the bottom") << "A1048576" << 1 << 0 << "#REF!";
        QTest::newRow("above the top") << "A1+$A$1" << -1 << 0 << "#REF!+$A$1";
        // Only one end leaves the grid, yet the whole range becomes a single #REF!.
        QTest::newRow("one end of a range off") << "SUM(A1:XFD1)" << 0 << 1 << "SUM(#REF!)";
        QTest::newRow("off, on another sheet") << "'Sheet 2'!XFD1" << 0 << 1 << "'Sheet 2'!#REF!";
        QTest::newRow("whole column off") << "SUM(XFD:XFD)" << 0 << 1 << "SUM(#REF!)";
        // Absolute parts never move, so even the last cell stays valid.
        QTest::newRow("absolute stays on") << "$XFD$1048576" << 1 << 1 << "$XFD$1048576";
    }
    void movesAsAFill()
    {
        QFETCH(QString, formula);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, moved);
        // The comparison is on exact text, so the output's letter case counts; "a1" is expected
        // back as "B2".
        QCOMPARE(MoveFormula(formula, rows, columns), moved);
    }
};

// Builds main on a QCoreApplication, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestXlsxFormula)
#include "tst_xlsx_formula.moc"
