/*
 * Checks that the unified payments grid model shows each amount rounded to cents while AmountRole
 * returns the exact Money. It also checks that a row keeps its key through KeyRole and its number
 * after another row is removed. Alignment, the joined item column and the payer-name role are
 * checked on the same two rows.
 */
#include "common/unified_payment_model.h"

#include <QtTest>

// The unified payments grid keeps each row's record: the exact amount and the key
// come from roles, whatever the shown text rounds to.
class TestUnifiedPaymentModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsKeepTheirRecord_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        // Money counts ten-thousandths, so 1234500 units are 123.4500 and are shown as 123.45.
        QTest::newRow("whole cents") << qint64(1234500) << QStringLiteral("123.45");
        // 123456 units are 12.3456, which rounds to 12.35. The -50 row below is -0.005, which
        // rounds away from zero to -0.01.
        QTest::newRow("four decimals") << qint64(123456) << QStringLiteral("12.35");
        QTest::newRow("negative") << qint64(-50) << QStringLiteral("-0.01");
    }
    void rowsKeepTheirRecord()
    {
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        UnifiedPaymentRow first;
        first.key = 41;
        first.itemCode = QStringLiteral("202");
        first.itemName = QStringLiteral("电费");
        first.date = QDate(2026, 11, 5);
        first.amount = Money::fromUnits(units);
        first.payerCode = QStringLiteral("1005");
        first.payerName = QStringLiteral("陈刚");
        first.partyKind = QStringLiteral("业主");
        UnifiedPaymentRow second = first;
        second.key = 42;
        UnifiedPaymentModel model;
        model.setRows({first, second});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), int(UnifiedPaymentColumns().size()));
        // Column 4 holds the amount, column 1 shows the item code and name joined by a space, and
        // column 7 carries the payer.
        const QModelIndex amount = model.index(0, 4);
        QCOMPARE(model.data(amount).toString(), shown);
        QCOMPARE(model.data(amount, UnifiedPaymentModel::AmountRole).value<Money>().units(), units);
        QCOMPARE(model.data(amount, Qt::TextAlignmentRole).toInt(), int(Qt::AlignVCenter | Qt::AlignRight));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("202 电费"));
        QCOMPARE(model.data(model.index(0, 7), UnifiedPaymentModel::PayerNameRole).toString(), QStringLiteral("陈刚"));
        // A removed row leaves the others with their key and number.
        model.removeRowAt(0);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0), UnifiedPaymentModel::KeyRole).toLongLong(), 42);
        // Column 0 still shows 2, the number the row had before the first row was removed, rather
        // than its new position.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestUnifiedPaymentModel)
#include "tst_unified_payment_model.moc"
