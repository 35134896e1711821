// Exports a 100,000-row, 13-column grid shaped like the statements through the
// export (a table view over its own model) and writes the same cells with the
// same formats with libxlsxwriter, side by side. Each run happens in a child
// process so that its peak memory is its own. libxlsxwriter deflates at zlib's
// default level (6), so the export is timed at that level too; its own faster
// level is printed beside. Afterwards every file is read back and the cells of
// each are compared with the export's.
//
//   bench_excel_export [rows] [output folder]

#include "xlsx/excel_export.h"
#include "xlsx/export_cells.h"
#include "xlsx_cells.h"
#include "shell/to_excel_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Column count shared by the model's flat storage, the header and width tables, and both writers'
// column loops.
constexpr int kColumns = 13;

// Header texts used twice: the model's horizontal header, which the export reads through the view,
// and the header row written directly with libxlsxwriter.
const char *const kHeaders[kColumns] = {"日期", "管理处", "楼栋", "房号", "业主", "项目", "类别",
                                        "收入", "支出", "开票类型", "发票号", "收款方式", "摘要"};
// Widths in twips, converted for each writer: the view gets width / 15 pixels (1200 → 80) and
// libxlsxwriter gets width / 100 character units (1200 → 12.0).
const int kWidthsTwips[kColumns] = {1200, 1500, 900, 900, 1200, 1800, 900, 1200, 1200, 1200, 1300, 1200, 2400};

// The statement rows, made the same way for both writers.
class StatementModel final : public QAbstractTableModel
{
public:
    // Builds every cell up front from a fixed seed, so each child process that constructs a model
    // gets identical cells for both writers.
    explicit StatementModel(int rows)
    {
        const QString offices[] = {QStringLiteral("东湖花园管理处"), QStringLiteral("西城广场管理处"),
                                   QStringLiteral("南山公寓管理处")};
        const QString items[] = {QStringLiteral("物业管理费"), QStringLiteral("代收水费"), QStringLiteral("代收电费"),
                                 QStringLiteral("装修押金"), QStringLiteral("停车费")};
        const QString kinds[] = {QStringLiteral("代收"), QStringLiteral("代付"), QStringLiteral("预收")};
        const QString names[] = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                 QStringLiteral("赵六"), QStringLiteral("欧阳明月")};
        // Reserves the whole grid at once; 100,000 rows × 13 columns is 1,300,000 strings.
        m_cells.reserve(size_t(rows) * kColumns);
        quint32 seed = 20110305;
        // A linear congruential step. Shifting out the low 8 bits drops the bits with the shortest
        // period and leaves values in 0..16,777,215.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int r = 0; r < rows; ++r) {
            // A day within the 365 days that start on 2011-01-01.
            const QDate day = QDate(2011, 1, 1).addDays(int(next() % 365));
            // Decides which of the two amount columns gets the value. The other stays empty, so
            // every row carries one blank amount cell.
            const bool income = next() % 2 == 0;
            // Amount text such as "1234.05": integer part 0..99999, then cents padded to two
            // digits (next() % 100 = 5 gives "05").
            const QString amount = QStringLiteral("%1.%2").arg(next() % 100000).arg(next() % 100, 2, 10, QLatin1Char('0'));
            // The 13 values are streamed in the order of kHeaders. Since C++17 the operands of <<
            // are evaluated left to right, so the sequence of next() calls, and with it every
            // cell, is fixed. Building numbers run 1..30 and room numbers 101..3100.
            m_cells << day.toString(QStringLiteral("yyyy-MM-dd")) << offices[next() % 3]
                    << QStringLiteral("%1栋").arg(next() % 30 + 1) << QString::number(next() % 3000 + 101)
                    << names[next() % 5] << items[next() % 5] << kinds[next() % 3]
                    << (income ? amount : QString()) << (income ? QString() : amount)
                    << QStringLiteral("%1 增值税普通发票").arg(next() % 3 + 1)
                    << QString::number(10000000 + next() % 9000000) << QStringLiteral("02 转账")
                    << QStringLiteral("%1年%2月份%3").arg(day.year()).arg(day.month()).arg(items[next() % 5]);
        }
    }
    // Row count comes from the flat list: 1,300,000 strings / 13 = 100,000 rows.
    int rowCount(const QModelIndex & = {}) const override { return int(m_cells.size() / kColumns); }
    int columnCount(const QModelIndex & = {}) const override { return kColumns; }
    // Only the display role carries data, always as text, so the export has to classify amounts
    // and dates itself, just as ClassifyExportCell does for libxlsxwriter.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Row-major index: row 2, column 3 is element 29.
        return m_cells[index.row() * kColumns + index.column()];
    }
    // Horizontal display headers come from kHeaders; vertical headers and other roles fall back to
    // the base class.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromUtf8(kHeaders[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    // Direct access for the libxlsxwriter path, skipping the QVariant that data() builds.
    const QString &text(int row, int column) const { return m_cells[row * kColumns + column]; }

