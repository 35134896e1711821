/*
 * Tests the rules behind three settings editors: the invoice-type and receipt-method code lists,
 * and the item categories. All three sit behind one Editor shape, so each case runs against every
 * editor. Checks and writes alike answer a message or nothing, through MessageOf. Code columns are
 * made case-blind, and with sqlServer the SQL Server dialect runs on SQLite. This shows that the
 * checks compare codes as the column does, and that a key refusal after a passed check reads like
 * the check's own message. A last test holds 名称 and 备注 to 100 and 500 characters.
 */
#include "common/code_list_rules.h"
#include "common/db_connection.h"
#include "common/item_category_rules.h"
#include "common/login_globals.h"
#include "support/sqlite_handle.h"
#include "support/test_env.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

// What a check or a write answered: the message, or nothing when it passed.
using Answer = std::optional<QString>;

// Turns a failure into its message, or into nothing when there is no failure; it works for any
// failure type that has a message member.
template <typename Failure>
Answer MessageOf(const std::optional<Failure> &failure)
{
    return failure ? Answer(failure->message) : std::nullopt;
}

// One editor row. name defaults to 名, which the item-category change passes as the stored name and
// which a later count looks for.
struct Row
{
    QString code;
    QString name = QStringLiteral("名");
    QString remark;
};

// The checks and writes of one of the three editors, alike for the test.
struct Editor
{
    QString table;
    QString repeated; // its message for a code that exists
    std::function<Answer(const Row &)> checkAdd;
    // stored is the code the row has in the table before the change.
    std::function<Answer(const QString &stored, const Row &)> checkChange;
    std::function<Answer(const Row &)> insert;
    std::function<Answer(const QString &stored, const Row &)> change;
};

// checkAdd checks the fields as an add. checkChange checks them as a change and then checks the
// rename from stored. insert and change discard the stored row that the rules hand back.
Editor CodeList(const CodeListPolicy &policy)
{
    const CodeListRules rules(policy);
    return {policy.tableName(),
            policy.codeRepeated,
            [rules](const Row &r) { return MessageOf(rules.CheckFields({r.code, r.name, r.remark}, true)); },
            [rules](const QString &stored, const Row &r) {
                if (const Answer a = MessageOf(rules.CheckFields({r.code, r.name, r.remark}, false)))
                    return a;
                return MessageOf(rules.CheckRenamed(stored, r.code));
            },
            [rules](const Row &r) {
                CodeListRow stored;
                return MessageOf(rules.Insert({r.code, r.name, r.remark}, stored));
            },
            [rules](const QString &storedCode, const Row &r) {
                CodeListRow stored;
                return MessageOf(rules.Change(storedCode, {r.code, r.name, r.remark}, stored));
            }};
}

// Fills the draft's other fields with fixed values, so only code, name and remark vary between
// cases.
ItemCategoryDraft Draft(const Row &r)
{
    return {r.code, r.name, r.remark, QStringLiteral("收入"), QStringLiteral("XMLX001"), QStringLiteral("收入")};
}

Editor ItemCategories()
{
    using namespace ItemCategoryRules;
    return {QStringLiteral("DSDF项目类别"),
            QStringLiteral("项目编号重复"),
            [](const Row &r) { return MessageOf(CheckFields(Draft(r), true)); },
            [](const QString &stored, const Row &r) {
                if (const Answer a = MessageOf(CheckFields(Draft(r), false)))
                    return a;
                return MessageOf(CheckChange(stored, QStringLiteral("名"), false, Draft(r)));
            },
            [](const Row &r) {
                QString stored;
                return MessageOf(Insert(Draft(r), 1, stored));
            },
            [](const QString &storedCode, const Row &r) {
                QString stored;
                return MessageOf(Change(storedCode, QStringLiteral("名"), Draft(r), 1, stored));
            }};
}

// Any name other than the two code lists gives the item-category editor.
Editor EditorNamed(const QString &name)
{
    if (name == QStringLiteral("invoice types"))
        return CodeList(InvoiceTypePolicy());
    if (name == QStringLiteral("receipt methods"))
        return CodeList(ReceiptMethodPolicy());
    return ItemCategories();
}

