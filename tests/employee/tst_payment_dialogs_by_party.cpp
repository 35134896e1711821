/*
 * Drives the payments tab of the party window, for the owner and the employee kind alike, through
 * its three dialogs and its item pickers. It checks what each dialog stores for the party and how
 * the window's balance box and payments grid look afterwards. Each test opens the window through
 * PartyWindowFixture, optionally with seed SQL, and presses buttons by object name. Checks on a
 * modal dialog run inside WithDialog while that dialog is open. Stored rows are read back through
 * Sql1 and Payment, and the newest payment is taken to be the largest FK_ID.
 */
#include "common/db_connection.h"
#include "common/ledger_row_model.h"
#include "common/money.h"
#include "shell/advance_payment_dialog.h"
#include "shell/item_tree.h"
#include "shell/payment_correction_dialog.h"
#include "shell/payments_tab.h"
#include "shell/writeoff_dialog.h"
#include "support/named_child.h"
#include "support/party_window_fixture.h"
#include "support/stored_rows.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

// The payments tab's three dialogs opened from the owner's and the employee's
// window: what each writes for its party, and how it refreshes the window that
// opened it (the balance box and the payments list).

Q_DECLARE_METATYPE(PartyKind)

namespace {

// Finds the payment a dialog has just written by taking the highest FK_ID in the table. This holds
// only while every new payment gets a larger FK_ID than every row before it.
qint64 LastPayment()
{
    return Sql1(QStringLiteral("SELECT MAX(FK_ID) FROM DSDF付款记录New")).toLongLong();
}

} // namespace

// Each test function closes the window in cleanup, so every data row opens a fresh window through
// OpenWindow.
class TestPaymentDialogsByParty : public QObject, protected PartyWindowFixture
{
    Q_OBJECT

private:
    // The window's payments grid, found by its object name.
    QTableView *Payments() const { return Grid(QStringLiteral("MSFlexGrid3")); }
    // Lists the key of each payments-grid row as text, read through KeyRole with the column
    // argument -1. Tests find a payment's current row by searching this list, because a reload of
    // the grid can put rows in a different order.
    QStringList PaymentKeys() const
    {
        QStringList keys;
        for (int r = 0; r < GridRows(Payments()); ++r)
            keys << QString::number(GridData(Payments(), r, -1, LedgerRowModel::KeyRole).toLongLong());
        return keys;
    }

    // Presses a payments-tab button; act runs on the modal dialog while it is open,
    // which is closed afterwards if act left it open. Returns the dialog's name.
    template <typename D>
    QString WithDialog(const QString &button, const std::function<void(D &)> &act) const
    {
        // Stays empty when no modal dialog was active when the timer fired; callers check it with
        // QVERIFY or QCOMPARE.
        QString opened;
        // The zero-delay timer is queued before the click, so it fires inside the event loop that
        // the modal dialog runs during Click. That is the only point at which the dialog exists
        // and can be driven. The lambda captures opened and act by reference, which stays valid
        // because both outlive the timer.
        QTimer::singleShot(0, m_w.get(), [&] {
            auto *any = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!any)
                return;
            opened = any->objectName();
            // The cast fails when the open dialog is not a D. Then act is skipped, but the
            // dialog's name is still returned for the caller to compare. A QVERIFY or QCOMPARE
            // that fails inside act returns from act alone; the failure stays recorded and the
            // dialog is still closed below.
            if (auto *d = qobject_cast<D *>(any))
                act(*d);
            // Rejecting a dialog that act left open ends its modal loop, so Click returns instead
            // of blocking the test.
            if (any->isVisible())
                any->reject();
        });
        Click(button);
        // If no modal loop ran during the click, the queued timer fires here. It then still runs
        // while opened and act are alive, and finds no modal widget.
        QCoreApplication::processEvents();
        return opened;
    }

