#include "common/dialect.h"

namespace {

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

class SqliteDialect final : public Dialect
{
public:
    Kind kind() const override { return Kind::Sqlite; }
    QString insertReturningKey(const QString &table, const QStringList &columns, const QString &) const override
    {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
    }
    bool keyInResult() const override { return false; }
    // "=" compares text byte for byte unless a column says otherwise, and none does.
    QString exactTextEquals(const QString &expr) const override { return expr + QStringLiteral(" = ?"); }
    QString intAsText(const QString &expr) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(expr); }
    QString textLength(const QString &expr) const override { return QStringLiteral("LENGTH(%1)").arg(expr); }
    QString moneyUnitsSum(const QString &expr) const override
    {
        return QStringLiteral("SUM(CAST(ROUND(%1 * 10000) AS INTEGER))").arg(expr);
    }
    QString tableReadBy(const QString &table, const QString &alias, const QString &index) const override
    {
        return index.isEmpty() ? QStringLiteral("%1 %2 NOT INDEXED").arg(table, alias)
                               : QStringLiteral("%1 %2 INDEXED BY %3").arg(table, alias, index);
    }
    QString notAnIndex(const QString &column) const override { return u'+' + column; }
    QString joinInOrder() const override { return QStringLiteral("CROSS JOIN"); }
    QString dayText(const QString &expr) const override
    {
        return QStringLiteral("strftime('%Y%m%d', %1)").arg(expr);
    }
    // Stored as ISO text, so that text order is calendar order.
    QVariant bindDate(const QDate &date) const override
    {
        return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    QVariant bindDateTime(const QDateTime &dt) const override
    {
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
};

class SqlServerDialect final : public Dialect
{
public:
    Kind kind() const override { return Kind::SqlServer; }
    QString insertReturningKey(const QString &table, const QStringList &columns, const QString &keyColumn) const override
    {
        // OUTPUT without INTO is refused on a table with an enabled trigger. NOCOUNT keeps
        // the key the batch's first result, and is set back so that row counts return.
        return QStringLiteral("SET NOCOUNT ON; DECLARE @key TABLE (k BIGINT); "
                              "INSERT INTO %1 (%2) OUTPUT INSERTED.%3 INTO @key VALUES (%4); "
                              "SELECT k FROM @key; SET NOCOUNT OFF;")
            .arg(table, columns.join(QStringLiteral(", ")), keyColumn, placeholders(columns.size()));
    }
    bool keyInResult() const override { return true; }
    // The usual collations ignore letter case; a binary one compares the characters.
    // A collation on a VARCHAR column would also choose its code page (Latin1 turns
    // Chinese into '?'), so the value is made Unicode first: converting a VARCHAR to
    // NVARCHAR keeps every character. MAX, so that nothing is cut, whatever the
    // column's size, and a TEXT or NTEXT column compares too.
    QString exactTextEquals(const QString &expr) const override
    {
        return QStringLiteral("CAST(%1 AS NVARCHAR(MAX)) COLLATE Latin1_General_BIN2 = ?").arg(expr);
    }
    QString intAsText(const QString &expr) const override { return QStringLiteral("CAST(%1 AS NVARCHAR(20))").arg(expr); }
    QString textLength(const QString &expr) const override { return QStringLiteral("LEN(%1)").arg(expr); }
    // A MONEY column times 10000 stays MONEY and overflows above 92,233,720,368.5477;
    // as DECIMAL(19, 4) (every MONEY value fits) the product is DECIMAL(30, 4), which
    // holds the largest amount times 10000 with room for ROUND to carry a digit.
    QString moneyUnitsSum(const QString &expr) const override
    {
        return QStringLiteral("SUM(CAST(ROUND(CAST(%1 AS DECIMAL(19, 4)) * 10000, 0) AS BIGINT))").arg(expr);
    }
    QString tableReadBy(const QString &table, const QString &alias, const QString &) const override
    {
        return table + u' ' + alias;
    }
    QString notAnIndex(const QString &column) const override { return column; }
    QString joinInOrder() const override { return QStringLiteral("JOIN"); }
    QString dayText(const QString &expr) const override { return QStringLiteral("CONVERT(CHAR(8), %1, 112)").arg(expr); }
    QVariant bindDate(const QDate &date) const override { return date.isValid() ? QVariant(date) : QVariant(); }
    QVariant bindDateTime(const QDateTime &dt) const override
    {
        // Whole seconds, as the SQLite form keeps them.
        return dt.isValid() ? QVariant(dt.addMSecs(-dt.time().msec())) : QVariant();
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::create(Kind kind)
{
    if (kind == Kind::Sqlite)
        return std::make_unique<SqliteDialect>();
    return std::make_unique<SqlServerDialect>();
}

bool Dialect::isKeyViolation(const DbError &error) const
{
    // Newer Qt hands over the codes of all the driver's messages of a statement,
    // separated by ';'; older Qt the code of one.
    const QStringList codes = error.number().split(u';');
    const auto any = [&codes](std::initializer_list<const char *> wanted) {
        for (const char *code : wanted)
            if (codes.contains(QLatin1StringView(code)))
                return true;
        return false;
    };
    // SQLite: SQLITE_CONSTRAINT_PRIMARYKEY and _UNIQUE; SQL Server: a unique index, a
    // primary key or unique constraint.
    if (kind() == Kind::Sqlite)
        return any({"1555", "2067"});
    return any({"2601", "2627"});
}

QDate Dialect::readDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return isoDate(value.toString());
}

namespace {

// Ledgers read a date per row: the digits are taken directly rather than through
// a format string. Exactly "yyyy-MM-dd" at the start, else invalid.
char16_t Unit(QChar c)
{
    return c.unicode();
}
char16_t Unit(char c)
{
    return char16_t(uchar(c));
}

// The number the digits at [from, from + count) write, or -1 where one is no digit.
template <typename Text>
int DigitsAt(const Text &text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = Unit(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// yyyyMMdd of a text that begins with "yyyy-MM-dd" of a real day, else 0.
template <typename Text>
int IsoDayOf(const Text &text)
{
    if (text.size() < 10 || Unit(text[4]) != u'-' || Unit(text[7]) != u'-')
        return 0;
    const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return 0;
    return year * 10000 + month * 100 + day;
}

template <typename Text>
QDate IsoDateOf(const Text &text)
{
    const int ymd = IsoDayOf(text);
    return ymd ? QDate(ymd / 10000, ymd / 100 % 100, ymd % 100) : QDate();
}

template <typename Text>
qint64 IsoStampOf(const Text &text)
{
    const int ymd = IsoDayOf(text);
    if (!ymd)
        return 0;
    int hms = 0; // a date alone is that day at 00:00:00
    if (text.size() >= 19 && (Unit(text[10]) == u' ' || Unit(text[10]) == u'T') && Unit(text[13]) == u':'
        && Unit(text[16]) == u':') {
        const int h = DigitsAt(text, 11, 2), m = DigitsAt(text, 14, 2), sec = DigitsAt(text, 17, 2);
        if (h >= 0 && m >= 0 && sec >= 0)
            hms = h * 10000 + m * 100 + sec;
    }
    return qint64(ymd) * 1000000 + hms;
}

} // namespace

QDate Dialect::isoDate(QStringView text)
{
    return IsoDateOf(text);
}

QDate Dialect::isoDate(QByteArrayView utf8)
{
    return IsoDateOf(utf8);
}

qint64 Dialect::isoStamp(QStringView text)
{
    return IsoStampOf(text);
}

qint64 Dialect::isoStamp(QByteArrayView utf8)
{
    return IsoStampOf(utf8);
}

QDateTime Dialect::readDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    QString text = value.toString();
    text.replace(u'T', u' ');
    if (text.size() <= 10)
        return QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
