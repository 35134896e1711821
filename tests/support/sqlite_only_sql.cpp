#include "support/sqlite_only_sql.h"

#include <QSet>
#include <vector>

namespace {

// Functions SQLite has and SQL Server lacks (SQL Server has SUBSTRING, LEN, CHARINDEX,
// STRING_AGG, ISNULL, CONVERT and FORMAT in their places).
const QSet<QString> kFunctions = {
    QStringLiteral("IFNULL"),        QStringLiteral("STRFTIME"),      QStringLiteral("DATE"),
    QStringLiteral("TIME"),          QStringLiteral("DATETIME"),      QStringLiteral("JULIANDAY"),
    QStringLiteral("UNIXEPOCH"),     QStringLiteral("PRINTF"),        QStringLiteral("SUBSTR"),
    QStringLiteral("INSTR"),         QStringLiteral("GROUP_CONCAT"),  QStringLiteral("TOTAL"),
    QStringLiteral("TYPEOF"),        QStringLiteral("RANDOMBLOB"),    QStringLiteral("ZEROBLOB"),
    QStringLiteral("LAST_INSERT_ROWID"), QStringLiteral("CHANGES"),   QStringLiteral("TOTAL_CHANGES"),
    QStringLiteral("LENGTH"),        QStringLiteral("HEX"),           QStringLiteral("QUOTE"),
    QStringLiteral("LIKELY"),        QStringLiteral("UNLIKELY"),      QStringLiteral("LIKELIHOOD"),
};
// Words that mean something only to SQLite, wherever they stand.
const QSet<QString> kWords = {
    QStringLiteral("LIMIT"),   QStringLiteral("GLOB"),      QStringLiteral("REGEXP"), QStringLiteral("AUTOINCREMENT"),
    QStringLiteral("PRAGMA"),  QStringLiteral("RETURNING"), QStringLiteral("ROWID"),  QStringLiteral("_ROWID_"),
    QStringLiteral("TRUE"),    QStringLiteral("FALSE"),
};
// Two words in a row.
const std::pair<QStringView, QStringView> kPairs[] = {
    {u"INSERT", u"OR"},      {u"REPLACE", u"INTO"},  {u"ON", u"CONFLICT"}, {u"COLLATE", u"NOCASE"},
    {u"COLLATE", u"BINARY"}, {u"COLLATE", u"RTRIM"}, {u"INDEXED", u"BY"},  {u"NOT", u"INDEXED"},
};

enum class Kind { Word, Name, Mark };
struct Token
{
    Kind kind;
    QString text; // a word in capitals
};

bool IsWordChar(QChar c)
{
    return c.unicode() > 127 || c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Where what opens at `from` ends: the closing character, a doubled one standing for itself.
qsizetype QuotedEnd(const QString &sql, qsizetype from, QChar close)
{
    qsizetype at = from + 1;
    for (;;) {
        at = sql.indexOf(close, at);
        if (at < 0)
            return sql.size();
        if (at + 1 < sql.size() && sql[at + 1] == close) {
            at += 2;
            continue;
        }
        return at + 1;
    }
}

// Words, quoted names and marks; string literals and comments left out.
std::vector<Token> Tokens(const QString &sql)
{
    std::vector<Token> out;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            i = QuotedEnd(sql, i, u'\'');
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u'[' || c == u'"') {
            const qsizetype end = QuotedEnd(sql, i, c == u'[' ? u']' : u'"');
            out.push_back({Kind::Name, sql.mid(i, end - i)});
            i = end;
        } else if (IsWordChar(c)) {
            qsizetype end = i + 1;
            while (end < sql.size() && IsWordChar(sql[end]))
                ++end;
            out.push_back({Kind::Word, sql.mid(i, end - i).toUpper()});
            i = end;
        } else if ((c == u'|' && next == u'|') || (c == u'=' && next == u'=')) {
            out.push_back({Kind::Mark, QString(c) + next});
            i += 2;
        } else {
            out.push_back({Kind::Mark, QString(c)});
            ++i;
        }
    }
    return out;
}

bool Is(const std::vector<Token> &t, size_t i, Kind kind, QStringView text)
{
    return i < t.size() && t[i].kind == kind && t[i].text == text;
}

// The number of arguments of the call whose "(" stands at `open`.
int ArgumentCount(const std::vector<Token> &t, size_t open)
{
    int depth = 0, commas = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != Kind::Mark)
            continue;
        if (t[i].text == u"(") {
            ++depth;
        } else if (t[i].text == u")") {
            if (--depth == 0)
                return i == open + 1 ? 0 : commas + 1;
        } else if (t[i].text == u"," && depth == 1) {
            ++commas;
        }
    }
    return commas + 1;
}

} // namespace

QStringList SqliteOnlyConstructs(const QString &sql)
{
    const std::vector<Token> t = Tokens(sql);
    QStringList found;
    const auto add = [&found](const QString &what) {
        if (!found.contains(what))
            found << what;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        if (k.kind == Kind::Mark) {
            if (k.text == u"||" || k.text == u"==")
                add(k.text);
            continue;
        }
        if (k.kind != Kind::Word)
            continue;
        const bool called = Is(t, i + 1, Kind::Mark, u"(");
        // DATE, TIME and DATETIME are also SQL Server's types: CAST(x AS TIME(0)).
        const bool type = i > 0 && Is(t, i - 1, Kind::Word, u"AS");
        const bool qualified = i > 0 && Is(t, i - 1, Kind::Mark, u".");
        if (called && !type && !qualified && kFunctions.contains(k.text))
            add(k.text + u'(');
        if (called && k.text == u"ROUND" && ArgumentCount(t, i + 1) < 2)
            add(QStringLiteral("ROUND( with one argument"));
        if (kWords.contains(k.text) || k.text.startsWith(QStringLiteral("SQLITE_")))
            add(k.text);
        for (const auto &[first, second] : kPairs)
            if (k.text == first && Is(t, i + 1, Kind::Word, second))
                add(first.toString() + u' ' + second.toString());
        // CAST(x AS TEXT): TEXT is no type a value converts to.
        if (k.text == u"AS" && Is(t, i + 1, Kind::Word, u"TEXT") && Is(t, i + 2, Kind::Mark, u")"))
            add(QStringLiteral("AS TEXT)"));
        // SQL Server's IS takes only NULL (or NOT NULL) after it; SQLite's compares any two values.
        if (k.text == u"IS") {
            const size_t after = Is(t, i + 1, Kind::Word, u"NOT") ? i + 2 : i + 1;
            if (!Is(t, after, Kind::Word, u"NULL") && !Is(t, after, Kind::Word, u"DISTINCT"))
                add(QStringLiteral("IS other than IS NULL"));
        }
    }
    return found;
}
