/*
 * Holds the checks and the statements of the item-category editor on DSDF项目类别. The check functions
 * return an ItemCheckFailure with the message, the field to focus and whether to select its text,
 * or nullopt when everything passes. Change and Delete put their preconditions (row present, no
 * sub-categories, no live receipts or payments) into the statement's own WHERE through
 * kFreeToWrite, and when no row was written they ask WhyNothingWritten which precondition failed.
 * Insert and Change turn a key refusal for a code that was taken in the meantime into the same
 * "项目编号重复" failure that the checks give.
 */
#include "common/item_category_rules.h"

#include "common/code_list.h"
#include "common/db_connection.h"
#include "common/item_categories.h"
#include "common/login_globals.h"
#include "common/prompts.h"
#include "common/stored_text.h"

namespace ItemCategoryRules {

namespace {

// The failure built here never has gone set; only WhyNothingWritten sets it for a vanished row.
ItemCheckFailure Fail(const QString &message, ItemField focus, bool selectAll = false)
{
    return {message, focus, selectAll};
}

QVariant RemarkOrNull(const QString &remark)
{
    // A remark of blanks only is stored as a NULL of string type, not as an empty text.
    const QString r = remark.trimmed();
    return r.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r);
}

// The column list for both Insert and Change; in Change its order is also the order of the SET
// parameters. It stores the normalized code and trimmed texts, keeps parentCode as given, and
// stamps the current user and the time taken from appClock().
DbConnection::Columns Values(const ItemCategoryDraft &draft, int level)
{
    const DbConnection &db = DbConnection::current();
    return {
        {QStringLiteral("代号"), NormalizeCode(draft.code)},
        {QStringLiteral("名称"), draft.name.trimmed()},
        {QStringLiteral("上级代号"), draft.parentCode},
        {QStringLiteral("级别"), level},
        {QStringLiteral("顶级类别"), draft.topText.trimmed()},
        {QStringLiteral("备注"), RemarkOrNull(draft.remark)},
        {QStringLiteral("CzyDH"), CurrentUserId},
        {QStringLiteral("updatedate"), db.dateTime(appClock().now())},
    };
}

const QString kTable = QStringLiteral("DSDF项目类别");

// The texts a write stores (trimmed, as Values writes them), with the captions of
// their boxes.
QList<StoredTextField> StoredTexts(const ItemCategoryDraft &draft)
{
    // Trimmed the same way as in Values, so the length check measures exactly what would be
    // written.
    return {{QStringLiteral("项目名称"), draft.name.trimmed(), StoredTextSize::kListName},
            {QStringLiteral("备注"), RemarkOrNull(draft.remark), StoredTextSize::kRemark}};
}

ItemCheckFailure Repeated()
{
    // Puts the focus on the code and selects it all, so a new code can be typed over it.
    return Fail(QStringLiteral("项目编号重复"), ItemField::Code, true);
}

// No sub-category and no live receipt or payment: four parameters, the code each time.
const QString kFreeToWrite = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM DSDF项目类别 AS sub WHERE sub.上级代号 = ? AND sub.级别 > 1) "
    "AND NOT EXISTS (SELECT 1 FROM DSDF收款记录New WHERE SC = 0 AND 项目 = ?) "
    "AND NOT EXISTS (SELECT 1 FROM DSDF付款记录New WHERE SC = 0 AND 项目 = ?)");

// Only rows with 级别 above 1 count as sub-categories, the same rule kFreeToWrite applies.
bool HasSubCategories(const QString &code)
{
    return DbConnection::current()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF项目类别 WHERE 上级代号 = ? AND 级别 > 1"), {code})
               .toInt()
        > 0;
}

