/*
 * Tests the window that writes a grid's ticked columns to an .xlsx workbook. Each test builds a
 * source, either a QTableWidget from MakeLedgerGrid or a QTableView over its own model, and passes
 * it to ExportWindow::configure with a sheet name and a title. It then drives the window through
 * toolbarButtonClicked, real mouse and key events, direct calls, or the blocking exportModal.
 * Message texts and titles, file-dialog answers, start folders and desktop open requests are read
 * from or fed through RecordingPrompts. Written workbooks are read back with DumpWorkbook, so
 * tests that need it skip when OpenpyxlPython finds no python3 with openpyxl.
 */
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"
#include "support/grid_probe.h"
#include "support/test_env.h"
#include "support/workbook_probe.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// A ledger-like grid: a hidden key column without header text, a column of
// width 0 that has one, and two visible columns.
QTableWidget *MakeLedgerGrid(QWidget *parent = nullptr)
{
    // Two rows and four columns, so the chooser gets one tick cell per column and the sheet gets
    // two data rows.
    auto *grid = new QTableWidget(2, 4, parent);
    // The last header is empty on purpose: a column without header text is neither ticked nor
    // exported.
    const QStringList headers = {QStringLiteral("日期"), QStringLiteral("金额"), QStringLiteral("备注"), QString()};
    for (int c = 0; c < 4; ++c) {
        auto *h = new QTableWidgetItem(headers[c]);
        // Only the 金额 header is right-aligned, so configFillsTheChooser can see that the chooser
        // copies each header's own alignment.
        h->setTextAlignment(c == 1 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        grid->setHorizontalHeaderItem(c, h);
        // Cells read "header-row", e.g. "金额-0", which modalRunFromAnExportButton later finds in
        // cell B5.
        for (int r = 0; r < 2; ++r)
            grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("%1-%2").arg(headers[c]).arg(r)));
    }
    // 80 pixels is checked again as the chooser's width for column 0.
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 60);
    // Hidden but with a header: it stays ticked, is hidden in the chooser, and is written to the
    // sheet as a hidden column.
    grid->setColumnHidden(2, true);
    // Hidden and without a header: it is left unticked and does not reach the sheet.
    grid->setColumnHidden(3, true);
    return grid;
}

// The window's controls, found by their names.
QTableView *ColumnGrid(const ExportWindow &w)
{
    // Every lookup here returns null when no child has that name, and the tests dereference the
    // result directly.
    return w.findChild<QTableView *>(QStringLiteral("Grid1"));
}

// 0: the workbook's path, 1: the title, 2: the sheet name.
QLineEdit *Box(const ExportWindow &w, int i)
{
    // The boxes share one name pattern with the index in brackets, e.g. "Text1(1)" for the title.
    return w.findChild<QLineEdit *>(QStringLiteral("Text1(%1)").arg(i));
}

// Checked means the written workbook is handed to the desktop to open.
QCheckBox *OpenWhenWritten(const ExportWindow &w)
{
    return w.findChild<QCheckBox *>(QStringLiteral("Check1"));
}

// Row 0 of the chooser holds the tick marks: "√" for a ticked column, empty text for an unticked
// one.
QString Tick(const ExportWindow &w, int column)
{
    return GridText(ColumnGrid(w), 0, column);
}

// Header alignment comes back as an int in a QVariant, so it is cast before being compared with
// Qt::Alignment flags.
Qt::Alignment Alignment(const QVariant &role)
{
    return Qt::Alignment(role.toInt());
}

} // namespace

