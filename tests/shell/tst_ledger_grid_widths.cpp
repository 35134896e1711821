// Fitting a ledger grid's columns measures each distinct text once and sums the
// advances of plain ASCII texts; the widths must be those of shaping every cell.

#include "common/ledger_columns.h"
#include "common/ledger_row_model.h"
#include "common/other_ledger.h"
#include "shell/ledger_grid.h"
#include "shell/text_widths.h"
#include "shell/ui_units.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QStyle>
#include <QTableView>
#include <QtTest>

namespace {

// Index 0 and index 1 come from the application's own font helpers. Any other value gives a
// 15-point italic Serif, so measuring is tried at a different size and style too.
QFont Font(int which)
{
    switch (which) {
    case 0:
        return YaHei9();
    case 1: {
        QFont f = SongTi9();
        f.setBold(true);
        return f;
    }
    default: {
        QFont f(QStringLiteral("Serif"));
        f.setPointSize(15);
        f.setItalic(true);
        return f;
    }
    }
}

// Texts a ledger shows, and some that shape: kerning pairs, ligatures, marks.
const QStringList kTexts{
    QStringLiteral("1234567.89"), QStringLiteral("-0.01"), QStringLiteral("2025-06-01"), QStringLiteral("FP0000123"),
    QStringLiteral("AVATAR To Wa Yo"), QStringLiteral("office fi ffi fl"), QStringLiteral("T.V. L'Y"),
    QStringLiteral("  two blanks  "), QStringLiteral("W"), QStringLiteral("其他单位12"),
    QStringLiteral("01 东湖花园管理处"), QStringLiteral("e\u0301te\u0301"), QStringLiteral("x\ty"), QString(),
    QStringLiteral("~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./"),
};

// bounded(0, 12) excludes its upper end, so n runs from 0 to 11. A result can therefore be empty.
// The pool mixes digits, Latin letters, a blank and CJK characters, so random texts mix ASCII and
// non-ASCII runs.
QString RandomText(QRandomGenerator &rng)
{
    static const QString pool = QStringLiteral("0123456789.-AVTWYafilo 其他单位管理处");
    QString s;
    const int n = rng.bounded(0, 12);
    for (int i = 0; i < n; ++i)
        s += pool[rng.bounded(int(pool.size()))];
    return s;
}

// Every text column gets random text, so fitting meets widely varying widths. The amount is a
// multiple of 7 units spanning negative and positive values. The product is taken in qint64
// because 2e9 times 7 overflows int. Office codes come out as "01" to "03".
LedgerRow RandomRow(QRandomGenerator &rng)
{
    LedgerRow r;
    r.key = rng.bounded(1, 1000000);
    r.partyKey = r.partyName = RandomText(rng);
    r.itemName = RandomText(rng);
    r.itemCode = RandomText(rng);
    r.amount = Money::fromUnits(qint64(rng.bounded(-100000000, 2000000000)) * 7);
    r.date = QDate(2000, 1, 1).addDays(rng.bounded(20000));
    r.summary = RandomText(rng);
    r.invoiceNo = RandomText(rng);
    r.voucherNo = RandomText(rng);
    r.remark = RandomText(rng);
    r.invoiceType = {RandomText(rng), RandomText(rng)};
    r.method = CodeListEntry::none();
    r.person = {QStringLiteral("1001"), RandomText(rng)};
    r.office = QStringLiteral("0%1").arg(rng.bounded(1, 4));
    r.officeName = RandomText(rng);
    return r;
}

// Every cell measured by shaping it, as the column's width.
int MeasuredWidth(const QTableView &grid, const QFont &font, int column, bool withHeader)
{
    const QFontMetrics fm(font);
    const QAbstractItemModel *m = grid.model();
    // The header text counts only when withHeader is set; the widening row passes false.
    int widest = withHeader ? fm.horizontalAdvance(m->headerData(column, Qt::Horizontal).toString()) : 0;
    for (int r = 0; r < m->rowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(m->index(r, column).data().toString()));
    // Adds the padding the fitted width must include: Twips(90) plus, on each side, the style's
    // focus-frame margin and one pixel. With a margin of 2, the padding is Twips(90) + 6.
    return widest + Twips(90) + 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
}

} // namespace

class TestLedgerGridWidths : public QObject
{
    Q_OBJECT

private slots:
    void textWidthsEqualShaping_data()
    {
        QTest::addColumn<int>("font");
        QTest::newRow("YaHei 9") << 0;
        QTest::newRow("SongTi 9 bold") << 1;
        QTest::newRow("serif 15 italic") << 2;
    }
    void textWidthsEqualShaping()
    {
        QFETCH(int, font);
        const QFont f = Font(font);
        const QFontMetrics fm(f);
        TextWidths widths(f);
        // The fixed seed makes every run produce the same texts, so a failure can be reproduced.
        QRandomGenerator rng(20261215);
        QStringList texts = kTexts;
        for (int i = 0; i < 2000; ++i)
            texts << RandomText(rng);
        // Twice: the second time from what the first one learnt, kept for a measurer
        // of the same font that comes later.
        for (int pass = 0; pass < 2; ++pass) {
            TextWidths later(f);
            for (const QString &t : texts)
                QCOMPARE((pass == 0 ? widths : later).width(t), fm.horizontalAdvance(t));
        }
    }

    void fittedWidthsEqualShapingEveryCell_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("widenOnly");
        QTest::newRow("no row, fitted to the headers") << 0 << false;
        QTest::newRow("a few rows, refit after a save") << 5 << false;
        QTest::newRow("many rows, refit after a save") << 3000 << false;
        QTest::newRow("many rows, widened by a load") << 3000 << true;
    }
    void fittedWidthsEqualShapingEveryCell()
    {
        QFETCH(int, rows);
        QFETCH(bool, widenOnly);
        QWidget window;
        window.setFont(YaHei9());
        // The columns come from the other-receipt policy. The grid is made and initialised before
        // any rows arrive, as the application does.
        LedgerRowModel model(LedgerColumns(OtherReceiptPolicy()));
        auto *grid = MakeLedgerGrid(&window, QStringLiteral("MSFlexGrid1"), &model);
        InitLedgerGrid(grid);
        QRandomGenerator rng(7);
        LedgerRows records;
        for (int i = 0; i < rows; ++i)
            records.push_back(RandomRow(rng));
        model.setRows(std::move(records));
        // Widths are recorded before fitting, so the widening row can check that no column
        // shrinks.
        std::vector<int> before;
        for (int c = 0; c < model.columnCount(); ++c)
            before.push_back(grid->columnWidth(c));

        if (widenOnly)
            WidenLedgerColumns(grid, &window);
        else
            FitLedgerColumns(grid, &window);

        for (int c = 0; c < model.columnCount(); ++c) {
            // Hidden columns are not checked.
            if (grid->isColumnHidden(c))
                continue;
            const int measured = MeasuredWidth(*grid, window.font(), c, !widenOnly);
            // Widening keeps the larger width: a column 120 wide whose widest cell measures 90
            // stays 120, while one measuring 150 grows to 150. Refitting takes the measured width
            // outright, so it may shrink a column.
            QCOMPARE(grid->columnWidth(c), widenOnly ? std::max(measured, before[size_t(c)]) : measured);
        }
    }
};

QTEST_MAIN(TestLedgerGridWidths)
#include "tst_ledger_grid_widths.moc"
