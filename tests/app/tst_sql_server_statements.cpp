#include "common/advance_balance.h"
#include "common/code_list_rules.h"
#include "common/db_connection.h"
#include "common/item_category_rules.h"
#include "common/ledger_core.h"
#include "common/login_globals.h"
#include "common/movement_query.h"
#include "common/other_ledger.h"
#include "common/payment_rules.h"
#include "common/unified_payments.h"
#include "common/writeoff_rules.h"
#include "shell/login_rules.h"
#include "summary/summary_window.h"
#include "support/app_windows_fixture.h"
#include "support/sql_server_statements.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// The statements the program sends to SQL Server, as its windows and rules build them
// with the SQL Server dialect, parse under a T-SQL grammar (sqlfluff's).

namespace {

// Fewer distinct statements than this means the recording lost most of them.
constexpr int kFewestStatements = 120;

LedgerEntry EntryFor(const QString &partyId, const QString &itemCode)
{
    LedgerEntry e;
    e.partyId = partyId;
    e.itemCode = itemCode;
    e.amountText = QStringLiteral("12.5");
    e.date = QDate(2026, 11, 9);
    e.summary = QStringLiteral("摘要");
    e.invoiceNo = QStringLiteral("F1");
    e.voucherNo = QStringLiteral("P1");
    e.remark = QStringLiteral("备注");
    e.invoiceType = {QStringLiteral("01"), QString()};
    e.method = {QStringLiteral("01"), QString()};
    e.person = {QStringLiteral("1001"), QStringLiteral("张明")};
    e.officeCode = QStringLiteral("01");
    return e;
}

// Reads, saves, changes and voids of every ledger, with the write-offs and the
// advance-funded payments and their corrections.
void RunLedgers()
{
    const std::pair<LedgerPolicy, QString> ledgers[] = {
        {OwnerReceiptPolicy(), QStringLiteral("1")},       {OwnerAdvancePolicy(), QStringLiteral("1")},
        {OwnerPaymentPolicy(), QStringLiteral("1")},       {EmployeeReceiptPolicy(), QStringLiteral("1002")},
        {EmployeeAdvancePolicy(), QStringLiteral("1002")}, {EmployeePaymentPolicy(), QStringLiteral("1002")},
        {OtherReceiptPolicy(), QStringLiteral("保洁公司")}, {OtherPaymentPolicy(), QStringLiteral("保洁公司")},
    };
    for (const auto &[policy, party] : ledgers) {
        LoadLedgerRows(policy, party, PeriodMonth(2026, 11));
        LoadMovements(PartyMovements(policy, party).month(PeriodMonth(2026, 11)));
        LoadMovements(OfficeMovements(policy, {QStringLiteral("01"), QStringLiteral("02")}));
        const qint64 key = InsertLedgerRecord(policy, EntryFor(party, QStringLiteral("201")), QStringLiteral("01"));
        QCOMPARE(UpdateLedgerRecord(policy, key, EntryFor(party, QStringLiteral("202")), QStringLiteral("01")),
                 LedgerWrite::Done);
        WriteOffLinkCount(key);
        QCOMPARE(VoidLedgerRecord(policy, key), LedgerWrite::Done);
    }
    OperatorEntries();
    OfficeDepartment(QStringLiteral("01"));
    DepartmentStaffEntries(QStringLiteral("0101"));

    for (const auto &[party, key] : {std::pair{OwnerWriteOffParty(), QStringLiteral("1")},
                                     std::pair{EmployeeWriteOffParty(), QStringLiteral("1002")}}) {
        WriteOffRules rules(party, key);
        rules.Load();
        QVERIFY(!rules.IsEmpty());
        QVERIFY(rules.Confirm(0, QStringLiteral("1")).accepted());
        WriteOffDetails details;
        details.date = QDate(2026, 11, 15);
        details.payer = {QStringLiteral("1001"), QStringLiteral("张明")};
        details.office = QStringLiteral("01");
        QVERIFY(!rules.Apply(details).refused());
    }

    for (const auto &[party, key] : {std::pair{OwnerPaymentParty(), QStringLiteral("1")},
                                     std::pair{EmployeePaymentParty(), QStringLiteral("1002")}}) {
        const qint64 payment = InsertAdvancePayment(party, EntryFor(key, QStringLiteral("201")), QStringLiteral("01"));
        QVERIFY(LoadLivePayment(party, key, payment));
        ItemKeepsAmount(QStringLiteral("201"));
        PaymentCorrection c;
        c.date = QDate(2026, 11, 10);
        c.amount = Money::fromUnits(30000);
        c.summary = QStringLiteral("改");
        c.invoiceType = CodeListEntry{QStringLiteral("01"), QString()};
        c.invoiceNo = QStringLiteral("F2");
        c.method = CodeListEntry{QStringLiteral("01"), QString()};
        c.voucherNo = QStringLiteral("P2");
        c.person = CodeListEntry{QStringLiteral("1001"), QStringLiteral("张明")};
        c.remark = QStringLiteral("备");
        QCOMPARE(UpdatePayment(party, payment, c), LedgerWrite::Done);
    }
    OwnerAdvanceBalance(1, QStringLiteral("202611"));
    EmployeeAdvanceBalance(QStringLiteral("1002"), QStringLiteral("202611"));
}

void RunUnifiedPayments()
{
    LoadUnifiedPayments(QStringLiteral("01"), kUnifiedOwners, PeriodMonth(2026, 11));
    UnifiedItemBalance(QStringLiteral("01"), QStringLiteral("202"), kUnifiedOwners);
    UnifiedPaymentEntry e;
    e.partyKind = kUnifiedOwners;
    e.officeCode = QStringLiteral("01");
    e.itemText = QStringLiteral("202 电费");
    e.dateText = QStringLiteral("2026-11-14");
    e.amountText = QStringLiteral("15");
    e.purpose = QStringLiteral("代付");
    e.voucherNo = QStringLiteral("P3");
    e.remark = QStringLiteral("备注");
    e.method = {QStringLiteral("01"), QString()};
    e.payer = {QStringLiteral("1001"), QStringLiteral("张明")};
    InsertUnifiedPayment(e);
    const auto rows = LoadUnifiedPayments(QStringLiteral("01"), kUnifiedOwners, PeriodMonth(2026, 11));
    QVERIFY(!rows.empty());
    const qint64 key = rows.back().key;
    QVERIFY(ReadUnifiedPayment(key));
    e.partyKind = kUnifiedEmployees;
    QCOMPARE(UpdateUnifiedPayment(key, e, UnifiedKind::TakeEntry), UnifiedWrite::Done);
    QCOMPARE(DeleteUnifiedPayment(key), UnifiedWrite::Done);
}

// Adds, changes and deletes in both code lists and in the item categories, and
// changes and deletes refused because the code is in use.
void RunCodeLists()
{
    for (const CodeListPolicy *policy : {&InvoiceTypePolicy(), &ReceiptMethodPolicy()}) {
        const CodeListRules rules(*policy);
        rules.List();
        const CodeListRow typed{QStringLiteral("Z9"), QStringLiteral("新的"), QStringLiteral("备注")};
        QVERIFY(!rules.CheckFields(typed, true));
        CodeListRow stored;
        QVERIFY(!rules.Insert(typed, stored));
        QVERIFY(!rules.CheckUsage(QStringLiteral("Z9"), typed.name, QStringLiteral("修改")));
        QVERIFY(!rules.CheckRenamed(QStringLiteral("Z9"), QStringLiteral("Z8")));
        QVERIFY(!rules.Change(QStringLiteral("Z9"), {QStringLiteral("Z8"), typed.name, QString()}, stored));
        QVERIFY(!rules.Delete(QStringLiteral("Z8"), typed.name));
        QVERIFY(rules.Delete(QStringLiteral("01"), QStringLiteral("用着的")));
        QVERIFY(rules.Change(QStringLiteral("01"), {QStringLiteral("01"), QStringLiteral("用着的"), QString()}, stored));
    }

    namespace Items = ItemCategoryRules;
    const ItemCategoryDraft draft{QStringLiteral("Z901"), QStringLiteral("新项目"), QStringLiteral("备注"),
                                  QStringLiteral("201 水费"), QStringLiteral("201"), QStringLiteral("代收代付")};
    QVERIFY(!Items::CheckFields(draft, true));
    QString codeNow;
    QVERIFY(!Items::Insert(draft, 3, codeNow));
    QVERIFY(Items::Read(QStringLiteral("Z901")));
    QVERIFY(!Items::CheckChange(QStringLiteral("Z901"), QStringLiteral("Z901 新项目"), false, draft));
    ItemCategoryDraft renamed = draft;
    renamed.code = QStringLiteral("Z902");
    QVERIFY(!Items::Change(QStringLiteral("Z901"), QStringLiteral("Z901 新项目"), renamed, 3, codeNow));
    QVERIFY(!Items::CheckDeleteUsage(QStringLiteral("Z902"), QStringLiteral("Z902 新项目")));
    QVERIFY(!Items::Delete(QStringLiteral("Z902"), QStringLiteral("Z902 新项目")));
    QVERIFY(Items::Delete(QStringLiteral("201"), QStringLiteral("201 水费")));
    QVERIFY(Items::Change(QStringLiteral("201"), QStringLiteral("201 水费"), draft, 3, codeNow));
}

void RunLogin()
{
    LoginRules::EmployeeExists(QStringLiteral("1001"), QStringLiteral("密码"));
    LoginRules::LoadPosts(QStringLiteral("1001"));
}

// The other two tabs of the summary, run as the first one is.
void RunSummaryTabs(SummaryWindow *w)
{
    for (SummaryTab tab : {SummaryTab::ByEmployee, SummaryTab::ByOther}) {
        w->tabs()->setCurrentIndex(int(tab));
        QTreeWidget *groups = w->groupTree(tab);
        for (int i = 0; i < groups->topLevelItemCount(); ++i)
            groups->topLevelItem(i)->setCheckState(0, Qt::Checked);
        QTreeWidget *items = w->itemTree(tab);
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            items->topLevelItem(i)->setCheckState(0, Qt::Checked);
        w->runButton()->click();
    }
}

} // namespace

