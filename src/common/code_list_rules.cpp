/*
 * Holds the two policies that set the texts, usage columns and error wording of the invoice-type
 * and receipt-method editors, and the checks and statements CodeListRules runs against a policy's
 * table. CheckFields and CheckRenamed give the messages ahead of a write. Insert and Change still
 * map a key refusal to the same "repeated" message, because another user may write between the
 * check and the write. Change and Delete test inside their own statement that the row is present
 * and unused. Only when that statement writes nothing does WhyNothingWritten ask why.
 */
#include "common/code_list_rules.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/prompts.h"

namespace {

// An empty remark is stored as empty text, not as NULL.
QVariant TextNotNull(const QString &text)
{
    // The test is isNull, not isEmpty: a null QString becomes "", so the 备注 column never receives
    // NULL.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

} // namespace

QString CodeListPolicy::errorText(const QString &number, const QString &description) const
{
    if (errorWording == ErrorWording::ColonBlank)
        return QStringLiteral("错误号: ") + number + QStringLiteral("错误描述:") + description;
    return saveErrorText(number, description);
}

QString CodeListPolicy::saveErrorText(const QString &number, const QString &description)
{
    return QStringLiteral("错误号：") + number + QStringLiteral("描述：") + description;
}

const CodeListPolicy &InvoiceTypePolicy()
{
    // Built once and handed out by reference; CodeListRules keeps only that reference, which a
    // function-local static outlives. The values follow CodeListPolicy's field order.
    static const CodeListPolicy policy{
        CodeListTable::InvoiceTypes,
        QStringLiteral("frm开票类型设置"),
        QStringLiteral("开票类型设置"),
        QStringLiteral("票据代号"),
        QStringLiteral("票据名称"),
        QStringLiteral("注意：票据代号不能超过8个字符"),
        QStringLiteral("请输入票据代号"),
        QStringLiteral("票据代号不能大于8个字符"),
        QStringLiteral("票据代号重复"),
        QStringLiteral("票据代号不能包含空格"),
        QStringLiteral("请输入票据名称"),
        QStringLiteral("开票类型添加成功"),
        QStringLiteral("开票类型"),
        QStringLiteral("开票类型"),
        QStringLiteral("开票类型"),
        CodeListPolicy::ErrorWording::FullWidth,
        false,
    };
    return policy;
}

const CodeListPolicy &ReceiptMethodPolicy()
{
    // The usage columns differ from the invoice-type list's: receipts and advances record 收款方式,
    // but payments record 付款方式.
    static const CodeListPolicy policy{
        CodeListTable::ReceiptMethods,
        QStringLiteral("frm收款方式设置"),
        QStringLiteral("收款方式设置"),
        QStringLiteral("收款代号"),
        QStringLiteral("收款方式"),
        QStringLiteral("注意：收款代号不能超过8个字符"),
        QStringLiteral("请输入收款代号"),
        QStringLiteral("收款代号不能大于8个字符"),
        QStringLiteral("收款代号重复"),
        QStringLiteral("收款代号不能包含空格"),
        QStringLiteral("请输入收款方式"),
        QStringLiteral("添加成功"),
        QStringLiteral("收款方式"),
        QStringLiteral("付款方式"),
        QStringLiteral("收款方式"),
        CodeListPolicy::ErrorWording::ColonBlank,
        true,
    };
    return policy;
}

QVector<CodeListRow> CodeListRules::List() const
{
    QVector<CodeListRow> out;
    RowReader q = DbConnection::current().read(
        QStringLiteral("SELECT 代号, 名称, 备注 FROM %1 ORDER BY 代号").arg(m_policy.tableName()));
    while (q.next())
        out.push_back({q.toString(0), q.toString(1), q.toString(2)});
    return out;
}

bool CodeListRules::CodeExists(const QString &code) const
{
    return CodeTaken(m_policy.tableName(), code);
}

QList<StoredTextField> CodeListRules::StoredTexts(const CodeListRow &row) const
{
    return {{m_policy.nameHeader, row.name, StoredTextSize::kListName},
            {QStringLiteral("备注"), TextNotNull(row.remark), StoredTextSize::kRemark}};
}

CodeListCheckFailure CodeListRules::Repeated() const
{
    return CodeListCheckFailure{m_policy.codeRepeated, CodeListField::Code};
}

CodeListCheck CodeListRules::CheckFields(const CodeListRow &typed, bool addMode) const
{
    // Each failure ends the checks, so an empty code is reported before its length, and the
    // database is asked (CodeExists) only for a well-formed code. Length counts the trimmed code,
    // so "  A1234567  " has 8 characters and passes, while "123456789" fails.
    const QString code = NormalizeCode(typed.code);
    if (code.isEmpty())
        return CodeListCheckFailure{m_policy.codeEmpty, CodeListField::Code};
    if (code.size() > kMaxCodeLength)
        return CodeListCheckFailure{m_policy.codeTooLong, CodeListField::Code, true};
    // Lists split "code name" at the first blank, so a blank inside would break them.
    if (CodeHasBlank(code))
        return CodeListCheckFailure{m_policy.codeHasBlank, CodeListField::Code, true};
    // Only in add mode; CheckRenamed checks the new code of a change and leaves the row itself
    // out.
    if (addMode && CodeExists(code))
        return Repeated();
    if (typed.name.trimmed().isEmpty())
        return CodeListCheckFailure{m_policy.nameEmpty, CodeListField::Name};
    if (const auto tooLong = TooLongTextMessage(StoredTexts(typed)))
        return CodeListCheckFailure{*tooLong, CodeListField::None};
    return std::nullopt;
}

CodeListCheck CodeListRules::CheckUsage(const QString &storedCode, const QString &nameText, const QString &verb) const
{
    const DbConnection &db = DbConnection::current();
    // The first table that has a live (SC = 0) use gives the message. For example, name "普通发票" in
    // 收款记录 with verb 删除 gives "普通发票在收款记录中已经使用，不能删除".
    const struct
    {
        QString table;
        QString column;
        QString where;
    } uses[] = {
        {QStringLiteral("DSDF收款记录New"), m_policy.receiptColumn, QStringLiteral("收款记录")},
        {QStringLiteral("DSDF付款记录New"), m_policy.paymentColumn, QStringLiteral("付款记录")},
        {QStringLiteral("DSDF预收记录"), m_policy.advanceColumn, QStringLiteral("预收记录")},
    };
    for (const auto &use : uses) {
        const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SC = 0 AND %2 = ?").arg(use.table, use.column),
                                {storedCode})
                          .toInt();
        if (n > 0)
            return CodeListCheckFailure{nameText + QStringLiteral("在") + use.where + QStringLiteral("中已经使用，不能")
                                            + verb,
                                        CodeListField::None};
    }
    return std::nullopt;
}

