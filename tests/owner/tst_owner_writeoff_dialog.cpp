#include "common/db_connection.h"
#include "employee/employee_payment_dialogs.h"
#include "owner/owner_payment_dialogs.h"
#include "shell/ledger_host.h"
#include "shell/widget_prompts.h"
#include "support/grid_probe.h"
#include "support/named_child.h"
#include "support/test_env.h"
#include "support/wheel_probe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Party 7 of the kind (%1): receipt 1 open (100), 2 half settled (balance 20), 3
// settled in full. The invoice types are stored out of their codes' order.
const char *kRows =
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '张会计');"
    "INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('02', '发票'), ('01', '收据');"
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('03', '现金');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES"
    " ('D1', '水费', 'XMLX002', 1, '代收代付'), ('D2', '电费', 'XMLX002', 1, '代收代付');"
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, 摘要, SC, 管理处) VALUES"
    " (1, '7', '%1', 'D1', '2026-11-02', 100, '十一月水费', 0, '01'),"
    " (2, '7', '%1', 'D2', '2025-01-05', 50, NULL, 0, '02'),"
    " (3, '7', '%1', 'D1', '2026-10-02', 80, NULL, 0, '01'),"
    // Another kind's receipt of the same 名称 is not listed.
    " (4, '7', '其他', 'D1', '2026-11-03', 60, NULL, 0, '01');"
    "INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC) VALUES"
    " (1, '7', '%1', 'D2', '2025-02-01', 30, 0, 0), (2, '7', '%1', 'D1', '2026-10-05', 80, 0, 0);"
    "INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (1, 2), (2, 3);";

// The owner window as the dialog sees it: it counts the reloads and what the
// payments list holds at each.
class Opener final : public LedgerOpener
{
public:
    void SetAdvanceBalance(const Money &) override { ++balanceSets; }
    void ReloadPayments() override
    {
        ++reloads;
        paymentsSeen = DbConnection::current()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE 名称 = '7' AND SC = 0"))
                           .toInt();
    }
    int reloads = 0;
    int balanceSets = 0;
    int paymentsSeen = -1;
};

int Count(const QString &sql)
{
    return DbConnection::current().scalar(sql).toInt();
}

} // namespace

