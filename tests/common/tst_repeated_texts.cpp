#include "common/repeated_texts.h"

#include <QtTest>

// SharedTexts hands back, for a cell's UTF-8 bytes, the text they spell; a text
// seen before comes back as the first copy, found by the bytes alone. A miss in
// that lookup would still give the right text, only unshared: the test checks
// both.

class TestRepeatedTexts : public QObject
{
    Q_OBJECT

private slots:
    void sharedTextsSpellAndShare_data();
    void sharedTextsSpellAndShare();
};

void TestRepeatedTexts::sharedTextsSpellAndShare_data()
{
    QTest::addColumn<QStringList>("column");   // the cells in reading order
    QTest::addColumn<QStringList>("unshared"); // texts first seen past the limit: read right, not kept

    QTest::newRow("codes") << QStringList{"01", "02", "01", "10", "02", "01"} << QStringList{};
    QTest::newRow("names") << QStringList{"商户1", "商户12", "商户1", "商户12", "商户1"} << QStringList{};
    QTest::newRow("with empty cells") << QStringList{"现金", "", "现金", "", "支票"} << QStringList{};
    // Past its limit the table keeps what it has; later new texts still read right.
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("对象%1").arg(i);
    many << QStringLiteral("对象0") << QStringLiteral("对象4999");
    QTest::newRow("past the limit") << many << QStringList{QStringLiteral("对象4999")};
}

void TestRepeatedTexts::sharedTextsSpellAndShare()
{
    QFETCH(QStringList, column);
    QFETCH(QStringList, unshared);
    SharedTexts texts;
    QHash<QString, QString> first; // each text's first copy as handed back
    for (int i = 0; i < column.size(); ++i) {
        const QByteArray bytes = column[i].toUtf8();
        // The bytes are a reader's buffer, gone after the call.
        const QString text = texts(QByteArrayView(QByteArray(bytes)));
        QCOMPARE(text, column[i]);
        if (column[i].isEmpty()) {
            QVERIFY(text.isNull());
            continue;
        }
        const auto seen = first.constFind(column[i]);
        if (seen == first.cend())
            first.insert(column[i], text);
        else if (!unshared.contains(column[i]))
            QVERIFY2(text.isSharedWith(*seen), qPrintable(column[i]));
    }
}

QTEST_GUILESS_MAIN(TestRepeatedTexts)
#include "tst_repeated_texts.moc"
