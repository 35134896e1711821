/*
 * Drives the application's windows and dialogs through the fixture, opened from menu items and
 * optional buttons, and works their QDateEdit boxes as a keyboard and mouse user would. The
 * helpers find a box by name, give it focus as Tab does, type into whichever widget holds the
 * focus, and check clicks, typed dates and leaving by Tab. A QVERIFY inside a helper returns only
 * from that helper, so callers check QTest::currentTestFailed before going on. The saving test
 * fills in one record per kind, presses its button and reads the matching row back through
 * DbConnection to compare the date.
 */
#include "common/db_connection.h"
#include "shell/advance_payment_dialog.h"
#include "shell/input/date_box.h"
#include "shell/item_tree.h"
#include "shell/ledger_tab.h"
#include "shell/payment_correction_dialog.h"
#include "shell/writeoff_dialog.h"
#include "support/app_windows_fixture.h"
#include "support/grid_probe.h"
#include "support/named_child.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// The one date box of the window or dialog with the name, found by its type.
QDateEdit *DateBoxNamed(const QWidget &root, const QString &name)
{
    // Searches all descendants. No box, or more than one box, under the name aborts the whole run
    // rather than failing one row.
    QList<QDateEdit *> found;
    for (QDateEdit *box : root.findChildren<QDateEdit *>())
        if (box->objectName() == name)
            found << box;
    if (found.size() != 1)
        qFatal("%lld date boxes named %s", qlonglong(found.size()), qPrintable(name));
    return found.front();
}

bool FocusIsIn(const QWidget *box)
{
    // Focus on the box itself or on any widget inside it counts, so the check holds whichever of
    // them takes the focus.
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

// The box takes the focus as Tab gives it.
void TabInto(QDateEdit *box)
{
    // The reason is passed on to the box's focus handling, so it reacts as it would to a real Tab.
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(FocusIsIn(box));
}

// Types the keys into the box entered by Tab, and Tab leaves it.
void TypeDate(QDateEdit *box, const QString &keys)
{
    TabInto(box);
    // Keys go to the widget holding the focus, which may be a child of the box. The final Tab must
    // move the focus out, and a failure names the box.
    QTest::keyClicks(QApplication::focusWidget(), keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(!FocusIsIn(box), qPrintable(box->objectName()));
}

// Clicks on the frame at the edges change nothing.
void CheckFrameClicks(QDateEdit *box)
{
    // The points are the left edge, the top and bottom rows under the text's centre, and one pixel
    // left of the calendar arrow at the top. Each is clicked twice, first with the box unfocused
    // and then focused, and must open no popup and keep the date.
    const QDate held = box->date();
    const QRect text = box->findChild<QLineEdit *>()->geometry();
    const int h = box->height();
    const QList<QPair<const char *, QPoint>> points{{"left", {0, h / 2}},
                                                   {"top", {text.center().x(), 0}},
                                                   {"bottom", {text.center().x(), h - 1}},
                                                   {"next to the arrow", {CalendarArrowRect(box).left() - 1, 0}}};
    for (bool focused : {false, true}) {
        if (focused)
            TabInto(box);
        for (const auto &[where, at] : points) {
            ClickAt(box, at);
            ClickAt(box, at);
            QVERIFY2(!QApplication::activePopupWidget(), where);
            QVERIFY2(box->date() == held, qPrintable(QStringLiteral("%1 (%2): %3")
                                                         .arg(QLatin1String(where), focused ? "focused" : "unfocused",
                                                              box->date().toString(Qt::ISODate))));
        }
    }
}

void CheckTypedDates(QDateEdit *box)
{
    // The rows run in order, and each starts from the date the row before left. The impossible
    // 2026-02-30 must leave 2026-11-03 in place, and "20260105", typed with no separators, must
    // still end as 2026-01-05.
    const struct
    {
        const char *keys;
        QDate held;
    } typed[] = {{"2026-01-05", {2026, 1, 5}},
                 {"2025-12-31", {2025, 12, 31}},
                 {"2026-11-03", {2026, 11, 3}},
                 {"2026-02-30", {2026, 11, 3}}, // impossible: the date stays
                 {"20260105", {2026, 1, 5}}};
    for (const auto &t : typed) {
        TypeDate(box, QString::fromLatin1(t.keys));
        // A failed QVERIFY inside TypeDate returns only from TypeDate, so the failure is caught
        // here before the date is compared.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(box->date() == t.held, qPrintable(QStringLiteral("%1 held as %2").arg(QLatin1String(t.keys),
                                                                                      box->date().toString(Qt::ISODate))));
    }
}