CodeListCheck CodeListRules::CheckRenamed(const QString &storedCode, const QString &typedCode) const
{
    // The row itself is left out: "a5" may become "A5" under a collation that
    // ignores letter case.
    const QString code = NormalizeCode(typedCode);
    // An unchanged code needs no query. The != is exact, so a change in letter case alone still
    // queries, and exceptCode keeps the row from matching itself.
    if (code != storedCode && CodeTaken(m_policy.tableName(), code, storedCode))
        return Repeated();
    return std::nullopt;
}

CodeListCheck CodeListRules::Insert(const CodeListRow &typed, CodeListRow &stored) const
{
    const CodeListRow row{NormalizeCode(typed.code), typed.name, typed.remark};
    RequireTextsFit(StoredTexts(row));
    try {
        DbConnection::current().insertRow(m_policy.tableName(),
                                          {{QStringLiteral("代号"), row.code},
                                           {QStringLiteral("名称"), row.name},
                                           {QStringLiteral("备注"), TextNotNull(row.remark)},
                                           {QStringLiteral("czydh"), CurrentUserId},
                                           {QStringLiteral("updatedate"), DbConnection::current().date(appClock().today())}});
    } catch (const DbError &e) {
        // A key violation, or a recount that now finds the code, gives the same message as
        // CheckFields. Any other error is rethrown unchanged.
        if (WriteRefusedAsTaken(e, m_policy.tableName(), row.code))
            return Repeated();
        throw;
    }
    // stored is set only after a successful write, so after any failure the caller's row is left
    // as it was.
    stored = row;
    return std::nullopt;
}

QString CodeListRules::UnusedCondition() const
{
    // Each NOT EXISTS takes one parameter. A statement using this condition therefore binds
    // storedCode three more times after its own values, in the order receipts, payments, advances.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM DSDF收款记录New WHERE SC = 0 AND %1 = ?) "
                          "AND NOT EXISTS (SELECT 1 FROM DSDF付款记录New WHERE SC = 0 AND %2 = ?) "
                          "AND NOT EXISTS (SELECT 1 FROM DSDF预收记录 WHERE SC = 0 AND %3 = ?)")
        .arg(m_policy.receiptColumn, m_policy.paymentColumn, m_policy.advanceColumn);
}

CodeListCheckFailure CodeListRules::WhyNothingWritten(const QString &storedCode, const QString &nameText,
                                                      const QString &verb) const
{
    // The row counts as in use only when a use is found and the row still exists. Otherwise it is
    // reported gone, with gone set so that the list reloads.
    if (const CodeListCheck used = CheckUsage(storedCode, nameText, verb); used && CodeExists(storedCode))
        return *used;
    return CodeListCheckFailure{kRecordGoneText, CodeListField::None, false, true};
}

CodeListCheck CodeListRules::Change(const QString &storedCode, const CodeListRow &typed, CodeListRow &stored) const
{
    const CodeListRow row{NormalizeCode(typed.code), typed.name, typed.remark};
    RequireTextsFit(StoredTexts(row));
    const DbConnection &db = DbConnection::current();
    int written = 0;
    try {
        // Bound values: the five SET values, then storedCode once for the key and once for each of
        // the three NOT EXISTS tests.
        written = db.execute(
            QStringLiteral("UPDATE %1 SET 代号 = ?, 名称 = ?, 备注 = ?, czydh = ?, updatedate = ? WHERE 代号 = ? AND %2")
                .arg(m_policy.tableName(), UnusedCondition()),
            {row.code, row.name, TextNotNull(row.remark), CurrentUserId, db.date(appClock().today()), storedCode,
             storedCode, storedCode, storedCode});
    } catch (const DbError &e) {
        if (WriteRefusedAsTaken(e, m_policy.tableName(), row.code, storedCode))
            return Repeated();
        throw;
    }
    if (written == 0)
        return WhyNothingWritten(storedCode, typed.name, QStringLiteral("修改"));
    stored = row;
    return std::nullopt;
}

CodeListCheck CodeListRules::Delete(const QString &storedCode, const QString &nameText) const
{
    // Unlike Change, this has no "repeated" mapping, since a delete writes no code; any database
    // error reaches the caller as DbError.
    const int deleted = DbConnection::current().execute(
        QStringLiteral("DELETE FROM %1 WHERE 代号 = ? AND %2").arg(m_policy.tableName(), UnusedCondition()),
        {storedCode, storedCode, storedCode, storedCode});
    if (deleted == 0)
        return WhyNothingWritten(storedCode, nameText, QStringLiteral("删除"));
    return std::nullopt;
}
