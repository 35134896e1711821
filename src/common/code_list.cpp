/*
 * Turns coded choices into the "code name" text that drop-down lists show, turns that text back
 * into the code a record stores, loads the two code lists through the current connection and
 * checks codes typed by hand. parse undoes text() only while the code holds no blank.
 * IndexOfStoredCode finds a stored code again in a list built by LoadCodeListEntries, where the
 * optional first entry "无" stands for NULL.
 */
#include "common/code_list.h"

#include "common/db_connection.h"

CodeListEntry CodeListEntry::parse(const QString &text)
{
    // Only the first blank splits, so a name may hold blanks: "01 普通 发票" gives code "01" and name
    // "普通 发票".
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {QString(), text};
    return {text.left(blank), text.mid(blank + 1)};
}

QString CodeListEntry::text() const
{
    return code.isEmpty() ? name : code + u' ' + name;
}

QVariant CodeListEntry::storedCode() const
{
    return CodeOrNull(code);
}

QVariant CodeOrNull(const QString &code)
{
    // An empty code becomes a null QVariant typed as QString rather than an invalid one, so it
    // still carries a string type when bound.
    return code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code);
}

QString CodeListTableName(CodeListTable table)
{
    return table == CodeListTable::InvoiceTypes ? QStringLiteral("DSDF开票类型New") : QStringLiteral("DSDF收款方式New");
}

QVector<CodeListEntry> LoadCodeListEntries(CodeListTable table, NoneEntry none, CodeListOrder order)
{
    QVector<CodeListEntry> out;
    if (none == NoneEntry::WithNone)
        out.push_back(CodeListEntry::none());
    // ByCode sorts by the column's collation; AsStored adds no ORDER BY and leaves the order to
    // the database.
    RowReader q = DbConnection::current().read(
        QStringLiteral("SELECT 代号, 名称 FROM %1%2")
            .arg(CodeListTableName(table),
                 order == CodeListOrder::ByCode ? QStringLiteral(" ORDER BY 代号") : QString()));
    while (q.next())
        out.push_back({q.toString(0), q.toString(1)});
    return out;
}

int IndexOfStoredCode(const QVector<CodeListEntry> &entries, const QVariant &storedCode)
{
    const QString code = storedCode.isNull() ? QString() : storedCode.toString();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A NULL or empty stored code can only match "无" by its text, since that entry's code is
        // empty. Other codes compare exactly here, so a stored "fp" does not find an entry "FP"
        // even where the column's collation would.
        if (code.isEmpty() ? entries[i].text() == kNoChoiceEntry : entries[i].code == code)
            return int(i);
    }
    return -1;
}

QString NormalizeCode(const QString &typed)
{
    return typed.trimmed();
}

bool CodeHasBlank(const QString &code)
{
    for (QChar c : code)
        if (c.isSpace())
            return true;
    return false;
}

bool CodeTaken(const QString &table, const QString &code, const QString &exceptCode)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 代号 = ?").arg(table);
    QVariantList params{code};
    if (!exceptCode.isEmpty()) {
        sql += QStringLiteral(" AND 代号 <> ?");
        params << exceptCode;
    }
    return DbConnection::current().scalar(sql, params).toInt() > 0;
}

bool WriteRefusedAsTaken(const DbError &error, const QString &table, const QString &code, const QString &exceptCode)
{
    if (DbConnection::current().dialect().isKeyViolation(error))
        return true;
    try {
        return CodeTaken(table, code, exceptCode);
    } catch (const DbError &) {
        return false; // the write's own error is the one to show
    }
}