// Why a guarded change or delete wrote nothing; verb is "修改" or "删除".
ItemCheckFailure WhyNothingWritten(const QString &code, const QString &nodeText, const QString &verb)
{
    // Asked in this order: a missing row first (gone set, so the window reloads), then
    // sub-categories, then live records.
    if (!CodeExists(code))
        return {kRecordGoneText, ItemField::None, false, true};
    if (HasSubCategories(code))
        return Fail(QStringLiteral("您选择的项目下含有子项目，不能") + verb, ItemField::Tree);
    // When both kinds of record use the code, the message names 收款记录.
    const auto [receipts, payments] = CountLiveUses(code);
    const QString where = receipts > 0 ? QStringLiteral("收款记录") : QStringLiteral("付款记录");
    // The change message puts the node text in 【】 and the delete message does not.
    if (verb == QStringLiteral("修改"))
        return Fail(QStringLiteral("【") + nodeText + QStringLiteral("】在") + where + QStringLiteral("中已经使用，不能修改"),
                    ItemField::None);
    return Fail(nodeText + QStringLiteral("在") + where + QStringLiteral("中已经使用，不能删除"), ItemField::None);
}

} // namespace

bool CodeExists(const QString &code)
{
    // Tells only whether CodeTaken finds the code in this table.
    return CodeTaken(kTable, code);
}

ItemCheck CheckFields(const ItemCategoryDraft &draft, bool addMode)
{
    // Normalized once, so every check sees the code as it would be stored.
    const QString code = NormalizeCode(draft.code);
    if (code.isEmpty())
        return Fail(QStringLiteral("请输入项目编号"), ItemField::Code);
    // The first failing check wins: a nine-character code is reported as too long even if it also
    // has a blank.
    if (code.size() > kMaxCodeLength)
        return Fail(QStringLiteral("项目编号不能大于8个字符"), ItemField::Code, true);
    // Lists split "code name" at the first blank, so a blank inside would break them.
    if (CodeHasBlank(code))
        return Fail(QStringLiteral("项目编号不能包含空格"), ItemField::Code, true);
    // Only new categories are checked here; a changed code is checked against the other rows in
    // CheckChange.
    if (addMode && CodeExists(code))
        return Repeated();
    const QString name = draft.name.trimmed();
    if (name.isEmpty())
        return Fail(QStringLiteral("请输入项目名称"), ItemField::Name);
    // Compared after trimming, so " 收入 " is refused as well.
    if (IsTopCategoryText(name))
        return Fail(QStringLiteral("项目名称不能为收入、代收代付、支出"), ItemField::Name);
    // Only the shown parent text is tested; parentCode is not checked.
    if (draft.parentText.isEmpty())
        return Fail(QStringLiteral("请选择上级类别"), ItemField::Parent);
    // Runs last, after all the field checks have passed.
    if (const auto tooLong = TooLongTextMessage(StoredTexts(draft)))
        return Fail(*tooLong, ItemField::None);
    return std::nullopt;
}

std::pair<int, int> CountLiveUses(const QString &code)
{
    const DbConnection &db = DbConnection::current();
    // Live means SC = 0; the two counts are separate queries on separate tables.
    const int receipts =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF收款记录New WHERE SC = 0 AND 项目 = ?"), {code}).toInt();
    const int payments =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE SC = 0 AND 项目 = ?"), {code}).toInt();
    return {receipts, payments};
}

ItemCheck CheckChange(const QString &storedCode, const QString &nodeText, bool hasChildren,
                      const ItemCategoryDraft &draft)
{
    // hasChildren comes from the caller's tree, not from the database; Change checks the database
    // again inside its statement.
    if (hasChildren)
        return Fail(QStringLiteral("您选择的项目下含有子项目，不能修改"), ItemField::Tree);
    // Uses the stored code, not the one typed in the draft.
    const auto [receipts, payments] = CountLiveUses(storedCode);
    if (receipts > 0)
        return Fail(QStringLiteral("【") + nodeText + QStringLiteral("】在收款记录中已经使用，不能修改"), ItemField::None);
    if (payments > 0)
        return Fail(QStringLiteral("【") + nodeText + QStringLiteral("】在付款记录中已经使用，不能修改"), ItemField::None);
    // The category itself is left out: "a5" may become "A5" under a collation that
    // ignores letter case.
    const QString code = NormalizeCode(draft.code);
    // Only a code that differs is checked, and storedCode is passed to CodeTaken along with the
    // code.
    if (code != storedCode && CodeTaken(kTable, code, storedCode))
        return Repeated();
    return std::nullopt;
}

