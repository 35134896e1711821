/*
 * Checks that focus coming into a grid or tree, a drag over it, or a reload while it has the focus
 * change nothing the user did not choose. Each scene's open function builds a World (test
 * database, recorded prompts, fixed clock, one window) and drives the window into a starting
 * state. Run plays a gesture twice, once as a reference that does only what the gesture should
 * amount to and once for real. It gathers the statement count, window snapshots before and after
 * the scene's save button, the prompt texts and every stored row, and the test compares the two
 * lists. A second test checks that Ctrl+Space and Ctrl+click leave a grid's chosen row current and
 * alone selected.
 */
#include "common/db_connection.h"
#include "common/office_scope.h"
#include "employee/employee_window.h"
#include "other/other_ledger_window.h"
#include "owner/owner_payment_dialogs.h"
#include "owner/owner_window.h"
#include "settings/code_list_window.h"
#include "settings/item_category_window.h"
#include "shell/item_tree.h"
#include "shell/ledger_host.h"
#include "support/named_child.h"
#include "support/party_window_fixture.h"
#include "support/sqlite_handle.h"
#include "support/statement_plans.h"
#include "support/test_env.h"
#include "support/view_input.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <sqlite3.h>

// What the user did not choose is not acted on: in every grid and tree whose window
// acts on the row the user chose, focus coming in (Tab, Shift+Tab, the mouse), a drag
// and a load while the view has the focus leave the panel and what its buttons write
// as they would be without them; a drag counts as a click on the row it ends on.

namespace {

// The owner of the write-off scene: party 7, receipts 1 and 2 still open.
const char *kWriteOffRows =
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '张会计');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES"
    " ('D1', '水费', 'XMLX002', 1, '代收代付'), ('D2', '电费', 'XMLX002', 1, '代收代付');"
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES"
    " (1, '7', '业主', 'D1', '2026-11-02', 100, 0, '05'), (2, '7', '业主', 'D2', '2026-11-05', 50, 0, '05');";

// Two advance receipts more of owner 1 and one of employee 1002 in November.
const char *kAdvanceRows =
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '2026-11-04', 51, '预交', '01', '1001', 0, '01'),"
    " ('1', '业主', '2026-11-05', 52, '预交', '01', '1001', 0, '01'),"
    " ('1002', '员工', '2026-11-06', 53, '预支', '01', '1001', 0, NULL);"
    // A second unified payment of office 01.
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 付款方式, 预收支付, CzyDH, SC, 管理处) VALUES"
    " ('统一付款', '业主', '201', '2026-11-12', 30, '代付电费', '02', 0, '1001', 0, '01');";

// Two more rows of office 01 in each other-party table.
const char *kOtherRows =
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 收款人, CzyDH, SC, 管理处) VALUES"
    " ('花店', '其他', '102', '2026-11-03', 30, '1004', '1001', 0, '01'),"
    " ('报亭', '其他', '102', '2026-11-04', 40, '1004', '1001', 0, '01');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 付款人, 预收支付, CzyDH, SC, 管理处) VALUES"
    " ('花店', '其他', '301', '2026-11-03', 30, '1004', 0, '1001', 0, '01'),"
    " ('报亭', '其他', '301', '2026-11-04', 40, '1004', 0, '1001', 0, '01');";

// Handed to the payment dialogs as their opener; both callbacks do nothing, so a dialog's request
// to update or reload a ledger window has no effect here.
class NoOpener final : public LedgerOpener
{
public:
    void SetAdvanceBalance(const Money &) override {}
    void ReloadPayments() override {}
};

// One window of a scene, with its database, prompts and clock.
struct World
{
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<FixedClock> clock;
    NoOpener opener;
    // Declared last, so it is destroyed first, while the database, prompts, clock and opener it
    // may still refer to are alive.
    std::unique_ptr<QWidget> window;

