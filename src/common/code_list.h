#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

class DbError;

// The entry of a list whose choice may be empty; it stores no value.
inline const QString kNoChoiceEntry = QStringLiteral("无");

// A coded choice as the drop-down lists show it: code, one blank, name.
struct CodeListEntry
{
    QString code;
    QString name;

    // Splits a text at its first blank; a text without a blank (such as "无")
    // gives an empty code and the whole text as name.
    static CodeListEntry parse(const QString &text);
    static CodeListEntry none() { return {QString(), kNoChoiceEntry}; }

    // "code name", or the name alone when there is no code ("无").
    QString text() const;
    bool hasCode() const { return !code.isEmpty(); }
    // What a record stores: the code, or NULL when there is none.
    QVariant storedCode() const;
    bool operator==(const CodeListEntry &) const = default;
};

// A code as a bound value: NULL when empty.
QVariant CodeOrNull(const QString &code);

// The two code lists kept by the code-list editors.
enum class CodeListTable { InvoiceTypes, ReceiptMethods };
QString CodeListTableName(CodeListTable table); // DSDF开票类型New, DSDF收款方式New

// The entries of a code list, by 代号 or in the order the database gives them; with
// WithNone the list begins with "无". Database errors reach the caller as DbError.
enum class NoneEntry { WithNone, WithoutNone };
enum class CodeListOrder { ByCode, AsStored };
QVector<CodeListEntry> LoadCodeListEntries(CodeListTable table, NoneEntry none = NoneEntry::WithNone,
                                           CodeListOrder order = CodeListOrder::ByCode);

// The position of the entry to show for a stored code: the entry with that code
// (its text is the code, one blank and the code's current name), or the entry "无"
// when the code is NULL or empty. -1 when the list has no such entry.
int IndexOfStoredCode(const QVector<CodeListEntry> &entries, const QVariant &storedCode);

// Said when a change or delete finds its row deleted by another user meanwhile.
inline const QString kRecordGoneText = QStringLiteral("该记录已被其他用户删除，列表将重新载入");

// Codes are typed by hand and later split from "code name" at the first blank, so a
// code is kept without surrounding blanks and may hold none inside.
QString NormalizeCode(const QString &typed);
bool CodeHasBlank(const QString &code);

// Whether a row of the table (DSDF项目类别, DSDF开票类型New, DSDF收款方式New) holds the
// code, leaving out the row whose code is exceptCode when one is given. Codes compare
// as their column's collation compares them, which is how its key does: under SQL
// Server's usual collations "fp" repeats "FP".
bool CodeTaken(const QString &table, const QString &code, const QString &exceptCode = QString());

// Whether a write of the code failed because another row holds it now: another user's
// row came in after the check, and the key refused the write. Where the driver hands
// over the code of another message of the batch (Qt's ODBC driver may give that of
// "The statement has been terminated."), the table is asked again.
bool WriteRefusedAsTaken(const DbError &error, const QString &table, const QString &code,
                         const QString &exceptCode = QString());