private:
    // All cells row after row, kColumns per row.
    QList<QString> m_cells;
};

const QString kTitle = QStringLiteral("业主收支统计表");

// The deflate level of libxlsxwriter (zlib's default).
constexpr int kLibxlsxwriterLevel = 6;

// Sets up a view over the model and exports it. Returns milliseconds, or -1 when the write fails.
// The clock starts after the view is set up, so grid construction and the write are what is timed.
double ExportOurs(const StatementModel &model, const QString &path, int level)
{
    QTableView view;
    // setModel takes a non-const pointer.
    view.setModel(const_cast<StatementModel *>(&model));
    for (int c = 0; c < kColumns; ++c)
        view.setColumnWidth(c, kWidthsTwips[c] / 15);
    QVector<int> columns;
    for (int c = 0; c < kColumns; ++c)
        columns << c;
    QElapsedTimer t;
    t.start();
    const ViewExportGrid grid(&view);
    // Carries the same title and the same print date that the libxlsxwriter path writes, so the
    // read-back cells can match.
    ExcelExportRequest request{path, kTitle, QString(), QStringLiteral("统计表"), columns, QDate(2011, 3, 5)};
    // Only the sheet compression changes between runs: main passes 6 or the request's own default.
    request.sheetCompression = level;
    QString error;
    if (!ExcelExport::Write(grid, request, &error)) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// Reproduces the export's layout by hand: three merged title rows across all 13 columns, a header
// row at row 3, and data from row 4. The time includes workbook_close, which writes the file.
double ExportLibxlsxwriter(const StatementModel &model, const QString &path, bool constantMemory)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "统计表");
    // Each call to format_set_align sets either the horizontal or the vertical alignment, so a
    // format gets both by calling it twice.
    auto titleFormat = [wb](double size, uint8_t align) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_size(f, size);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
        return f;
    };
    lxw_format *title = titleFormat(18, LXW_ALIGN_CENTER);
    lxw_format *tag = titleFormat(12, LXW_ALIGN_CENTER);
    lxw_format *date = titleFormat(10, LXW_ALIGN_RIGHT);
    lxw_format *headerRow = workbook_add_format(wb);
    format_set_align(headerRow, LXW_ALIGN_CENTER);
    format_set_align(headerRow, LXW_ALIGN_VERTICAL_DISTRIBUTED);
    // Header cells use the title-style alignment plus a thin border, at the data font size.
    lxw_format *header = titleFormat(10.5, LXW_ALIGN_CENTER);
    format_set_border(header, LXW_BORDER_THIN);
    // Format for text and blank data cells. Typed cells use amount or day instead.
    lxw_format *data = workbook_add_format(wb);
    format_set_font_size(data, 10.5);
    format_set_border(data, LXW_BORDER_THIN);
    // Amounts and dates go out typed, as the export writes them.
    auto typedFormat = [&](const char *numberFormat) {
        lxw_format *f = workbook_add_format(wb);
        format_set_font_size(f, 10.5);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_num_format(f, numberFormat);
        return f;
    };
    lxw_format *amount = typedFormat("0.00");
    lxw_format *day = typedFormat("yyyy-mm-dd");

    // Row by row, top down: in constant-memory mode a row is flushed as soon as a
    // later one is touched, and whatever is written to it afterwards is lost.
    for (int c = 0; c < kColumns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), kWidthsTwips[c] / 100.0, nullptr);
    // Each row's format is set before its merge, keeping rows in strictly increasing order.
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, title);
    worksheet_merge_range(ws, 0, 0, 0, kColumns - 1, kTitle.toUtf8().constData(), title);
    worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, tag);
    // The tag line is merged and formatted but left empty.
    worksheet_merge_range(ws, 1, 0, 1, kColumns - 1, "", tag);
    worksheet_set_row(ws, 2, LXW_DEF_ROW_HEIGHT, date);
    // Takes the date line from the export's own function, so this cell matches the export's text.
    worksheet_merge_range(ws, 2, 0, 2, kColumns - 1, ExcelExport::PrintDateLine(QDate(2011, 3, 5)).toUtf8().constData(),
                          date);
    worksheet_set_row(ws, 3, LXW_DEF_ROW_HEIGHT, headerRow);
    // Header cells go in row 3, below the title, tag and date rows.
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(ws, 3, lxw_col_t(c), kHeaders[c], header);
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const QString &text = model.text(r, c);
            // Uses the same classification as the export, so a cell becomes a number exactly where
            // the export writes one.
            const ExportCell cell = ClassifyExportCell(text);
            // Data is offset by the four rows above it: model row 0 goes to sheet row 4.
            const lxw_row_t row = lxw_row_t(r + 4);
            // Empty text still gets a bordered blank, such as the unused amount column of each
            // row, so the formatting matches the export's.
            if (text.isEmpty())
                worksheet_write_blank(ws, row, lxw_col_t(c), data);
            else if (cell.kind == ExportCell::Text)
                worksheet_write_string(ws, row, lxw_col_t(c), text.toUtf8().constData(), data);
            else
                worksheet_write_number(ws, row, lxw_col_t(c), cell.number,
                                       cell.kind == ExportCell::Amount ? amount
                                       : cell.kind == ExportCell::Date ? day
                                                                       : data);
        }
    // The file is only written here. A non-zero error code turns the run into -1.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "libxlsxwriter failed\n");
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