    template <typename T>
    T *find(const QString &name) const
    {
        // Only valid once Show has set the window.
        return NamedChild<T>(window.get(), name);
    }
    // click() fires the button's signals without moving the focus or sending mouse events.
    void press(const QString &button) const { find<QPushButton>(button)->click(); }
    void type(const QString &box, const QString &text) const
    {
        auto *edit = find<QLineEdit>(box);
        // As typed, or given by an input method (which keyClicks cannot send).
        edit->selectAll();
        edit->insert(text);
    }
    void pick(const QString &combo, const QString &prefix) const
    {
        auto *c = find<QComboBox>(combo);
        // Matches by prefix, so a code with a trailing space such as "01 " picks the entry
        // starting with that code and not one starting with "010".
        const int i = c->findText(prefix, Qt::MatchStartsWith);
        // A failure here returns only from pick; callers such as Run check currentTestFailed
        // afterwards.
        QVERIFY2(i >= 0, qPrintable(prefix));
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand to make the window react as to a pick.
        emit c->activated(i);
    }
    void clickNode(const QString &tree, const QString &key) const
    {
        auto *t = find<QTreeWidget>(tree);
        ClickNodeOf(t, FindNodeByKey(t, key));
    }
    void clickRow(const QString &grid, int row) const
    {
        auto *g = find<QTableView>(grid);
        // Clicks column 1 of the row, the same column VisibleRows and chosenRowStaysHighlighted
        // use for tables.
        ClickIndex(g, g->model()->index(row, 1));
    }
    void setTab(int index) const { find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(index); }
};

// Replaces any earlier database, prompts and clock, and sets the logged-in user and the global
// CanSeeAllOffices, which cleanup resets after each test function.
void Start(World &w, TestDatabase::Content content, const QString &rows, QDate today)
{
    w.db = std::make_unique<TestDatabase>(content, rows);
    w.prompts = std::make_unique<RecordingPrompts>();
    // The clock stands at 10:00 on the given day for the whole scene.
    w.clock = std::make_unique<FixedClock>(QDateTime(today, QTime(10, 0)));
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    CanSeeAllOffices = true;
}

void Show(World &w, QWidget *window)
{
    // World takes ownership; a window shown earlier is deleted.
    w.window.reset(window);
    window->show();
    // A failure returns only from Show; Run notices it through currentTestFailed.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void OpenSettings(World &w, QWidget *window)
{
    Start(w, TestDatabase::WithDemoData, {}, QDate(2026, 11, 15));
    Show(w, window);
}

template <typename Window>
void OpenCodeList(World &w)
{
    auto *window = new Window;
    OpenSettings(w, window);
    // After loading, row 1 is chosen and Text1(1) edited but not saved, so the scene's save button
    // has something to write.
    window->load();
    w.clickRow(QStringLiteral("MSFlexGrid1"), 1);
    w.type(QStringLiteral("Text1(1)"), QStringLiteral("改了"));
}

// Owner 1 (刘伟) of office 01 on show, through the mouse.
void OpenOwner(World &w)
{
    // The shared party rows come first, then this file's extra advance receipts and unified
    // payment.
    Start(w, TestDatabase::WithDemoData, QString::fromUtf8(kPartyMovementRows) + QString::fromUtf8(kAdvanceRows), QDate(2026, 11, 15));
    Show(w, new OwnerLedgerWindow);
    w.pick(QStringLiteral("Combo1"), QStringLiteral("01 "));
    w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("$1"));
    w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("@101Z1"));
}

// Employee 1002 (李红) of department 0101 on show.
void OpenEmployee(World &w)
{
    Start(w, TestDatabase::WithDemoData, QString::fromUtf8(kPartyMovementRows) + QString::fromUtf8(kAdvanceRows), QDate(2026, 11, 15));
    Show(w, new EmployeeLedgerWindow);
    w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("$0101"));
    w.pick(QStringLiteral("Combo1"), QStringLiteral("1002 "));
}

// A receipt being typed in add mode: amount and item.
void TypeNewReceipt(World &w)
{
    w.press(QStringLiteral("Command5"));
    w.press(QStringLiteral("Command1"));
    w.clickNode(QStringLiteral("TreeView2"), QStringLiteral("$101"));
    w.type(QStringLiteral("Text3"), QStringLiteral("99"));
}

