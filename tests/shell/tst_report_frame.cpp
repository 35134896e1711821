#include "common/db_error.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "shell/item_tree.h"
#include "shell/report_frame.h"
#include "shell/report_selection.h"
#include "shell/step_progress_bar.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A report window whose run does what a test asks of it.
class ProbeReport final : public ReportFrame
{
public:
    ProbeReport() : ReportFrame(QStringLiteral("frmProbe"), QStringLiteral("测试报表"), ReportFrameDesign{})
    {
        tree = NewCheckTree(selectionPanel(), QStringLiteral("TreeView1"));
        tree->setGeometry(4, 62, 233, 320);
        items = NewCheckTree(selectionPanel(), QStringLiteral("TreeView2"));
        items->setGeometry(4, 409, 233, 146);
        setSelectionTrees(tree, items);
        grid()->setColumns({{QStringLiteral("序"), 500, Qt::AlignCenter},
                            {QStringLiteral("类型"), 800, Qt::AlignLeft},
                            {QStringLiteral("金额"), 1600, Qt::AlignRight}});
    }
    void runReport() override
    {
        RunScope busy(*this);
        seenBusy = progressBar()->isVisible() && !runButton()->isVisible() && isRunning();
        if (during)
            during();
        if (fail)
            throw DbError(QStringLiteral("3"), QStringLiteral("lost"));
    }
    std::function<void()> during;
    bool fail = false;
    bool seenBusy = false;
    QTreeWidget *tree;
    QTreeWidget *items;
};

QStringList Marks(QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << NodeKey(*it) + ((*it)->checkState(0) == Qt::Checked ? "=1" : "=0");
    return out;
}