class TestToExcelWindow : public QObject
{
    Q_OBJECT

private:
    // One temporary folder shared by every test function; names carry the data row, e.g.
    // view1.xlsx and view0.xlsx, so rows don't overwrite each other's workbooks.
    QTemporaryDir m_dir;

private slots:
    void configFillsTheChooser()
    {
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        // The argument order is grid, sheet, title: the second configure below puts "表" in box 2
        // and "标题" in box 1.
        w.configure(grid.get(), QString(), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("输出到Excel表"));
        QCOMPARE(GridColumns(ColumnGrid(w)), 4);
        QCOMPARE(GridHeader(ColumnGrid(w), 1), QStringLiteral("金额"));
        QCOMPARE(Alignment(ColumnGrid(w)->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole)),
                 Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(ColumnGrid(w)->columnWidth(0), 80);
        QCOMPARE(Tick(w, 0), QStringLiteral("√"));
        // Width 0 with a header: ticked and invisible; without a header: neither.
        QCOMPARE(Tick(w, 2), QStringLiteral("√"));
        QVERIFY(ColumnGrid(w)->isColumnHidden(2));
        QCOMPARE(Tick(w, 3), QString());
        QVERIFY(ColumnGrid(w)->isColumnHidden(3));
        // Column 3 has no header, so only 0, 1 and 2 count as ticked.
        QCOMPARE(w.tickedColumns(), (QVector<int>{0, 1, 2}));
        QCOMPARE(Box(w, 0)->text(), QString());
        // The open-when-written box starts checked, which is why later exports request opening
        // unless a test clears it.
        QVERIFY(OpenWhenWritten(w)->isChecked());
        for (int i = 0; i < 3; ++i)
            QVERIFY(Box(w, i));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusBar1Panel1"))->text(),
                 QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"));
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("输出"))->text(), QStringLiteral(" 输  出 "));

        // Configuring the same window again refills the title and sheet boxes.
        w.configure(grid.get(), QStringLiteral("表"), QStringLiteral("标题"));
        QCOMPARE(Box(w, 1)->text(), QStringLiteral("标题"));
        QCOMPARE(Box(w, 2)->text(), QStringLiteral("表"));
    }

    void clicksTickAndDoubleClicksUntick()
    {
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), QString(), QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *columns = ColumnGrid(w);
        // The centre of row 0, column 1 in the chooser, the 金额 tick cell.
        const QPoint cell = columns->visualRect(columns->model()->index(0, 1)).center();
        // A double click as the window system delivers it.
        QTest::mousePress(columns->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(columns->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(columns->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(columns->viewport(), Qt::LeftButton, {}, cell);
        // The first press and release tick an already ticked cell and leave it ticked; only the
        // double click unticks it.
        QCOMPARE(Tick(w, 1), QString());
        // A single click on the unticked cell ticks it again.
        QTest::mouseClick(columns->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(Tick(w, 1), QStringLiteral("√"));
        // The tick cell is centred even though this column's header is right-aligned.
        QCOMPARE(Alignment(GridData(columns, 0, 1, Qt::TextAlignmentRole)), Qt::Alignment(Qt::AlignCenter));
    }

    void outputNeedsTitleSheetAndPath_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("titles");
        // A missing title and a missing sheet name give the same message, with an empty box title.
        QTest::newRow("no title") << "" << "表" << "a.xlsx" << QStringList{"请输入标题内容"} << QStringList{""};
        QTest::newRow("no sheet") << "题" << "" << "a.xlsx" << QStringList{"请输入标题内容"} << QStringList{""};
        // Without a path the window shows two messages: one titled with the program name, then the
        // export failure with nothing after the colon.
        QTest::newRow("no path") << "题" << "表" << ""
                                 << QStringList{"请确定输出的文件名", "输出到Execl失败: "}
                                 << QStringList{kExeName, ""};
    }
    void outputNeedsTitleSheetAndPath()
    {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, titles);
        RecordingPrompts prompts;
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), sheet, title);
        // An empty row value leaves the box empty; otherwise the path lies in the shared folder.
        Box(w, 0)->setText(file.isEmpty() ? QString() : m_dir.filePath(file));
        w.show();
        w.toolbarButtonClicked(QStringLiteral("输出"));
        QCOMPARE(prompts.texts(), messages);
        QStringList shownTitles;
        for (const RecordedMessage &m : prompts.messages)
            shownTitles << m.title;
        QCOMPARE(shownTitles, titles);
        // Every refusal leaves the window open and writes no workbook.
        QVERIFY(w.isVisible());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("a.xlsx"))));
    }

    // A view with its own model: numbers read as the view shows them.
    void exportsTheModelBehindAView_data()
    {
        QTest::addColumn<bool>("showExcel");
        QTest::newRow("showing the workbook") << true;
        QTest::newRow("not showing it") << false;
    }
    void exportsTheModelBehindAView()
    {
        if (OpenpyxlPython().isEmpty())
            QSKIP("python3 with openpyxl is needed to read the workbook back");
        QFETCH(bool, showExcel);
        RecordingPrompts prompts;
        // The fixed clock makes the print date in A3 come out as 2011年03月05日.
        FixedClock clock(QDateTime(QDate(2011, 3, 5), QTime(9, 0)));
        // Row 1, column 0 is left empty, and column 2 has only a header.
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("备注")});
        model.setData(model.index(0, 0), QStringLiteral("张三"));
        model.setData(model.index(0, 1), 12.5);
        model.setData(model.index(1, 1), 3);
        QTableView view;
        view.setModel(&model);
        // This 100-pixel column is expected to reach the sheet as width 15.0 in column A.
        view.setColumnWidth(0, 100);
        ExportWindow w;
        w.configure(&view, QString(), QString());
        const QString file = m_dir.filePath(QStringLiteral("view%1.xlsx").arg(showExcel));
        Box(w, 0)->setText(file);
        Box(w, 1)->setText(QStringLiteral("清单"));
        Box(w, 2)->setText(QStringLiteral("清单"));
        OpenWhenWritten(w)->setChecked(showExcel);
        // With column 2 unticked no cell is written under column C, so C4 is expected to be
        // absent.
        w.untickColumn(2);
        w.show();
        w.toolbarButtonClicked(QStringLiteral("输出"));
        QCOMPARE(prompts.texts(), QStringList());
        // A successful export hides the window and ends it with Accepted.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Opening is requested only when the check box is set, and then for exactly the file
        // written.
        QCOMPARE(prompts.opened, showExcel ? QStringList{file} : QStringList{});
        QString error;
        const QJsonObject book = DumpWorkbook(file, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        const QJsonObject cells = book["sheet"]["清单"]["cells"].toObject();
        // The sheet layout checked here: the print date in row 3, headers in row 4, data from row
        // 5.
        QCOMPARE(cells["A3"]["v"].toString(), QStringLiteral("打印日期：2011年03月05日"));
        QCOMPARE(cells["B4"]["v"].toString(), QStringLiteral("数量"));
        QCOMPARE(cells["A5"]["v"].toString(), QStringLiteral("张三"));
        QCOMPARE(cells["B5"]["v"].toString(), QStringLiteral("12.5"));
        // A typed value shown as the delegate shows it; a small whole number is a number.
        QCOMPARE(cells["B6"]["v"].toVariant().toString(), QStringLiteral("3"));
        QCOMPARE(cells["B6"]["type"].toString(), QStringLiteral("int"));
        QVERIFY(!cells.contains("C4"));
        QCOMPARE(book["sheet"]["清单"]["widths"]["A"][0].toDouble(), 15.0);
    }

    // At the window's own size the tick row shows whole under the header and
    // above the scroll bar of a grid wider than the chooser, and takes clicks.
    void tickRowShowsAndTakesClicks()
    {
        // Twelve columns of 1600 twips are wider than the chooser, which forces its horizontal
        // scroll bar.
        QTableWidget grid(1, 12);
        for (int c = 0; c < 12; ++c) {
            grid.setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("列%1").arg(c)));
            grid.setColumnWidth(c, Twips(1600));
        }
        ExportWindow w;
        w.configure(&grid, QString(), QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *columns = ColumnGrid(w);
        QVERIFY(columns->horizontalScrollBar()->isVisible());
        const QStatusBar *statusBar = w.findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        // The tick row must end above the status bar, not under it.
        QVERIFY(columns->geometry().bottom() < statusBar->geometry().top());
        QVERIFY(w.rect().contains(columns->geometry()));
        // The first and last columns are checked at both ends of the scroll range: each is
        // scrolled into view, unticked, then clicked to tick again.
        for (int c : {0, 11}) {
            const QModelIndex tick = columns->model()->index(0, c);
            columns->scrollTo(tick);
            const QRect cell = columns->visualRect(tick);
            QVERIFY2(columns->viewport()->rect().contains(cell), qPrintable(QStringLiteral("column %1").arg(c)));
            w.untickColumn(c);
            QCOMPARE(Tick(w, c), QString());
            QTest::mouseClick(columns->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(Tick(w, c), QStringLiteral("√"));
        }
    }

    // "输出时启动…" ticked with no program for .xlsx files: the workbook is
    // written all the same and the user learns where it is.
    void noProgramToOpenTheWorkbook()
    {
        if (OpenpyxlPython().isEmpty())
            QSKIP("python3 with openpyxl is needed to read the workbook back");
        RecordingPrompts prompts;
        // The desktop is made to report that no program opened the file.
        prompts.desktopOpens = false;
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), QStringLiteral("表"), QStringLiteral("题"));
        const QString file = m_dir.filePath(QStringLiteral("unopened.xlsx"));
        Box(w, 0)->setText(file);
        w.show();
        w.toolbarButtonClicked(QStringLiteral("输出"));
        // Opening is still requested once; the failure only adds the message below.
        QCOMPARE(prompts.opened, QStringList{file});
        // The message shows the path with native separators.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("工作簿已保存到“%1”，但没有可以打开.xlsx文件的程序。")
                                                  .arg(QDir::toNativeSeparators(file))});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The workbook was written all the same and holds one sheet.
        QCOMPARE(DumpWorkbook(file)["sheets"].toArray().size(), 1);
    }

    // While the desktop starts the written workbook's program the window goes
    // on answering but takes no second export and does not close: a click on
    // 输出 or 退出, Escape and the close box do nothing. The launcher's answer
    // then closes it, after telling of a missing program.
    void waitsForTheOpenerWithoutASecondExport_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("opened") << true << QStringList();
        QTest::newRow("no program for workbooks")
            << false << QStringList{QStringLiteral("工作簿已保存到“%1”，但没有可以打开.xlsx文件的程序。")};
    }
    void waitsForTheOpenerWithoutASecondExport()
    {
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        RecordingPrompts prompts;
        // The desktop's answer is held back until answerDesktop is called, which keeps the window
        // in its waiting state.
        prompts.holdDesktopAnswers = true;
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), QStringLiteral("表"), QStringLiteral("题"));
        const QString file = m_dir.filePath(QStringLiteral("waiting%1.xlsx").arg(opened));
        Box(w, 0)->setText(file);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *toolbar = w.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QWidget *output = toolbar->widgetForAction(w.findChild<QAction *>(QStringLiteral("输出")));
        QWidget *quit = toolbar->widgetForAction(w.findChild<QAction *>(QStringLiteral("退出")));
        // A real click on the toolbar's button, not a direct call, so the button's own handling is
        // tested as well.
        QTest::mouseClick(output, Qt::LeftButton);
        QCOMPARE(prompts.opened, QStringList{file});
        QVERIFY(QFile::exists(file));
        QVERIFY(w.isOpeningWorkbook());

        // Removing the file makes any second export visible by the file coming back.
        QVERIFY(QFile::remove(file));
        QTest::mouseClick(output, Qt::LeftButton);
        QTest::mouseClick(quit, Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_Escape);
        // close() returns false because the window refuses to close while waiting.
        QVERIFY(!w.close());
        // Lets any queued export or close run before the checks that nothing happened.
        QCoreApplication::processEvents();
        QVERIFY(w.isVisible());
        QCOMPARE(prompts.opened, QStringList{file});
        QVERIFY(!QFile::exists(file));
        QCOMPARE(prompts.texts(), QStringList());

        // Releasing the held answer ends the wait; with false the missing-program message comes
        // first, then the window closes with Accepted.
        prompts.answerDesktop(opened);
        QVERIFY(!w.isOpeningWorkbook());
        QCOMPARE(prompts.texts(), messages.isEmpty() ? QStringList()
                                                     : QStringList{messages[0].arg(QDir::toNativeSeparators(file))});
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // A column laid out in twips goes to the sheet with the width in
    // characters it was given, not one rounded through pixels.
    void widthsInCharacters_data()
    {
        // Each row expects a hundredth of the twips, e.g. 1215 twips → 12.15 characters, and 0 for
        // a hidden column.
        QTest::addColumn<int>("twips");
        QTest::addColumn<double>("characters");
        QTest::newRow("序") << 500 << 5.0;
        QTest::newRow("金额") << 1600 << 16.0;
        QTest::newRow("项目") << 2500 << 25.0;
        QTest::newRow("摘要") << 4000 << 40.0;
        QTest::newRow("not whole characters") << 1215 << 12.15;
        QTest::newRow("hidden") << 0 << 0.0;
    }
    void widthsInCharacters()
    {
        QFETCH(int, twips);
        QFETCH(double, characters);
        QTableWidget grid(1, 1);
        // The grid holds pixels, so the twips are first converted with Twips.
        grid.setColumnWidth(0, Twips(twips));
        // ViewExportGrid reads the width back in twips; the comparison needs it to return the
        // twips given, not a value rounded through pixels.
        const ViewExportGrid source(&grid);
        QCOMPARE(ExcelExport::SheetColumnWidth(source.columnWidthTwips(0)), characters);
    }

    void failedExportKeepsTheWindowOpen()
    {
        RecordingPrompts prompts;
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), QStringLiteral("表"), QStringLiteral("题"));
        const QString file = m_dir.filePath(QStringLiteral("none.xlsx"));
        Box(w, 0)->setText(file);
        // Unticks all three ticked columns, leaving nothing to export.
        for (int c = 0; c < 3; ++c)
            w.untickColumn(c);
        w.show();
        w.toolbarButtonClicked(QStringLiteral("输出"));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("输出到Execl失败: 没有选择要输出的列")});
        // This failure message is shown with an empty box title.
        QCOMPARE(prompts.messages.first().title, QString());
        QVERIFY(w.isVisible());
        // The typed path is kept so the user can retry.
        QCOMPARE(Box(w, 0)->text(), file);
        QVERIFY(!QFile::exists(file));
        // 退出 closes the window after the failure.
        w.toolbarButtonClicked(QStringLiteral("退出"));
        QVERIFY(!w.isVisible());
    }

    void fileDialogFillsThePath()
    {
        RecordingPrompts prompts;
        ExportWindow w;
        Box(w, 0)->setText(QStringLiteral("kept.xlsx"));
        // No file name is queued, so the dialog gives none and the box keeps its text.
        w.chooseFile();
        QCOMPARE(Box(w, 0)->text(), QStringLiteral("kept.xlsx"));
        // The next chooseFile takes this queued name as the dialog's answer.
        prompts.fileNames << QStringLiteral("/tmp/chosen.xlsx");
        w.chooseFile();
        QCOMPARE(Box(w, 0)->text(), QStringLiteral("/tmp/chosen.xlsx"));
        // The folder button beside the path box asks the same way.
        prompts.fileNames << QStringLiteral("/tmp/clicked.xlsx");
        // Clicking Command1 goes through the same dialog and takes the next queued name.
        w.findChild<QToolButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(Box(w, 0)->text(), QStringLiteral("/tmp/clicked.xlsx"));
    }

    // The dialog starts in the user's folders, never in the program's, and then
    // where the last workbook went; a name typed without a folder goes there too.
    void fileDialogStartsInTheUsersFolder()
    {
        RecordingPrompts prompts;
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), QString(), QString());
        w.chooseFile();
        // One start folder is recorded per dialog.
        QCOMPARE(prompts.startFolders.size(), 1);
        QVERIFY(prompts.startFolders[0] != QCoreApplication::applicationDirPath());
        QVERIFY(QFileInfo(prompts.startFolders[0]).isDir());

        const QString chosen = m_dir.filePath(QStringLiteral("chosen.xlsx"));
        prompts.fileNames << chosen;
        // This dialog returns the queued name; the next one records where it starts.
        w.chooseFile();
        w.chooseFile();
        QCOMPARE(prompts.startFolders.last(), m_dir.path());

        // Cleared so that the direct write below requests no opening.
        OpenWhenWritten(w)->setChecked(false);
        Box(w, 0)->setText(QStringLiteral("typed.xlsx"));
        // writeWorkbook takes the title before the sheet, the reverse of configure; on failure
        // lastError explains why.
        QVERIFY2(w.writeWorkbook(grid.get(), QStringLiteral("标题"), QStringLiteral("表")), qPrintable(w.lastError()));
        // A bare name lands in the folder of the last chosen workbook, not in the current
        // directory.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("typed.xlsx"))));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("typed.xlsx"))));
    }

    // A workbook is saved under a workbook's extension: a name without one (by the
    // file name's own suffix, not a dot in a folder's name) gets .xlsx; .xls is refused.
    void nameGetsTheWorkbookExtension_data()
    {
        QTest::addColumn<QString>("typed");   // below a fresh folder
        QTest::addColumn<QString>("written"); // the one file there afterwards, empty for none
        QTest::newRow("no extension") << "月报" << "月报.xlsx";
        QTest::newRow(".xlsx") << "月报.xlsx" << "月报.xlsx";
        QTest::newRow(".XLSX") << "月报.XLSX" << "月报.XLSX";
        // ".2026" is not taken as an extension, so .xlsx is appended after it.
        QTest::newRow("a year after a dot") << "月报.2026" << "月报.2026.xlsx";
        QTest::newRow("another program's extension") << "月报.txt" << "月报.txt.xlsx";
        // The trailing dot is dropped before .xlsx is added: "月报." becomes 月报.xlsx.
        QTest::newRow("a dot and no extension") << "月报." << "月报.xlsx";
        // The dot in the folder's name is ignored; only the file name's suffix counts.
        QTest::newRow("a folder with a dot") << "a.b/月报" << "a.b/月报.xlsx";
        // An empty result means nothing is written and the window ends with Rejected.
        QTest::newRow(".xls is refused") << "月报.xls" << "";
    }
    void nameGetsTheWorkbookExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        RecordingPrompts prompts;
        QTemporaryDir dir;
        // The a.b folder must exist before the row that writes into it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.b")));
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        ExportWindow w;
        w.configure(grid.get(), QStringLiteral("表"), QStringLiteral("题"));
        Box(w, 0)->setText(dir.filePath(typed));
        w.show();
        w.toolbarButtonClicked(QStringLiteral("输出"));
        QStringList files;
        // Walks subfolders too, so a.b/月报.xlsx is found as one relative path.
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dir.path()).relativeFilePath(it.next());
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
        // The desktop is asked to open the file written; the box keeps what was typed.
        QCOMPARE(prompts.opened, written.isEmpty() ? QStringList() : QStringList{dir.filePath(written)});
        QCOMPARE(w.result(), int(written.isEmpty() ? QDialog::Rejected : QDialog::Accepted));
        QCOMPARE(Box(w, 0)->text(), dir.filePath(typed));
    }

    // The window by keys alone, as a user without the mouse: the path typed (Enter
    // writes nothing, Escape closes nothing and keeps it), Tab on through the title,
    // the sheet, the folder button and the check box (Space clears it) to 输出 and
    // 退出, into the column grid, where Space unticks and ticks the highlighted column
    // and Right moves on; Shift+Tab back to the button, and Enter or Space on it.
    void byKeysAlone_data()
    {
        QTest::addColumn<QString>("button"); // the action's key
        QTest::addColumn<int>("press");
        QTest::newRow("输出 by Enter") << "输出" << int(Qt::Key_Return);
        QTest::newRow("输出 by Space") << "输出" << int(Qt::Key_Space);
        // Key_Enter is the keypad key, unlike Key_Return in the first row.
        QTest::newRow("退出 by Enter") << "退出" << int(Qt::Key_Enter);
        QTest::newRow("退出 by Space") << "退出" << int(Qt::Key_Space);
    }
    void byKeysAlone()
    {
        QFETCH(QString, button);
        QFETCH(int, press);
        const bool output = button == QStringLiteral("输出");
        // Only the 输出 rows read a workbook back, so only they need openpyxl.
        if (output && OpenpyxlPython().isEmpty())
            QSKIP("python3 with openpyxl is needed to read the workbook back");
        RecordingPrompts prompts;
        QTableWidget grid(1, 3);
        grid.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("备注")});
        for (int c = 0; c < 3; ++c)
            grid.setItem(0, c, new QTableWidgetItem(QStringLiteral("值%1").arg(c)));
        ExportWindow w;
        w.configure(&grid, QString(), QString());
        w.show();
        // Waiting for activation ensures there is a focus widget for the key lambdas to target.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Keys go to whatever has focus, as for a real user, so a wrong tab order shows up as a
        // failed focus check.
        const auto key = [](int k, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
        };
        const auto type = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };
        auto *toolbar = w.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        const auto buttonOf = [&](const QString &name) {
            return toolbar->widgetForAction(w.findChild<QAction *>(name));
        };

        // The path box has focus when the window first shows.
        QCOMPARE(QApplication::focusWidget(), Box(w, 0));
        const QString file =
            m_dir.filePath(QStringLiteral("keys-%1-%2.xlsx").arg(output ? QStringLiteral("output") : QStringLiteral("quit")).arg(press));
        type(file);
        // Return in the path box must not export and Escape must not close; the checks below
        // confirm both.
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(Box(w, 0)->text(), file);
        QVERIFY(!QFile::exists(file));
        // The folder button stands at the end of the path box.
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.findChild<QToolButton *>(QStringLiteral("Command1")));
        // Past the folder button, Tab reaches the title box and then the sheet box.
        key(Qt::Key_Tab);
        type(QStringLiteral("List"));
        key(Qt::Key_Tab);
        type(QStringLiteral("Sheet"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), OpenWhenWritten(w));
        // Space clears the check box, so a successful export here requests no opening.
        key(Qt::Key_Space);
        QVERIFY(!OpenWhenWritten(w)->isChecked());
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttonOf(QStringLiteral("输出")));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttonOf(QStringLiteral("退出")));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ColumnGrid(w));
        // The first column is highlighted: untick it; the second unticked and ticked again.
        key(Qt::Key_Space);
        key(Qt::Key_Right);
        key(Qt::Key_Space);
        QCOMPARE(Tick(w, 1), QString());
        key(Qt::Key_Space);
        // Columns 1 and 2 stay ticked: column 0 was unticked, column 1 unticked and ticked again.
        QCOMPARE(w.tickedColumns(), (QVector<int>{1, 2}));
        // Shift+Tab from the grid goes back to 退出; the 输出 rows need one more step back.
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), buttonOf(QStringLiteral("退出")));
        if (output)
            key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), buttonOf(button));
        key(press);

        // Both buttons close the window: 输出 with Accepted and a written file, 退出 with Rejected and
        // no file.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(output ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(QFile::exists(file), output);
        if (!output)
            return;
        const QJsonObject book = DumpWorkbook(file);
        const QJsonObject sheet = book["sheet"]["Sheet"].toObject();
        // The typed title lands in A1 and the typed sheet name names the sheet.
        QCOMPARE(sheet["cells"]["A1"]["v"].toString(), QStringLiteral("List"));
        // With column 0 unticked the remaining columns shift left: 数量 heads column A, 值2 falls in
        // B5, and only two columns are used.
        QCOMPARE(sheet["cells"]["A4"]["v"].toString(), QStringLiteral("数量"));
        QCOMPARE(sheet["cells"]["B5"]["v"].toString(), QStringLiteral("值2"));
        QCOMPARE(sheet["maxColumn"].toInt(), 2);
    }

    // How an export button runs the window: modally, driven here by a timer.
    void modalRunFromAnExportButton()
    {
        if (OpenpyxlPython().isEmpty())
            QSKIP("python3 with openpyxl is needed to read the workbook back");
        RecordingPrompts prompts;
        std::unique_ptr<QTableWidget> grid(MakeLedgerGrid());
        const QString file = m_dir.filePath(QStringLiteral("modal.xlsx"));
        bool driven = false;
        // A zero timeout fires once the modal loop is running, so the active modal widget is the
        // export window.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<ExportWindow *>(QApplication::activeModalWidget());
            // With no modal window, driven stays false and the check after exportModal fails.
            if (!w)
                return;
            driven = true;
            Box(*w, 0)->setText(file);
            Box(*w, 1)->setText(QStringLiteral("题"));
            Box(*w, 2)->setText(QStringLiteral("表"));
            // Triggering the action runs the export and ends the modal loop.
            w->findChild<QAction *>(QStringLiteral("输出"))->trigger();
        });
        // Never block the run: a window still open after a while is closed.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        // After 20 seconds any modal window still open is closed, so exportModal returns.
        guard.start(20000);
        // Blocks until the window it opens is closed.
        ExportWindow::exportModal(grid.get());
        QVERIFY(driven);
        QCOMPARE(prompts.texts(), QStringList());
        // The check box keeps its default, so the written file is requested to open.
        QCOMPARE(prompts.opened, QStringList{file});
        const QJsonObject book = DumpWorkbook(file);
        // Column A holds 日期, so B5 holds 金额 for the first data row.
        QCOMPARE(book["sheet"]["表"]["cells"]["B5"]["v"].toString(), QStringLiteral("金额-0"));
        // The width-0 column with a header goes out hidden; the key column does not go.
        QCOMPARE(book["sheet"]["表"]["widths"]["C"][1].toBool(), true);
        // Columns 0 to 2 are written and the headerless column 3 is not, hence three columns.
        QCOMPARE(book["sheet"]["表"]["maxColumn"].toInt(), 3);
    }
};

// A full QApplication, because these tests show widgets and send real input events to them.
QTEST_MAIN(TestToExcelWindow)
#include "tst_to_excel_window.moc"