void OpenOther(World &w, int tab)
{
    Start(w, TestDatabase::WithDemoData, QString::fromUtf8(kOtherRows), QDate(2026, 11, 15));
    Show(w, new OtherLedgerWindow);
    // Tab 0 picks its office in Combo7, any other tab in Combo8.
    w.find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    w.pick(tab == 0 ? QStringLiteral("Combo7") : QStringLiteral("Combo8"), QStringLiteral("01 "));
}

// A scene with an empty save presses nothing after the gesture; one with no load gets no "load
// with focus" row.
struct Scene
{
    QString view;                      // the grid or tree under test
    QString save;                      // the button that writes what the panel shows
    std::function<void(World &)> open; // the window, in the state the scene starts from
    std::function<void(World &)> load; // the window's own reload, where it has one
};

// Built afresh on each call; QMap keeps the scenes sorted by name, which sets the order of the
// data rows.
QMap<QString, Scene> Scenes()
{
    QMap<QString, Scene> s;
    s["item categories, adding"] = {"TreeView1", "Command2", [](World &w) {
                                        OpenSettings(w, new ItemCategoryWindow);
                                        static_cast<ItemCategoryWindow *>(w.window.get())->load();
                                        w.press(QStringLiteral("Command1"));
                                        w.type(QStringLiteral("Text1"), QStringLiteral("T9"));
                                        w.type(QStringLiteral("Text2"), QStringLiteral("新项目"));
                                    }, nullptr};
    s["item categories, a category shown"] = {"TreeView1", "Command2", [](World &w) {
                                                  OpenSettings(w, new ItemCategoryWindow);
                                                  static_cast<ItemCategoryWindow *>(w.window.get())->load();
                                                  w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("$102"));
                                                  w.type(QStringLiteral("Text2"), QStringLiteral("改名"));
                                              }, nullptr};
    s["invoice types"] = {"MSFlexGrid1", "Command2", OpenCodeList<InvoiceTypeWindow>, nullptr};
    s["receipt methods"] = {"MSFlexGrid1", "Command2", OpenCodeList<ReceiptMethodWindow>, nullptr};
    // open toggles Check1 with a mouse click and load toggles it again with click(); both runs do
    // the same, so Check1 ends equal in reference and actual.
    s["owner tree, a receipt typed"] = {"TreeView1", "Command2", [](World &w) {
                                            OpenOwner(w);
                                            TypeNewReceipt(w);
                                            // The tree is built again; the owner stays on show.
                                            QTest::mouseClick(w.find<QCheckBox>(QStringLiteral("Check1")),
                                                              Qt::LeftButton);
                                        }, [](World &w) { w.find<QCheckBox>(QStringLiteral("Check1"))->click(); }};
    s["owner receipts"] = {"MSFlexGrid1", "Command2", [](World &w) {
                               OpenOwner(w);
                               w.clickRow(QStringLiteral("MSFlexGrid1"), 1);
                               w.type(QStringLiteral("Text3"), QStringLiteral("77"));
                           }, [](World &w) { w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("@101Z1")); }};
    s["owner advance receipts"] = {"MSFlexGrid2", "Command9", [](World &w) {
                                       OpenOwner(w);
                                       w.setTab(1);
                                       w.clickRow(QStringLiteral("MSFlexGrid2"), 0);
                                       w.type(QStringLiteral("Text10"), QStringLiteral("77"));
                                   }, [](World &w) { w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("@101Z1")); }};
    // No save button: this scene is judged on its snapshots, prompts and stored rows alone.
    s["owner payments"] = {"MSFlexGrid3", "", [](World &w) {
                               OpenOwner(w);
                               w.setTab(2);
                               w.clickRow(QStringLiteral("MSFlexGrid3"), 0);
                           }, [](World &w) { w.clickNode(QStringLiteral("TreeView1"), QStringLiteral("@101Z1")); }};
    s["employee payments"] = {"MSFlexGrid3", "", [](World &w) {
                                  OpenEmployee(w);
                                  w.setTab(2);
                                  w.clickRow(QStringLiteral("MSFlexGrid3"), 0);
                              }, [](World &w) { w.pick(QStringLiteral("Combo1"), QStringLiteral("1002 ")); }};
    // The reload is switching to tab 0 and back to tab 3.
    s["unified payments"] = {"Grid1", "Command18_1", [](World &w) {
                                 OpenOwner(w);
                                 w.setTab(3);
                                 w.clickRow(QStringLiteral("Grid1"), 0);
                             }, [](World &w) {
                                 w.setTab(0);
                                 w.setTab(3);
                             }};
    s["department tree, a receipt typed"] = {"TreeView1", "Command2", [](World &w) {
                                                 OpenEmployee(w);
                                                 TypeNewReceipt(w);
                                             }, [](World &w) { w.pick(QStringLiteral("Combo1"), QStringLiteral("1002 ")); }};
    s["employee receipts"] = {"MSFlexGrid1", "Command2", [](World &w) {
                                  OpenEmployee(w);
                                  w.clickRow(QStringLiteral("MSFlexGrid1"), 1);
                                  w.type(QStringLiteral("Text3"), QStringLiteral("77"));
                              }, [](World &w) { w.pick(QStringLiteral("Combo1"), QStringLiteral("1002 ")); }};
    s["employee advance receipts"] = {"MSFlexGrid2", "Command9", [](World &w) {
                                          OpenEmployee(w);
                                          w.setTab(1);
                                          w.clickRow(QStringLiteral("MSFlexGrid2"), 0);
                                          w.type(QStringLiteral("Text10"), QStringLiteral("77"));
                                      }, [](World &w) { w.pick(QStringLiteral("Combo1"), QStringLiteral("1002 ")); }};
    // Its reload is pressing Command13, and the payments scene below presses Command14.
    s["other-party receipts"] = {"MSFlexGrid1", "Command2", [](World &w) {
                                     OpenOther(w, 0);
                                     w.clickRow(QStringLiteral("MSFlexGrid1"), 0);
                                     w.type(QStringLiteral("Text3"), QStringLiteral("77"));
                                 }, [](World &w) { w.press(QStringLiteral("Command13")); }};
    s["other-party payments"] = {"MSFlexGrid2", "Command10", [](World &w) {
                                     OpenOther(w, 1);
                                     w.clickRow(QStringLiteral("MSFlexGrid2"), 0);
                                     w.type(QStringLiteral("Text10"), QStringLiteral("77"));
                                 }, [](World &w) { w.press(QStringLiteral("Command14")); }};
    s["owner item picker"] = {"TreeView2", "Command2", [](World &w) {
                                  OpenOwner(w);
                                  w.press(QStringLiteral("Command5"));
                                  w.type(QStringLiteral("Text3"), QStringLiteral("99"));
                                  w.press(QStringLiteral("Command1"));
                              }, nullptr};
    s["advance-funded payment item tree"] = {"TreeView1", "Command2", [](World &w) {
                                                 Start(w, TestDatabase::WithDemoData,
                                                       QString::fromUtf8(kAdvanceRows), QDate(2026, 11, 15));
                                                 OwnerPaymentDialogs dialogs;
                                                 const PaymentDialogContext context{
                                                     QStringLiteral("1"), QStringLiteral("刘伟"),
                                                     QStringLiteral("202611"), QStringLiteral("01")};
                                                 // release() gives up the dialog so Show can own it
                                                 // through World; the static_cast relies on
                                                 // advancePayment building an AdvancePaymentDialog.
                                                 QDialog *dialog = dialogs.advancePayment(context, w.opener, nullptr).release();
                                                 static_cast<AdvancePaymentDialog *>(dialog)->load();
                                                 Show(w, dialog);
                                                 w.type(QStringLiteral("Text3"), QStringLiteral("5"));
                                                 w.press(QStringLiteral("Command1"));
                                                 // Expanding lays every node out, so VisibleRows and
                                                 // indexAt can reach nodes below the top level.
                                                 w.find<QTreeWidget>(QStringLiteral("TreeView1"))->expandAll();
                                             }, nullptr};
    s["write-off"] = {"MSFlexGrid1", "Command1", [](World &w) {
                          // Schema only, with just the write-off rows, on a later date than the
                          // other scenes.
                          Start(w, TestDatabase::SchemaOnly, QString::fromUtf8(kWriteOffRows), QDate(2026, 12, 14));
                          OwnerPaymentDialogs dialogs;
                          const PaymentDialogContext context{QStringLiteral("7"), {}, {}, QStringLiteral("05")};
                          QDialog *dialog = dialogs.writeOff(context, w.opener, nullptr).release();
                          static_cast<WriteOffDialog *>(dialog)->load();
                          Show(w, dialog);
                      }, nullptr};
    return s;
}

