#include "support/app_windows_fixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>

namespace {

// Every multi-line box of a window or dialog, whatever its kind, so that one added
// later is checked too.
QList<QAbstractScrollArea *> MultiLineBoxes(const QWidget *root)
{
    QList<QAbstractScrollArea *> boxes;
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>())
        if (qobject_cast<QPlainTextEdit *>(area) || qobject_cast<QTextEdit *>(area))
            boxes << area;
    return boxes;
}

QString TextOf(const QAbstractScrollArea *box)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    return qobject_cast<const QTextEdit *>(box)->toPlainText();
}

// Clicks into the box and types; Tab then moves on without typing a tab character,
// and Shift+Tab comes back to the box.
void TabMovesOnAndBack(QAbstractScrollArea *box)
{
    const QByteArray name = box->objectName().toUtf8();
    BringForward(box);
    QVERIFY2(box->isVisible() && box->isEnabled(), name);
    ClickAt(box->viewport(), box->viewport()->rect().center());
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("ab"));
    const QString typed = TextOf(box);
    QVERIFY2(typed.contains(QStringLiteral("ab")), name);

    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(TextOf(box), typed);
    QWidget *next = QApplication::focusWidget();
    QVERIFY2(next && next != box, name);

    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(TextOf(box), typed);
}

void CheckEveryBox(const QWidget *root, int atLeast)
{
    const QList<QAbstractScrollArea *> boxes = MultiLineBoxes(root);
    QVERIFY(boxes.size() >= atLeast);
    for (QAbstractScrollArea *box : boxes) {
        TabMovesOnAndBack(box);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

// Tab leaves every multi-line box (摘要, 备注) for the next control, as it leaves
// every other box, and Shift+Tab comes back: no tab character is typed, so none is
// stored, and the keyboard user can always move on.
class TestMultiLineBoxes : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void tabMovesOnFromEveryMultiLineBox_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog, if any
        QTest::addColumn<int>("boxes");      // how many the window or dialog holds at least
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s: receipts and advance receipts panels", window) << window << "" << 2;
            QTest::addRow("%s: advance-funded payment", window) << window << "Command14" << 2;
            QTest::addRow("%s: write-off", window) << window << "Command15" << 1;
            QTest::addRow("%s: correction", window) << window << "Command17" << 2;
        }
        QTest::newRow("other-party receipts and payments") << "其他收支管理" << "" << 2;
        QTest::newRow("item categories") << "项目设置" << "" << 1;
        for (const char *window : {"开票类型设置", "收款方式设置", "业主收支统计表", "员工收支统计表",
                                   "其他收支统计表", "汇总统计"})
            QTest::addRow("%s", window) << window << "" << 0;
    }
    void tabMovesOnFromEveryMultiLineBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(int, boxes);
        inWindowOrDialog(window, button, [&](QWidget &w) { CheckEveryBox(&w, boxes); });
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }
};

QTEST_MAIN(TestMultiLineBoxes)
#include "tst_multi_line_boxes.moc"
