/*
 * Checks the database layer: the SQL text the SQL Server dialect builds, and how each dialect
 * tells key violations from other errors by driver codes. It also covers how settings are read
 * from the configuration file and how amounts, keys and dates survive a write and a read on
 * SQLite. Transactions, refused opens and the stored password hash format are checked too. Each
 * slot that touches the database builds its own TestDatabase, after which DbConnection::current()
 * and SettingsStore work on that fresh SQLite file and configuration directory.
 */
#include "common/db_connection.h"
#include "common/money.h"
#include "common/password_hash.h"
#include "common/period_month.h"
#include "common/settings_store.h"
#include "support/test_env.h"

#include <QRandomGenerator>
#include <QtTest>

class TestDatabaseLayer : public QObject
{
    Q_OBJECT

private slots:
    void sqlServerDialectText()
    {
        // Only the generated text is compared, so no SQL Server is needed. The insert collects the
        // new key through OUTPUT into a table variable and selects it as a result set, with
        // row-count messages switched off around it.
        const auto d = Dialect::create(Dialect::Kind::SqlServer);
        QCOMPARE(d->insertReturningKey(QStringLiteral("DSDF收款记录New"), {QStringLiteral("名称"), QStringLiteral("金额")},
                                       QStringLiteral("SK_ID")),
                 QStringLiteral("SET NOCOUNT ON; DECLARE @key TABLE (k BIGINT); "
                                "INSERT INTO DSDF收款记录New (名称, 金额) OUTPUT INSERTED.SK_ID INTO @key VALUES (?, ?); "
                                "SELECT k FROM @key; SET NOCOUNT OFF;"));
        QVERIFY(d->keyInResult());
        // Made Unicode before the binary collation, which would otherwise turn the Chinese
        // of a VARCHAR column under a Chinese collation into '?'.
        QCOMPARE(d->exactTextEquals(QStringLiteral("帐号密码")),
                 QStringLiteral("CAST(帐号密码 AS NVARCHAR(MAX)) COLLATE Latin1_General_BIN2 = ?"));
        // NVARCHAR(20) holds any BIGINT as text: -9223372036854775808 has 20 characters.
        QCOMPARE(d->intAsText(QStringLiteral("业主表.ZH_ID")), QStringLiteral("CAST(业主表.ZH_ID AS NVARCHAR(20))"));
        QCOMPARE(d->textLength(QStringLiteral("管理处代号")), QStringLiteral("LEN(管理处代号)"));
        // As a DECIMAL before the product, which a MONEY column would keep as MONEY and
        // overflow with one amount above 92,233,720,368.5477.
        QCOMPARE(d->moneyUnitsSum(QStringLiteral("金额")),
                 QStringLiteral("SUM(CAST(ROUND(CAST(金额 AS DECIMAL(19, 4)) * 10000, 0) AS BIGINT))"));
        // Style 112 gives the day as yyyymmdd, eight characters, so CHAR(8) holds it exactly.
        QCOMPARE(d->dayText(QStringLiteral("收款日期")), QStringLiteral("CONVERT(CHAR(8), 收款日期, 112)"));
        QCOMPARE(d->bindDate(QDate(2026, 12, 1)), QVariant(QDate(2026, 12, 1)));
        // Bound date-times lose their milliseconds, so 09:30:05.123 is bound as 09:30:05, while a
        // date is bound unchanged.
        QCOMPARE(d->bindDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 5, 123))),
                 QVariant(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 5))));
    }

    // A write refused on a key, told apart from other failures by the codes each
    // driver hands over.
    void keyViolations_data()
    {
        // Each dialect knows only its own codes, so the SQLite unique code seen through SQL Server
        // is no violation. On SQL Server the codes may come as a ';'-separated list, and one key
        // code in it is enough. The statement-ended code alone, or beside another failure, is not.
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("violation");
        QTest::newRow("SQL Server: primary key") << true << "2627" << true;
        QTest::newRow("SQL Server: unique index") << true << "2601" << true;
        QTest::newRow("SQL Server: key among the batch's messages") << true << "2627;3621" << true;
        QTest::newRow("SQL Server: statement terminated alone") << true << "3621" << false;
        QTest::newRow("SQL Server: text cut") << true << "8152;3621" << false;
        QTest::newRow("SQL Server: NULL into a key") << true << "515" << false;
        QTest::newRow("SQLite: unique") << false << "2067" << true;
        QTest::newRow("SQLite: primary key") << false << "1555" << true;
        QTest::newRow("SQLite: not null") << false << "1299" << false;
        QTest::newRow("SQLite code seen from SQL Server") << true << "2067" << false;
    }
    void keyViolations()
    {
        QFETCH(bool, sqlServer);
        QFETCH(QString, code);
        QFETCH(bool, violation);
        const auto d = Dialect::create(sqlServer ? Dialect::Kind::SqlServer : Dialect::Kind::Sqlite);
        // Every error here carries the same description, so only its number tells the cases apart.
        QCOMPARE(d->isKeyViolation(DbError(code, QStringLiteral("x"))), violation);
    }

    // The codes are those SQLite's driver really gives.
    void sqliteKeyViolations()
    {
        TestDatabase db;
        const DbConnection &c = DbConnection::current();
        // Returns the DbError a statement throws, or one with an empty number when the statement
        // succeeds, which the non-empty number check below catches for the not-null case.
        const auto failure = [&c](const QString &sql) {
            try {
                c.execute(sql);
            } catch (const DbError &e) {
                return e;
            }
            return DbError(QString(), QStringLiteral("nothing failed"));
        };
        // One row goes into each table first, so inserting the same 代号 again collides on each
        // table's key.
        c.execute(QStringLiteral("INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('01', 'x')"));
        c.execute(QStringLiteral("INSERT INTO DSDF项目类别 (代号, 名称) VALUES ('01', 'x')"));
        QVERIFY(c.dialect().isKeyViolation(failure(QStringLiteral("INSERT INTO DSDF开票类型New (代号) VALUES ('01')"))));
        QVERIFY(c.dialect().isKeyViolation(failure(QStringLiteral("INSERT INTO DSDF项目类别 (代号) VALUES ('01')"))));
        // Leaving out 代号 fails for another reason; the driver must still give a number, and the
        // error must not count as a key violation.
        const DbError notNull = failure(QStringLiteral("INSERT INTO DSDF项目类别 (名称) VALUES ('x')"));
        QVERIFY(!notNull.number().isEmpty());
        QVERIFY(!c.dialect().isKeyViolation(notNull));
    }

    void settingsChooseTheDriver()
    {
        TestDatabase db;
        QCOMPARE(SettingsStore::databaseTarget().kind, Dialect::Kind::Sqlite);
        QCOMPARE(SettingsStore::databaseTarget().dbName, db.path());
        db.setSetting(QStringLiteral("Driver"), QStringLiteral("mssql"));
        QCOMPARE(SettingsStore::databaseTarget().kind, Dialect::Kind::SqlServer);
        db.removeSetting(QStringLiteral("Driver"));
        // Once the Driver key is removed the target stays SQL Server, so a missing Driver key does
        // not mean SQLite.
        QCOMPARE(SettingsStore::databaseTarget().kind, Dialect::Kind::SqlServer);
        // A key not in the file reads as an empty string, and the file lies under the test's own
        // configuration directory.
        QCOMPARE(SettingsStore::value(QStringLiteral("NoSuchKey")), QString());
        QVERIFY(SettingsStore::filePath().startsWith(db.configDir()));
    }

    // A value is read as it stands in the file, whatever characters it holds.
    void settingsReadAsStored_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Only the [DBConfig] section is read, and lines starting with ';' are comments. Blanks
        // around key and value and a CR before the line end are dropped. Commas, semicolons,
        // backslashes, quotes and '=' inside the value are kept as written.
        QTest::newRow("comma") << QByteArray("[DBConfig]\nPWD=p,ss\n") << "PWD" << "p,ss";
        QTest::newRow("semicolon") << QByteArray("[DBConfig]\nPWD=p;ss\n") << "PWD" << "p;ss";
        QTest::newRow("backslash") << QByteArray("[DBConfig]\nPWD=a\\b\n") << "PWD" << "a\\b";
        QTest::newRow("equals sign and quotes") << QByteArray("[DBConfig]\nPWD=\"a=b\"\n") << "PWD" << "\"a=b\"";
        QTest::newRow("blanks around") << QByteArray("[DBConfig]\r\n  UID =  sa \r\n") << "UID" << "sa";
        QTest::newRow("chinese") << QByteArray("[DBConfig]\nDBname=物业\n") << "DBname" << "物业";
        QTest::newRow("other section") << QByteArray("[Other]\nPWD=x\n[DBConfig]\nUID=sa\n") << "PWD" << "";
        QTest::newRow("comment line") << QByteArray("[DBConfig]\n;PWD=x\nPWD=y\n") << "PWD" << "y";
        QTest::newRow("missing") << QByteArray("[DBConfig]\nUID=sa\n") << "PWD" << "";
    }
    void settingsReadAsStored()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TestDatabase db;
        // Replaces the whole configuration file in the test's directory with the row's bytes
        // before reading.
        QFile ini(db.configDir() + QStringLiteral("/Velmora2011.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(file);
        ini.close();
        QCOMPARE(SettingsStore::value(key), expected);
    }

    // Every amount the program accepts is stored and read back exactly; one past the
    // limit is refused before anything could be written.
    void amountsRoundTripExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qlonglong>("units");
        // Units are ten-thousandths. The largest accepted amount, eleven whole digits and four
        // decimals, is 999999999999999 units, and 12.345 is 123450.
        QTest::newRow("largest") << "99999999999.9999" << true << 999999999999999LL;
        QTest::newRow("largest negative") << "-99999999999.9999" << true << -999999999999999LL;
        QTest::newRow("largest whole") << "99999999999" << true << 999999999990000LL;
        QTest::newRow("just below a power of ten") << "9999999999.9999" << true << 99999999999999LL;
        QTest::newRow("smallest unit") << "0.0001" << true << 1LL;
        QTest::newRow("three decimals") << "12.345" << true << 123450LL;
        // 0.1 has no exact double, but it is exactly 1000 units.
        QTest::newRow("tenths that doubles miss") << "0.1" << true << 1000LL;
        QTest::newRow("many digits") << "12345678901.2345" << true << 123456789012345LL;
        // A twelfth whole digit or a fifth decimal is refused, even when the total stays short, as
        // 1.00001 shows.
        QTest::newRow("one past the largest") << "100000000000" << false << 0LL;
        QTest::newRow("twelve digits") << "123456789012.5" << false << 0LL;
        QTest::newRow("fifteen digits") << "999999999999999" << false << 0LL;
        QTest::newRow("fourteen digits and four decimals") << "99999999999999.9999" << false << 0LL;
        QTest::newRow("five decimals") << "1.00001" << false << 0LL;
    }
    void amountsRoundTripExactly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qlonglong, units);
        // A refused amount comes back as an empty optional, and the row ends here without touching
        // a database.
        const std::optional<Money> amount = Money::parse(typed);
        QCOMPARE(amount.has_value(), accepted);
        if (!accepted)
            return;
        QCOMPARE(qlonglong(amount->units()), units);
        // The fresh database holds only this one row, so the column sum and the SELECT without
        // WHERE below both read just this amount.
        TestDatabase db;
        const DbConnection &c = DbConnection::current();
        const qint64 key = c.insert(QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"),
                                    {{QStringLiteral("名称"), QStringLiteral("1")},
                                     {QStringLiteral("收款日期"), c.date(QDate(2026, 1, 2))},
                                     {QStringLiteral("金额"), amount->toVariant()}});
        const QVariant stored = c.scalar(QStringLiteral("SELECT 金额 FROM DSDF收款记录New WHERE SK_ID = ?"), {key});
        QCOMPARE(qlonglong(Money::fromVariant(stored).units()), units);
        // The sum comes back in units through the dialect's moneyUnitsSum, and it must match as
        // well.
        const QString sum = QStringLiteral("SELECT %1 FROM DSDF收款记录New").arg(c.dialect().moneyUnitsSum(QStringLiteral("金额")));
        QCOMPARE(c.scalar(sum).toLongLong(), units);
        // Writing the same amount through an UPDATE and reading it again checks the bound value on
        // that path too.
        c.execute(QStringLiteral("UPDATE DSDF收款记录New SET 金额 = ? WHERE SK_ID = ?"), {amount->toVariant(), key});
        QCOMPARE(qlonglong(Money::fromVariant(c.scalar(QStringLiteral("SELECT 金额 FROM DSDF收款记录New"))).units()), units);
        // Over ODBC a decimal column would be a low-precision double unless asked otherwise.
        QCOMPARE(c.database().numericalPrecisionPolicy(), QSql::HighPrecision);
    }

    // Keys come back from inserts; amounts and dates survive the round trip exactly,
    // and a month filter as a half-open range takes the last day with a time of day.
    void sqliteRoundTrip()
    {
        TestDatabase db;
        const DbConnection &c = DbConnection::current();
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        qint64 first = 0;
        for (int i = 0; i < 3; ++i) {
            const qint64 key = c.insert(QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"),
                                        {{QStringLiteral("名称"), QStringLiteral("1")},
                                         {QStringLiteral("对象类型"), QStringLiteral("业主")},
                                         {QStringLiteral("收款日期"), c.date(QDate(2006, 12, 31))},
                                         {QStringLiteral("金额"), Money::fromUnits(1).toVariant()},
                                         {QStringLiteral("updatedate"), c.dateTime(QDateTime(QDate(2006, 12, 31), QTime(23, 59)))}});
            if (i == 0)
                first = key;
            // Keys come back from insert and rise by one per row.
            QCOMPARE(key, first + i);
        }
        // A row of 0.1 dated 2007-01-01, written as plain SQL text, sits just past December's
        // range.
        c.execute(QStringLiteral("INSERT INTO DSDF收款记录New (名称, 收款日期, 金额) VALUES ('x', '2007-01-01', 0.1)"));
        const PeriodMonth dec(2006, 12);
        const QString sum = QStringLiteral("SELECT %1 FROM DSDF收款记录New WHERE 收款日期 >= ? AND 收款日期 < ?")
                                .arg(c.dialect().moneyUnitsSum(QStringLiteral("金额")));
        QCOMPARE(Money::fromVariant(QVariant()).units(), 0);
        // December runs from its first day up to, but not including, January 1st. The three 1-unit
        // rows give 3, and the 0.1 row falls to January as 1000 units.
        QCOMPARE(c.scalar(sum, {c.date(dec.firstDay()), c.date(dec.nextFirstDay())}).toLongLong(), 3LL);
        const PeriodMonth jan(2007, 1);
        QCOMPARE(c.scalar(sum, {c.date(jan.firstDay()), c.date(jan.nextFirstDay())}).toLongLong(), 1000LL);
        // With no rows in range SUM gives NULL, which Money::fromVariant reads as zero, as checked
        // above.
        QVERIFY(c.scalar(sum, {c.date(QDate(1999, 1, 1)), c.date(QDate(1999, 2, 1))}).isNull());
        QCOMPARE(Dialect::readDate(c.scalar(QStringLiteral("SELECT 收款日期 FROM DSDF收款记录New WHERE SK_ID = ?"), {first})),
                 QDate(2006, 12, 31));
        // SC was never written and reads back as 0.
        QCOMPARE(c.scalar(QStringLiteral("SELECT SC FROM DSDF收款记录New WHERE SK_ID = ?"), {first}).toInt(), 0);
    }

    void readsStoredDates_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("expected");
        // Text must be yyyy-MM-dd with a two-digit month and day, optionally followed by a time.
        // An impossible day, a short or lettered text, or a null value gives an invalid QDate.
        // QDate and QDateTime values give their date.
        QTest::newRow("day") << QVariant(QStringLiteral("2025-06-30")) << QDate(2025, 6, 30);
        QTest::newRow("with time") << QVariant(QStringLiteral("2024-02-29 23:59:59")) << QDate(2024, 2, 29);
        QTest::newRow("no such day") << QVariant(QStringLiteral("2025-02-29")) << QDate();
        QTest::newRow("one-digit month") << QVariant(QStringLiteral("2025-6-30")) << QDate();
        QTest::newRow("letters") << QVariant(QStringLiteral("2025-0a-01")) << QDate();
        QTest::newRow("short") << QVariant(QStringLiteral("2025-06")) << QDate();
        QTest::newRow("null") << QVariant() << QDate();
        QTest::newRow("date") << QVariant(QDate(2011, 3, 5)) << QDate(2011, 3, 5);
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2011, 3, 5), QTime(8, 0))) << QDate(2011, 3, 5);
    }

    void readsStoredDates()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, expected);
        QCOMPARE(Dialect::readDate(stored), expected);
    }

    // The direct reading agrees with the format parse on random texts near dates.
    void isoDateAgreesWithTheFormat()
    {
        // A fixed seed keeps the 20000 texts the same on every run.
        QRandomGenerator rng(20260512);
        const QString chars = QStringLiteral("0123456789-x");
        for (int i = 0; i < 20000; ++i) {
            // Days range up to 20000 after 1990-01-01. In one case of three, one of the ten
            // characters is replaced by a digit, '-' or 'x', which may leave the text invalid.
            QString text = QDate(1990, 1, 1).addDays(rng.bounded(20000)).toString(QStringLiteral("yyyy-MM-dd"));
            if (rng.bounded(3) == 0)
                text[rng.bounded(10)] = chars[rng.bounded(int(chars.size()))];
            QCOMPARE(Dialect::isoDate(text), QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        }
    }

    void failuresCarryTheDriversText()
    {
        TestDatabase db;
        try {
            // The missing table's name must come through in the description, and the error must
            // carry a number.
            DbConnection::current().execute(QStringLiteral("SELECT * FROM 没有这张表"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("没有这张表")), qPrintable(e.description()));
            QVERIFY(!e.number().isEmpty());
        }
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestDatabase db;
        const DbConnection &c = DbConnection::current();
        try {
            // The failing second INSERT throws before commit, and leaving this scope must undo the
            // first INSERT, as the zero count below shows.
            DbTransaction tx(c);
            c.execute(QStringLiteral("INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (1, 1)"));
            c.execute(QStringLiteral("INSERT INTO 没有这张表 VALUES (1)"));
            tx.commit();
        } catch (const DbError &) {
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New")).toInt(), 0);
        // The connection is usable again, outside any transaction.
        DbTransaction tx(c);
        c.execute(QStringLiteral("INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (1, 1)"));
        tx.commit();
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New")).toInt(), 1);
    }

    void missingSqliteFileIsNotCreated()
    {
        TestDatabase db;
        const QString missing = db.configDir() + QStringLiteral("/none.db");
        // Opening a SQLite path that does not exist throws instead of creating an empty file.
        // Afterwards no connection is open, not even the one TestDatabase had opened.
        QVERIFY_THROWS_EXCEPTION(DbError, DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, missing}));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!DbConnection::isOpen());
    }

    void passwordHash()
    {
        // RFC 7914's PBKDF2-HMAC-SHA256 vector: P="passwd", S="salt", c=1.
        QCOMPARE(PasswordHash::pbkdf2Sha256("passwd", "salt", 1, 16).toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605"));
        // The stored text names the algorithm and the iteration count before its other parts.
        const QString stored = PasswordHash::make(QStringLiteral("秘密 pw"), 1000);
        QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
        QVERIFY(PasswordHash::verify(QStringLiteral("秘密 pw"), stored));
        // A trailing blank makes a different password, and two makes of the same password give
        // different texts.
        QVERIFY(!PasswordHash::verify(QStringLiteral("秘密 pw "), stored));
        QVERIFY(PasswordHash::make(QStringLiteral("x"), 1000) != PasswordHash::make(QStringLiteral("x"), 1000));
        // Empty or malformed text, zero iterations and an unknown algorithm name are all refused.
        for (const QString &bad : {QString(), QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AA==$AA=="),
                                   QStringLiteral("md5$1$AA==$AA==")})
            QVERIFY(!PasswordHash::verify(QStringLiteral("x"), bad));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