// LoadWithFocus is only offered for scenes that have a load function.
enum class Gesture { TabIn, BacktabIn, MouseFocus, Drag, LoadWithFocus };

// The nearest widget before or after the view that Tab stops at.
QWidget *TabNeighbour(QWidget *view, bool before)
{
    QWidget *w = view;
    // The guard caps the walk at 500 steps; coming back round to the view means no other stop
    // exists.
    for (int guard = 0; guard < 500; ++guard) {
        w = before ? w->previousInFocusChain() : w->nextInFocusChain();
        if (w == view)
            return nullptr;
        // A stop must take Tab focus, be visible and enabled, and not hand its focus to a proxy;
        // plain-text editors are skipped.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && !qobject_cast<QPlainTextEdit *>(w))
            return w;
    }
    return nullptr;
}

// The first rows the view shows, for a drag over them.
QList<QModelIndex> VisibleRows(QAbstractItemView *view, int count)
{
    QList<QModelIndex> rows;
    // Scans the viewport one pixel line at a time a third of the way across, adding an index
    // whenever the row or its parent changes: with 20-pixel rows, y=1, 21 and 41 give rows 0, 1
    // and 2 and the scan stops at three.
    for (int y = 1; y < view->viewport()->height() && rows.size() < count; ++y) {
        const QModelIndex at = view->indexAt(QPoint(view->viewport()->width() / 3, y));
        // Comparing parents keeps tree children that share a row number under different parents
        // apart.
        if (at.isValid() && (rows.isEmpty() || rows.last().row() != at.row() || rows.last().parent() != at.parent()))
            rows << at.siblingAtColumn(qobject_cast<QTableView *>(view) ? 1 : 0);
    }
    return rows;
}

