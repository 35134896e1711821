/*
 * Runs each check once for the owner and once for the employee, against the dialogs that pay from
 * an advance balance and correct a stored payment, as each kind's PaymentDialogFactory builds
 * them. init reads the row's kind, resets the RecordingOpener and opens the fixture window with
 * the extra kRows. Advance and Correction put the new dialog in m_dialog, so only one lives at a
 * time. Tests drive it through load or show and savePayment, then check the fixture's recorded
 * prompts, the stored rows and what the dialog passed back to the opener. Expected values differ
 * by kind only in names, prompt texts, the stored office, method order and error labels.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/money.h"
#include "common/payment_rules.h"
#include "employee/employee_payment_dialogs.h"
#include "owner/owner_payment_dialogs.h"
#include "shell/item_tree.h"
#include "shell/ledger_host.h"
#include "support/named_child.h"
#include "support/party_window_fixture.h"
#include "support/stored_rows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The advance-funded payment and correction dialogs of the owner and the employee,
// opened on their own as the windows' factories build them: one table per
// behaviour with a column for the party kind, and the values where the kinds differ.

Q_DECLARE_METATYPE(PartyKind)

namespace {

// Next to the fixture's rows, for owner 1 (key base 50) and employee 1002 (60): a
// payment under a 代收代付 item with four decimals, an invoice type its list no
// longer holds and another staff member (1005) as payer; a plain one of 20.125; a
// write-off payment whose payer is stored as the kind's write-off stores "无".
// A payment method stored after the others, out of its code's order.
const char *kRows =
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('00', '支票');"
    "INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 付款日期, 金额, 摘要, 开票类型, 开票号, 付款方式, 票据号,"
    " 付款人, 预收支付, 备注, CzyDH, updatedate, SC, 管理处) VALUES"
    " (50, '1', '业主', '202', '2026-11-20', 12.3456, '电费', '09', 'KP9', '01', 'PJ9', '1005', 0, '旧备注', '1004',"
    " '2026-11-20 09:00:00', 0, '01'),"
    " (51, '1', '业主', '302', '2026-11-21', 20.125, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, '1004',"
    " '2026-11-21 09:00:00', 0, '01'),"
    " (52, '1', '业主', '201', '2026-10-25', 86.5, '代付水费', NULL, NULL, '02', NULL, NULL, 0, NULL, '1004',"
    " '2026-10-25 10:00:00', 0, '01'),"
    " (60, '1002', '员工', '202', '2026-11-20', 12.3456, '电费', '09', 'KP9', '01', 'PJ9', '1005', 0, '旧备注', '1004',"
    " '2026-11-20 09:00:00', 0, NULL),"
    " (61, '1002', '员工', '302', '2026-11-21', 20.125, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, '1004',"
    " '2026-11-21 09:00:00', 0, NULL),"
    " (62, '1002', '员工', '201', '2026-10-25', 86.5, '代付水费', NULL, NULL, '02', NULL, '', 0, NULL, '1004',"
    " '2026-10-25 10:00:00', 0, NULL);";

qint64 KeyBase(PartyKind kind)
{
    return kind == PartyKind::Owner ? 50 : 60;
}

// The party's advance balance up to November before any dialog writes.
Money BalanceBefore(PartyKind kind)
{
    // Tests expect this in the balance box Text1 when a dialog opens. After an advance payment of
    // X, the opener must receive this value minus X.
    return kind == PartyKind::Owner ? Money::fromUnits(8500000) : Money::fromUnits(4500000);
}

// Counts rows of every party, which is enough because each test compares the count just before and
// just after a single save.
int PaymentCount()
{
    return Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New")).toInt();
}

// Stands in for the window that opened a dialog.
struct RecordingOpener : LedgerOpener
{
    // Keeps the text of every balance passed back, so a test can compare the whole sequence of
    // updates, not only the last one.
    void SetAdvanceBalance(const Money &balance) override { balances << balance.toString(); }
    // Tests expect 1 after a successful write or a voided record, and 0 after a refused check or a
    // failed insert.
    void ReloadPayments() override { ++reloads; }
    QStringList balances;
    int reloads = 0;
};

// Joins every entry with '|', so a comparison checks order as well as contents.
QString Items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out.join(u'|');
}

// Each _data table built through this gets every row twice, owner first, named with an "owner: "
// or "employee: " prefix.
void AddKindRows(const std::function<void(PartyKind, const char *)> &rows)
{
    rows(PartyKind::Owner, "owner");
    rows(PartyKind::Employee, "employee");
}

} // namespace

class TestPaymentDialogChecksByParty : public QObject, protected PartyWindowFixture
{
    Q_OBJECT

private:
    // The statics are built once and reused by every row. The cast gives both arms of the
    // conditional one type, and m_kind comes from PartyWindowFixture.
    PaymentDialogFactory &Dialogs() const
    {
        static OwnerPaymentDialogs owner;
        static EmployeePaymentDialogs employee;
        return m_kind == PartyKind::Owner ? static_cast<PaymentDialogFactory &>(owner) : employee;
    }
    PaymentParty Party() const { return m_kind == PartyKind::Owner ? OwnerPaymentParty() : EmployeePaymentParty(); }
    // The office is handed to both kinds' dialogs; only the owner's writes it.
    PaymentDialogContext Context() const
    {
        // Every dialog gets the same key, name, period and office, so any difference in behaviour
        // comes from the factory it was built by.
        return {PartyKey(), m_w->Party().name, QStringLiteral("202611"), QStringLiteral("01")};
    }
    AdvancePaymentDialog *Advance()
    {
        // Assigning to m_dialog destroys any earlier dialog, so a pointer returned by a previous
        // call must not be used afterwards. qobject_cast yields null if the factory built another
        // type.
        m_dialog = Dialogs().advancePayment(Context(), m_opener, nullptr);
        return qobject_cast<AdvancePaymentDialog *>(m_dialog.get());
    }
    PaymentCorrectionDialog *Correction(qint64 key)
    {
        // If no payment comes back, the whole run stops with qFatal, because no correction dialog
        // can be built for that row.
        const std::optional<LedgerRow> row = LoadLivePayment(Party(), PartyKey(), key);
        if (!row)
            qFatal("no live payment %lld", key);
        m_dialog = Dialogs().correction(Context(), *row, m_opener, nullptr);
        return qobject_cast<PaymentCorrectionDialog *>(m_dialog.get());
    }
    static void PickItem(AdvancePaymentDialog *d, const QString &key)
    {
        // Calls the slot directly with the tree node matching the key instead of simulating a
        // click. Keys such as "$302" select items, and "*XMLX003" selects the top node.
        d->itemPicked(FindNodeByKey(NamedChild<QTreeWidget>(d, QStringLiteral("TreeView1")), key));
    }

    RecordingOpener m_opener;
    std::unique_ptr<QDialog> m_dialog;

private slots:
    void init()
    {
        QFETCH(PartyKind, kind);
        // A fresh opener per row means balances and reloads count only this row's calls. Because
        // init fetches "kind", every _data table here must have that column.
        m_opener = RecordingOpener();
        OpenWindow(kind, QString::fromUtf8(kRows));
    }
    void cleanup()
    {
        // The dialog is destroyed while the window it was built from still exists.
        m_dialog.reset();
        CloseWindow();
    }

    void advancePaymentChecks_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("itemKey"); // empty: no node clicked
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message"); // empty: written
        QTest::addColumn<bool>("focusAmount");
        AddKindRows([](PartyKind kind, const char *k) {
            auto row = [k, kind](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", k, name) << kind;
            };
            row("no item") << "" << "10" << kChooseItem << false;
            row("the top node is no item") << "*XMLX003" << "10" << kChooseItem << false;
            // With both item and amount empty, the item message wins, which fixes the order of the
            // two checks.
            row("item checked before amount") << "" << "" << kChooseItem << false;
            row("empty amount") << "$302" << "" << kAmountEmpty << true;
            // A single blank is reported as not a number rather than empty, so the amount is not
            // trimmed before the empty check.
            row("a lone blank") << "$302" << " " << kAmountNotNumber << true;
            row("letters") << "$302" << "abc" << kAmountNotNumber << true;
            row("digits then letters") << "$302" << "12abc" << kAmountNotNumber << true;
            // Zero, negative amounts, amounts above the balance and four decimals are all written:
            // none of these is refused.
            row("zero is written") << "$302" << "0" << "" << false;
            row("negative is written") << "$302" << "-25.5" << "" << false;
            row("above the balance is written") << "$301" << "1000.5" << "" << false;
            row("four decimals are written") << "$301" << "0.1234" << "" << false;
        });
    }
    void advancePaymentChecks()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, itemKey);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(bool, focusAmount);
        AdvancePaymentDialog *d = Advance();
        d->show();
        // The balance shows on opening, before any item is picked.
        QCOMPARE(NamedChild<QLineEdit>(d, QStringLiteral("Text1"))->text(), BalanceBefore(kind).toString());
        if (!itemKey.isEmpty())
            PickItem(d, itemKey);
        auto *amountBox = NamedChild<QLineEdit>(d, QStringLiteral("Text3"));
        amountBox->setText(amount);
        // Focus is moved away first, so the later focus check proves that the dialog itself put
        // the cursor back in the amount box.
        NamedChild<QPushButton>(d, QStringLiteral("Command2"))->setFocus();
        const int before = PaymentCount();
        // Only the prompts raised by this save are compared.
        m_prompts->clear();
        d->savePayment();
        if (message.isEmpty()) {
            // The owner's success text ends in a full-width exclamation mark and the employee's
            // has none.
            QCOMPARE(m_prompts->texts(), QStringList{kind == PartyKind::Owner ? "付款成功！" : "付款成功"});
            QCOMPARE(PaymentCount(), before + 1);
            // The new payment is taken to be the row with the highest FK_ID.
            const qint64 key = Sql1(QStringLiteral("SELECT MAX(FK_ID) FROM DSDF付款记录New")).toLongLong();
            QCOMPARE(PaymentAmount(key), *Money::parse(amount));
            // Exactly one balance update is expected. For example, a payment of "-25.5" hands back
            // BalanceBefore plus 25.5.
            QCOMPARE(m_opener.balances, QStringList{(BalanceBefore(kind) - *Money::parse(amount)).toString()});
            QCOMPARE(m_opener.reloads, 1);
            QVERIFY(!d->isVisible());
        } else {
            QCOMPARE(m_prompts->texts(), QStringList{message});
            // Only the first message's title is checked.
            QCOMPARE(m_prompts->messages.first().title, QStringLiteral("系统提示"));
            QCOMPARE(PaymentCount(), before);
            QCOMPARE(m_opener.reloads, 0);
            QVERIFY(d->isVisible());
            // On a refused save the typed text stays as it was, so the user can correct it.
            QCOMPARE(amountBox->text(), amount);
            QCOMPARE(d->focusWidget() == amountBox, focusAmount);
        }
    }

    // Every list on "无" and the texts as typed; the party's own row, name and lists.
    void advancePaymentStoresTheParty_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("office");  // 管理处 stored
        QTest::addColumn<QString>("methods"); // Combo3's entries
        // The owner lists 00 支票 first in code order. The employee lists it last, in the order the
        // rows were stored, and stores no office.
        QTest::newRow("owner") << PartyKind::Owner << "FrmZhYSZF" << "01" << "无|00 支票|01 现金|02 银行转账|03 微信";
        QTest::newRow("employee") << PartyKind::Employee << "FrmEmYSZF" << "<NULL>"
                                  << "无|01 现金|02 银行转账|03 微信|00 支票";
    }
    void advancePaymentStoresTheParty()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, office);
        QFETCH(QString, methods);
        AdvancePaymentDialog *d = Advance();
        // load fills the dialog without showing it.
        d->load();
        QCOMPARE(d->objectName(), dialog);
        QCOMPARE(NamedChild<QLineEdit>(d, QStringLiteral("Text6"))->text(), m_w->Party().name);
        auto *date = NamedChild<QDateEdit>(d, QStringLiteral("DTPicker1"));
        QCOMPARE(date->date(), QDate(2026, 11, 15));
        // One date format for both kinds, whatever the locale's short date.
        QCOMPARE(date->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(date->text(), QStringLiteral("2026-11-15"));
        QStringList labels;
        // Labels are joined in the order findChildren returns them, so the comparison also fixes
        // their order.
        for (const QLabel *l : d->findChildren<QLabel *>())
            labels << l->text();
        QCOMPARE(labels.join(u'|'),
                 QStringLiteral("姓名|预收余额|项目|金额|付款日期|付款人|开票类型|开票号|付款方式|票据号|摘要|备注"));
        QCOMPARE(Items(NamedChild<QComboBox>(d, QStringLiteral("Combo3"))), methods);
        // Only 无 and the logged-in operator are offered as payer, so staff member 1005 is not in
        // this list.
        QCOMPARE(Items(NamedChild<QComboBox>(d, QStringLiteral("Combo1"))), QStringLiteral("无|1001 张明"));
        PickItem(d, QStringLiteral("$301"));
        NamedChild<QLineEdit>(d, QStringLiteral("Text3"))->setText(QStringLiteral("5"));
        // The surrounding blanks come back unchanged in 票据号, showing the text is stored untrimmed.
        NamedChild<QLineEdit>(d, QStringLiteral("Text5"))->setText(QStringLiteral(" PJ 1 "));
        d->savePayment();
        const qint64 key = Sql1(QStringLiteral("SELECT MAX(FK_ID) FROM DSDF付款记录New")).toLongLong();
        QCOMPARE(Payment(key, QStringLiteral("名称")), PartyKey());
        QCOMPARE(Payment(key, QStringLiteral("对象类型")), TraitsOf(kind).storedKind);
        QCOMPARE(Payment(key, QStringLiteral("管理处")), office);
        QCOMPARE(Payment(key, QStringLiteral("预收支付")), QStringLiteral("1"));
        QCOMPARE(Payment(key, QStringLiteral("SC")), QStringLiteral("0"));
        // New rows carry operator 1001, unlike kRows' 1004.
        QCOMPARE(Payment(key, QStringLiteral("CzyDH")), QStringLiteral("1001"));
        QCOMPARE(Payment(key, QStringLiteral("票据号")), QStringLiteral(" PJ 1 "));
        // Lists left on 无 are stored as NULL, which Payment reports as "<NULL>".
        for (const char *column : {"开票类型", "付款方式", "付款人"})
            QCOMPARE(Payment(key, QString::fromUtf8(column)), QStringLiteral("<NULL>"));
        // Empty text boxes are stored as empty text, not NULL.
        for (const char *column : {"开票号", "摘要", "备注"})
            QCOMPARE(Payment(key, QString::fromUtf8(column)), QString());
    }

    void advancePaymentAfterMaintenanceLogin_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void advancePaymentAfterMaintenanceLogin()
    {
        // Logs in as 超级用户 with every other field empty. The payer list then holds only 无.
        LoginAs(QStringLiteral("超级用户"), QString(), QString(), QString(), QString(), QString());
        AdvancePaymentDialog *d = Advance();
        d->load();
        QCOMPARE(Items(NamedChild<QComboBox>(d, QStringLiteral("Combo1"))), QStringLiteral("无"));
    }

    // A list that cannot be read, then an insert the database refuses: each kind's
    // error box; the owner's loading goes on, the employee's stops; nothing is
    // written and the dialog keeps what was typed.
    void advancePaymentErrors_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("loadError"); // the error box's beginning and its description label
        QTest::addColumn<QString>("saveError");
        QTest::addColumn<int>("methods"); // Combo3's entries after the failed invoice types
        QTest::newRow("owner") << PartyKind::Owner << "错误号: | 错误描述: " << "错误号: |错误描述: " << 5;
        QTest::newRow("employee") << PartyKind::Employee << "错误号：|描述：" << "错误号：|描述：" << 0;
    }
    void advancePaymentErrors()
    {
        QFETCH(QString, loadError);
        QFETCH(QString, saveError);
        QFETCH(int, methods);
        // Splits the expected labels at '|' and requires the text to start with the first part and
        // contain the second. For example, the owner's load error must start with "错误号: " and
        // contain " 错误描述: ".
        auto labelled = [](const QString &text, const QString &labels) {
            const QStringList parts = labels.split(u'|');
            return text.startsWith(parts[0]) && text.contains(parts[1]);
        };
        // With the invoice-type table renamed, reading that list fails when show loads the dialog.
        m_db->exec(QStringLiteral("ALTER TABLE DSDF开票类型New RENAME TO 开票类型暂存"));
        AdvancePaymentDialog *d = Advance();
        d->show();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY2(labelled(m_prompts->lastText(), loadError), qPrintable(m_prompts->lastText()));
        // The owner's load carries on and fills all 5 methods, while the employee's load stops
        // before them and leaves 0.
        QCOMPARE(NamedChild<QComboBox>(d, QStringLiteral("Combo3"))->count(), methods);
        // The table is restored before saving, so only the trigger makes the save fail.
        m_db->exec(QStringLiteral("ALTER TABLE 开票类型暂存 RENAME TO DSDF开票类型New"));

        // Aborts every insert into the payment table with the text "payment refused", which the
        // error box must quote.
        DbConnection::current().execute(
            QStringLiteral("CREATE TRIGGER refuse_payment BEFORE INSERT ON DSDF付款记录New"
                           " BEGIN SELECT RAISE(ABORT, 'payment refused'); END"));
        PickItem(d, QStringLiteral("$301"));
        NamedChild<QLineEdit>(d, QStringLiteral("Text3"))->setText(QStringLiteral("5"));
        const int before = PaymentCount();
        m_prompts->clear();
        d->savePayment();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY2(labelled(m_prompts->lastText(), saveError), qPrintable(m_prompts->lastText()));
        QVERIFY(m_prompts->lastText().contains(QStringLiteral("payment refused")));
        QCOMPARE(PaymentCount(), before);
        QCOMPARE(m_opener.reloads, 0);
        QVERIFY(d->isVisible());
        // The amount typed before the failed insert is still in the box.
        QCOMPARE(NamedChild<QLineEdit>(d, QStringLiteral("Text3"))->text(), QStringLiteral("5"));
    }

    // The amount check of a correction: a payment under 代收代付 keeps its amount,
    // compared with every stored decimal.
    void correctionAmountLock_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<int>("offset"); // of the payment's key from the kind's base
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // 金额 afterwards
        AddKindRows([](PartyKind kind, const char *k) {
            auto row = [k, kind](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", k, name) << kind;
            };
            // 代收代付 amounts are compared as money values. 86.5000 equals the stored 86.5 and
            // passes, while 12.35 differs from 12.3456 and is refused.
            row("代收代付 amount changed is refused") << 2 << "90" << kAmountLocked << "86.5";
            row("代收代付 same value in another form passes") << 2 << "86.5000" << kCorrectionDone << "86.5";
            row("代收代付 with four decimals unchanged passes") << 0 << "12.3456" << kCorrectionDone << "12.3456";
            row("代收代付 rounded is a change and refused") << 0 << "12.35" << kAmountLocked << "12.3456";
            row("支出 amount changed is written") << 1 << "-3" << kCorrectionDone << "-3";
            row("zero is written") << 1 << "0" << kCorrectionDone << "0";
            row("empty amount") << 1 << "" << kAmountEmpty << "20.125";
            // "9O" ends in a letter, not a zero, so it is not a number.
            row("not a number") << 2 << "9O" << kAmountNotNumber << "86.5";
        });
    }
    void correctionAmountLock()
    {
        QFETCH(PartyKind, kind);
        QFETCH(int, offset);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // For example, employee with offset 2 gives key 62, the 86.5 payment.
        const qint64 key = KeyBase(kind) + offset;
        PaymentCorrectionDialog *d = Correction(key);
        d->load();
        auto *amountBox = NamedChild<QLineEdit>(d, QStringLiteral("Text3"));
        // Saved so the test can check that a refused amount is put back as it was shown.
        const QString shown = amountBox->text();
        amountBox->setText(typed);
        d->savePayment();
        QCOMPARE(m_prompts->texts(), QStringList{message});
        QCOMPARE(PaymentAmount(key), *Money::parse(stored));
        if (message == kAmountLocked) {
            // The stored amount comes back and nothing is written.
            QCOMPARE(amountBox->text(), shown);
            // CzyDH still holds kRows' 1004, so no update ran.
            QCOMPARE(Payment(key, QStringLiteral("CzyDH")), QStringLiteral("1004"));
        }
        // The window is reloaded only after a correction is written.
        QCOMPARE(m_opener.reloads, message == kCorrectionDone ? 1 : 0);
    }

    // Choices outside the dialog's lists and the stored amount are shown and kept;
    // a payer stored as "无" (NULL, or the employee write-off's empty text) is NULL.
    void correctionKeepsWhatItShows_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void correctionKeepsWhatItShows()
    {
        QFETCH(PartyKind, kind);
        // This is the four-decimal payment whose payer 1005 and invoice type 09 are not in the
        // dialog's lists.
        const qint64 key = KeyBase(kind);
        PaymentCorrectionDialog *d = Correction(key);
        d->load();
        QCOMPARE(d->objectName(), kind == PartyKind::Owner ? QStringLiteral("FrmZhFKXG") : QStringLiteral("FrmEmFKXG"));
        QCOMPARE(NamedChild<QLineEdit>(d, QStringLiteral("Text1"))->text(), BalanceBefore(kind).toString());
        // 1005 is shown although the payer list built for new payments holds only 无 and 1001.
        QCOMPARE(NamedChild<QComboBox>(d, QStringLiteral("Combo1"))->currentText(), QStringLiteral("1005 陈刚"));
        // Only the parsed code of the shown invoice type is compared.
        QCOMPARE(CodeListEntry::parse(NamedChild<QComboBox>(d, QStringLiteral("Combo2"))->currentText()).code,
                 QStringLiteral("09"));
        QCOMPARE(NamedChild<QComboBox>(d, QStringLiteral("Combo3"))->currentText(), QStringLiteral("01 现金"));
        QCOMPARE(NamedChild<QLineEdit>(d, QStringLiteral("Text3"))->text(), QStringLiteral("12.3456"));
        QCOMPARE(NamedChild<QLineEdit>(d, QStringLiteral("Text4"))->text(), QStringLiteral("KP9"));
        QCOMPARE(NamedChild<QPlainTextEdit>(d, QStringLiteral("Text8"))->toPlainText(), QStringLiteral("旧备注"));
        // Only the 票据号 changes, so every other stored field must come back as it was.
        NamedChild<QLineEdit>(d, QStringLiteral("Text5"))->setText(QStringLiteral("PJ10"));
        d->savePayment();
        QCOMPARE(m_prompts->lastText(), kCorrectionDone);
        QCOMPARE(Payment(key, QStringLiteral("付款人")), QStringLiteral("1005"));
        QCOMPARE(Payment(key, QStringLiteral("开票类型")), QStringLiteral("09"));
        QCOMPARE(Payment(key, QStringLiteral("付款方式")), QStringLiteral("01"));
        QCOMPARE(Payment(key, QStringLiteral("票据号")), QStringLiteral("PJ10"));
        QCOMPARE(Payment(key, QStringLiteral("备注")), QStringLiteral("旧备注"));
        // The correcting operator 1001 replaces 1004.
        QCOMPARE(Payment(key, QStringLiteral("CzyDH")), QStringLiteral("1001"));
        QCOMPARE(PaymentAmount(key), *Money::parse(u"12.3456"));
        // The amount is unchanged, so the one balance update equals the balance before.
        QCOMPARE(m_opener.balances, QStringList{BalanceBefore(kind).toString()});
        QCOMPARE(m_opener.reloads, 1);

        const qint64 writeOff = KeyBase(kind) + 2;
        // Replacing m_dialog destroys the first dialog, which is why d is reassigned.
        d = Correction(writeOff);
        d->load();
        // The owner's NULL payer and the employee's empty-text payer both show as 无.
        QCOMPARE(NamedChild<QComboBox>(d, QStringLiteral("Combo1"))->currentText(), QStringLiteral("无"));
        d->savePayment();
        QCOMPARE(m_prompts->lastText(), kCorrectionDone);
        // Saving 无 writes NULL, even where the stored payer was empty text.
        QCOMPARE(Payment(writeOff, QStringLiteral("付款人")), QStringLiteral("<NULL>"));
        // The office stays as stored: '01' for the owner row and NULL for the employee row.
        QCOMPARE(Payment(writeOff, QStringLiteral("管理处")), kind == PartyKind::Owner ? "01" : "<NULL>");
    }

    // Voided by another user while the dialog is open: nothing is written, the user
    // is told, and the window shows what is stored now.
    void correctionOfPaymentVoidedMeanwhile_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void correctionOfPaymentVoidedMeanwhile()
    {
        QFETCH(PartyKind, kind);
        const qint64 key = KeyBase(kind) + 1;
        PaymentCorrectionDialog *d = Correction(key);
        // show loads the payment before it is voided underneath the dialog.
        d->show();
        // SC = 1 marks the payment as voided, as if by another user.
        m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = %1").arg(key));
        NamedChild<QPlainTextEdit>(d, QStringLiteral("Text7"))->setPlainText(QStringLiteral("迟到的修改"));
        m_prompts->clear();
        d->savePayment();
        // Only the message that the record is gone appears, and the new 摘要 is not written.
        QCOMPARE(m_prompts->texts(), QStringList{kRecordGoneChange});
        QCOMPARE(Payment(key, QStringLiteral("摘要")), QStringLiteral("<NULL>"));
        QCOMPARE(Payment(key, QStringLiteral("CzyDH")), QStringLiteral("1004"));
        // A reload is still requested, so the window shows what is stored now, and the dialog
        // closes.
        QCOMPARE(m_opener.reloads, 1);
        QVERIFY(!d->isVisible());
    }

    // The invoice-type list cannot be read: the fields after it are not filled and
    // must not be written over the stored payment.
    void correctionWritesOnlyWhatWasLoaded_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void correctionWritesOnlyWhatWasLoaded()
    {
        QFETCH(PartyKind, kind);
        const qint64 key = KeyBase(kind);
        PaymentCorrectionDialog *d = Correction(key);
        // The table is renamed after the dialog is built but before load, so loading fails at the
        // invoice types.
        m_db->exec(QStringLiteral("ALTER TABLE DSDF开票类型New RENAME TO 开票类型暂存"));
        d->load();
        // Both kinds show an error that starts with a full-width colon label.
        QVERIFY(m_prompts->lastText().startsWith(QStringLiteral("错误号：")));
        // The payer, loaded before the invoice types, is already filled in.
        QCOMPARE(NamedChild<QComboBox>(d, QStringLiteral("Combo1"))->currentText(), QStringLiteral("1005 陈刚"));
        // The invoice number comes after the failed list and stays empty.
        QVERIFY(NamedChild<QLineEdit>(d, QStringLiteral("Text4"))->text().isEmpty());
        // Index 1 is written as payer 1001, so the one field changed on a loaded widget is stored.
        NamedChild<QComboBox>(d, QStringLiteral("Combo1"))->setCurrentIndex(1);
        m_prompts->clear();
        d->savePayment();
        QCOMPARE(m_prompts->texts(), QStringList{kCorrectionDone});
        // The table is restored before the stored row is read back.
        m_db->exec(QStringLiteral("ALTER TABLE 开票类型暂存 RENAME TO DSDF开票类型New"));
        QCOMPARE(Payment(key, QStringLiteral("付款人")), QStringLiteral("1001"));
        // Each field that was not loaded keeps its stored value, although its widget was empty.
        QCOMPARE(Payment(key, QStringLiteral("开票类型")), QStringLiteral("09"));
        QCOMPARE(Payment(key, QStringLiteral("付款方式")), QStringLiteral("01"));
        QCOMPARE(Payment(key, QStringLiteral("开票号")), QStringLiteral("KP9"));
        QCOMPARE(Payment(key, QStringLiteral("票据号")), QStringLiteral("PJ9"));
        QCOMPARE(Payment(key, QStringLiteral("摘要")), QStringLiteral("电费"));
        QCOMPARE(Payment(key, QStringLiteral("备注")), QStringLiteral("旧备注"));
        QCOMPARE(PaymentAmount(key), *Money::parse(u"12.3456"));
    }
};

// Runs every private slot once for each of its _data rows, calling init before each row and
// cleanup after it.
QTEST_MAIN(TestPaymentDialogChecksByParty)
#include "tst_payment_dialog_checks_by_party.moc"