private slots:
    // Closes the party window after every data row, passing or failing.
    void cleanup() { CloseWindow(); }

    // No box of the dialogs takes more than its column keeps; a paste into a
    // multi-line box keeps what fits.
    void boxesTakeNoMoreThanTheirColumns_data()
    {
        // PartyKind can be a column type only because of the Q_DECLARE_METATYPE above.
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("size");
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            // Each row names the button that opens a dialog, a box in that dialog by object name,
            // and how many characters the box must keep.
            QTest::addRow("%s 预收支付 开票号", who) << kind << "Command14" << "Text4" << 100;
            QTest::addRow("%s 预收支付 票据号", who) << kind << "Command14" << "Text5" << 100;
            QTest::addRow("%s 预收支付 摘要", who) << kind << "Command14" << "Text7" << 500;
            QTest::addRow("%s 预收支付 备注", who) << kind << "Command14" << "Text8" << 500;
            QTest::addRow("%s 代收代付 开票号", who) << kind << "Command15" << "Text4" << 100;
            QTest::addRow("%s 代收代付 票据号", who) << kind << "Command15" << "Text5" << 100;
            QTest::addRow("%s 代收代付 备注", who) << kind << "Command15" << "Text3" << 500;
            QTest::addRow("%s 修改 摘要", who) << kind << "Command17" << "Text7" << 500;
            QTest::addRow("%s 修改 备注", who) << kind << "Command17" << "Text8" << 500;
        }
    }
    void boxesTakeNoMoreThanTheirColumns()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(int, size);
        OpenWindow(kind);
        // Makes the first payment current, so that Command17 (修改) has a payment to open its dialog
        // on.
        SetGridCurrent(Payments(), 0, 1);
        // Twenty characters past the limit; for example, a size of 100 means 120 characters are
        // offered and exactly 100 must stay.
        const QString tooLong(size + 20, u'字');
        // Remains -1 if the box is found neither as a QLineEdit nor as a QPlainTextEdit, which
        // makes the comparison below fail.
        int kept = -1;
        const QString opened = WithDialog<QDialog>(button, [&](QDialog &d) {
            if (auto *line = d.findChild<QLineEdit *>(box)) {
                line->clear();
                line->insert(tooLong);
                kept = int(line->text().size());
            } else if (auto *text = d.findChild<QPlainTextEdit *>(box)) {
                text->clear();
                // The paste goes through insertPlainText, as typing or pasting would, so the
                // dialog's own trimming of multi-line text is what gets tested.
                text->insertPlainText(tooLong);
                kept = int(text->toPlainText().size());
            }
        });
        QVERIFY(!opened.isEmpty());
        QCOMPARE(kept, size);
    }

    // 预收支付: the row for the party, then the window's balance box and list.
    void advancePaymentRefreshesTheWindow_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("office"); // 管理处 stored
        QTest::addColumn<QString>("balance"); // the window's box before and after
        QTest::addColumn<QString>("after");
        // The balance drops by the amount typed in the dialog: 850.00 less 100.50 gives 749.50 for
        // the owner, and 450.00 less 100.50 gives 349.50 for the employee. The success prompt
        // differs between the two kinds by a trailing mark.
        QTest::newRow("owner") << PartyKind::Owner << "FrmZhYSZF" << "业主预收支付" << "付款成功！" << "01"
                               << "850.00" << "749.50";
        // For the employee the stored 管理处 is expected to come back from Payment as the text
        // <NULL>.
        QTest::newRow("employee") << PartyKind::Employee << "FrmEmYSZF" << "员工预收支付" << "付款成功" << "<NULL>"
                                  << "450.00" << "349.50";
    }
    void advancePaymentRefreshesTheWindow()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QString, done);
        QFETCH(QString, office);
        QFETCH(QString, balance);
        QFETCH(QString, after);
        OpenWindow(kind);
        QCOMPARE(Balance(), balance);
        const int rows = GridRows(Payments());
        const QString opened = WithDialog<AdvancePaymentDialog>(QStringLiteral("Command14"), [&](AdvancePaymentDialog &d) {
            QCOMPARE(d.windowTitle(), caption);
            // The dialog's Text1 must open showing the same balance as the window's box.
            QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text1"))->text(), balance);
            // Picks the tree node whose key is $301 through itemPicked, as a pick in the tree
            // would.
            d.itemPicked(FindNodeByKey(NamedChild<QTreeWidget>(&d, QStringLiteral("TreeView1")), QStringLiteral("$301")));
            NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->setText(QStringLiteral("100.5"));
            d.savePayment();
            // A successful save hides the dialog, so WithDialog has nothing left to reject.
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(opened, dialog);
        // Exactly one prompt was shown, and its text is the kind's success message.
        QCOMPARE(m_prompts->texts(), QStringList{done});
        const qint64 key = LastPayment();
        // The new payment must carry the window's party key and its kind's stored type, and be
        // marked 预收支付 with 1.
        QCOMPARE(Payment(key, QStringLiteral("名称")), PartyKey());
        QCOMPARE(Payment(key, QStringLiteral("对象类型")), TraitsOf(kind).storedKind);
        QCOMPARE(Payment(key, QStringLiteral("预收支付")), QStringLiteral("1"));
        QCOMPARE(Payment(key, QStringLiteral("管理处")), office);
        QCOMPARE(Balance(), after);
        // The list gains exactly one row, and that row is the new payment, so the grid was
        // reloaded and not merely appended to.
        QCOMPARE(GridRows(Payments()), rows + 1);
        QVERIFY(PaymentKeys().contains(QString::number(key)));
    }

    // 代收代付: the list is reloaded, the balance box stays.
    void writeOffReloadsTheList_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("payer"); // 付款人 stored for "无"
        // The stored 付款人 differs by kind: the text <NULL> for the owner and an empty string for
        // the employee.
        QTest::newRow("owner") << PartyKind::Owner << "FrmZhDSDF" << "<NULL>";
        QTest::newRow("employee") << PartyKind::Employee << "FrmEmDSDF" << "";
    }
    void writeOffReloadsTheList()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, payer);
        // An open 代收代付 receipt of the party in November.
        OpenWindow(kind, QStringLiteral("INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC)"
                                        " VALUES (90, '%1', '%2', '202', '2026-11-11', 70, 0)")
                             .arg(kind == PartyKind::Owner ? QStringLiteral("1") : QStringLiteral("1002"),
                                  TraitsOf(kind).storedKind));
        // Recorded before the write-off, because 代收代付 must leave the balance box exactly as it
        // was.
        const QString balance = Balance();
        const int rows = GridRows(Payments());
        const QString opened = WithDialog<WriteOffDialog>(QStringLiteral("Command15"), [](WriteOffDialog &d) {
            // Looks up receipt 90 by its key, because the party may already hold other open
            // receipts that come before it. Row stays -1 if the dialog did not list the receipt.
            int row = -1;
            for (int r = 0; r < int(d.Rules().Receipts().size()); ++r)
                if (d.Rules().Receipts()[size_t(r)].key == 90)
                    row = r;
            QVERIFY(row >= 0);
            // Makes the settle column of that row current before settleCellClicked opens the
            // amount editor over it.
            SetGridCurrent(d.Grid(), row, WriteOffDialog::ColSettle);
            d.settleCellClicked();
            // Settles the receipt's full amount of 70. The editor is confirmed by passing key code
            // 13 to editorKeyPressed before writeOff runs.
            d.Editor()->setText(QStringLiteral("70"));
            d.editorKeyPressed(13);
            d.writeOff();
            QVERIFY(d.WroteOff());
        });
        QCOMPARE(opened, dialog);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        const qint64 key = LastPayment();
        // The write-off must link the new payment to receipt 90 in DSDF代收代付New.
        QCOMPARE(Sql1(QStringLiteral("SELECT SK_ID FROM DSDF代收代付New WHERE FK_ID = ?"), {key}).toInt(), 90);
        QCOMPARE(Payment(key, QStringLiteral("名称")), PartyKey());
        QCOMPARE(Payment(key, QStringLiteral("付款人")), payer);
        QCOMPARE(GridRows(Payments()), rows + 1);
        QVERIFY(PaymentKeys().contains(QString::number(key)));
        QCOMPARE(Balance(), balance);
    }

    // 修改 of the advance-funded payment: the new amount, balance and list row.
    void correctionRefreshesTheWindow_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("after"); // the balance box
        // The payment keys 1 and 10 are payments already held by the owner and the employee
        // windows. The balance box is checked against the expected text after the correction.
        QTest::newRow("owner") << PartyKind::Owner << "FrmZhFKXG" << "业主付款修改" << qint64(1) << "1190.00";
        QTest::newRow("employee") << PartyKind::Employee << "FrmEmFKXG" << "员工付款修改" << qint64(10) << "490.00";
    }
    void correctionRefreshesTheWindow()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(qint64, key);
        QFETCH(QString, after);
        OpenWindow(kind);
        // Finds the seeded payment's row by key rather than by position.
        const int row = int(PaymentKeys().indexOf(QString::number(key)));
        QVERIFY(row >= 0);
        SetGridCurrent(Payments(), row, 1);
        // selectCurrentPayment runs on the payments page before Command17 is pressed, so the
        // correction dialog opens on that payment. The dialog's inputs().key is then checked
        // against it.
        m_w->PaymentsPage()->selectCurrentPayment();
        const QString opened =
            WithDialog<PaymentCorrectionDialog>(QStringLiteral("Command17"), [&](PaymentCorrectionDialog &d) {
                QCOMPARE(d.windowTitle(), caption);
                QCOMPARE(d.inputs().key, key);
                // The typed amount is 10. Below, the stored amount and the grid's amount cell are
                // both compared with Money::fromUnits(100000).
                NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->setText(QStringLiteral("10"));
                d.savePayment();
                QVERIFY(!d.isVisible());
            });
        QCOMPARE(opened, dialog);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("修改成功")});
        QCOMPARE(Money::fromVariant(Sql1(QStringLiteral("SELECT 金额 FROM DSDF付款记录New WHERE FK_ID = ?"), {key})),
                 Money::fromUnits(100000));
        QCOMPARE(Balance(), after);
        // The row is searched for again after the save, because the reloaded grid may list the
        // payment at a different row.
        const int shown = int(PaymentKeys().indexOf(QString::number(key)));
        QVERIFY(shown >= 0);
        QCOMPARE(GridData(Payments(), shown, 3, LedgerRowModel::AmountRole).value<Money>(), Money::fromUnits(100000));
    }
    // The amount editor follows the write-off grid's current row: a move by keys
    // (Up and Down typed in the editor reach the grid too) is a click on the cell it
    // lands on, so Enter confirms into the row whose cell the editor covers.
    void writeOffEditorFollowsTheCurrentRow_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<bool>("inEditor"); // the key typed in the editor, else on the grid
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // From and to are grid rows; each data row checks one key, typed either in the editor or
        // on the grid, that moves the current row by one.
        QTest::newRow("owner: down in the editor") << PartyKind::Owner << true << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("employee: up in the editor") << PartyKind::Employee << true << int(Qt::Key_Up) << 1 << 0;
        QTest::newRow("employee: down on the grid") << PartyKind::Employee << false << int(Qt::Key_Down) << 0 << 1;
    }
    void writeOffEditorFollowsTheCurrentRow()
    {
        QFETCH(PartyKind, kind);
        QFETCH(bool, inEditor);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        const bool owner = kind == PartyKind::Owner;
        // Seeds two open receipts of the party, 90 and 91, with amounts 70 and 80. %3 is '01' in
        // quotes for the owner and a bare NULL for the employee, so it goes into the SQL as
        // written.
        OpenWindow(kind,
                   QStringLiteral("INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES"
                                  " (90, '%1', '%2', '202', '2026-11-11', 70, 0, %3),"
                                  " (91, '%1', '%2', '202', '2026-11-12', 80, 0, %3)")
                       .arg(owner ? QStringLiteral("1") : QStringLiteral("1002"), TraitsOf(kind).storedKind,
                            owner ? QStringLiteral("'01'") : QStringLiteral("NULL")));
        WithDialog<WriteOffDialog>(QStringLiteral("Command15"), [&](WriteOffDialog &d) {
            QTableView *g = d.Grid();
            QLineEdit *editor = d.Editor();
            QVERIFY(g->model()->rowCount() >= 2);
            // Clicks the settle cell of the starting row. The editor must then be shown with
            // exactly that cell's geometry.
            const QRect fromCell = g->visualRect(g->model()->index(from, WriteOffDialog::ColSettle));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, fromCell.center());
            QVERIFY(editor->isVisible());
            QCOMPARE(editor->geometry(), fromCell);
            editor->setText(QStringLiteral("5"));
            // The key goes either to the editor or to the grid; in both cases the grid's current
            // row must move to the target row.
            QTest::keyClick(inEditor ? static_cast<QWidget *>(editor) : g, Qt::Key(key));
            QCOMPARE(GridCurrentRow(g), to);
            // As a click on the new row's cell: the typed amount is dropped.
            QVERIFY(editor->isVisible());
            QCOMPARE(editor->geometry(), g->visualRect(g->model()->index(to, WriteOffDialog::ColSettle)));
            // The 5 typed on the starting row was never confirmed, so it is dropped and the editor
            // comes up empty on the new row.
            QCOMPARE(editor->text(), QString());
            editor->setText(QStringLiteral("0.01"));
            QTest::keyClick(editor, Qt::Key_Return);
            // Indexes Receipts by grid row, which assumes the grid lists the receipts in the same
            // order. Only the target row gets a settle value of 0.01; the starting row has none.
            const auto &receipts = d.Rules().Receipts();
            QVERIFY(receipts[size_t(to)].settle.has_value());
            QCOMPARE(receipts[size_t(to)].settle->toString(), QStringLiteral("0.01"));
            QVERIFY(!receipts[size_t(from)].settle.has_value());
        });
    }

    // 代收代付 by keys alone, as a user without the mouse: Tab into the grid, a key to
    // the amount editor over 本次结算金额, the amount typed and Enter (or Tab) on every
    // row (the editor goes on down), then Enter or Space on 核销, which has the focus
    // after the last row. The last row is current when the dialog opens; with two
    // receipts Up goes to the first. Ctrl+End goes to the last row's 本次结算金额, and
    // Up typed in its editor on to the first row's.
    void writeOffByKeysAlone_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<int>("receipts");
        // Each int is a QKeyCombination packed with toCombined, so a key sent with modifiers fits
        // in a QList<int>.
        QTest::addColumn<QList<int>>("toEditor"); // keys from the row's first cell, with their modifiers
        QTest::addColumn<int>("press");           // the key on 核销
        QTest::addColumn<int>("confirm");         // the key that confirms each amount
        // Six Right presses move from a row's first cell to its 本次结算金额 cell.
        const QList<int> right(6, Qt::Key_Right);
        const int enter = Qt::Key_Return;
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            for (int receipts : {1, 2}) {
                QTest::addRow("%s, %d receipt(s), Right", who, receipts) << kind << receipts << right
                                                                          << int(Qt::Key_Return) << enter;
                QTest::addRow("%s, %d receipt(s), Ctrl+End, Up", who, receipts)
                    << kind << receipts << QList<int>{(Qt::ControlModifier | Qt::Key_End).toCombined(), Qt::Key_Up}
                    << int(Qt::Key_Space) << enter;
                QTest::addRow("%s, %d receipt(s), F2", who, receipts)
                    << kind << receipts << QList<int>{Qt::Key_F2} << int(Qt::Key_Enter) << enter;
                QTest::addRow("%s, %d receipt(s), Enter", who, receipts)
                    << kind << receipts << QList<int>{Qt::Key_Return} << int(Qt::Key_Space) << enter;
                QTest::addRow("%s, %d receipt(s), F2, Tab", who, receipts)
                    << kind << receipts << QList<int>{Qt::Key_F2} << int(Qt::Key_Return) << int(Qt::Key_Tab);
            }
        }
    }
    void writeOffByKeysAlone()
    {
        QFETCH(PartyKind, kind);
        QFETCH(int, receipts);
        QFETCH(QList<int>, toEditor);
        QFETCH(int, press);
        QFETCH(int, confirm);
        const bool owner = kind == PartyKind::Owner;
        // The party's own receipts voided: the grid holds these alone.
        QString rows = QStringLiteral("UPDATE DSDF收款记录New SET SC = 1 WHERE 名称 = '%1' AND 对象类型 = '%2';"
                                      "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处)"
                                      " VALUES (90, '%1', '%2', '202', '2026-11-11', 70, 0, %3)");
        if (receipts == 2)
            rows += QStringLiteral(", (91, '%1', '%2', '202', '2026-11-12', 80, 0, %3)");
        OpenWindow(kind, rows.arg(owner ? QStringLiteral("1") : QStringLiteral("1002"), TraitsOf(kind).storedKind,
                                  owner ? QStringLiteral("'01'") : QStringLiteral("NULL")));
        // Row 0 settles 12.5 of receipt 90's 70, and row 1 settles all 80 of receipt 91. With one
        // receipt only 12.5 is used.
        const QStringList amounts{QStringLiteral("12.5"), QStringLiteral("80")};
        bool closed = false;
        WithDialog<WriteOffDialog>(QStringLiteral("Command15"), [&](WriteOffDialog &d) {
            // The keys go where the focus is, in the dialog; offscreen the party window
            // shown just before may take the activation after it.
            d.activateWindow();
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::activeWindow(), &d);
            QCOMPARE(d.Grid()->model()->rowCount(), receipts);
            // Sends each key to whatever widget has the focus at that moment, so the test follows
            // the focus just as a keyboard user would.
            const auto key = [](int k) {
                const QKeyCombination combination = QKeyCombination::fromCombined(k);
                QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
            };
            // Starts from Command2 so that one Tab must land on the grid; this depends on the
            // dialog's tab order.
            NamedChild<QPushButton>(&d, QStringLiteral("Command2"))->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), d.Grid());
            // With two receipts the last row is current when the dialog opens, so Up moves to the
            // first before the keys that open the editor.
            if (receipts == 2)
                key(Qt::Key_Up);
            for (int k : toEditor)
                key(k);
            for (int r = 0; r < receipts; ++r) {
                QVERIFY2(d.Editor()->isVisible(), qPrintable(QStringLiteral("row %1").arg(r)));
                QCOMPARE(QApplication::focusWidget(), d.Editor());
                // On each row the editor must sit over that row's 本次结算金额 cell and hold the focus,
                // which shows that confirming the previous row carried it down.
                QCOMPARE(d.Editor()->geometry(), d.Grid()->visualRect(d.Grid()->model()->index(r, WriteOffDialog::ColSettle)));
                QTest::keyClicks(QApplication::focusWidget(), amounts[r]);
                key(confirm);
            }
            // After the last row is confirmed, the focus must be on Command1 (核销), so press
            // reaches that button.
            QCOMPARE(QApplication::focusWidget(), NamedChild<QPushButton>(&d, QStringLiteral("Command1")));
            key(press);
            // Read inside the dialog's loop, because a successful 核销 hides the dialog.
            closed = !d.isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        for (int r = 0; r < receipts; ++r) {
            // Each receipt 90+r must be linked to a payment whose amount matches what was typed on
            // row r and which carries the party key.
            const QVariant payment =
                Sql1(QStringLiteral("SELECT FK_ID FROM DSDF代收代付New WHERE SK_ID = ?"), {90 + r});
            QVERIFY2(payment.isValid(), qPrintable(QStringLiteral("receipt %1 has no link").arg(90 + r)));
            QCOMPARE(PaymentAmount(payment.toLongLong()), Money::parse(amounts[r]).value());
            QCOMPARE(Payment(payment.toLongLong(), QStringLiteral("名称")), PartyKey());
        }
    }

    // Enter on the highlighted node of an item picker picks it, as a click does;
    // moving the highlight alone picks nothing and leaves the picker open.
    void enterPicksTheHighlightedItem_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<bool>("dialog"); // the 预收支付 dialog's picker, else the receipts panel's
        QTest::addColumn<QString>("code");
        QTest::newRow("owner receipts panel") << PartyKind::Owner << false << "202";
        QTest::newRow("employee receipts panel") << PartyKind::Employee << false << "202";
        QTest::newRow("owner 预收支付") << PartyKind::Owner << true << "301";
        QTest::newRow("employee 预收支付") << PartyKind::Employee << true << "301";
    }
    void enterPicksTheHighlightedItem()
    {
        QFETCH(PartyKind, kind);
        QFETCH(bool, dialog);
        QFETCH(QString, code);
        OpenWindow(kind);
        // Opens a picker by clicking its button, then moves the highlight with Up and Down and
        // comes back to the chosen node. That must change neither the box nor the picker's
        // visibility. Only Return may fill the box with the node's first-column text and hide the
        // tree, without any prompt.
        auto pick = [&](QWidget *host, const QString &button, const QString &treeName, const QString &boxName) {
            NamedChild<QPushButton>(host, button)->click();
            auto *tree = NamedChild<QTreeWidget>(host, treeName);
            auto *box = NamedChild<QLineEdit>(host, boxName);
            QVERIFY(tree->isVisible());
            const QString before = box->text();
            // Expands every branch so the node with the wanted key can be found and made current,
            // however deep it sits.
            tree->expandAll();
            QTreeWidgetItem *node = FindNodeByKey(tree, u'$' + code);
            QVERIFY(node);
            tree->setCurrentItem(node);
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Up);
            QTest::keyClick(tree, Qt::Key_Down);
            QCOMPARE(tree->currentItem(), node);
            QCOMPARE(box->text(), before);
            QVERIFY(tree->isVisible());
            QTest::keyClick(tree, Qt::Key_Return);
            QCOMPARE(box->text(), node->text(0));
            QVERIFY(!tree->isVisible());
            QVERIFY(m_prompts->messages.isEmpty());
        };
        if (!dialog) {
            pick(m_w.get(), QStringLiteral("Command1"), QStringLiteral("TreeView2"), QStringLiteral("Text2"));
            // On the window's receipts panel, the pick must also set the tab's item code to the
            // picked code.
            QCOMPARE(m_w->ReceiptTab()->ItemCode(), code);
            return;
        }
        bool open = false;
        WithDialog<AdvancePaymentDialog>(QStringLiteral("Command14"), [&](AdvancePaymentDialog &d) {
            pick(&d, QStringLiteral("Command1"), QStringLiteral("TreeView1"), QStringLiteral("Text2"));
            // Read while the dialog is still open; it stays true only if Return went to the tree
            // and pressed no default button.
            open = d.isVisible(); // Enter pressed no button of the dialog
        });
        QVERIFY(open);
    }
};

// QTEST_MAIN builds the QApplication these widget tests need. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPaymentDialogsByParty)
#include "tst_payment_dialogs_by_party.moc"
