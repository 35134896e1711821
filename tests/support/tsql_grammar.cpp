/*
 * Prepares SQL text for the external sqlfluff tool and runs it with its T-SQL dialect. Pieces
 * splits text into tokens that keep their leading blanks, so joining the tokens gives back the
 * text; RepeatsCut relies on that to shorten runs of like list items. AsciiNamed rewrites
 * non-ASCII names and ? parameters, ParseEach writes one file per statement and reads sqlfluff's
 * JSON lint report, and ParseAsTsql wraps ParseEach with a file of statements the same sqlfluff
 * version accepted before.
 */
#include "support/tsql_grammar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

bool IsNameChar(QChar c)
{
    // Any character past ASCII counts as part of a name, so a name in Chinese is one token.
    return c.unicode() > 127 || c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// The end of what begins at `from` and runs to `end` (included), or the text's end.
qsizetype PastEnd(const QString &sql, qsizetype from, QStringView end)
{
    const qsizetype at = sql.indexOf(end, from);
    // When the end is not found the piece runs to the text's end, so an unterminated literal or
    // comment takes the rest.
    return at < 0 ? sql.size() : at + end.size();
}

// The tokens of a text, each with the blanks before it: literals, comments and names
// whole, every other character on its own.
QStringList Pieces(const QString &sql)
{
    QStringList out;
    for (qsizetype i = 0; i < sql.size();) {
        qsizetype at = i;
        // Blanks are skipped here but kept in the token, since mid starts at i.
        while (at < sql.size() && sql[at].isSpace())
            ++at;
        // Trailing blanks become a last piece of blanks only.
        if (at == sql.size()) {
            out << sql.mid(i);
            break;
        }
        const QChar c = sql[at];
        const QChar next = at + 1 < sql.size() ? sql[at + 1] : QChar();
        qsizetype end = at + 1;
        if (c == u'\'') {
            // A quote right after a closing one is a doubled quote, so the scan goes on. For
            // 'a''b': the quote at 2 gives end 3, sql[3] is a quote so end becomes 4, the quote at
            // 5 gives end 6, the text's size, and the token is the whole literal.
            while ((end = PastEnd(sql, end, u"'")) < sql.size() && sql[end] == u'\'')
                ++end;
        } else if (c == u'-' && next == u'-') {
            // A line comment includes its newline.
            end = PastEnd(sql, at, u"\n");
        } else if (c == u'/' && next == u'*') {
            end = PastEnd(sql, at + 2, u"*/");
        } else if (IsNameChar(c)) {
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
        }
        // Any other character is a token of one character.
        out << sql.mid(i, end - i);
        i = end;
    }
    return out;
}

// Whether the tokens [from, from + count) close every bracket they open.
bool Balanced(const QStringList &tokens, qsizetype from, qsizetype count)
{
    int depth = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (tokens[i] == u"(")
            ++depth;
        else if (tokens[i] == u")" && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

QString RepeatsCut(const QString &sql)
{
    // Counted in tokens, so an item longer than 64 tokens is never cut.
    constexpr qsizetype kLongestItem = 64; // tokens, its comma included
    const QStringList pieces = Pieces(sql);
    QStringList tokens;
    // Tokens are compared trimmed, but the untrimmed pieces are what is written, keeping the
    // spacing.
    for (const QString &piece : pieces)
        tokens << piece.trimmed();
    const qsizetype n = tokens.size();
    const auto same = [&tokens](qsizetype a, qsizetype b, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            if (tokens[a + i] != tokens[b + i])
                return false;
        return true;
    };
    QString out;
    for (qsizetype i = 0; i < n;) {
        qsizetype kept = 1, skipped = 0;
        // An item needs at least a token and its comma, hence len from 2; three copies must fit in
        // what is left. The shortest repeating item wins.
        for (qsizetype len = 2; len <= kLongestItem && i + 3 * len <= n; ++len) {
            // The item must end in a comma and close its own brackets, so a cut falls between list
            // items.
            if (tokens[i + len - 1] != u"," || !Balanced(tokens, i, len))
                continue;
            qsizetype times = 1;
            while (i + (times + 1) * len <= n && same(i, i + times * len, len))
                ++times;
            // For "IN (?, ?, ?, ?, ?)" at the first "?": "? ," repeats four times, the fifth "?"
            // being followed by ")". kept is 4 tokens, skipped 4, and i lands on the last "? )",
            // giving "IN (?, ?, ?)".
            if (times >= 3) {
                kept = 2 * len;
                skipped = (times - 2) * len;
                break;
            }
        }
        // Without a run kept is 1: one piece is copied and the scan moves one token on.
        for (qsizetype k = i; k < i + kept; ++k)
            out += pieces[k];
        i += kept + skipped;
    }
    return out;
}

QString AsciiNamed(const QString &sql, QHash<QString, QString> &names)
{
    QString out;
    // Parameters are numbered from 1 in each call, while names carries over between calls.
    int parameter = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        qsizetype end = i + 1;
        if (c == u'\'') {
            // A literal runs to the quote that is not doubled.
            for (;;) {
                end = sql.indexOf(u'\'', end);
                // No closing quote runs to the end; a quote not followed by another ends the
                // literal after it; a doubled quote is stepped over.
                if (end < 0 || end + 1 >= sql.size() || sql[end + 1] != u'\'') {
                    end = end < 0 ? sql.size() : end + 1;
                    break;
                }
                end += 2;
            }
            out += QStringView(sql).mid(i, end - i);
        } else if (c == u'-' && next == u'-') {
            end = PastEnd(sql, i, u"\n");
            out += QStringView(sql).mid(i, end - i);
        } else if (c == u'/' && next == u'*') {
            end = PastEnd(sql, i + 2, u"*/");
            out += QStringView(sql).mid(i, end - i);
        } else if (c == u'?') {
            // A ? inside a literal or comment is left as it is, since those branches copy text
            // verbatim.
            out += QStringLiteral("@p") + QString::number(++parameter);
        } else if (IsNameChar(c)) {
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
            const QString word = sql.mid(i, end - i);
            // A word with any non-ASCII character is replaced whole.
            const bool ascii = std::all_of(word.begin(), word.end(), [](QChar w) { return w.unicode() <= 127; });
            if (ascii) {
                out += word;
            } else {
                auto it = names.find(word);
                if (it == names.end())
                    it = names.insert(word, QStringLiteral("cn") + QString::number(names.size() + 1));
                out += *it;
            }
        } else {
            out += c;
        }
        i = end;
    }
    return out;
}

namespace {

TsqlVerdict ParseEach(const QString &sqlfluff, const QStringList &statements)
{
    TsqlVerdict verdict;
    QTemporaryDir dir;
    // Files past sqlfluff's usual size limit would be skipped, not parsed.
    QFile config(dir.filePath(QStringLiteral("sqlfluff.cfg")));
    // On any failure the verdict carries only failure, with parsed 0 and no refusals.
    if (!config.open(QIODevice::WriteOnly) || config.write("[sqlfluff]\nlarge_file_skip_byte_limit = 0\n") < 0) {
        verdict.failure = QStringLiteral("cannot write ") + config.fileName();
        return verdict;
    }
    config.close();
    QDir files(dir.filePath(QStringLiteral("statements")));
    files.mkpath(QStringLiteral("."));
    QHash<QString, QString> names;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        // No final newline: rule L009 reports that of every file the grammar took, so
        // that the answer lists each statement (it lists only files with a finding).
        QFile f(files.filePath(QStringLiteral("%1.sql").arg(i, 4, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(AsciiNamed(statements[i], names).trimmed().toUtf8()) < 0) {
            verdict.failure = QStringLiteral("cannot write ") + f.fileName();
            return verdict;
        }
    }
    // lint parses in parallel, where parse takes one file after the other.
    QProcess run;
    run.setWorkingDirectory(files.path());
    run.start(sqlfluff, {QStringLiteral("lint"), QStringLiteral("."), QStringLiteral("--dialect"), QStringLiteral("tsql"),
                         QStringLiteral("--templater"), QStringLiteral("raw"), QStringLiteral("--rules"),
                         QStringLiteral("L009"), QStringLiteral("--processes"), QStringLiteral("0"),
                         QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--nocolor"),
                         QStringLiteral("--ignore-local-config"), QStringLiteral("--config"), config.fileName()});
    // No timeout; only a crash or a failed start counts as failure, the exit code is not checked.
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) {
        verdict.failure = QStringLiteral("sqlfluff did not finish: ") + run.errorString();
        return verdict;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.readAllStandardOutput(), &error);
    // Standard output must be a JSON array; otherwise standard error is added to the failure text.
    if (!doc.isArray()) {
        verdict.failure = QStringLiteral("sqlfluff gave no answer: ") + error.errorString() + u'\n'
                          + QString::fromUtf8(run.readAllStandardError());
        return verdict;
    }
    QMap<int, QString> answers; // by statement: what the grammar refused, empty when nothing
    for (const QJsonValue &file : doc.array()) {
        const QJsonObject o = file.toObject();
        bool isNumber = false;
        const int index = QFileInfo(o.value(QStringLiteral("filepath")).toString()).baseName().toInt(&isNumber);
        // Files not named by a number in range are ignored.
        if (!isNumber || index < 0 || index >= statements.size())
            continue;
        // This creates an empty entry, so a file reported with only L009 counts as parsed.
        QString &refusal = answers[index];
        for (const QJsonValue &v : o.value(QStringLiteral("violations")).toArray()) {
            const QJsonObject finding = v.toObject();
            if (finding.value(QStringLiteral("code")).toString() != u"L009")
                refusal += finding.value(QStringLiteral("description")).toString() + u'\n';
        }
    }
    for (int i = 0; i < int(statements.size()); ++i) {
        const auto answer = answers.constFind(i);
        // A statement missing from the report is refused.
        if (answer == answers.cend())
            verdict.refused.append({i, QStringLiteral("sqlfluff did not answer for it")});
        else if (!answer->isEmpty())
            verdict.refused.append({i, answer->trimmed()});
        else
            ++verdict.parsed;
    }
    return verdict;
}

// What `sqlfluff --version` says, or nothing.
QString VersionOf(const QString &sqlfluff)
{
    QProcess run;
    run.start(sqlfluff, {QStringLiteral("--version")});
    // An empty version, on failure or a nonzero exit, turns off the kept file in ParseAsTsql.
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

} // namespace

TsqlVerdict ParseAsTsql(const QString &sqlfluff, const QStringList &statements, const QString &keptIn)
{
    // Without a kept file every statement is parsed.
    if (keptIn.isEmpty())
        return ParseEach(sqlfluff, statements);
    const QString version = VersionOf(sqlfluff);
    QSet<QString> taken;
    QFile kept(keptIn);
    if (!version.isEmpty() && kept.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(kept.readAll()).object();
        // Kept texts count only when the stored version matches exactly, so another sqlfluff
        // version parses everything again.
        if (o.value(QStringLiteral("sqlfluff")).toString() == version)
            for (const QJsonValue &v : o.value(QStringLiteral("taken")).toArray())
                taken.insert(v.toString());
        kept.close();
    }
    QStringList fresh;
    QList<int> freshIndex;
    for (int i = 0; i < int(statements.size()); ++i) {
        // Statements are matched by exact text, so a repeat of a taken statement is skipped too.
        if (!taken.contains(statements[i])) {
            fresh << statements[i];
            freshIndex << i;
        }
    }
    // With nothing fresh sqlfluff is not run at all.
    TsqlVerdict verdict = fresh.isEmpty() ? TsqlVerdict{} : ParseEach(sqlfluff, fresh);
    if (!verdict.failure.isEmpty())
        return verdict;
    QSet<int> refused;
    for (auto &[index, said] : verdict.refused) {
        refused.insert(index);
        // Refusals are indexed within fresh and are moved to positions in statements. With A, B, C
        // and B taken, fresh is [A, C] and freshIndex [0, 2], so a refusal of fresh 1 becomes 2.
        index = freshIndex[index];
    }
    for (int i = 0; i < int(fresh.size()); ++i)
        if (!refused.contains(i))
            taken.insert(fresh[i]);
    // Counted over all statements, so kept statements count as parsed.
    verdict.parsed = int(statements.size() - verdict.refused.size());
    // The whole set is written back, earlier texts included; a failure returned above leaves the
    // file untouched.
    if (!version.isEmpty() && kept.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QJsonArray texts;
        for (const QString &text : taken)
            texts.append(text);
        kept.write(QJsonDocument(QJsonObject{{QStringLiteral("sqlfluff"), version}, {QStringLiteral("taken"), texts}})
                       .toJson(QJsonDocument::Compact));
    }
    return verdict;
}