// What the window shows, control by control, and what its views highlight.
QStringList Snapshot(QWidget *window)
{
    QStringList lines;
    // findChildren is recursive, so nested controls are listed too, in child order.
    for (QWidget *c : window->findChildren<QWidget *>()) {
        const QString name = c->objectName();
        // A line edit inside a combo box or spin box is skipped; its owner reports its text in the
        // branches below.
        if (auto *box = qobject_cast<QLineEdit *>(c); box && !qobject_cast<QComboBox *>(c->parent())
                                                        && !qobject_cast<QAbstractSpinBox *>(c->parent()))
            lines << name + u'=' + box->text();
        else if (auto *combo = qobject_cast<QComboBox *>(c))
            lines << name + u'=' + combo->currentText();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(c))
            lines << name + u'=' + spin->text();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(c))
            lines << name + u'=' + text->toPlainText();
        else if (auto *check = qobject_cast<QCheckBox *>(c))
            lines << name + u'=' + QString::number(check->isChecked());
        else if (auto *button = qobject_cast<QPushButton *>(c))
            lines << name + u'=' + button->text();
        else if (auto *view = qobject_cast<QAbstractItemView *>(c)) {
            QStringList selected;
            for (const QModelIndex &i : view->selectionModel()->selectedIndexes())
                selected << i.data().toString();
            const QModelIndex current = view->currentIndex();
            // rowCount() with no parent counts top-level rows only; the current item is shown as
            // its column 0 and column 1 texts.
            lines << name + QStringLiteral(" rows=%1 current=%2 selected=%3")
                                .arg(view->model()->rowCount())
                                .arg(current.isValid() ? current.siblingAtColumn(0).data().toString()
                                                            + u'/' + current.siblingAtColumn(1).data().toString()
                                                       : QStringLiteral("none"))
                                .arg(selected.join(u','));
        }
    }
    return lines;
}