// Tab and Shift+Tab leave the box from each part.
void CheckTabLeaves(QDateEdit *box)
{
    const QDate held = box->date();
    for (bool forward : {true, false}) {
        // part counts the Right presses after entering, so Tab and Shift+Tab are tried from the
        // first section and from the next two. Each try must leave the box without touching the
        // date.
        for (int part = 0; part < 3; ++part) {
            TabInto(box);
            for (int i = 0; i < part; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            if (forward)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(!FocusIsIn(box), qPrintable(QStringLiteral("%1 from part %2").arg(forward ? "Tab" : "Shift+Tab").arg(part)));
            QCOMPARE(box->date(), held);
        }
    }
}

template <typename T>
T *Ancestor(QWidget *w)
{
    // The walk starts with w itself, so a widget of the type asked for is its own ancestor;
    // nullptr when nothing up the chain has the type.
    for (; w; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

// The first item of a picker that is no category.
QTreeWidgetItem *FirstItem(QTreeWidget *tree)
{
    // Items without a parent are the picker's top level and are passed over, as are items with
    // children; nullptr when the tree has no such leaf.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent())
            return *it;
    return nullptr;
}

// A click on the button, which takes the focus from the box as it is pressed.
void Press(QPushButton *button)
{
    QVERIFY(button->isVisible() && button->isEnabled());
    // Visibility and enablement are checked first, so a button the user could not press fails
    // here, not later at the stored date.
    QTest::mouseClick(button, Qt::LeftButton);
}

QString StoredDate(const QString &sql)
{
    // Only the first column of the first row is read, cut to ten characters so that "2026-11-03
    // 00:00:00" compares as "2026-11-03". No rows gives an empty string, which never equals a
    // typed date.
    const auto rows = DbConnection::current().rows(sql);
    return rows.empty() ? QString() : rows.front().value(0).toString().left(10);
}

// Each query takes the newest record of its table, the one with the highest key.
const QString kNewestReceipt = QStringLiteral("SELECT 收款日期 FROM DSDF收款记录New ORDER BY SK_ID DESC LIMIT 1");
const QString kNewestAdvance = QStringLiteral("SELECT 收款日期 FROM DSDF预收记录 ORDER BY YS_ID DESC LIMIT 1");
const QString kNewestPayment = QStringLiteral("SELECT 付款日期 FROM DSDF付款记录New ORDER BY FK_ID DESC LIMIT 1");

} // namespace

// Every date box of every window and dialog, opened from the menus, holds the date
// the user typed or picked: clicks on its frame change nothing, dates typed as shown
// after Tab are taken, an impossible one is not, Tab and Shift+Tab leave it; and
// each kind of record stores the date typed.
class TestDateBoxes : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    // init and cleanup run for every data row, so each row gets a fresh application from the
    // fixture.
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void everyDateBox_data()
    {
        QTest::addColumn<QString>("window"); // the menu item
        QTest::addColumn<QString>("button"); // the button that opens the dialog, if any
        QTest::addColumn<QStringList>("boxes");
        // Both ledgers have the same four places with date boxes: the window itself and three
        // dialogs opened by its buttons.
        for (const char *window : {"业主收支管理", "员工收支管理"}) {
            QTest::addRow("%s: receipts and advance receipts", window) << window << "" << QStringList{"DTPicker2", "DTPicker1"};
            QTest::addRow("%s: advance-funded payment", window) << window << "Command14" << QStringList{"DTPicker1"};
            QTest::addRow("%s: write-off", window) << window << "Command15" << QStringList{"DTPicker1"};
            QTest::addRow("%s: correction", window) << window << "Command17" << QStringList{"DTPicker1"};
        }
        QTest::newRow("其他收支管理") << "其他收支管理" << "" << QStringList{"DTPicker2", "DTPicker1"};
        // Each report window has two date boxes.
        for (const char *window : {"业主收支统计表", "员工收支统计表", "其他收支统计表", "汇总统计"})
            QTest::addRow("%s", window) << window << "" << QStringList{"DTPicker1", "DTPicker2"};
    }
    void everyDateBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QStringList, boxes);
        inWindowOrDialog(window, button, [&](QWidget &w) {
            // Every date box there is in the row.
            QStringList names;
            // The sorted lists must be equal, so a date box the row does not list, or a listed one
            // that is missing, fails the row before any box is checked.
            for (const QDateEdit *box : w.findChildren<QDateEdit *>())
                names << box->objectName();
            names.sort();
            QStringList expected = boxes;
            expected.sort();
            QCOMPARE(names, expected);
            for (const QString &name : boxes) {
                QDateEdit *box = DateBoxNamed(w, name);
                BringForward(box);
                QVERIFY2(box->isVisible() && box->isEnabled(), qPrintable(name));
                // The three checks run in this order on each box. The row stops at the first
                // failure, so later checks never run on a box left in an unknown state.
                for (auto check : {CheckFrameClicks, CheckTypedDates, CheckTabLeaves}) {
                    check(box);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        });
    }

    // One 保存 per kind of record: the date typed after Tab is the date stored.
    void savedDateIsTheTypedDate_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored"); // the query for the stored date
        QTest::addColumn<QString>("way");    // how the date is given
        // An empty stored query marks the correction, whose row is found afterwards by the key of
        // the record it corrected.
        const struct
        {
            const char *name, *window, *button, *box;
            QString stored;
        } kinds[] = {{"owner receipt", "业主收支管理", "", "DTPicker2", kNewestReceipt},
                     {"owner advance receipt", "业主收支管理", "", "DTPicker1", kNewestAdvance},
                     {"employee receipt", "员工收支管理", "", "DTPicker2", kNewestReceipt},
                     {"other-party receipt", "其他收支管理", "", "DTPicker2", kNewestReceipt},
                     {"other-party payment", "其他收支管理", "", "DTPicker1", kNewestPayment},
                     {"advance-funded payment", "业主收支管理", "Command14", "DTPicker1", kNewestPayment},
                     {"write-off", "员工收支管理", "Command15", "DTPicker1", kNewestPayment},
                     {"correction", "业主收支管理", "Command17", "DTPicker1", QString()}};
        // Typed as shown; the day typed again; typed, then the calendar moved and
        // closed by Escape; a month typed over a day it lacks (2026-03-31, then month
        // 4), the button clicked straight after the typing.
        for (const char *way : {"typed", "day corrected", "calendar escaped", "month over the 31st"})
            for (const auto &k : kinds)
                QTest::addRow("%s, %s", k.name, way) << k.window << k.button << k.box << k.stored << way;
    }
    void savedDateIsTheTypedDate()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QFETCH(QString, way);
        // Moving 2026-03-31 to month 4 is expected to give 2026-04-30, the last day April has;
        // every other way aims at 2026-11-03.
        const QString typed = way == u"month over the 31st" ? QStringLiteral("2026-04-30") : QStringLiteral("2026-11-03");
        const auto giveDate = [&way, &typed](QDateEdit *date) {
            // After the Tab into the box, one Right press moves to the next section, where 4 is
            // typed. The text must already read 2026-04-30 before anything is saved.
            if (way == u"month over the 31st") {
                TypeDate(date, QStringLiteral("2026-03-31"));
                TabInto(date);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
                QVERIFY2(date->text() == typed, qPrintable(date->text()));
                return;
            }
            if (way == u"day corrected") {
                // The day section is typed past its two digits, and the row expects the box to end
                // at 2026-11-03 all the same.
                TypeDate(date, QStringLiteral("2026-11-2003"));
                return;
            }
            TypeDate(date, typed);
            // F4 opens the calendar popup, two Right presses move its selection, and Escape closes
            // it. The date typed before must survive, and then Tab leaves the box.
            if (way == u"calendar escaped") {
                TabInto(date);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
                QVERIFY(QApplication::activePopupWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY(!QApplication::activePopupWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        };
        // Set only in the correction branch, and read after inWindowOrDialog returns to find the
        // corrected payment.
        qint64 corrected = 0;
        inWindowOrDialog(window, button, [&](QWidget &w) {
            QDateEdit *date = DateBoxNamed(w, box);
            BringForward(date);
            // The widget that holds the box decides how a complete record is filled in. Each
            // branch gives the date last, just before its button is pressed.
            if (auto *tab = Ancestor<LedgerTab>(date)) {
                // The first editing button starts a new record. When the tab has a picker, its
                // first leaf item is picked.
                tab->EditingButtons()[0]->click(); // 新增
                if (QTreeWidget *items = tab->ItemPicker())
                    tab->ItemPicked(FirstItem(items));
                // Visible, editable, still-empty line edits are filled, skipping the date box's
                // own editor. Text3 and Text10 take an amount, and every other edit takes a party
                // name.
                for (QLineEdit *edit : tab->Panel()->findChildren<QLineEdit *>()) {
                    if (!edit->isVisible() || edit->isReadOnly() || !edit->text().isEmpty() || Ancestor<QDateEdit>(edit))
                        continue;
                    // The name of an other party, then the amount.
                    const bool amount = edit->objectName() == u"Text3" || edit->objectName() == u"Text10";
                    edit->setText(amount ? QStringLiteral("12") : QStringLiteral("保洁公司"));
                }
                // When the tab has a person list, the entry that starts with 1001 is chosen.
                if (QComboBox *person = tab->PersonCombo())
                    person->setCurrentIndex(person->findText(QStringLiteral("1001"), Qt::MatchStartsWith));
                giveDate(date);
                Press(tab->EditingButtons()[1]); // 保存
            } else if (auto *advance = qobject_cast<AdvancePaymentDialog *>(&w)) {
                // The advance dialog needs the tree node with key $301 and an amount before it
                // confirms.
                advance->itemPicked(FindNodeByKey(NamedChild<QTreeWidget>(advance, QStringLiteral("TreeView1")),
                                                  QStringLiteral("$301")));
                NamedChild<QLineEdit>(advance, QStringLiteral("Text3"))->setText(QStringLiteral("12"));
                giveDate(date);
                Press(NamedChild<QPushButton>(advance, QStringLiteral("Command2"))); // 确定
            } else if (auto *writeOff = qobject_cast<WriteOffDialog *>(&w)) {
                // The settle cell of row 0 is made current and clicked, 10 is typed into the cell
                // editor, and key code 13 ends the edit as Enter would. This settles one amount
                // before the date is given.
                SetGridCurrent(writeOff->Grid(), 0, WriteOffDialog::ColSettle);
                writeOff->settleCellClicked();
                writeOff->Editor()->setText(QStringLiteral("10"));
                writeOff->editorKeyPressed(13);
                giveDate(date);
                Press(NamedChild<QPushButton>(writeOff, QStringLiteral("Command1"))); // 核销
            } else if (auto *correction = qobject_cast<PaymentCorrectionDialog *>(&w)) {
                // The corrected record's key is read before saving, for the query after the
                // dialog.
                corrected = correction->inputs().key;
                giveDate(date);
                Press(NamedChild<QPushButton>(correction, QStringLiteral("Command2"))); // 确定
            }
        });
        if (stored.isEmpty())
            stored = QStringLiteral("SELECT 付款日期 FROM DSDF付款记录New WHERE FK_ID = %1").arg(corrected);
        // Every save must show a message. The failure text pairs the stored date with the last
        // message shown.
        QVERIFY2(!m_prompts->messages.isEmpty(), "nothing was said");
        QVERIFY2(StoredDate(stored) == typed, qPrintable(StoredDate(stored) + QStringLiteral(" after ") + m_prompts->lastText()));
    }

    // The unified payment's date is a text box with a calendar button: a date typed
    // there as shown is the date stored.
    void unifiedPaymentStoresTheTypedDate()
    {
        // Here the date is a QLineEdit, so its text is selected first and the typing replaces it
        // instead of being inserted.
        QWidget *w = open(QStringLiteral("业主收支管理"));
        auto *date = NamedChild<QLineEdit>(w, QStringLiteral("Text16_1"));
        BringForward(date);
        NamedChild<QPushButton>(w, QStringLiteral("Command18_0"))->click(); // 新增
        auto *items = NamedChild<QComboBox>(w, QStringLiteral("Combo10"));
        // The last entry of Combo10 is picked and 12 is entered as the amount before the date is
        // typed.
        items->setCurrentIndex(items->count() - 1);
        NamedChild<QLineEdit>(w, QStringLiteral("Text16_4"))->setText(QStringLiteral("12"));
        date->setFocus(Qt::TabFocusReason);
        date->selectAll();
        QTest::keyClicks(date, QStringLiteral("2026-11-03"));
        QTest::keyClick(date, Qt::Key_Tab);
        NamedChild<QPushButton>(w, QStringLiteral("Command18_1"))->click(); // 保存
        // The newest payment named 统一付款 is the one just saved.
        QCOMPARE(StoredDate(QStringLiteral("SELECT 付款日期 FROM DSDF付款记录New WHERE 名称 = '统一付款' ORDER BY FK_ID DESC LIMIT 1")),
                 QStringLiteral("2026-11-03"));
    }
};

// QTEST_MAIN supplies the QApplication the widgets need, and the moc include adds the meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestDateBoxes)
#include "tst_date_boxes.moc"
