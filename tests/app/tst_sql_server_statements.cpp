/*
 * Runs every task window and rule once while the SQL Server dialect's statements are recorded,
 * then checks the collected statements. initTestCase fills m_statements, m_own and m_failures from
 * that run and, when CORVANE_SQL_SERVER_RECORDINGS is set, from the suite's recording folder.
 * noStatementFails, noStatementHoldsSqliteOnlyConstructs and everyStatementParsesAsTsql only read
 * those members, so they rely on initTestCase having run first. The data-driven slots check the
 * helpers those three depend on: RepeatsCut, serverText, the keeping of failed statements, and
 * SqliteOnlyConstructs.
 */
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
#include "support/sqlite_only_sql.h"
#include "support/tsql_grammar.h"

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// The statements the program sends to SQL Server, as its windows and rules build them
// with the SQL Server dialect, run, hold nothing that only SQLite knows and parse under
// a T-SQL grammar (sqlfluff's): those of this test's own run of every window and rule,
// and, run by ctest after the rest of the suite, those that every other test recorded
// (CORVANE_SQL_SERVER_RECORDINGS names their folder; see sql_server_statements.h).

namespace {

// Fewer distinct statements than these means the recording lost most of them: of this
// test's own run, and of its run with the suite's.
constexpr int kFewestStatements = 120;
// Compared with verdict.parsed, the count of distinct cut forms that parsed, not with distinct
// statements. It is only checked when the recordings folder is set; kFewestStatements is checked
// against m_own instead.
constexpr int kFewestWithTheSuite = 250;

// Being set does two things: the suite's recordings are merged in, and the folder also holds
// sqlfluff's file of forms already taken. When it is unset, only this test's own run is checked.
const char *const kRecordings = "CORVANE_SQL_SERVER_RECORDINGS";

// Every field is fixed except the party and the item code, so the insert and the update in
// RunLedgers differ only by item (201, then 202). Code-list pairs carry an empty second member
// where only the code matters.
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
    // Each ledger policy is paired with a party key of its kind: "1" for owners, "1002" for
    // employees, and a name for other parties.
    const std::pair<LedgerPolicy, QString> ledgers[] = {
        {OwnerReceiptPolicy(), QStringLiteral("1")},       {OwnerAdvancePolicy(), QStringLiteral("1")},
        {OwnerPaymentPolicy(), QStringLiteral("1")},       {EmployeeReceiptPolicy(), QStringLiteral("1002")},
        {EmployeeAdvancePolicy(), QStringLiteral("1002")}, {EmployeePaymentPolicy(), QStringLiteral("1002")},
        {OtherReceiptPolicy(), QStringLiteral("保洁公司")}, {OtherPaymentPolicy(), QStringLiteral("保洁公司")},
    };
    // The order matters: the key returned by the insert feeds the update, the write-off link count
    // and the void. The update and the void must both report LedgerWrite::Done.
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
    // These three reads take no ledger, so they run once, after the loop.
    OperatorEntries();
    OfficeDepartment(QStringLiteral("01"));
    DepartmentStaffEntries(QStringLiteral("0101"));

    // Load must come before Confirm and Apply. IsEmpty must be false so that Confirm has a row 0
    // to take.
    for (const auto &[party, key] : {std::pair{OwnerWriteOffParty(), QStringLiteral("1")},
                                     std::pair{EmployeeWriteOffParty(), QStringLiteral("1002")}}) {
        WriteOffRules rules(party, key);
        rules.Load();
        QVERIFY(!rules.IsEmpty());
        // Confirm must be accepted before Apply builds the write-off from details. A refused Apply
        // fails the test.
        QVERIFY(rules.Confirm(0, QStringLiteral("1")).accepted());
        WriteOffDetails details;
        details.date = QDate(2026, 11, 15);
        details.payer = {QStringLiteral("1001"), QStringLiteral("张明")};
        details.office = QStringLiteral("01");
        QVERIFY(!rules.Apply(details).refused());
    }