// One writer's result. ms stays -1 when the child produced no time.
struct Run
{
    double ms = -1;
    double peakMb = 0;
    qint64 bytes = 0;
};

// Runs one writer in a child process: its time, its peak memory, its file's size.
Run InChild(int rows, const QString &path,
            const std::function<double(const StatementModel &, const QString &)> &writer)
{
    // The pipe carries the child's elapsed milliseconds back to the parent.
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    // The child builds its own model, so model generation counts in its peak memory but not in its
    // time.
    if (pid == 0) {
        close(fds[0]);
        const StatementModel model(rows);
        const double ms = writer(model, path);
        // A short write ends the child with code 2 and leaves the parent to read nothing.
        if (write(fds[1], &ms, sizeof ms) != sizeof ms)
            _exit(2);
        // _exit skips destructors and atexit handlers in the forked copy. A failed writer exits
        // with 1.
        _exit(ms < 0 ? 1 : 0);
    }
    close(fds[1]);
    Run run;
    // A child that died before writing yields a short read, so ms becomes -1, which main treats as
    // failure.
    if (read(fds[0], &run.ms, sizeof run.ms) != sizeof run.ms)
        run.ms = -1;
    close(fds[0]);
    int status = 0;
    rusage usage {};
    // wait4 reaps the child and returns its own resource usage. ru_maxrss is in kilobytes on
    // Linux, so 204,800 gives 200.0 MB.
    wait4(pid, &status, 0, &usage);
    run.peakMb = usage.ru_maxrss / 1024.0;
    // A file that is missing reads as size 0.
    run.bytes = QFileInfo(path).size();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the QTableView exist without a display, unless the caller has
    // chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi yields 0 for a non-numeric argument.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir temp;
    // Without a folder argument the files go to a temporary directory that is removed when temp is
    // destroyed.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    // Alternating runs; the best of three counts for each. The export runs at
    // libxlsxwriter's deflate level and at its own; libxlsxwriter runs both in its
    // default mode and in its constant-memory mode (inline strings, rows flushed as
    // written), and the export at the same level is held against the faster.
    struct Writer
    {
        const char *name;
        QString file;
        std::function<double(const StatementModel &, const QString &)> write;
    };
    const Writer writers[4] = {
        {"corvane export, level 6", QStringLiteral("corvane-6.xlsx"),
         [](const StatementModel &m, const QString &p) { return ExportOurs(m, p, kLibxlsxwriterLevel); }},
        {"corvane export, level 1 (shipped)", QStringLiteral("corvane-1.xlsx"),
         [](const StatementModel &m, const QString &p) { return ExportOurs(m, p, ExcelExportRequest().sheetCompression); }},
        {"libxlsxwriter, level 6", QStringLiteral("libxlsxwriter.xlsx"),
         [](const StatementModel &m, const QString &p) { return ExportLibxlsxwriter(m, p, false); }},
        {"libxlsxwriter constant memory", QStringLiteral("libxlsxwriter-cm.xlsx"),
         [](const StatementModel &m, const QString &p) { return ExportLibxlsxwriter(m, p, true); }},
    };
    // Each slot starts with ms -1, so the first run always replaces it.
    Run best[4];
    // Every round runs all four writers in turn, so a disturbance on the machine tends to hit each
    // of them rather than one.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            const QString path = QDir(folder).filePath(writers[i].file);
            // Removing the old file first makes the size and the later read-back reflect this run
            // alone.
            QFile::remove(path);
            const Run run = InChild(rows, path, writers[i].write);
            if (run.ms < 0) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            // Peak memory is the largest over all rounds, while time and size come from the
            // fastest run. The peak is saved before best[i] is overwritten and restored after.
            const double peak = std::max(best[i].peakMb, run.peakMb);
            if (best[i].ms < 0 || run.ms < best[i].ms)
                best[i] = run;
            best[i].peakMb = peak;
        }
    }
    // The level-6 export is compared against the faster libxlsxwriter mode: 900 ms against 700 ms
    // gives a ratio of 1.29.
    const double reference = std::min(best[2].ms, best[3].ms);
    const double ratio = best[0].ms / reference;
    std::printf("rows %d, columns %d (best of 3 runs; peak memory is the largest)\n", rows, kColumns);
    for (int i = 0; i < 4; ++i)
        std::printf("%-34s: %8.1f ms, peak memory %6.1f MB, file %lld bytes\n", writers[i].name, best[i].ms,
                    best[i].peakMb, best[i].bytes);

    // The same cells in every file: the export's own at level 6 is the reference.
    bool same = true;
    QString error;
    // The level-6 export's cells are the reference for all three other files.
    const auto reference6 = ReadFirstSheetCells(QDir(folder).filePath(writers[0].file), &error);
    if (!reference6) {
        std::printf("cannot read the export back: %s\n", qPrintable(error));
        same = false;
    }
    // Without a readable reference no comparison runs, and same is already false.
    for (int i = 1; i < 4 && reference6; ++i) {
        const auto cells = ReadFirstSheetCells(QDir(folder).filePath(writers[i].file), &error);
        // An empty difference means equal cells. A file that cannot be read reports its read error
        // as the difference.
        const QString difference = cells ? FirstCellDifference(*reference6, *cells) : error;
        if (!difference.isEmpty())
            same = false;
        std::printf("cells of %-34s %s\n", writers[i].name,
                    difference.isEmpty() ? qPrintable(QStringLiteral("equal to the export's (%1 cells)").arg(cells->size()))
                                         : qPrintable(QStringLiteral("differ: ") + difference));
    }
    // All four files are removed, even from a folder given on the command line.
    for (const Writer &w : writers)
        QFile::remove(QDir(folder).filePath(w.file));
    std::printf("time ratio at the same level to the faster libxlsxwriter: %.2f (limit 1.50)\n", ratio);
    std::printf("peak memory of the export: %.1f MB (limit 300 MB)\n", best[0].peakMb);
    // Passing needs all three: the time ratio, the export's peak memory under 300 MB, and equal
    // cells.
    const bool ok = ratio <= 1.5 && best[0].peakMb < 300 && same;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}