// Every test runs for the owner's and the employee's write-off: the same dialog with
// the party's kind, office and payer rules.
class TestOwnerWriteOffDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<Opener> m_opener;
    std::unique_ptr<QDialog> m_owned;
    WriteOffDialog *m_dlg = nullptr;

    template <typename T>
    T *Find(const QString &name) const
    {
        return NamedChild<T>(m_dlg, name);
    }
    QTableView *Grid() const { return Find<QTableView>(QStringLiteral("MSFlexGrid1")); }
    QLineEdit *Editor() const { return Find<QLineEdit>(QStringLiteral("Text1")); }
    QString Cell(int row, int col) const
    {
        return GridText(Grid(), row, col);
    }
    // The kind's dialog, as its window's factory builds it.
    void Open(qint32 party = 7)
    {
        QFETCH_GLOBAL(QString, kind);
        const PaymentDialogContext context{QString::number(party), QString(), QString(), QStringLiteral("05")};
        OwnerPaymentDialogs owner;
        EmployeePaymentDialogs employee;
        PaymentDialogFactory &factory = kind == QStringLiteral("业主") ? static_cast<PaymentDialogFactory &>(owner)
                                                                        : employee;
        m_owned = factory.writeOff(context, *m_opener, nullptr);
        m_dlg = qobject_cast<WriteOffDialog *>(m_owned.get());
        QVERIFY(m_dlg);
        // Loaded as the program loads it, on its first showing; modeless in tests:
        // show() never blocks.
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
    }
    void ClickCell(int row, int col)
    {
        Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(row, col), QItemSelectionModel::NoUpdate);
        m_dlg->settleCellClicked();
    }
    // Clicks a cell with the mouse, as the user does.
    void MouseOnCell(int row, int col)
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(row, col)).center());
    }
    // What the grid shows in 本次结算金额, row by row: the editor's text where the
    // editor lies over the cell.
    QStringList ShownSettles() const
    {
        QStringList shown;
        for (int r = 0; r < GridRows(Grid()); ++r) {
            const bool covered = Editor()->isVisible()
                && Editor()->geometry() == Grid()->visualRect(Grid()->model()->index(r, 6));
            shown << (covered ? Editor()->text() : Cell(r, 6));
        }
        return shown;
    }
    // What the last 核销 wrote, in the grid's rows: each receipt's new payment, "0.00".
    QStringList WrittenSettles() const
    {
        QStringList written;
        for (int r = 0; r < GridRows(Grid()); ++r) {
            const QVariant amount = DbConnection::current().scalar(
                QStringLiteral("SELECT printf('%.2f', p.金额) FROM DSDF付款记录New p INNER JOIN DSDF代收代付New l"
                               " ON l.FK_ID = p.FK_ID WHERE l.SK_ID = ? AND p.FK_ID > 2"),
                {Grid()->model()->index(r, 7).data()});
            written << amount.toString();
        }
        return written;
    }
    // Types a text into the editor and presses Enter.
    void Enter(const QString &text)
    {
        Editor()->setText(text);
        m_dlg->editorKeyPressed(13);
    }
    int Payments() const { return Count(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New")); }
    // Forty more open receipts of the party, more than the grid shows at once.
    void AddReceipts()
    {
        QFETCH_GLOBAL(QString, kind);
        QString receipts;
        for (int id = 10; id < 50; ++id)
            receipts += QStringLiteral("%1(%2, '7', '%3', 'D1', '2026-09-01', 10, NULL, 0, '01')")
                            .arg(receipts.isEmpty() ? QString() : QStringLiteral(","))
                            .arg(id)
                            .arg(kind);
        m_db->exec(QStringLiteral("INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, 摘要, SC, 管理处)"
                                  " VALUES ")
                   + receipts);
    }
    // The row wholly in sight in the grid.
    bool RowInSight(int row) const
    {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row, 0));
        return cell.isValid() && cell.top() >= 0 && cell.bottom() < Grid()->viewport()->height();
    }
    int Links() const { return Count(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New")); }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("kind"); // 对象类型
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("invoiceTypes"); // Combo2's entries
        QTest::addColumn<QString>("stored");       // what every payment of a 核销 stores besides
        QTest::newRow("owner") << "业主" << "业主代收代付" << "FrmZhDSDF" << "无|01 收据|02 发票"
                               << "管理处 = '05' AND 付款人 IS NULL";
        // The employee's: no office, a payer "无" as empty text, the list as stored.
        QTest::newRow("employee") << "员工" << "员工代收代付" << "FrmEmDSDF" << "无|02 发票|01 收据"
                                  << "管理处 IS NULL AND 付款人 = ''";
    }
    void init()
    {
        QFETCH_GLOBAL(QString, kind);
        m_db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly, QString::fromUtf8(kRows).arg(kind));
        m_prompts = std::make_unique<RecordingPrompts>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        m_opener = std::make_unique<Opener>();
        LoginAs(QStringLiteral("1001"), QStringLiteral("张会计"), {}, {}, {}, {});
    }
    void cleanup()
    {
        m_dlg = nullptr;
        m_owned.reset();
        m_opener.reset();
        m_clock.reset();
        m_prompts.reset();
        m_db.reset();
    }

    void loadsOpenReceiptsAndLists()
    {
        QFETCH_GLOBAL(QString, caption);
        QFETCH_GLOBAL(QString, objectName);
        QFETCH_GLOBAL(QString, invoiceTypes);
        Open();
        QCOMPARE(m_dlg->windowTitle(), caption);
        QCOMPARE(m_dlg->objectName(), objectName);
        QCOMPARE(m_dlg->size(), QSize(701, 449));
        QVERIFY(m_dlg->isModal());
        QTableView *g = Grid();
        QCOMPARE(GridColumns(g), 9);
        QCOMPARE(GridRows(g), 2);
        QStringList headers;
        for (int c = 0; c < GridColumns(g); ++c)
            headers << GridHeader(g, c);
        QCOMPARE(headers.join(u'|'), QStringLiteral("序|收款日期|项目|摘要|金额|余额|本次结算金额|SK_ID|项目代号"));
        QCOMPARE(g->columnWidth(7), 0);
        QCOMPARE(g->columnWidth(8), 0);
        QVERIFY(g->columnWidth(3) > g->columnWidth(2)); // the blanks after the headers set the widths
        QStringList first;
        for (int c = 0; c < GridColumns(g); ++c)
            first << Cell(0, c);
        QCOMPARE(first.join(u'|'), QStringLiteral("1|2026-11-02|水费|十一月水费|100.00|100.00||1|D1"));
        QCOMPARE(Cell(1, 5), QStringLiteral("20.00"));
        QCOMPARE(Cell(1, 3), QString());

        QCOMPARE(Find<QDateEdit>(QStringLiteral("DTPicker1"))->date(), QDate(2026, 12, 14));
        QCOMPARE(Find<QDateEdit>(QStringLiteral("DTPicker1"))->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        auto items = [this](const QString &name) {
            auto *c = Find<QComboBox>(name);
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out.join(u'|') + u'@' + c->currentText();
        };
        QCOMPARE(items(QStringLiteral("Combo1")), QStringLiteral("无|1001 张会计@无"));
        QCOMPARE(items(QStringLiteral("Combo2")), invoiceTypes + QStringLiteral("@无"));
        QCOMPARE(items(QStringLiteral("Combo3")), QStringLiteral("无|03 现金@无"));

        QVERIFY(Editor()->isHidden());
        QCOMPARE(Editor()->font().family(), QStringLiteral("宋体"));
        QCOMPARE(Editor()->font().pointSize(), 9);
        QCOMPARE(Editor()->palette().color(QPalette::Base), QColor(192, 192, 255));
        QVERIFY(m_prompts->messages.isEmpty());
    }

    // After loading, the last row is current and selected as a whole.
    void lastRowSelectedAfterLoad()
    {
        Open();
        QTableView *g = Grid();
        QCOMPARE(GridCurrentRow(g), 1);
        QCOMPARE(g->currentIndex().column(), 0);
        QVERIFY(g->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(g->selectionModel()->selectedIndexes().size(), 9);
        QVERIFY(Editor()->isHidden());
    }

    // Receipts with a part of a cent: 5 of 12.345 shows 12.35, 6 has 0.004 open and
    // shows 0.00, 7 of 12.3449 shows 12.34. The figure shown or the exact balance
    // settles the exact balance, which column 6 shows and 核销 writes; confirming that
    // cell's text again keeps it; a part that would leave less than a cent is
    // refused, quoting the figures shown.
    void shownBalanceSettlesTheExactBalance_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell"); // column 6 afterwards, as written
        QTest::newRow("12.345 shown 12.35") << 2 << "12.35" << "" << "12.345";
        QTest::newRow("0.004 shown 0.00") << 3 << "0" << "" << "0.004";
        QTest::newRow("0.004 shown 0.00, typed as shown") << 3 << "0.00" << "" << "0.004";
        QTest::newRow("half a cent would stay open")
            << 2 << "12.34" << "输入金额将留下不足0.01的余额，请输入余额(12.35)全部结算，或输入不大于12.33的金额" << "";
        QTest::newRow("above 0.00") << 3 << "0.01" << "输入金额不能大于余额(0.00)" << "";
        QTest::newRow("0.004 shown 0.00, typed exactly") << 3 << "0.004" << "" << "0.004";
        QTest::newRow("0.004 shown 0.00, typed negative") << 3 << "-0.004" << "输入金额必须大于0" << "";
        QTest::newRow("12.3449 shown 12.34") << 4 << "12.34" << "" << "12.3449";
        QTest::newRow("12.3449 shown 12.34, typed exactly") << 4 << "12.3449" << "" << "12.3449";
    }
    void shownBalanceSettlesTheExactBalance()
    {
        QFETCH_GLOBAL(QString, kind);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, cell);
        m_db->exec(QStringLiteral("INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC) VALUES"
                                  " (5, '7', '%1', 'D2', '2026-11-05', 12.345, 0), (6, '7', '%1', 'D1', '2026-11-06', 10, 0),"
                                  " (7, '7', '%1', 'D2', '2026-11-07', 12.3449, 0);"
                                  "INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 金额, 预收支付, SC)"
                                  " VALUES (6, '7', '%1', 'D1', 9.996, 0, 0);"
                                  "INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (6, 6)")
                       .arg(kind));
        Open();
        QCOMPARE(GridRows(Grid()), 5);
        QCOMPARE(Cell(2, 5), QStringLiteral("12.35"));
        QCOMPARE(Cell(3, 5), QStringLiteral("0.00"));
        QCOMPARE(Cell(4, 5), QStringLiteral("12.34"));
        ClickCell(row, 6);
        Enter(typed);
        QCOMPARE(Cell(row, 6), cell);
        QCOMPARE(m_prompts->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            return;
        // Enter on the row above moves the editor onto the settled cell, showing its
        // text; confirming that text again keeps the amount.
        ClickCell(row - 1, 6);
        Enter(QString());
        QCOMPARE(GridCurrentRow(Grid()), row);
        QCOMPARE(Editor()->text(), cell);
        m_dlg->editorKeyPressed(13);
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(Cell(row, 6), cell);
        const int payments = Payments();
        m_dlg->writeOff();
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        QCOMPARE(Payments(), payments + 1);
        const qint64 key = Grid()->model()->index(row, 7).data().toLongLong();
        QCOMPARE(DbConnection::current()
                     .scalar(QStringLiteral("SELECT printf('%.4f', p.金额) FROM DSDF付款记录New p INNER JOIN"
                                            " DSDF代收代付New l ON l.FK_ID = p.FK_ID WHERE l.SK_ID = ? AND p.FK_ID <> 6"),
                             {key})
                     .toString(),
                 Money::parse(cell)->toVariant().toString());
        // Closed: the next opening no longer lists it.
        Open();
        QCOMPARE(GridRows(Grid()), 4);
        for (int r = 0; r < GridRows(Grid()); ++r)
            QVERIFY(Grid()->model()->index(r, 7).data().toLongLong() != key);
    }

    void editorMovesDownAndChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell"); // column 6 afterwards
        QTest::newRow("amount") << "12.5" << 0 << "" << "12.50";
        QTest::newRow("the whole balance") << "20" << 1 << "" << "20.00";
        QTest::newRow("above the balance") << "20.01" << 1 << "输入金额不能大于余额(20.00)" << "";
        QTest::newRow("not a number") << "12a" << 0 << "输入格式不正确，请输入正确金额" << "";
        QTest::newRow("zero") << "0" << 0 << "输入金额必须大于0" << "";
        QTest::newRow("negative") << "-1" << 0 << "输入金额必须大于0" << "";
        QTest::newRow("empty") << "" << 0 << "" << "";
    }
    void editorMovesDownAndChecks()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, message);
        QFETCH(QString, cell);
        Open();
        ClickCell(row, 6);
        QVERIFY(Editor()->isVisible());
        QCOMPARE(Editor()->geometry(), Grid()->visualRect(Grid()->model()->index(row, 6)));
        QVERIFY(Grid()->selectionModel()->isRowSelected(row, {}));
        Enter(typed);
        QCOMPARE(Cell(row, 6), cell);
        if (!message.isEmpty()) {
            QCOMPARE(m_prompts->texts(), QStringList{message});
            QCOMPARE(m_prompts->messages.first().title, QStringLiteral("系统提示"));
            QCOMPARE(m_prompts->messages.first().icon, MsgIcon::Information);
            // The editor stays on the row with its text selected.
            QVERIFY(Editor()->isVisible());
            QCOMPARE(GridCurrentRow(Grid()), row);
            QCOMPARE(Editor()->selectedText(), typed);
            return;
        }
        QVERIFY(m_prompts->messages.isEmpty());
        if (row == 0) {
            // On to the next row's cell.
            QCOMPARE(GridCurrentRow(Grid()), 1);
            QVERIFY(Editor()->isVisible());
            QCOMPARE(Editor()->geometry(), Grid()->visualRect(Grid()->model()->index(1, 6)));
        } else {
            // The last row: the editor goes and 核销 is next.
            QVERIFY(Editor()->isHidden());
            QVERIFY(Find<QPushButton>(QStringLiteral("Command1"))->hasFocus());
        }
    }

    // The real Enter key confirms in the editor and never presses the dialog's 核销.
    void enterKeyStaysInEditor()
    {
        Open();
        ClickCell(0, 6);
        QTest::keyClicks(Editor(), QStringLiteral("40"));
        QTest::keyClick(Editor(), Qt::Key_Return);
        QTest::keyClicks(Editor(), QStringLiteral("5"));
        QTest::keyClick(Editor(), Qt::Key_Enter);
        QCOMPARE(Cell(0, 6), QStringLiteral("40.00"));
        QCOMPARE(Cell(1, 6), QStringLiteral("5.00"));
        QCOMPARE(m_opener->reloads, 0);
        QVERIFY(m_dlg->isVisible());
    }

    // With one amount confirmed and the next one typed, Enter and Escape in a field
    // below the grid or on the grid write nothing and close nothing. Confirming the
    // last amount puts the focus on 核销, which Enter then presses.
    void enterPressesOnlyTheFocusedWriteOff_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *field : {"Text4", "Text5", "Text3", "DTPicker1", "Combo1", "Combo2", "Combo3", "MSFlexGrid1"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void enterPressesOnlyTheFocusedWriteOff()
    {
        QFETCH(QString, field);
        Open();
        const int payments = Payments();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(0, 6)).center());
        QVERIFY(Editor()->hasFocus());
        QTest::keyClicks(Editor(), QStringLiteral("40"));
        QTest::keyClick(Editor(), Qt::Key_Return);
        QTest::keyClicks(Editor(), QStringLiteral("5")); // row 1, not confirmed

        auto *box = Find<QWidget>(field);
        box->setFocus();
        QVERIFY(box->hasFocus());
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(box, key);
        QCOMPARE(Payments(), payments);
        QCOMPARE(m_opener->reloads, 0);
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(Cell(0, 6), QStringLiteral("40.00"));
        QCOMPARE(Cell(1, 6), QString()); // the editor left: the 5 is dropped

        MouseOnCell(1, 6);
        QTest::keyClicks(Editor(), QStringLiteral("5"));
        QTest::keyClick(Editor(), Qt::Key_Return);
        auto *writeOff = Find<QPushButton>(QStringLiteral("Command1"));
        QVERIFY(writeOff->hasFocus());
        QTest::keyClick(writeOff, Qt::Key_Return);
        QCOMPARE(Payments(), payments + 2);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        QVERIFY(m_dlg->isHidden());
    }

    // Tab confirms as Enter does and goes on as Enter does: to the next row's cell, or
    // from the last row to 核销. Shift+Tab confirms and goes back: to the row before's
    // cell, or from the first row to the control before the grid (取消, where Tab
    // order wraps round). A refused amount keeps the editor with its text selected.
    void tabAndShiftTabConfirmAsEnter_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell"); // column 6 of the row afterwards
        QTest::addColumn<int>("editorRow"); // where the editor is afterwards, or -1
        QTest::addColumn<QString>("focus"); // the control with the focus where the editor is gone
        const int tab = Qt::Key_Tab;
        const int back = Qt::Key_Backtab;
        QTest::newRow("Tab, first row") << 0 << "12.5" << tab << "" << "12.50" << 1 << "";
        QTest::newRow("Tab, first row, empty") << 0 << "" << tab << "" << "" << 1 << "";
        QTest::newRow("Tab, last row") << 1 << "20" << tab << "" << "20.00" << -1 << "Command1";
        QTest::newRow("Tab, above the balance") << 1 << "20.01" << tab << "输入金额不能大于余额(20.00)" << "" << 1 << "";
        QTest::newRow("Tab, not a number") << 0 << "12a" << tab << "输入格式不正确，请输入正确金额" << "" << 0 << "";
        QTest::newRow("Shift+Tab, last row") << 1 << "20" << back << "" << "20.00" << 0 << "";
        QTest::newRow("Shift+Tab, first row") << 0 << "12.5" << back << "" << "12.50" << -1 << "Command2";
        QTest::newRow("Shift+Tab, not a number") << 0 << "12a" << back << "输入格式不正确，请输入正确金额" << "" << 0 << "";
        QTest::newRow("Shift+Tab, above the balance")
            << 1 << "20.01" << back << "输入金额不能大于余额(20.00)" << "" << 1 << "";
    }
    void tabAndShiftTabConfirmAsEnter()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(QString, cell);
        QFETCH(int, editorRow);
        QFETCH(QString, focus);
        Open();
        MouseOnCell(row, 6);
        QVERIFY(Editor()->hasFocus());
        QTest::keyClicks(Editor(), typed);
        QTest::keyClick(Editor(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(m_prompts->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Cell(row, 6), cell);
        if (editorRow < 0) {
            QVERIFY(Editor()->isHidden());
            QCOMPARE(QApplication::focusWidget(), Find<QWidget>(focus));
            return;
        }
        QVERIFY(Editor()->isVisible());
        QCOMPARE(QApplication::focusWidget(), Editor());
        QCOMPARE(GridCurrentRow(Grid()), editorRow);
        QCOMPARE(Editor()->geometry(), Grid()->visualRect(Grid()->model()->index(editorRow, 6)));
        // Refused, the typed text stays selected; moved on, the cell's own text.
        QCOMPARE(Editor()->selectedText(), message.isEmpty() ? Cell(editorRow, 6) : typed);
        QCOMPARE(Payments(), 2);
    }

    // The real message box takes the focus from the editor while it is up: that does
    // not leave the editor, which keeps the refused text selected afterwards.
    void refusalUnderTheRealMessageBox()
    {
        Open();
        WidgetPrompts real;
        setPrompts(&real);
        QStringList said;
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab}) {
            MouseOnCell(1, 6);
            QTest::keyClicks(Editor(), QStringLiteral("20.01"));
            QTimer::singleShot(0, m_dlg, [&said] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                said << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            QTest::keyClick(Editor(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            // Offscreen, nothing gives the dialog the activation back, as a desktop does.
            QVERIFY(Editor()->isVisible());
            m_dlg->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_dlg));
            QVERIFY(Editor()->isVisible());
            QCOMPARE(QApplication::focusWidget(), Editor());
            QCOMPARE(Editor()->selectedText(), QStringLiteral("20.01"));
            QCOMPARE(Cell(1, 6), QString());
        }
        setPrompts(m_prompts.get());
        QCOMPARE(said, QStringList(3, QStringLiteral("输入金额不能大于余额(20.00)")));
    }

    // 核销 writes what the grid shows when it is pressed. The amount of the last row
    // (typed after the first row's 10 was confirmed, where there are two) is left by
    // Tab or Shift+Tab, which confirm it, or by a click elsewhere or on 核销, which
    // drop it; then 核销 is clicked.
    void writesWhatTheGridShows_data()
    {
        QTest::addColumn<int>("receipts");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QStringList>("written"); // row by row
        for (int receipts : {1, 2}) {
            const QStringList first = receipts == 2 ? QStringList{QStringLiteral("10.00")} : QStringList();
            auto row = [&](const char *leave, const QString &last) {
                QTest::addRow("%d receipt(s), %s", receipts, leave) << receipts << QString::fromLatin1(leave)
                                                                    << (first + QStringList{last});
            };
            row("Tab", QStringLiteral("20.00"));
            row("Shift+Tab", QStringLiteral("20.00"));
            row("click in another column", QString());
            row("click in a box below", QString());
            row("click on 核销", QString());
        }
    }
    void writesWhatTheGridShows()
    {
        QFETCH(int, receipts);
        QFETCH(QString, leave);
        QFETCH(QStringList, written);
        if (receipts == 1)
            m_db->exec(QStringLiteral("UPDATE DSDF收款记录New SET SC = 1 WHERE SK_ID = 2"));
        Open();
        QCOMPARE(GridRows(Grid()), receipts);
        const int last = receipts - 1;
        MouseOnCell(0, 6);
        if (receipts == 2) {
            QTest::keyClicks(Editor(), QStringLiteral("10"));
            QTest::keyClick(Editor(), Qt::Key_Return);
        }
        QTest::keyClicks(Editor(), QStringLiteral("20"));
        QCOMPARE(ShownSettles().constLast(), QStringLiteral("20"));
        if (leave == u"Tab")
            QTest::keyClick(Editor(), Qt::Key_Tab);
        else if (leave == u"Shift+Tab")
            QTest::keyClick(Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        else if (leave == u"click in another column")
            MouseOnCell(last, 2);
        else if (leave == u"click in a box below")
            QTest::mouseClick(Find<QLineEdit>(QStringLiteral("Text4")), Qt::LeftButton);

        auto *writeOff = Find<QPushButton>(QStringLiteral("Command1"));
        QTest::mousePress(writeOff, Qt::LeftButton);
        const QStringList shown = ShownSettles();
        QTest::mouseRelease(writeOff, Qt::LeftButton);
        QVERIFY(m_dlg->isHidden());
        QCOMPARE(shown, written);
        QCOMPARE(WrittenSettles(), written);
        const bool any = written.join(QString()).size() > 0;
        QCOMPARE(m_prompts->texts(), any ? QStringList{QStringLiteral("核销代收代付成功")} : QStringList());
        QCOMPARE(m_opener->reloads, 1);
    }

    void clickElsewhereDropsTypedText()
    {
        Open();
        ClickCell(0, 6);
        Enter(QStringLiteral("40"));
        Editor()->setText(QStringLiteral("5")); // row 1, never confirmed
        ClickCell(1, 2);
        QVERIFY(Editor()->isHidden());
        QCOMPARE(Cell(1, 6), QString());
        ClickCell(0, 6);
        QCOMPARE(Editor()->text(), QStringLiteral("40.00"));
        QCOMPARE(m_dlg->Rules().SettledCount(), 1);
    }

    // The grid scrolled away from the editor, by the wheel, by keys or by the scroll
    // bar, leaves nothing typed in an editor out of sight: row 0's 1 is dropped, and
    // the 2 and Enter typed next never make it 12.
    void scrolledAwayEditorTakesNoKeys_data()
    {
        QTest::addColumn<QString>("scroll");
        for (const char *scroll : {"wheel", "Page Down", "Ctrl+End", "scroll bar"})
            QTest::newRow(scroll) << scroll;
    }
    void scrolledAwayEditorTakesNoKeys()
    {
        QFETCH(QString, scroll);
        AddReceipts();
        Open();
        QScrollBar *bar = Grid()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(0);
        MouseOnCell(0, 6);
        QVERIFY(Editor()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        if (scroll == u"wheel")
            TurnWheel(Grid()->viewport(), -3);
        else if (scroll == u"Page Down")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        else if (scroll == u"Ctrl+End")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() * 2));
        QVERIFY(bar->value() > 0);
        // The keys go where the user sees them: into an editor wholly in sight, or
        // to the grid.
        const auto inSight = [&] {
            return !Editor()->isVisible() || Grid()->viewport()->rect().contains(Editor()->geometry());
        };
        QVERIFY(inSight());
        QVERIFY(QApplication::focusWidget() == Editor() || QApplication::focusWidget() == Grid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QVERIFY(inSight());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Cell(0, 6), QString());
        QVERIFY(!ShownSettles().contains(QStringLiteral("12.00")));
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->lastText()));
    }

    // With more receipts than the grid shows, the dialog opens with its last row
    // current and on show. Home and End reach the first and the last row, as Ctrl+Home
    // and Ctrl+End do, each highlighted as a whole and on show; from 本次结算金额
    // they open its editor on that row, as every key that makes such a cell current.
    void currentRowIsOnShow_data()
    {
        QTest::addColumn<bool>("fromFirst"); // the first row made current before the keys, else as opened
        QTest::addColumn<int>("column");     // the current cell's, before the keys
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<bool>("last"); // the last row current afterwards, else the first
        QTest::addColumn<bool>("editor");
        using Keys = QList<QKeyCombination>;
        const QKeyCombination home(Qt::Key_Home), end(Qt::Key_End);
        QTest::newRow("at the opening") << false << 0 << Keys{} << true << false;
        QTest::newRow("Home") << false << 0 << Keys{home} << false << false;
        QTest::newRow("Home, then End") << false << 0 << Keys{home, end} << true << false;
        QTest::newRow("End") << true << 0 << Keys{end} << true << false;
        QTest::newRow("Ctrl+Home") << false << 0 << Keys{Qt::ControlModifier | Qt::Key_Home} << false << false;
        QTest::newRow("Ctrl+End") << true << 0 << Keys{Qt::ControlModifier | Qt::Key_End} << true << true;
        QTest::newRow("Home from 本次结算金额") << false << 6 << Keys{home} << false << true;
        QTest::newRow("End from 本次结算金额") << true << 6 << Keys{end} << true << true;
    }
    void currentRowIsOnShow()
    {
        QFETCH(bool, fromFirst);
        QFETCH(int, column);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(bool, last);
        QFETCH(bool, editor);
        AddReceipts();
        Open();
        QTableView *g = Grid();
        const int lastRow = GridRows(g) - 1;
        QVERIFY(g->verticalScrollBar()->maximum() > 0);
        QCOMPARE(GridCurrentRow(g), lastRow);
        QVERIFY(RowInSight(lastRow));
        // The dialog's own move, as after a write-off refused on a row.
        const int start = fromFirst ? 0 : lastRow;
        g->selectionModel()->setCurrentIndex(g->model()->index(start, column), QItemSelectionModel::NoUpdate);
        g->setFocus(Qt::TabFocusReason);
        for (const QKeyCombination &key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        const int row = last ? lastRow : 0;
        QCOMPARE(GridCurrentRow(g), row);
        QVERIFY(RowInSight(row));
        QVERIFY(g->selectionModel()->isRowSelected(row, {}));
        QCOMPARE(g->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(Editor()->isVisible(), editor);
        if (editor) {
            QCOMPARE(Editor()->geometry(), g->visualRect(g->model()->index(row, 6)));
            QCOMPARE(QApplication::focusWidget(), Editor());
        } else {
            QCOMPARE(QApplication::focusWidget(), g);
        }
    }

    void writeOffStoresReloadsAndCloses()
    {
        QFETCH_GLOBAL(QString, kind);
        QFETCH_GLOBAL(QString, stored);
        Open();
        ClickCell(0, 6);
        Enter(QStringLiteral("40"));
        Enter(QStringLiteral("20"));
        Find<QComboBox>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("02 发票"));
        Find<QLineEdit>(QStringLiteral("Text4"))->setText(QStringLiteral("F8"));
        Find<QPlainTextEdit>(QStringLiteral("Text3"))->setPlainText(QStringLiteral(" 代缴 "));
        Find<QDateEdit>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 12, 1));
        const int payments = Payments();
        m_dlg->writeOff();
        QCOMPARE(Payments(), payments + 2);
        QCOMPARE(Links(), 4);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE 名称 = '7' AND 对象类型 = '%1'"
                                      " AND 预收支付 = 0 AND SC = 0 AND 开票类型 = '02' AND 开票号 = 'F8'"
                                      " AND 备注 = '代缴' AND 付款日期 = '2026-12-01' AND 付款方式 IS NULL"
                                      " AND CzyDH = '1001' AND %2")
                           .arg(kind, stored)),
                 2);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New l INNER JOIN DSDF付款记录New p"
                                      " ON p.FK_ID = l.FK_ID WHERE l.SK_ID = 1 AND p.金额 = 40 AND p.项目 = 'D1'"
                                      " AND p.摘要 = '十一月水费'")),
                 1);
        QCOMPARE(m_opener->reloads, 1);
        QCOMPARE(m_opener->paymentsSeen, payments + 2); // reloaded after the commit
        QCOMPARE(m_opener->balanceSets, 0);             // the advance balance is not touched
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        QVERIFY(m_dlg->WroteOff());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        QVERIFY(m_dlg->isHidden());
    }

    void nothingConfirmedStillReloadsAndCloses()
    {
        Open();
        ClickCell(0, 6);
        Editor()->setText(QStringLiteral("40")); // typed, never confirmed
        const int payments = Payments();
        m_dlg->writeOff();
        QCOMPARE(Payments(), payments);
        QCOMPARE(m_opener->reloads, 1);
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(m_dlg->isHidden());
    }

    void ownerWithoutReceipts()
    {
        Open(99);
        QCOMPARE(GridRows(Grid()), 0);
        m_dlg->settleCellClicked();
        QVERIFY(Editor()->isHidden());
        m_dlg->writeOff();
        QCOMPARE(m_opener->reloads, 0);
        QVERIFY(m_dlg->isVisible());
        m_dlg->cancelWriteOff();
        QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
    }

    // A failure between two inserts: the error box, nothing kept, the dialog open with
    // its amounts, and a second 核销 on the same connection goes through.
    void failureKeepsDialogOpen()
    {
        DbConnection::current().execute(
            QStringLiteral("CREATE TRIGGER refuse_second_link BEFORE INSERT ON DSDF代收代付New"
                           " WHEN NEW.SK_ID = 2 BEGIN SELECT RAISE(ABORT, 'link refused'); END"));
        Open();
        ClickCell(0, 6);
        Enter(QStringLiteral("40"));
        Enter(QStringLiteral("20"));
        const int payments = Payments();
        m_dlg->writeOff();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->lastText().startsWith(QStringLiteral("错误号：")));
        QVERIFY(m_prompts->lastText().contains(QStringLiteral("描述：")));
        QVERIFY(m_prompts->lastText().contains(QStringLiteral("link refused")));
        QCOMPARE(Payments(), payments);
        QCOMPARE(Links(), 2);
        QCOMPARE(m_opener->reloads, 0);
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(Cell(0, 6), QStringLiteral("40.00"));
        QCOMPARE(Cell(1, 6), QStringLiteral("20.00"));

        DbConnection::current().execute(QStringLiteral("DROP TRIGGER refuse_second_link"));
        m_prompts->clear();
        m_dlg->writeOff();
        QCOMPARE(Payments(), payments + 2);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        QCOMPARE(m_opener->reloads, 1);
    }

    void overSettleRefused()
    {
        Open();
        ClickCell(1, 6);
        Enter(QStringLiteral("20"));
        // Another user settles 5.00 of receipt 2 meanwhile.
        QFETCH_GLOBAL(QString, kind);
        m_db->exec(QStringLiteral("INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 金额, SC)"
                                  " VALUES (50, '7', '%1', 'D2', 5, 0);"
                                  "INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (50, 2)")
                       .arg(kind));
        const int payments = Payments();
        m_dlg->writeOff();
        QCOMPARE(m_prompts->texts(),
                 QStringList{QStringLiteral(
                     "第2行的收款记录已被其他用户核销，余额现为15.00，本次结算金额20.00大于余额，本次核销没有保存任何记录")});
        QCOMPARE(Payments(), payments);
        QCOMPARE(Cell(1, 5), QStringLiteral("15.00"));
        QCOMPARE(Cell(1, 6), QStringLiteral("20.00"));
        QCOMPARE(m_opener->reloads, 0);
        QVERIFY(m_dlg->isVisible());

        // Corrected to what is left, it goes through.
        m_prompts->clear();
        ClickCell(1, 6);
        Enter(QStringLiteral("15"));
        m_dlg->writeOff();
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("核销代收代付成功")});
        QCOMPARE(Payments(), payments + 1);
    }
};

QTEST_MAIN(TestOwnerWriteOffDialog)
#include "tst_owner_writeoff_dialog.moc"