    for (const auto &[party, key] : {std::pair{OwnerPaymentParty(), QStringLiteral("1")},
                                     std::pair{EmployeePaymentParty(), QStringLiteral("1002")}}) {
        // The inserted payment's key is used both to read it back live and to correct it.
        // LoadLivePayment must succeed before the update.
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
    // The owner balance takes a numeric key and the employee balance a text code. Both take the
    // period as yyyyMM text, here 202611 for November 2026.
    OwnerAdvanceBalance(1, QStringLiteral("202611"));
    EmployeeAdvanceBalance(QStringLiteral("1002"), QStringLiteral("202611"));
}

void RunUnifiedPayments()
{
    // This first load only records its statements. The load after the insert is the one whose rows
    // are used.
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
    // Takes the inserted row as the last row returned. This holds only if the new payment comes
    // last in the load's order for that office, kind and month.
    const qint64 key = rows.back().key;
    QVERIFY(ReadUnifiedPayment(key));
    e.partyKind = kUnifiedEmployees;
    // The update runs with the party kind changed to employees. The delete comes last, after the
    // key has been read and updated.
    QCOMPARE(UpdateUnifiedPayment(key, e, UnifiedKind::TakeEntry), UnifiedWrite::Done);
    QCOMPARE(DeleteUnifiedPayment(key), UnifiedWrite::Done);
}

// Adds, changes and deletes in both code lists and in the item categories, and
// changes and deletes refused because the code is in use.
void RunCodeLists()
{
    // A falsy result from these calls means no objection. The Z9 row is added, renamed to Z8 and
    // deleted, so the list ends as it began.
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
        // Code 01 must already be in use by the fixture's data, because RunCodeLists runs before
        // RunLedgers. Both the delete and the change must therefore be refused, with a truthy
        // result.
        QVERIFY(rules.Delete(QStringLiteral("01"), QStringLiteral("用着的")));
        QVERIFY(rules.Change(QStringLiteral("01"), {QStringLiteral("01"), QStringLiteral("用着的"), QString()}, stored));
    }

    namespace Items = ItemCategoryRules;
    // The last three fields give the parent as shown text, the parent code 201, and the kind.
    const ItemCategoryDraft draft{QStringLiteral("Z901"), QStringLiteral("新项目"), QStringLiteral("备注"),
                                  QStringLiteral("201 水费"), QStringLiteral("201"), QStringLiteral("代收代付")};
    QVERIFY(!Items::CheckFields(draft, true));
    QString codeNow;
    // The same 3 is passed to Change below. codeNow is an output of both calls.
    QVERIFY(!Items::Insert(draft, 3, codeNow));
    QVERIFY(Items::Read(QStringLiteral("Z901")));
    QVERIFY(!Items::CheckChange(QStringLiteral("Z901"), QStringLiteral("Z901 新项目"), false, draft));
    ItemCategoryDraft renamed = draft;
    renamed.code = QStringLiteral("Z902");
    // Renames Z901 to Z902, so the usage check and the delete that follow use the new code.
    QVERIFY(!Items::Change(QStringLiteral("Z901"), QStringLiteral("Z901 新项目"), renamed, 3, codeNow));
    QVERIFY(!Items::CheckDeleteUsage(QStringLiteral("Z902"), QStringLiteral("Z902 新项目")));
    QVERIFY(!Items::Delete(QStringLiteral("Z902"), QStringLiteral("Z902 新项目")));
    // Item 201 is the draft's parent and is in use, so the delete and the change of it must both
    // be refused.
    QVERIFY(Items::Delete(QStringLiteral("201"), QStringLiteral("201 水费")));
    QVERIFY(Items::Change(QStringLiteral("201"), QStringLiteral("201 水费"), draft, 3, codeNow));
}

// The results are ignored; only the statements these calls send matter here.
void RunLogin()
{
    LoginRules::EmployeeExists(QStringLiteral("1001"), QStringLiteral("密码"));
    LoginRules::LoadPosts(QStringLiteral("1001"));
}

// The other two tabs of the summary, run as the first one is.
void RunSummaryTabs(SummaryWindow *w)
{
    // The enum value is cast to the tab index, so SummaryTab's order must match the order of the
    // tabs.
    for (SummaryTab tab : {SummaryTab::ByEmployee, SummaryTab::ByOther}) {
        w->tabs()->setCurrentIndex(int(tab));
        QTreeWidget *groups = w->groupTree(tab);
        // Every group and item is checked so that the run selects everything and builds its
        // fullest statements.
        for (int i = 0; i < groups->topLevelItemCount(); ++i)
            groups->topLevelItem(i)->setCheckState(0, Qt::Checked);
        QTreeWidget *items = w->itemTree(tab);
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            items->topLevelItem(i)->setCheckState(0, Qt::Checked);
        w->runButton()->click();
    }
}

} // namespace