// The code columns compare as SQL Server's usual collations do, ignoring letter case;
// each table is otherwise the one of db/.
void MakeCodesCaseBlind()
{
    const DbConnection &db = DbConnection::current();
    // Reads each table's CREATE statement, adds COLLATE NOCASE to the 代号 declaration, then drops
    // and recreates the table. Rows are lost, so this runs before a test stores anything. If the
    // declaration text is not found, the table is recreated unchanged.
    for (const QString table : {"DSDF项目类别", "DSDF开票类型New", "DSDF收款方式New"}) {
        QString create =
            db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                .toString();
        create.replace(QStringLiteral("代号 TEXT NOT NULL"), QStringLiteral("代号 TEXT COLLATE NOCASE NOT NULL"));
        db.execute(QStringLiteral("DROP TABLE ") + table);
        db.execute(create);
    }
}

} // namespace

class TestSettingsRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FixedClock> m_clock;

    // where is pasted into the SQL, and params bind its ? marks.
    int Count(const QString &table, const QString &where = QStringLiteral("1 = 1"), const QVariantList &params = {})
    {
        return DbConnection::current().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, params).toInt();
    }
    void Store(const Editor &e, const QString &code)
    {
        QCOMPARE(e.insert({code}), std::nullopt);
    }
    static void AddEditors()
    {
        QTest::addColumn<QString>("editor");
    }
    // Each editor gets two rows, one with SQLite's statements and one with SQL Server's.
    static void AddEditorsOnBothDialects()
    {
        AddEditors();
        QTest::addColumn<bool>("sqlServer");
        for (const char *editor : {"invoice types", "receipt methods", "item categories"}) {
            QTest::newRow(editor) << QString(editor) << false;
            QTest::addRow("%s, SQL Server's statements", editor) << QString(editor) << true;
        }
    }
    // Case-blind code columns; with sqlServer the statements are SQL Server's, run on
    // SQLite, with its binary collation standing in.
    void CaseBlindCodes(bool sqlServer)
    {
        MakeCodesCaseBlind();
        if (!sqlServer)
            return;
        // Registers the SQL Server binary collation name on SQLite so that the SQL Server
        // statements can run, then switches the dialect.
        AddBinaryCollation("Latin1_General_BIN2");
        DbConnection::current().setDialect(Dialect::create(Dialect::Kind::SqlServer));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        LoginAs("1001", "张三", "D01", "财务部", "P01", "会计");
    }
    void cleanup()
    {
        m_clock.reset();
        m_db.reset();
    }

    // Where the column's collation ignores letter case, so does its key: the checks
    // compare as the column does and find what the key would refuse.
    void codesCompareAsTheirColumn_data() { AddEditorsOnBothDialects(); }
    void codesCompareAsTheirColumn()
    {
        QFETCH(QString, editor);
        QFETCH(bool, sqlServer);
        CaseBlindCodes(sqlServer);
        const Editor e = EditorNamed(editor);
        Store(e, "FP");
        Store(e, "B01");
        // fp differs from FP only in letter case, so both the add check and a rename of B01 to fp
        // must answer the editor's repeated message, and nothing is written.
        QCOMPARE(e.checkAdd({"fp"}), e.repeated);
        QCOMPARE(e.checkChange("B01", {"fp"}), e.repeated);
        QCOMPARE(Count(e.table), 2);
        // A code may change its own letter case.
        QCOMPARE(e.checkChange("B01", {"b01"}), std::nullopt);
        QCOMPARE(e.change("B01", {"b01"}), std::nullopt);
        QCOMPARE(Count(e.table, "代号 = 'b01' COLLATE BINARY"), 1);
        QCOMPARE(e.checkChange("FP", {"Fp"}), std::nullopt);
        QCOMPARE(e.change("FP", {"Fp"}), std::nullopt);
        QCOMPARE(Count(e.table, "代号 = 'Fp' COLLATE BINARY"), 1);
        QCOMPARE(Count(e.table), 2);
    }

    // Another user's row came in after the check: the key refuses the write, and the
    // user reads the check's own message.
    void anotherUserTookTheCode_data() { AddEditorsOnBothDialects(); }
    void anotherUserTookTheCode()
    {
        QFETCH(QString, editor);
        QFETCH(bool, sqlServer);
        CaseBlindCodes(sqlServer);
        const Editor e = EditorNamed(editor);
        const auto otherUserAdds = [&](const QString &code) {
            // Writes straight to the table, past the checks, as another user would.
            m_db->exec("INSERT INTO " + e.table + " (代号, 名称) VALUES ('" + code + "', '别人的')");
        };
        QCOMPARE(e.checkAdd({"fp"}), std::nullopt);
        otherUserAdds("FP");
        // The check passed, but FP now holds the key, so the insert of fp must fail with the same
        // repeated message and leave only FP.
        QCOMPARE(e.insert({"fp"}), e.repeated);
        QCOMPARE(Count(e.table), 1);

        Store(e, "B01");
        QCOMPARE(e.checkChange("B01", {"a01"}), std::nullopt);
        otherUserAdds("A01");
        QCOMPARE(e.change("B01", {"a01"}), e.repeated);
        // B01 keeps its code and name after the refused rename, and the table then holds FP, B01
        // and A01.
        QCOMPARE(Count(e.table, "代号 = 'B01' COLLATE BINARY AND 名称 = '名'"), 1);
        QCOMPARE(Count(e.table), 3);
    }

    // 名称 and 备注 are kept to their columns: the check says which, and the writer
    // refuses a longer text before anything is written.
    void textsFitTheirColumns_data()
    {
        AddEditors();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("message"); // empty when they fit
        // The column sizes: a 100-character name and a 500-character remark fit, and one character
        // more does not.
        const QString name100(100, u'名'), remark500(500, u'备');
        const struct
        {
            const char *editor;
            const char *nameCaption;
        } editors[] = {{"invoice types", "票据名称"}, {"receipt methods", "收款方式"}, {"item categories", "项目名称"}};
        for (const auto &[editor, caption] : editors) {
            QTest::addRow("%s: both at their sizes", editor) << QString(editor) << name100 << remark500 << "";
            QTest::addRow("%s: name too long", editor)
                << QString(editor) << name100 + u'x' << "" << QString(caption) + "不能超过100个字符";
            QTest::addRow("%s: remark too long", editor)
                << QString(editor) << "名" << remark500 + u'x' << "备注不能超过500个字符";
        }
    }
    void textsFitTheirColumns()
    {
        QFETCH(QString, editor);
        QFETCH(QString, name);
        QFETCH(QString, remark);
        QFETCH(QString, message);
        const Editor e = EditorNamed(editor);
        const Answer expected = message.isEmpty() ? Answer() : Answer(message);
        QCOMPARE(e.checkAdd({"01", name, remark}), expected);
        Store(e, "02");
        QCOMPARE(e.checkChange("02", {"02", name, remark}), expected);
        // A refusal of the writer is a DbError.
        const auto answer = [](const std::function<Answer()> &write) -> Answer {
            try {
                return write();
            } catch (const DbError &error) {
                return error.description();
            }
        };
        // Renames 02 to 03 and adds 01; on a refusal neither is written.
        QCOMPARE(answer([&] { return e.change("02", {"03", name, remark}); }), expected);
        QCOMPARE(answer([&] { return e.insert({"01", name, remark}); }), expected);
        const int written = message.isEmpty() ? 1 : 0;
        QCOMPARE(Count(e.table, "代号 = '01'"), written);
        QCOMPARE(Count(e.table, "代号 = '03'"), written);
        // The row stored as 02 (renamed 03 when the texts fit), plus 01 when they fit: 2 rows if
        // they fit, otherwise 1.
        QCOMPARE(Count(e.table), 1 + written);
    }
};

QTEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settings_rules.moc"