// Every row of the tables the windows write, as text.
QStringList Stored()
{
    QStringList lines;
    sqlite3 *db = OpenSqliteHandle();
    for (const char *table : {"DSDF项目类别", "DSDF开票类型New", "DSDF收款方式New", "DSDF收款记录New", "DSDF预收记录",
                              "DSDF付款记录New", "DSDF代收代付New"}) {
        // ORDER BY 1 sorts on the first column, so both runs list rows in the same order.
        const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("cannot read ") + QString::fromUtf8(table)};
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            lines << QString::fromUtf8(table) + u':' + cells.join(u'|');
        }
        sqlite3_finalize(st);
    }
    return lines;
}

} // namespace

class TestUserChoice : public QObject
{
    Q_OBJECT

private:
    // Set by Run, cleared at the start of each nothingUnchosenIsActedOn and checked after both
    // runs.
    QString m_problem; // the gesture could not be made as meant

    // Opens the scene, does the gesture (or, for the reference, what it stands for),
    // then presses the scene's save button: what the window shows after each step,
    // the statements the gesture ran, the messages and the stored rows.
    QStringList Run(const Scene &scene, Gesture gesture, bool reference)
    {
        World w;
        scene.open(w);
        // Failures inside open only return from helpers; stopping here avoids using a window that
        // was never shown.
        if (QTest::currentTestFailed())
            return {};
        // Messages raised while opening are dropped, so only the gesture's and the save's count.
        w.prompts->clear();
        auto *view = w.find<QAbstractItemView>(scene.view);
        QStringList result;
        int runs = 0;
        {
            StatementTexts statements;
            switch (gesture) {
            case Gesture::TabIn:
            case Gesture::BacktabIn: {
                // Focus coming in should change nothing, so the reference does nothing at all.
                if (reference)
                    break;
                const bool forward = gesture == Gesture::TabIn;
                // Tab enters the view from the stop before it and Shift+Tab from the stop after
                // it.
                QWidget *from = TabNeighbour(view, forward);
                if (!from) {
                    m_problem = QStringLiteral("no neighbour to tab from");
                    break;
                }
                from->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
                if (!view->hasFocus())
                    m_problem = QStringLiteral("the view did not take the focus from ") + from->objectName();
                break;
            }
            case Gesture::MouseFocus: {
                if (reference)
                    break;
                // Two pixels above the viewport's bottom; if a row lies there the click would
                // choose it, so a problem is recorded though the click is still made.
                const QPoint below(view->viewport()->width() / 3, view->viewport()->height() - 2);
                if (view->indexAt(below).isValid())
                    m_problem = QStringLiteral("no room below the rows");
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
                if (!view->hasFocus())
                    m_problem = QStringLiteral("the view did not take the focus");
                break;
            }
            case Gesture::Drag: {
                const QList<QModelIndex> rows = VisibleRows(view, 3);
                if (rows.size() < 2) {
                    m_problem = QStringLiteral("fewer than two rows to drag over");
                    break;
                }
                // A drag counts as a click on the row it ends on, so the reference clicks the last
                // row passed over.
                if (reference)
                    ClickIndex(view, rows.last());
                else
                    DragOver(view, rows);
                break;
            }
            case Gesture::LoadWithFocus:
                // Both runs reload; only the real one gives the view the focus first.
                if (!reference)
                    view->setFocus(Qt::OtherFocusReason);
                // load is non-null here because the data rows offer this gesture only to scenes
                // that have one.
                scene.load(w);
                break;
            }
            runs = statements.runs();
        }
        result << QStringLiteral("statements run: %1").arg(runs);
        result << Snapshot(w.window.get()) << w.prompts->texts();
        w.prompts->clear();
        if (!scene.save.isEmpty())
            w.press(scene.save);
        // After the save: the window again, its new messages and every stored row.
        result << Snapshot(w.window.get()) << w.prompts->texts() << Stored();
        return result;
    }

private slots:
    void cleanup() { CanSeeAllOffices = false; }