class TestSqlServerStatements : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

private slots:
    // A dialect text built from another one's carries the SQL Server form of both.
    void markedTextsGiveTheSqlServerForm()
    {
        SqlServerStatements marking;
        TestDatabase db;
        const Dialect &marked = DbConnection::current().dialect();
        const auto server = Dialect::create(Dialect::Kind::SqlServer);
        const QString text = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                 .arg(marked.moneyUnitsSum(QStringLiteral("金额")),
                                      marked.tableReadBy(QStringLiteral("t"), QStringLiteral("r"), QStringLiteral("ix")),
                                      marked.exactTextEquals(marked.intAsText(marked.notAnIndex(QStringLiteral("a")))));
        QCOMPARE(SqlServerStatements::serverText(text),
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(server->moneyUnitsSum(QStringLiteral("金额")),
                          server->tableReadBy(QStringLiteral("t"), QStringLiteral("r"), QStringLiteral("ix")),
                          server->exactTextEquals(server->intAsText(server->notAnIndex(QStringLiteral("a"))))));
        // It runs as SQLite.
        QVERIFY(DbConnection::current().scalar(QStringLiteral("SELECT 1 WHERE ") + marked.exactTextEquals(QStringLiteral("'x'")),
                                                {QStringLiteral("x")})
                    .isValid());
    }

    void everyStatementParsesAsTsql()
    {
        const QString sqlfluff = QStandardPaths::findExecutable(QStringLiteral("sqlfluff"));
        if (sqlfluff.isEmpty())
            QSKIP("sqlfluff is not installed");
        SqlServerStatements recorded;
        SetUpApp([&recorded] { recorded.start(); });
        for (const QString &menuItem : kTaskWindows) {
            QWidget *w = open(menuItem);
            if (auto *summary = qobject_cast<SummaryWindow *>(w))
                RunSummaryTabs(summary);
        }
        RunLogin();
        RunCodeLists();
        RunLedgers();
        RunUnifiedPayments();
        TearDownApp();
        recorded.stop();

        const QStringList &statements = recorded.statements();
        const TsqlVerdict verdict = ParseAsTsql(sqlfluff, statements);
        QVERIFY2(verdict.failure.isEmpty(), qPrintable(verdict.failure));
        for (const auto &[index, said] : verdict.refused)
            qWarning().noquote() << QStringLiteral("The T-SQL grammar refuses:\n") + statements[index] + u'\n' + said;
        qInfo("%d distinct SQL Server statements parse as T-SQL", verdict.parsed);
        QVERIFY2(verdict.refused.isEmpty(),
                 qPrintable(QString::number(verdict.refused.size()) + QStringLiteral(" statements refused, shown above")));
        QVERIFY2(verdict.parsed >= kFewestStatements, qPrintable(QString::number(verdict.parsed)));
    }
};

QTEST_MAIN(TestSqlServerStatements)
#include "tst_sql_server_statements.moc"
