/*
 * Checks CodeListEntry, the code-and-name pair shown in a list as "code name", with a 无 entry that
 * stands for no code. Also covers the helpers that load entries from a code table, find a stored
 * code among them and clean typed codes. Parsing splits the text at its first blank. An entry
 * without a code is stored as a null value, not as an empty string.
 */
#include "common/code_list.h"
#include "support/test_env.h"

#include <QtTest>

class TestCodeList : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("storedNull");
        QTest::newRow("code and name") << "01 现金" << "01" << "现金" << false;
        // Any entry whose code comes out empty, 无 included, stores a null code; otherwise the
        // stored value is the code text.
        QTest::newRow("none entry") << "无" << "" << "无" << true;
        QTest::newRow("name with blanks") << "02 银行 转账" << "02" << "银行 转账" << false;
        QTest::newRow("typed text without blank") << "张三" << "" << "张三" << true;
        // A leading blank gives an empty code, and the name is the rest of the text without that
        // blank.
        QTest::newRow("leading blank gives no code") << " 01 现金" << "" << "01 现金" << true;
        QTest::newRow("code only and blank") << "03 " << "03" << "" << false;
        QTest::newRow("empty") << "" << "" << "" << true;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, storedNull);
        const CodeListEntry e = CodeListEntry::parse(text);
        QCOMPARE(e.code, code);
        QCOMPARE(e.name, name);
        QCOMPARE(e.storedCode().isNull(), storedNull);
        if (!storedNull)
            QCOMPARE(e.storedCode().toString(), code);
    }

    void textRoundTrip()
    {
        QCOMPARE(CodeListEntry::none().text(), QString("无"));
        QCOMPARE((CodeListEntry{"01", "现金"}).text(), QString("01 现金"));
        // Splitting only at the first blank is what lets a name that holds a blank, 现 金, survive
        // text() and then parse().
        QCOMPARE(CodeListEntry::parse(CodeListEntry{"01", "现 金"}.text()), (CodeListEntry{"01", "现 金"}));
    }

    void loadAndSelect_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("null selects 无") << QVariant(QMetaType(QMetaType::QString)) << 0;
        QTest::newRow("empty selects 无") << QVariant(QString()) << 0;
        QTest::newRow("first code") << QVariant("01") << 1;
        // Codes are ordered and matched as text: '10' was inserted first yet comes after '02', at
        // index 3 behind 无, 01 and 02.
        QTest::newRow("code read as number-like text") << QVariant("10") << 3;
        // A code not in the list, or a name, gives -1 rather than the index of the 无 entry.
        QTest::newRow("unknown code") << QVariant("99") << -1;
        QTest::newRow("name is not a code") << QVariant("现金") << -1;
    }
    void loadAndSelect()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        TestDatabase db(TestDatabase::SchemaOnly,
                        "INSERT INTO DSDF收款方式New (代号, 名称, 备注) VALUES ('10', '支票', ''), ('01', '现金', ''),"
                        " ('02', '银行转账', '');");
        const auto entries = LoadCodeListEntries(CodeListTable::ReceiptMethods);
        QStringList texts;
        for (const CodeListEntry &e : entries)
            texts << e.text();
        QCOMPARE(texts, (QStringList{"无", "01 现金", "02 银行转账", "10 支票"}));
        QCOMPARE(IndexOfStoredCode(entries, stored), index);
        // Without the 无 entry the three rows remain; an empty table still gives the single 无
        // entry.
        QCOMPARE(LoadCodeListEntries(CodeListTable::ReceiptMethods, NoneEntry::WithoutNone).size(), 3);
        QCOMPARE(LoadCodeListEntries(CodeListTable::InvoiceTypes).size(), 1);
    }

    void codeCleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("blankInside");
        QTest::newRow("plain") << "01" << "01" << false;
        QTest::newRow("surrounding blanks") << "  01 " << "01" << false;
        // Blanks at either end are trimmed, tab and the full-width U+3000 included; blanks inside
        // are kept, and CodeHasBlank flags them.
        QTest::newRow("tab and full-width blank around") << "\t01\u3000" << "01" << false;
        QTest::newRow("blank inside") << " 0 1 " << "0 1" << true;
        QTest::newRow("full-width blank inside") << "0\u30001" << "0\u30001" << true;
        QTest::newRow("blanks only") << "   " << "" << false;
    }
    void codeCleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(bool, blankInside);
        QCOMPARE(NormalizeCode(typed), code);
        QCOMPARE(CodeHasBlank(NormalizeCode(typed)), blankInside);
    }
};

QTEST_GUILESS_MAIN(TestCodeList)
#include "tst_code_list.moc"