// The rectangles of the paints a widget receives.
class PaintedRects final : public QObject
{
public:
    explicit PaintedRects(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

// A stepped bar above a plain one of the same size and range, shown.
struct TwoBars
{
    TwoBars(int maximum, int value)
    {
        window.resize(440, 80);
        for (QProgressBar *bar : {static_cast<QProgressBar *>(stepped), plain}) {
            bar->setTextVisible(false);
            bar->setRange(0, maximum);
            bar->setValue(value);
        }
        stepped->setGeometry(10, 10, 413, 17);
        plain->setGeometry(10, 40, 413, 17);
        window.show();
    }
    // Both bars show the same pixels.
    bool lookAlike() const
    {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return shown.copy(stepped->geometry()) == shown.copy(plain->geometry());
    }

    QWidget window;
    StepProgressBar *stepped = new StepProgressBar(&window);
    QProgressBar *plain = new QProgressBar(&window);
};

bool Idle(ProbeReport &w)
{
    return !w.progressBar()->isVisible() && w.runButton()->isVisible() && w.exportButton()->isVisible()
        && w.exitButton()->isVisible() && !w.isRunning() && !QApplication::overrideCursor();
}

} // namespace

class TestReportFrame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData);
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
    }
    void cleanup()
    {
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    void opensWithRangeStatusAndIdleButtons()
    {
        ProbeReport w;
        w.show();
        QCOMPARE(w.startDate()->date(), QDate(2026, 11, 1));
        QCOMPARE(w.endDate()->date(), QDate(2026, 11, 15));
        QCOMPARE(w.startDate()->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusPanel2"))->text(), QStringLiteral("张明"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusPanel4"))->text(), QStringLiteral("财务部"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusPanel6"))->text(), QStringLiteral("财务主管"));
        QVERIFY(Idle(w));
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        QCOMPARE(w.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("类型"));
    }

    // Whatever way a run ends, the window is idle afterwards.
    void runAlwaysEndsIdle_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("success") << false;
        QTest::newRow("database error") << true;
    }
    void runAlwaysEndsIdle()
    {
        QFETCH(bool, fail);
        ProbeReport w;
        w.show();
        w.fail = fail;
        try {
            w.runReport();
        } catch (const DbError &) {
            QVERIFY(fail);
        }
        QVERIFY(w.seenBusy);
        QVERIFY(Idle(w));
    }

    // Keys that come during a run reach none of the window's controls, however the
    // run ends; afterwards they do again. The focus ends on 统计 when the window
    // held it, and stays in another window that held it.
    void runTakesNoInput_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("focusHere");
        QTest::newRow("success") << false << true;
        QTest::newRow("database error") << true << true;
        QTest::newRow("the focus in another window") << false << false;
    }
    void runTakesNoInput()
    {
        QFETCH(bool, fail);
        QFETCH(bool, focusHere);
        ProbeReport w;
        LoadReportItemTree(w.items);
        QWidget other;
        auto *elsewhere = new QLineEdit(&other);
        w.show();
        other.show();
        QWidget *active = focusHere ? static_cast<QWidget *>(&w) : &other;
        active->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active));
        QWidget *focus = focusHere ? static_cast<QWidget *>(w.items) : elsewhere;
        focus->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), focus);
        QTreeWidgetItem *root = w.items->topLevelItem(0);
        w.items->setCurrentItem(root);
        const QDate start = w.startDate()->date();
        w.fail = fail;
        QWidget *focusDuringRun = nullptr;
        w.during = [&] {
            focusDuringRun = QApplication::focusWidget();
            QTest::keyClick(w.items, Qt::Key_Space);
            QTest::keyClick(w.startDate(), Qt::Key_Up);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        };
        try {
            w.runReport();
        } catch (const DbError &) {
            QVERIFY(fail);
        }
        QVERIFY(Idle(w));
        QCOMPARE(root->checkState(0), Qt::Unchecked);
        QCOMPARE(w.startDate()->date(), start);
        QCOMPARE(QApplication::focusWidget(), focusHere ? static_cast<QWidget *>(w.runButton()) : elsewhere);
        if (focusHere)
            QCOMPARE(focusDuringRun, &w); // not on the selection, where the hidden 统计 would pass it
        QTest::keyClick(w.items, Qt::Key_Space);
        QCOMPARE(root->checkState(0), Qt::Checked);
    }

    // A close that arrives while a run lets events through waits for its end.
    void closingDuringRunIsRefused()
    {
        QMdiArea area;
        auto *w = new ProbeReport;
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        sub->show();
        QPointer<ProbeReport> alive(w);
        bool stillThere = false;
        w->during = [&] { stillThere = !alive.isNull() && alive->isVisible(); };
        // The run's one yield delivers the close, which is refused and not kept for
        // the run's end.
        QTimer::singleShot(0, sub, [sub] { sub->close(); });
        w->runReport();
        QVERIFY(stillThere);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(alive && alive->isVisible());
        // Once the run is over a close closes.
        sub->close();
        QTRY_VERIFY(alive.isNull());
    }

    void exitClosesTheWindow()
    {
        QMdiArea area;
        auto *w = new ProbeReport;
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        sub->show();
        QPointer<ProbeReport> alive(w);
        w->exitButton()->click();
        QTRY_VERIFY(alive.isNull());
    }

    void layoutFollowsTheSize()
    {
        ProbeReport w;
        w.resize(1200, 700);
        w.show();
        QCOMPARE(w.selectionPanel()->y(), 0);
        QCOMPARE(w.reportPanel()->x(), w.selectionPanel()->x() + w.selectionPanel()->width() + 1);
        QCOMPARE(w.commandPanel()->y(), w.reportPanel()->y() + w.reportPanel()->height());
        QCOMPARE(w.commandPanel()->width(), w.reportPanel()->width());
        QCOMPARE(w.items->y(), w.tree->y() + w.tree->height() + 2);
        QVERIFY(w.grid()->width() > 600);
        // Too small for the grid: no failure, the rest is still laid out.
        w.resize(100, 60);
        QCOMPARE(w.commandPanel()->x(), w.reportPanel()->x());
    }

    // The item tree of the reports, with its cascade, and select-all over a tree.
    void cascadeAndSelectAll_data()
    {
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("Root ticks all") << "Root" << ""
                                        << QStringList{"Root", "*XMLX001", "$101", "$102", "$10201", "*XMLX002",
                                                       "$201", "$202", "$203", "*XMLX003", "$301", "$302"};
        QTest::newRow("group ticks its categories at every depth")
            << "*XMLX001" << "" << QStringList{"*XMLX001", "$101", "$102", "$10201"};
        QTest::newRow("clearing a category leaves group and siblings")
            << "*XMLX001" << "$102" << QStringList{"*XMLX001", "$101"};
        QTest::newRow("a leaf alone") << "$202" << "" << QStringList{"$202"};
    }
    void cascadeAndSelectAll()
    {
        QFETCH(QString, tick);
        QFETCH(QString, clear);
        QFETCH(QStringList, ticked);
        ProbeReport w;
        LoadReportItemTree(w.items);
        EnableCheckCascade(w.items);
        QCOMPARE(w.items->topLevelItem(0)->text(0), QStringLiteral("固定收支项目"));
        FindNodeByKey(w.items, tick)->setCheckState(0, Qt::Checked);
        if (!clear.isEmpty())
            FindNodeByKey(w.items, clear)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(TickedKeys(w.items), ticked);
    }

    void selectAllSetsEveryNode()
    {
        ProbeReport w;
        LoadReportItemTree(w.tree);
        QCheckBox all(QStringLiteral("全选"));
        ConnectSelectAll(&all, w.tree);
        all.click();
        QVERIFY(!Marks(w.tree).join(',').contains("=0"));
        all.click();
        QVERIFY(!Marks(w.tree).join(',').contains("=1"));
        w.tree->clear();
        all.click(); // an empty tree: nothing to do
        QVERIFY(AnyTicked(w.tree) == false);
    }

    void officeListFollowsScope()
    {
        QComboBox combo;
        CanSeeAllOffices = true;
        LoadReportOfficeList(&combo, QStringLiteral("0101"));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), QStringLiteral("01 阳光花园管理处"));
        QCOMPARE(combo.currentIndex(), -1);
        CanSeeAllOffices = false;
        CurrentUserId = QStringLiteral("1002");
        LoadReportOfficeList(&combo, QStringLiteral("0201"));
        QCOMPARE(combo.count(), 3); // 01 and 04 of the department, then granted 02 (03 is commercial)
        QCOMPARE(combo.itemText(2), QStringLiteral("02 翠湖苑管理处"));
    }

    void gridShowsNumbersColoursAndMerges()
    {
        ReportGrid grid;
        grid.setColumns({{"序", 500, Qt::AlignCenter}, {"类型", 800, Qt::AlignLeft}, {"金额", 1600, Qt::AlignRight}});
        ReportTable t(3);
        for (const char *kind : {"代收", "代收", "", "代付"}) {
            const int r = t.appendRow(*kind ? ReportRowKind::Detail : ReportRowKind::Subtotal);
            t.setText(r, 1, QString::fromUtf8(kind));
            t.setText(r, 2, QStringLiteral("1.00"));
        }
        t.setColoured(2, 2);
        grid.reportModel()->setTable(std::move(t));
        const QAbstractItemModel *m = grid.model();
        QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("4"));
        QCOMPARE(m->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 255, 255));
        QCOMPARE(m->index(2, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        QVERIFY(!m->index(2, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid.reportModel()->mergedWithAbove(0, 1));
        QVERIFY(grid.reportModel()->mergedWithAbove(1, 1));
        QVERIFY(!grid.reportModel()->mergedWithAbove(3, 1));
        QVERIFY(!grid.reportModel()->mergedWithAbove(1, 2)); // only the first data column merges
    }

    // The grid draws its cells itself, without the style's item layout: each cell
    // (its lines apart) looks as the style draws it, with its colours, alignment
    // and a text too long for its column elided; each cell has its grey line on the
    // right and at the bottom. A column may be set so that one text of it just fits,
    // or misses by a pixel: the grid elides where the style does.
    void gridDrawsCellsAsTheStyleDoes_data()
    {
        QTest::addColumn<int>("column");   // the column to narrow, -1 for none
        QTest::addColumn<QString>("text"); // the text the column is narrowed to
        QTest::addColumn<int>("slack");    // pixels beyond the text's width
        QTest::newRow("designed widths") << -1 << QString() << 0;
        QTest::newRow("Chinese summary just fits") << 2 << QStringLiteral("水电费代收代付款项") << 0;
        QTest::newRow("Chinese summary a pixel short") << 2 << QStringLiteral("水电费代收代付款项") << -1;
        QTest::newRow("amount with a pixel to spare") << 4 << QStringLiteral("-1,234,567.05") << 1;
        QTest::newRow("amount a pixel short") << 4 << QStringLiteral("-1,234,567.05") << -1;
        QTest::newRow("amounts cut short") << 4 << QStringLiteral("9.0") << 0;
        QTest::newRow("mixed summary just fits") << 2 << QStringLiteral("物业费 abc") << 0;
        QTest::newRow("amount just fits") << 4 << QStringLiteral("-1,234,567.05") << 0;
    }
    void gridDrawsCellsAsTheStyleDoes()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, slack);
        const QVector<ReportColumn> columns{{"序", 500, Qt::AlignHCenter},
                                            {"类型", 800, Qt::AlignLeft},
                                            {"摘要", 1200, Qt::AlignLeft},
                                            {"说明", 900, Qt::AlignCenter},
                                            {"金额", 1600, Qt::AlignRight}};
        ReportGrid grid;
        grid.setColumns(columns);
        ReportTable t(5);
        const char *texts[][4] = {{"代收", "物业费 abc", "说明", "1,234.50"},
                                  {"代付", "一段很长很长的摘要文字 that does not fit", "很长的说明文字", "-50.00"},
                                  {"", "合计", "", "99.00"},
                                  {"x", "水电费代收代付款项", "AVAWAV", "-1,234,567.05"},
                                  {"代收", "水电费代收代付款项及其他", "To", "12,345,678,901.99"}};
        for (const auto &row : texts) {
            const int r = t.appendRow(ReportRowKind::Detail);
            for (int c = 0; c < 4; ++c)
                t.setText(r, c + 1, QString::fromUtf8(row[c]));
        }
        t.setColoured(2, 2);
        t.setColoured(2, 4);
        grid.reportModel()->setTable(std::move(t));
        if (column >= 0) {
            // A cell's text lies inside the text margins on both sides.
            const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
            grid.setColumnWidth(column, grid.fontMetrics().horizontalAdvance(text) + 2 * margin + slack);
        }
        grid.resize(640, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.clearSelection();
        grid.setCurrentIndex({});

        // The same cells through the style alone, in a plain view of the same model.
        QTableView styled;
        styled.setModel(grid.model());
        styled.setShowGrid(false);
        styled.setFont(grid.font());
        styled.horizontalHeader()->setMinimumSectionSize(0);
        styled.verticalHeader()->hide();
        styled.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        styled.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
        for (int c = 0; c < columns.size(); ++c)
            styled.setColumnWidth(c, grid.columnWidth(c));
        styled.resize(grid.size());
        styled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&styled));
        styled.setCurrentIndex({});

        const QImage drawn = grid.viewport()->grab().toImage();
        const QImage expected = styled.viewport()->grab().toImage();
        const int rows = grid.model()->rowCount();
        for (int r = 0; r < rows; ++r) {
            for (int c = 1; c < columns.size(); ++c) {
                const QRect cell = grid.visualRect(grid.model()->index(r, c)).adjusted(0, 0, -1, -1);
                QCOMPARE(styled.visualRect(styled.model()->index(r, c)).adjusted(0, 0, -1, -1), cell);
                const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
                QVERIFY2(drawn.copy(cell) == expected.copy(cell), qPrintable(where));
                const QColor grey(192, 192, 192);
                for (int y = cell.top(); y <= cell.bottom() + 1; ++y)
                    QVERIFY2(drawn.pixelColor(cell.right() + 1, y) == grey, qPrintable(where));
                for (int x = cell.left(); x <= cell.right() + 1; ++x)
                    QVERIFY2(drawn.pixelColor(x, cell.bottom() + 1) == grey, qPrintable(where));
            }
        }
    }

    // A run's steps repaint only the stretch of the bar that changed: what the window
    // shows is what a whole paint of a plain bar at the same value shows.
    void progressStepsLookLikeWholePaints_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("one step of many nodes at a time") << 2100 << QList<int>{1, 5, 21, 85, 217, 349, 1009, 2099};
        QTest::newRow("small steps, then the end") << 8 << QList<int>{1, 2, 3, 7, 8};
        QTest::newRow("back to the start") << 50 << QList<int>{10, 30, 0, 20};
    }
    void progressStepsLookLikeWholePaints()
    {
        QFETCH(int, maximum);
        QFETCH(QList<int>, steps);
        TwoBars bars(maximum, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&bars.window));
        QApplication::processEvents();
        // No window events between the steps, as in a run: each step paints at once,
        // but for the last, which the run's end hides.
        bars.stepped->setPaintInterval(0);
        const PaintedRects painted(bars.stepped);
        for (int value : steps) {
            bars.stepped->step(value);
            QCOMPARE(bars.stepped->value(), value);
            if (value < maximum)
                bars.plain->setValue(value);
            QVERIFY2(bars.lookAlike(), qPrintable(QStringLiteral("at %1").arg(value)));
        }
        QVERIFY(std::any_of(painted.rects.cbegin(), painted.rects.cend(),
                            [&](const QRect &r) { return r.width() < bars.stepped->width(); }));
    }

    // Steps closer together than the interval take their value without painting;
    // the next step after it paints from the value last shown.
    void stepsWithinTheIntervalWait()
    {
        TwoBars bars(100, 5);
        QVERIFY(QTest::qWaitForWindowExposed(&bars.window));
        QApplication::processEvents();
        StepProgressBar *stepped = bars.stepped;
        QProgressBar *plain = bars.plain;
        const auto looksLikePlain = [&] { return bars.lookAlike(); };
        // A run's first step after the window events paints the bar whole.
        stepped->setPaintInterval(0);
        stepped->step(8);
        plain->setValue(8);
        QVERIFY(looksLikePlain());

        stepped->setPaintInterval(60'000);
        const PaintedRects painted(stepped);
        stepped->step(10); // right after the bar's last paint
        QCOMPARE(stepped->value(), 10);
        QVERIFY(painted.rects.isEmpty());
        QVERIFY(looksLikePlain()); // still 8 on both

        stepped->setPaintInterval(20);
        QThread::msleep(30); // no window events run, as in a run
        stepped->step(30);
        QCOMPARE(painted.rects.size(), 1);
        QVERIFY(painted.rects.first().width() < stepped->width());
        plain->setValue(30);
        QVERIFY(looksLikePlain());

        QThread::msleep(30);
        stepped->step(100); // the end is never painted
        QCOMPARE(stepped->value(), 100);
        QCOMPARE(painted.rects.size(), 1);
        QVERIFY(looksLikePlain());
    }

    // The cells live in blocks of rows: every text stays with its row and column
    // past the ends of blocks, with or without room reserved, and in a copy.
    void tableKeepsEveryCellPastItsBlocks_data()
    {
        QTest::addColumn<int>("reserved");
        QTest::newRow("no room reserved") << 0;
        QTest::newRow("room for some rows") << 5000;
    }
    void tableKeepsEveryCellPastItsBlocks()
    {
        QFETCH(int, reserved);
        ReportTable t(3);
        t.reserve(reserved);
        constexpr int kRows = 10000;
        for (int r = 0; r < kRows; ++r) {
            const int row = t.appendRow(r % 2 ? ReportRowKind::Subtotal : ReportRowKind::Detail);
            t.setText(row, 1, QString::number(r));
            t.setText(row, 2, QString::number(-r));
            t.setAmount(row, Money::fromUnits(r));
        }
        const ReportTable copy = t;
        t.setText(kRows - 1, 1, QStringLiteral("changed"));
        QCOMPARE(copy.rowCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            QCOMPARE(copy.text(r, 0), QString());
            QCOMPARE(copy.text(r, 1), QString::number(r));
            QCOMPARE(copy.text(r, 2), QString::number(-r));
            QCOMPARE(copy.amount(r), Money::fromUnits(r));
            QCOMPARE(copy.kind(r), r % 2 ? ReportRowKind::Subtotal : ReportRowKind::Detail);
        }
        QCOMPARE(t.text(kRows - 2, 1), QString::number(kRows - 2));
        QCOMPARE(t.lines().last(), QStringLiteral("10000|changed|-9999"));
    }

    // 序 stays at the left edge while the other columns scroll, follows the rows up
    // and down, and is wide enough for six-digit numbers.
    void numberColumnIsFixedAndFitsItsNumbers()
    {
        ProbeReport w;
        w.resize(700, 500);
        w.show();
        ReportGrid *grid = w.grid();
        const int designed = grid->columnWidth(0);
        ReportTable t(3);
        t.reserve(123456);
        for (int r = 0; r < 123456; ++r)
            t.setText(t.appendRow(ReportRowKind::Detail), 2, QStringLiteral("1.00"));
        grid->reportModel()->setTable(std::move(t));
        grid->setColumnWidth(2, 2000); // wider than the view: the grid scrolls sideways
        QCoreApplication::processEvents();

        QTableView *fixed = grid->fixedColumnView();
        QVERIFY(fixed && fixed->isVisible());
        QCOMPARE(fixed->model(), grid->model());
        QCOMPARE(fixed->selectionModel(), grid->selectionModel());
        QVERIFY(!fixed->isColumnHidden(0));
        QVERIFY(fixed->isColumnHidden(1) && fixed->isColumnHidden(2));
        const int numbers = grid->fontMetrics().horizontalAdvance(QStringLiteral("123456"));
        QVERIFY2(grid->columnWidth(0) > numbers, qPrintable(QString::number(grid->columnWidth(0))));
        QVERIFY(grid->columnWidth(0) > designed);
        QCOMPARE(fixed->columnWidth(0), grid->columnWidth(0));
        QCOMPARE(fixed->width(), grid->columnWidth(0));

        const QPoint left = fixed->pos();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QVERIFY(grid->horizontalScrollBar()->value() > 0);
        QVERIFY(grid->columnViewportPosition(0) < 0); // the grid's own 序 has gone by
        QCOMPARE(fixed->pos(), left);                 // the fixed one has not
        grid->setCurrentIndex(grid->model()->index(100000, 0));
        QVERIFY(grid->verticalScrollBar()->value() > 0);
        QCOMPARE(fixed->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
        QVERIFY(grid->horizontalScrollBar()->value() > 0); // a cell of 序 moves nothing sideways
        QCOMPARE(grid->objectName(), QStringLiteral("MSFlexGrid1"));

        // Back to a few rows: the designed width again.
        grid->reportModel()->clear();
        QCOMPARE(grid->columnWidth(0), designed);
        QCOMPARE(fixed->columnWidth(0), designed);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
};

QTEST_MAIN(TestReportFrame)
#include "tst_report_frame.moc"