ItemCheck CheckDeleteUsage(const QString &storedCode, const QString &nodeText)
{
    // Both counts use the stored code; receipts are reported before payments.
    const auto [receipts, payments] = CountLiveUses(storedCode);
    if (receipts > 0)
        return Fail(nodeText + QStringLiteral("在收款记录中已经使用，不能删除"), ItemField::None);
    if (payments > 0)
        return Fail(nodeText + QStringLiteral("在付款记录中已经使用，不能删除"), ItemField::None);
    return std::nullopt;
}

std::optional<ItemCategoryRecord> Read(const QString &code)
{
    // Looks up an exact code and takes only the first row; no row gives nullopt.
    RowReader q = DbConnection::current().read(
        QStringLiteral("SELECT 代号, 名称, 备注 FROM DSDF项目类别 WHERE 代号 = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return ItemCategoryRecord{q.toString(0), q.toString(1), q.toString(2)};
}

ItemCheck Insert(const ItemCategoryDraft &draft, int level, QString &stored)
{
    const QString code = NormalizeCode(draft.code);
    // Throws DbError before any write when a text does not fit.
    RequireTextsFit(StoredTexts(draft));
    try {
        DbConnection::current().insertRow(kTable, Values(draft, level));
    } catch (const DbError &e) {
        // Only a refusal of this code becomes Repeated; every other error is rethrown unchanged.
        if (WriteRefusedAsTaken(e, kTable, code))
            return Repeated();
        throw;
    }
    // stored is written only on success, so on a failure the caller's value stays as it was.
    stored = code;
    return std::nullopt;
}

ItemCheck Change(const QString &storedCode, const QString &nodeText, const ItemCategoryDraft &draft, int level,
                 QString &codeNow)
{
    QStringList sets;
    QVariantList params;
    // Each column becomes "column = ?", with its value appended in the same position.
    for (const auto &[column, value] : Values(draft, level)) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    // Four copies of the old code: one for "代号 = ?" and three for the placeholders of
    // kFreeToWrite.
    params << storedCode << storedCode << storedCode << storedCode;
    RequireTextsFit(StoredTexts(draft));
    const QString code = NormalizeCode(draft.code);
    int written = 0;
    try {
        // Both pieces go in through one arg() call, so a "%" inside the SET text is not
        // substituted a second time.
        written = DbConnection::current().execute(
            QStringLiteral("UPDATE DSDF项目类别 SET %1 WHERE 代号 = ? AND %2").arg(sets.join(QStringLiteral(", ")), kFreeToWrite),
            params);
    } catch (const DbError &e) {
        if (WriteRefusedAsTaken(e, kTable, code, storedCode))
            return Repeated();
        throw;
    }
    // Nothing written means the row is gone, has sub-categories or is used; WhyNothingWritten
    // reads again to tell which.
    if (written == 0)
        return WhyNothingWritten(storedCode, nodeText, QStringLiteral("修改"));
    // codeNow is set only after a successful write.
    codeNow = code;
    return std::nullopt;
}

ItemCheck Delete(const QString &storedCode, const QString &nodeText)
{
    // The same four-parameter pattern as Change: the row's code, then the three of kFreeToWrite.
    const int deleted = DbConnection::current().execute(
        QStringLiteral("DELETE FROM DSDF项目类别 WHERE 代号 = ? AND %1").arg(kFreeToWrite),
        {storedCode, storedCode, storedCode, storedCode});
    // Nothing deleted: the reason is read again, the same way as for a change.
    if (deleted == 0)
        return WhyNothingWritten(storedCode, nodeText, QStringLiteral("删除"));
    return std::nullopt;
}

} // namespace ItemCategoryRules