    void nothingUnchosenIsActedOn_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("gesture");
        const QMap<QString, Scene> scenes = Scenes();
        const QList<std::pair<const char *, Gesture>> gestures{{"Tab", Gesture::TabIn},
                                                               {"Shift+Tab", Gesture::BacktabIn},
                                                               {"mouse focus", Gesture::MouseFocus},
                                                               {"drag", Gesture::Drag},
                                                               {"load with focus", Gesture::LoadWithFocus}};
        // Every scene gets the four gestures and the 11 scenes with a load get the fifth: 18 × 4 +
        // 11 = 83 rows, named "scene: gesture".
        for (auto it = scenes.cbegin(); it != scenes.cend(); ++it)
            for (const auto &[name, gesture] : gestures)
                if (gesture != Gesture::LoadWithFocus || it->load)
                    QTest::newRow(qPrintable(it.key() + QStringLiteral(": ") + QString::fromUtf8(name)))
                        << it.key() << int(gesture);
    }
    void nothingUnchosenIsActedOn()
    {
        QFETCH(QString, scene);
        QFETCH(int, gesture);
        const Scene s = Scenes().value(scene);
        m_problem.clear();
        // Each Run builds its own World, so reference and actual start from identically opened
        // windows; the reference runs first and may itself set m_problem, as a drag with fewer
        // than two rows does.
        const QStringList expected = Run(s, Gesture(gesture), true);
        const QStringList actual = Run(s, Gesture(gesture), false);
        QVERIFY2(m_problem.isEmpty(), qPrintable(m_problem));
        QCOMPARE(actual, expected);
    }

    // The row a grid's panel shows and its buttons act on stays highlighted whatever
    // the user does to it: Ctrl+Space and Ctrl+click would take the highlight off.
    void chosenRowStaysHighlighted_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("byMouse");
        const QMap<QString, Scene> scenes = Scenes();
        // Scenes on TreeView1 or TreeView2 and the write-off scene are left out, leaving 11 grid
        // scenes and 22 rows.
        for (auto it = scenes.cbegin(); it != scenes.cend(); ++it)
            if (it->view != QStringLiteral("TreeView1") && it->view != QStringLiteral("TreeView2")
                && it.key() != QStringLiteral("write-off")) {
                QTest::newRow(qPrintable(it.key() + QStringLiteral(": Ctrl+Space"))) << it.key() << false;
                QTest::newRow(qPrintable(it.key() + QStringLiteral(": Ctrl+click"))) << it.key() << true;
            }
    }
    void chosenRowStaysHighlighted()
    {
        QFETCH(QString, scene);
        QFETCH(bool, byMouse);
        World w;
        Scenes().value(scene).open(w);
        // Scenes() is built again just to read the view's name; open has already run on w.
        auto *grid = w.find<QTableView>(Scenes().value(scene).view);
        const QModelIndex chosen = grid->currentIndex();
        // The scene's open must leave a current row that is the only selected one.
        QVERIFY(chosen.isValid());
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        const QStringList before = Snapshot(w.window.get());
        if (byMouse) {
            // Ctrl+click on the centre of the chosen row's column 1 cell.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              grid->visualRect(chosen.siblingAtColumn(1)).center());
        } else {
            // The grid takes the focus first so the key reaches it.
            grid->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier);
        }
        QCOMPARE(grid->currentIndex().row(), chosen.row());
        const QModelIndexList selected = grid->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), chosen.row());
        // The whole window is compared only after the key, not after the mouse click.
        if (!byMouse)
            QCOMPARE(Snapshot(w.window.get()), before);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with cleanup after each test
// function.
QTEST_MAIN(TestUserChoice)
#include "tst_user_choice.moc"
