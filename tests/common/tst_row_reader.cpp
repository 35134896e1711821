/*
 * Compares direct SQLite reads with QSqlQuery reads over the same rows. Each test starts from a
 * fresh connected database with two tables: t, with an untyped column v, and m, with a DECIMAL
 * amount and a DATETIME. The connection is closed before the database is dropped. ReadAll switches
 * the connection's read path, reads column 0 of every row through each accessor, and then switches
 * back to direct reads. The cases cover stored values of many kinds, bound parameters, reused
 * statements and reads that break part-way.
 */
#include "common/db_connection.h"
#include "common/row_reader.h"
#include "support/read_cut.h"
#include "support/test_env.h"

#include <QtTest>

// The direct SQLite reads against QSqlQuery's on the same rows: every cell reads
// the same either way, binds find the same rows, and a broken read throws.
class TestRowReader : public QObject
{
    Q_OBJECT

private:
    // One row's column 0, read through every RowReader accessor, so the two paths can be compared
    // field by field.
    struct Cells
    {
        bool null;
        qint64 whole;
        QString text;
        QByteArray bytes;
        qint64 units;
        QVariant value;
    };

    // Stops the whole run with qFatal when the reader did not take the requested path, since a
    // path compared with itself would pass unnoticed.
    static std::vector<Cells> ReadAll(const QString &sql, const QVariantList &params, bool direct)
    {
        DbConnection &db = DbConnection::current();
        db.setDirectReads(direct);
        RowReader r = db.read(sql, params);
        if (r.isDirect() != direct)
            qFatal("reader took the wrong path");
        std::vector<Cells> out;
        while (r.next())
            out.push_back({r.isNull(0), r.toInt64(0), r.toString(0), r.utf8(0).toByteArray(),
                           r.money(0).units(), r.value(0)});
        db.setDirectReads(true);
        return out;
    }

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->connect();
        // v has no declared type, so SQLite keeps each value in the storage class it was written
        // with (integer, real, text or NULL). That lets one column carry every case below.
        m_db->exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v); "
                                  "CREATE TABLE m (k INTEGER PRIMARY KEY, 金额 DECIMAL(18, 4), d DATETIME)"));
    }
    void cleanup()
    {
        // The connection is closed before the database it uses is destroyed.
        DbConnection::close();
        m_db.reset();
    }

    void cellsReadAlikeBothWays_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("null") << "NULL";
        QTest::newRow("integer") << "42";
        QTest::newRow("negative") << "-7";
        QTest::newRow("largest amount") << "99999999999.9999";
        QTest::newRow("real") << "12.345";
        QTest::newRow("real rounds to whole") << "2.5";
        // The literal is an SQL expression, so what is stored is the sum as SQLite computes it.
        QTest::newRow("real, no short form") << "0.1 + 0.2";
        QTest::newRow("text") << "'abc'";
        QTest::newRow("chinese") << "'业主 王五'";
        QTest::newRow("decimal text") << "'12.3400'";
        QTest::newRow("digits as text") << "'007'";
        QTest::newRow("date text") << "'2026-12-01 09:30:05'";
        QTest::newRow("empty text") << "''";
    }
    void cellsReadAlikeBothWays()
    {
        QFETCH(QString, stored);
        // The stored text is pasted into the INSERT as an SQL literal.
        m_db->exec(QStringLiteral("INSERT INTO t (v) VALUES (%1)").arg(stored));
        const QString sql = QStringLiteral("SELECT v FROM t");
        const auto direct = ReadAll(sql, {}, true);
        const auto viaQt = ReadAll(sql, {}, false);
        QCOMPARE(direct.size(), size_t(1));
        QCOMPARE(viaQt.size(), size_t(1));
        const Cells &a = direct[0], &b = viaQt[0];
        QCOMPARE(a.null, b.null);
        QCOMPARE(a.whole, b.whole);
        QCOMPARE(a.text, b.text);
        QCOMPARE(a.bytes, b.bytes);
        QCOMPARE(a.units, b.units);
        // The values are compared by their text and by nullness, not as QVariants.
        QCOMPARE(a.value.toString(), b.value.toString());
        QCOMPARE(a.value.isNull(), b.value.isNull());
    }

    // An amount column keeps what was bound, read either way.
    void amountsAndDatesThroughTheirColumns()
    {
        const DbConnection &db = DbConnection::current();
        // Amounts are in 1/10000 units: 123450 is 12.345, -1 is -0.0001, and 999999999999999 is
        // 99999999999.9999, the largest amount.
        const QList<Money> amounts{Money::fromUnits(123450), Money::fromUnits(-1), Money::fromUnits(999999999999999),
                                   Money::fromUnits(120000)};
        for (const Money &m : amounts)
            db.execute(QStringLiteral("INSERT INTO m (金额, d) VALUES (?, ?)"),
                       {m.toVariant(), db.dateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))});
        for (const bool direct : {true, false}) {
            // Both passes read the same rows, first straight from SQLite and then through
            // QSqlQuery.
            DbConnection::current().setDirectReads(direct);
            RowReader r = db.read(QStringLiteral("SELECT 金额, d FROM m ORDER BY k"));
            for (const Money &m : amounts) {
                QVERIFY(r.next());
                QCOMPARE(r.money(0), m);
                // The DATETIME column reads back as the text the bound date and time was stored
                // as.
                QCOMPARE(r.utf8(1), QByteArrayView("2026-01-02 03:04:05"));
            }
            QVERIFY(!r.next());
        }
    }

    // A value of each kind the program binds finds its row, as QSqlQuery's bind does.
    void bindsFindTheSameRows_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<int>("found");
        QTest::newRow("int") << "5" << QVariant(5) << 1;
        QTest::newRow("long long") << "5000000000" << QVariant(qlonglong(5000000000)) << 1;
        QTest::newRow("bool") << "1" << QVariant(true) << 1;
        QTest::newRow("double") << "1.5" << QVariant(1.5) << 1;
        QTest::newRow("text") << "'王五'" << QVariant(QStringLiteral("王五")) << 1;
        // A null QString binds NULL, and v = NULL is never true in SQL, so no row is found even
        // though the stored value is NULL. The empty string below is not NULL and finds its ''.
        QTest::newRow("null string binds NULL") << "NULL" << QVariant(QString()) << 0;
        QTest::newRow("empty string is not NULL") << "''" << QVariant(QStringLiteral("")) << 1;
        QTest::newRow("invalid binds NULL") << "NULL" << QVariant() << 0;
    }
    void bindsFindTheSameRows()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, bound);
        QFETCH(int, found);
        m_db->exec(QStringLiteral("INSERT INTO t (v) VALUES (%1)").arg(stored));
        for (const bool direct : {true, false}) {
            const auto rows = ReadAll(QStringLiteral("SELECT v FROM t WHERE v = ?"), {bound}, direct);
            QCOMPARE(int(rows.size()), found);
        }
    }

    // A statement is reused from its start, also after a read left part-way, and two
    // reads of one text at once each have their own statement: straight from SQLite,
    // and through the QSqlQuery that the connection keeps for the reads repeated at clicks.
    void statementsAreReusedSafely_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("direct") << true;
        QTest::newRow("kept QSqlQuery") << false;
    }
    void statementsAreReusedSafely()
    {
        QFETCH(bool, direct);
        m_db->exec(QStringLiteral("INSERT INTO t (v) VALUES (1); INSERT INTO t (v) VALUES (2); INSERT INTO t (v) VALUES (3)"));
        DbConnection &db = DbConnection::current();
        db.setDirectReads(direct);
        const QString sql = QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v");
        {
            // This reader is left after one row; the next readReused of the same text must start
            // again from the first row.
            RowReader r = db.readReused(sql, {1});
            QVERIFY(r.next());
        }
        RowReader outer = db.readReused(sql, {2});
        QVERIFY(outer.next());
        QCOMPARE(outer.toInt64(0), 2);
        {
            // Runs while outer still holds a statement of the same text, so inner needs its own
            // statement and must not move outer on.
            RowReader inner = db.readReused(sql, {1});
            QList<qint64> seen;
            while (inner.next())
                seen << inner.toInt64(0);
            QCOMPARE(seen, (QList<qint64>{1, 2, 3}));
        }
        QVERIFY(outer.next());
        QCOMPARE(outer.toInt64(0), 3);
        QVERIFY(!outer.next());
        // Closing the connection while a reader still holds its statement.
        RowReader left = db.readReused(sql, {1});
        QVERIFY(left.next());
        // Must not fail while left still holds its statement; left itself is destroyed after the
        // close, at the end of the function.
        DbConnection::close();
    }

    void errorsThrow()
    {
        const DbConnection &db = DbConnection::current();
        // Errors show at read(): an unknown table, and a statement whose ? has no bound value.
        QVERIFY_THROWS_EXCEPTION(DbError, db.read(QStringLiteral("SELECT nothing FROM nowhere")));
        QVERIFY_THROWS_EXCEPTION(DbError, db.read(QStringLiteral("SELECT v FROM t WHERE v = ?"), {}));

        QString values;
        for (int i = 0; i < 3000; ++i)
            values += QStringLiteral("INSERT INTO t (v) VALUES (%1);").arg(i);
        m_db->exec(values);
        for (const bool direct : {true, false}) {
            DbConnection::current().setDirectReads(direct);
            ReadCut cut(QStringLiteral("/*cut*/"), 2000);
            RowReader r = db.read(QStringLiteral("SELECT /*cut*/ v FROM t"));
            int rows = 0;
            try {
                while (r.next())
                    ++rows;
                QFAIL("a cut read ended as if complete");
            } catch (const DbError &e) {
                QVERIFY(!e.description().isEmpty());
            }
            QVERIFY(rows > 0);
            QVERIFY(rows < 3000);
            QVERIFY(cut.cuts() > 0);
        }
        // The statement that broke is usable again.
        DbConnection::current().setDirectReads(true);
        // cut is out of scope here, so the same text reads all 3000 rows.
        RowReader again = db.read(QStringLiteral("SELECT /*cut*/ v FROM t"));
        int rows = 0;
        while (again.next())
            ++rows;
        QCOMPARE(rows, 3000);
    }
};

QTEST_GUILESS_MAIN(TestRowReader)
#include "tst_row_reader.moc"