// AppWindowsFixture supplies SetUpApp, open, TearDownApp, m_db and m_prompts.
class TestSqlServerStatements : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

    QStringList m_statements;         // this test's own and the suite's, each once
    // This run's failures are all kept, while the suite's are filtered by IsTextFault in
    // initTestCase.
    QList<FailedStatement> m_failures; // of this test's own run, and the suite's text faults
    int m_own = 0;                    // how many of them this test's own run sent

    // Runs every window and rule with the statements recorded.
    void RunEverything(SqlServerStatements &recorded)
    {
        // The callback is handed to SetUpApp, so recording starts at the point SetUpApp calls it,
        // not after setup returns.
        SetUpApp([&recorded] { recorded.start(); });
        for (const QString &menuItem : kTaskWindows) {
            QWidget *w = open(menuItem);
            // Only the summary window gets extra work: its other two tabs are run as well.
            if (auto *summary = qobject_cast<SummaryWindow *>(w))
                RunSummaryTabs(summary);
        }
        RunLogin();
        RunCodeLists();
        RunLedgers();
        RunUnifiedPayments();
        // Teardown runs before stop, so statements sent while the app closes are recorded too.
        TearDownApp();
        recorded.stop();
    }

private slots:
    void initTestCase()
    {
        SqlServerStatements recorded;
        RunEverything(recorded);
        // A failed check inside the run leaves the members empty, so the later slots have nothing
        // to pass on.
        if (QTest::currentTestFailed())
            return;
        m_statements = recorded.statements();
        m_own = int(m_statements.size());
        m_failures = recorded.failures();
        if (!qEnvironmentVariableIsSet(kRecordings))
            return;
        const QString folder = qEnvironmentVariable(kRecordings);
        const SuiteRecordings suite = ReadSuiteRecordings(folder);
        // An empty folder means ctest ran this test before the others recorded anything. That is
        // an error here, not a skip.
        QVERIFY2(suite.files > 0, qPrintable(QStringLiteral("no recordings in %1: the other tests of the suite record "
                                                            "them as ctest runs them, before this one")
                                                 .arg(folder)));
        // Statements are appended in first-seen order: this run's own first, then the suite's new
        // ones. contains keeps each statement once.
        for (const QString &statement : suite.statements)
            if (!m_statements.contains(statement))
                m_statements << statement;
        for (const FailedStatement &failure : suite.failures)
            if (IsTextFault(failure))
                m_failures << failure;
        qInfo("%d distinct SQL Server statements from %d recordings and %d of this test's own",
              int(m_statements.size()), suite.files, m_own);
    }

    // A statement that fails to run counts, whether a window showed its error or not.
    void noStatementFails()
    {
        QVERIFY2(m_failures.isEmpty(), qPrintable(QStringLiteral("%1 statements failed:\n").arg(m_failures.size())
                                                  + DescribeFailures(m_failures)));
    }

    void noStatementHoldsSqliteOnlyConstructs()
    {
        QStringList found;
        // Each statement is reported with every construct found in it, so a single message lists
        // all offenders.
        for (const QString &statement : m_statements)
            if (const QStringList constructs = SqliteOnlyConstructs(statement); !constructs.isEmpty())
                found << constructs.join(QStringLiteral(", ")) + QStringLiteral(" in:\n") + statement;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void everyStatementParsesAsTsql()
    {
        const QString sqlfluff = QStandardPaths::findExecutable(QStringLiteral("sqlfluff"));
        // Without sqlfluff the parse check is skipped, and so are the count thresholds below.
        if (sqlfluff.isEmpty())
            QSKIP("sqlfluff is not installed");
        QStringList forms;
        for (const QString &statement : m_statements)
            if (const QString form = RepeatsCut(statement); !forms.contains(form))
                forms << form;
        // Under ctest, the forms sqlfluff took in an earlier run are not parsed again.
        const QString kept = qEnvironmentVariableIsSet(kRecordings)
                                 ? QDir(qEnvironmentVariable(kRecordings)).filePath(QStringLiteral("taken-by-sqlfluff.json"))
                                 : QString();
        // verdict.failure reports a failure to run sqlfluff itself. Each refused entry pairs an
        // index into forms with sqlfluff's message.
        const TsqlVerdict verdict = ParseAsTsql(sqlfluff, forms, kept);
        QVERIFY2(verdict.failure.isEmpty(), qPrintable(verdict.failure));
        for (const auto &[index, said] : verdict.refused)
            qWarning().noquote() << QStringLiteral("The T-SQL grammar refuses:\n") + forms[index] + u'\n' + said;
        qInfo("%d distinct SQL Server statements, %d forms once their long lists are cut, parse as T-SQL",
              int(m_statements.size()), verdict.parsed);
        QVERIFY2(verdict.refused.isEmpty(),
                 qPrintable(QString::number(verdict.refused.size()) + QStringLiteral(" statements refused, shown above")));
        // The thresholds are checked last, after the refusals are reported. A low count means the
        // recording lost most of its statements.
        QVERIFY2(m_own >= kFewestStatements, qPrintable(QString::number(m_own)));
        if (qEnvironmentVariableIsSet(kRecordings))
            QVERIFY2(verdict.parsed >= kFewestWithTheSuite, qPrintable(QString::number(verdict.parsed)));
    }

    // Lists of like items are cut to what the grammar needs to see of them.
    void longListsAreCut_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("cut");
        // Five alike parameters are cut to three.
        QTest::newRow("parameters") << "SELECT a FROM t WHERE a IN (?, ?, ?, ?, ?)"
                                    << "SELECT a FROM t WHERE a IN (?, ?, ?)";
        const QString a = QStringLiteral("(SELECT a FROM t WHERE k = ?), "), b = QStringLiteral("(SELECT b FROM t WHERE k = ?), ");
        // Here the repeated unit is a pair of subqueries: three pairs plus a final single are cut
        // to two pairs plus the single.
        QTest::newRow("subqueries by twos") << "SELECT " + a + b + a + b + a + b + "(SELECT a FROM t WHERE k = ?)"
                                            << "SELECT " + a + b + a + b + "(SELECT a FROM t WHERE k = ?)";
        // Commas inside string literals do not split items: four literals followed by a parameter
        // become two literals and the parameter.
        QTest::newRow("literals holding commas") << "SELECT 'x, y', 'x, y', 'x, y', 'x, y', ? FROM t"
                                                 << "SELECT 'x, y', 'x, y', ? FROM t";
        // A list already at three alike items is left unchanged.
        QTest::newRow("three alike stay") << "SELECT a FROM t WHERE a IN (?, ?, ?)" << "SELECT a FROM t WHERE a IN (?, ?, ?)";
        QTest::newRow("unlike items stay") << "SELECT a, b, c, d FROM t" << "SELECT a, b, c, d FROM t";
    }
    void longListsAreCut()
    {
        QFETCH(QString, sql);
        QFETCH(QString, cut);
        QCOMPARE(RepeatsCut(sql), cut);
    }

    // A dialect text built from another one's carries the SQL Server form of both.
    void markedTextsGiveTheSqlServerForm()
    {
        SqlServerStatements marking;
        TestDatabase db;
        // The current connection's dialect is the marked one. Its texts carry marks that
        // serverText turns into what the SQL Server dialect builds from the same nested calls.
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
        // It runs as SQLite, through Qt's statements too, with or without parameters.
        const DbConnection &c = DbConnection::current();
        // The same marked text must still run on SQLite, here with a bound parameter; intAsText of
        // 12 must read back as "12".
        QVERIFY(c.scalar(QStringLiteral("SELECT 1 WHERE ") + marked.exactTextEquals(QStringLiteral("'x'")),
                         {QStringLiteral("x")})
                    .isValid());
        QCOMPARE(c.scalar(QStringLiteral("SELECT ") + marked.intAsText(QStringLiteral("12"))).toString(),
                 QStringLiteral("12"));
    }

    // A statement that fails while the statements are recorded is kept with its error,
    // by whichever way it ran.
    void failedStatementsAreKept_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("error");
        // textFault is the expected IsTextFault result for the recorded failure.
        QTest::addColumn<bool>("textFault");
        QTest::newRow("a named parameter read from a comment")
            << "SELECT 1 /* :name */" << "execute" << "Parameter count mismatch" << true;
        QTest::newRow("a syntax error, read straight from SQLite") << "SELEC 1" << "read" << "syntax error" << true;
        QTest::newRow("an unknown function") << "SELECT NOSUCH(1)" << "rows" << "no such function" << true;
        // A missing table depends on the database, not on the text, so it is not a text fault.
        QTest::newRow("a missing table") << "SELECT COUNT(*) FROM 没有这张表" << "scalar" << "no such table" << false;
    }
    void failedStatementsAreKept()
    {
        QFETCH(QString, sql);
        QFETCH(QString, way);
        QFETCH(QString, error);
        QFETCH(bool, textFault);
        SqlServerStatements recorded;
        TestDatabase db;
        // Recording starts only after TestDatabase is set up, so setup's own statements are not
        // counted among the failures.
        recorded.start();
        const DbConnection &c = DbConnection::current();
        // Each way must throw DbError. If the statement runs, the test fails before stop.
        try {
            if (way == u"execute")
                c.execute(sql);
            else if (way == u"read")
                c.read(sql).next();
            else if (way == u"rows")
                c.rows(sql);
            else
                c.scalar(sql);
            QFAIL("the statement ran");
        } catch (const DbError &) {
        }
        recorded.stop();
        // Exactly one failure must be kept, whichever call path ran the statement.
        QCOMPARE(recorded.failures().size(), 1);
        const FailedStatement &failure = recorded.failures().first();
        QCOMPARE(failure.sql, sql);
        QVERIFY2(failure.error.contains(error), qPrintable(failure.error));
        QCOMPARE(IsTextFault(failure), textFault);
        const QString described = DescribeFailures(recorded.failures());
        QVERIFY(described.contains(sql));
        // The description must name the test function that sent the statement.
        QVERIFY(described.contains(QStringLiteral("failedStatementsAreKept")));
    }

    // A window that shows the error of a failed statement still leaves it among the failures.
    void aFailureAWindowShowsIsKept()
    {
        SqlServerStatements recorded;
        SetUpApp([&recorded] { recorded.start(); });
        // Dropping this table makes the code-list window's load fail. The window then shows a
        // message, checked below.
        m_db->exec(QStringLiteral("DROP TABLE DSDF开票类型New"));
        open(QStringLiteral("开票类型设置"));
        QVERIFY(!m_prompts->messages.isEmpty());
        TearDownApp();
        recorded.stop();
        // The failure is still recorded even though the window handled it and showed its error.
        QVERIFY(!recorded.failures().isEmpty());
        QVERIFY2(DescribeFailures(recorded.failures()).contains(QStringLiteral("DSDF开票类型New")),
                 qPrintable(DescribeFailures(recorded.failures())));
    }

    void sqliteOnlyConstructsAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("found");
        // The expected names are upper case whatever the statement's case. For example, "ifnull ("
        // is reported as "IFNULL(".
        const auto row = [](const char *name, const char *sql, QStringList found) {
            QTest::newRow(name) << QString::fromUtf8(sql) << found;
        };
        row("IFNULL", "SELECT IFNULL(金额, 0) FROM t", {"IFNULL("});
        row("ifnull in small letters", "SELECT ifnull (a, 0) FROM t", {"IFNULL("});
        row("strftime", "SELECT strftime('%Y', d) FROM t", {"STRFTIME("});
        row("date()", "SELECT date(d) FROM t", {"DATE("});
        row("datetime()", "SELECT datetime('now')", {"DATETIME("});
        row("julianday", "SELECT julianday(d) FROM t", {"JULIANDAY("});
        row("printf", "SELECT printf('%d', a) FROM t", {"PRINTF("});
        row("substr", "SELECT substr(a, 1, 2) FROM t", {"SUBSTR("});
        row("instr", "SELECT instr(a, 'x') FROM t", {"INSTR("});
        row("group_concat", "SELECT group_concat(a) FROM t", {"GROUP_CONCAT("});
        row("total", "SELECT total(a) FROM t", {"TOTAL("});
        row("length", "SELECT length(a) FROM t", {"LENGTH("});
        row("typeof", "SELECT typeof(a) FROM t", {"TYPEOF("});
        row("randomblob", "SELECT randomblob(4)", {"RANDOMBLOB("});
        row("last_insert_rowid", "SELECT last_insert_rowid()", {"LAST_INSERT_ROWID("});
        row("changes", "SELECT changes()", {"CHANGES("});
        row("concatenation", "SELECT a || b FROM t", {"||"});
        row("double equals", "SELECT a FROM t WHERE a == ?", {"=="});
        row("LIMIT", "SELECT a FROM t ORDER BY a LIMIT 1", {"LIMIT"});
        row("COLLATE NOCASE", "SELECT a FROM t WHERE a = ? COLLATE NOCASE", {"COLLATE NOCASE"});
        row("INSERT OR", "INSERT OR IGNORE INTO t (a) VALUES (?)", {"INSERT OR"});
        row("REPLACE INTO", "REPLACE INTO t (a) VALUES (?)", {"REPLACE INTO"});
        row("ON CONFLICT", "INSERT INTO t (a) VALUES (?) ON CONFLICT DO NOTHING", {"ON CONFLICT"});
        row("AUTOINCREMENT", "CREATE TABLE t (a INTEGER PRIMARY KEY AUTOINCREMENT)", {"AUTOINCREMENT"});
        row("glob", "SELECT a FROM t WHERE a GLOB '1*'", {"GLOB"});
        row("INDEXED BY", "SELECT a FROM t r INDEXED BY t_a", {"INDEXED BY"});
        row("sqlite_master", "SELECT sql FROM sqlite_master", {"SQLITE_MASTER"});
        row("CAST AS TEXT", "SELECT CAST(a AS TEXT) FROM t", {"AS TEXT)"});
        // ROUND with a single argument is flagged. The two-argument ROUND in the clean row below
        // is not.
        row("ROUND with one argument", "SELECT ROUND(a * (b + 1)) FROM t", {"ROUND( with one argument"});
        // IS before a value is flagged, while IS NULL and IS NOT NULL are not.
        row("IS between two values", "SELECT a FROM t WHERE a IS ?", {"IS other than IS NULL"});
        // QCOMPARE compares the whole list, so the order counts: IFNULL(, then ||, then LIMIT.
        row("two at once", "SELECT IFNULL(a, '') || b FROM t LIMIT 2", {"IFNULL(", "||", "LIMIT"});
        // What SQL Server runs, and what only looks alike.
        row("clean", "SELECT CONVERT(CHAR(8), d, 112), LEN(a), SUBSTRING(a, 1, 2), ROUND(CAST(a AS DECIMAL(19, 4)), 0) "
                     "FROM t WHERE a IS NOT NULL AND b IS NULL AND c <= ? AND d >= ? AND e <> ? AND f != ?",
            {});
        // DATE, TIME and DATETIME used as types inside CAST are not function calls.
        row("types named like functions", "SELECT CAST(a AS DATE), CAST(b AS TIME(0)), CAST(c AS DATETIME) FROM t", {});
        // Text inside literals and comments is not scanned.
        row("in literals and comments", "SELECT 'IFNULL(a) || LIMIT' /* strftime(x) */ FROM t -- LIMIT 1\n", {});
        // Names quoted with brackets or double quotes are skipped, even when they hold || or match
        // a function.
        row("quoted names", "SELECT [date], \"limit\", [a||b] FROM t", {});
        // Words that only begin like a construct do not match: totals is not TOTAL, and dates( is
        // not DATE(.
        row("names that begin alike", "SELECT totals, lengths, limited, dates(1) FROM t", {});
        // The SQL Server batch that reads back an inserted key must pass, including its table
        // variable and OUTPUT clause.
        row("the key of an insert", "SET NOCOUNT ON; DECLARE @key TABLE (k BIGINT); INSERT INTO t (a) OUTPUT "
                                    "INSERTED.id INTO @key VALUES (?); SELECT k FROM @key; SET NOCOUNT OFF;",
            {});
    }
    void sqliteOnlyConstructsAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, found);
        QCOMPARE(SqliteOnlyConstructs(sql), found);
    }
};

// The QTEST_MAIN macro supplies main, which runs initTestCase before the other slots.
QTEST_MAIN(TestSqlServerStatements)
#include "tst_sql_server_statements.moc"
