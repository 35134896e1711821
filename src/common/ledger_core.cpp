/*
 * Defines the three ledger tables and the six policies (owner or employee, each with receipts,
 * advances and payments) that steer the shared ledger code, and the checks, value shaping and
 * statements used to save, change and void a record. Each policy starts from a party helper that
 * sets the table and the party kind, then overrides messages, the amount rule, the text rules and
 * the write-off lock. CheckLedgerSave runs before any write. InsertLedgerRecord and
 * UpdateLedgerRecord shape texts with LedgerTextValue, and their length check uses the same rules
 * through LedgerStoredTexts. Update and void keep liveness, kind and lock in the statement through
 * LiveRowCondition, then tell a locked row from a vanished one.
 */
#include "common/ledger_core.h"

#include "common/db_connection.h"
#include "common/movement_query.h"
#include "common/row_reader.h"
#include "common/login_globals.h"

LedgerTable ReceiptLedgerTable()
{
    return {QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"), QStringLiteral("收款日期"),
            QStringLiteral("收款方式"), QStringLiteral("收款人"), true};
}

LedgerTable AdvanceLedgerTable()
{
    return {QStringLiteral("DSDF预收记录"), QStringLiteral("YS_ID"), QStringLiteral("收款日期"),
            QStringLiteral("收款方式"), QStringLiteral("收款人"), false};
}

LedgerTable PaymentLedgerTable()
{
    return {QStringLiteral("DSDF付款记录New"), QStringLiteral("FK_ID"), QStringLiteral("付款日期"),
            QStringLiteral("付款方式"), QStringLiteral("付款人"), true};
}

namespace {

LedgerPolicy ownerParty(LedgerTable table)
{
    // Starts from a default policy; fields not set here or by the caller keep their defaults.
    LedgerPolicy p;
    p.table = std::move(table);
    p.party = PartyKind::Owner;
    p.choosePartyMessage = QStringLiteral("请选择业主");
    return p;
}

} // namespace

LedgerPolicy OwnerReceiptPolicy()
{
    LedgerPolicy p = ownerParty(ReceiptLedgerTable());
    // With the lock, UpdateLedgerRecord and VoidLedgerRecord leave alone a receipt whose key
    // appears as SK_ID in DSDF代收代付New.
    p.writeOffLock = true;
    // RefuseZero makes CheckLedgerSave reject an amount that parses to zero, or text that does not
    // parse but whose leading number is all zeros.
    p.amountRule = LedgerAmountRule::RefuseZero;
    // Texts are trimmed on insert and a blank one is stored as NULL.
    p.insertText = LedgerText::TrimToNull;
    p.insertRemark = LedgerText::TrimToNull;
    p.personTakesTypedText = true;
    // A NULL amount shows as an empty grid cell.
    p.nullAmountText = QString();
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的业主收款记录");
    p.lockedChangeMessage = QStringLiteral("你所选择的业主收款记录在付款中已经使用了，不能进行修改");
    p.lockedVoidMessage = QStringLiteral("你所选择的业主收款记录在付款中已经使用了，不能进行删除 ");
    p.addedMessage = QStringLiteral("数据新增成功！");
    p.changedMessage = QStringLiteral("数据修改成功！");
    p.voidedMessage = QStringLiteral("删除成功");
    p.voidConfirmIcon = MsgIcon::Information;
    return p;
}

LedgerPolicy OwnerAdvancePolicy()
{
    LedgerPolicy p = ownerParty(AdvanceLedgerTable());
    // RefuseEmpty refuses only blank amount text, so a zero amount is accepted.
    p.amountRule = LedgerAmountRule::RefuseEmpty;
    p.insertText = LedgerText::TrimToNull;
    // The remark loses its line breaks and becomes NULL if nothing is left; it is not trimmed.
    p.insertRemark = LedgerText::DropCrLfToNull;
    p.methodTakesTypedText = true;
    p.personTakesTypedText = true;
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的业主预收记录");
    p.addedMessage = QStringLiteral("数据新增成功!");
    p.changedMessage = QStringLiteral("数据修改成功!");
    p.voidedMessage = QStringLiteral("数据删除成功！");
    p.voidConfirmIcon = MsgIcon::Question;
    p.voidErrorNumberLabel = QStringLiteral("错误号: ");
    p.voidErrorDescriptionLabel = QStringLiteral(" 错误描述: ");
    return p;
}

LedgerPolicy OwnerPaymentPolicy()
{
    // Everything else stays at the defaults of the policy.
    LedgerPolicy p = ownerParty(PaymentLedgerTable());
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的业主付款记录");
    p.voidedMessage = QStringLiteral("数据删除成功！");
    p.voidConfirmIcon = MsgIcon::Question;
    return p;
}

namespace {

LedgerPolicy employeeParty(LedgerTable table)
{
    LedgerPolicy p;
    p.table = std::move(table);
    p.party = PartyKind::Employee;
    p.choosePartyMessage = QStringLiteral("请选择员工");
    return p;
}

} // namespace

// Receipts store their texts as typed and accept a zero amount; the receiver is
// picked from the list.
LedgerPolicy EmployeeReceiptPolicy()
{
    LedgerPolicy p = employeeParty(ReceiptLedgerTable());
    p.writeOffLock = true;
    // Only a blank amount is refused, so zero can be saved.
    p.amountRule = LedgerAmountRule::RefuseEmpty;
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的员工收款记录");
    p.lockedChangeMessage = QStringLiteral("你所选择的员工收款记录在付款中已经使用了，不能进行修改");
    p.lockedVoidMessage = QStringLiteral("你所选择的员工收款记录在付款中已经使用了，不能进行删除");
    p.loadErrorNumberLabel = QStringLiteral("错误号：");
    p.loadErrorDescriptionLabel = QStringLiteral("描述：");
    p.addedMessage = QStringLiteral("数据新增成功!");
    p.changedMessage = QStringLiteral("数据修改成功!");
    p.voidedMessage = QStringLiteral("删除成功");
    p.voidConfirmIcon = MsgIcon::Information;
    return p;
}

// Advance receipts trim their texts on insert; the receiver may be typed.
LedgerPolicy EmployeeAdvancePolicy()
{
    LedgerPolicy p = employeeParty(AdvanceLedgerTable());
    p.amountRule = LedgerAmountRule::RefuseEmpty;
    // The summary follows insertText unless insertSummary is set.
    p.insertText = LedgerText::TrimToNull;
    p.insertRemark = LedgerText::DropCrLfToNull;
    p.personTakesTypedText = true;
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的员工预收记录");
    p.addedMessage = QStringLiteral("数据新增成功!");
    p.changedMessage = QStringLiteral("数据修改成功!");
    p.voidedMessage = QStringLiteral("数据删除成功！");
    p.voidConfirmIcon = MsgIcon::Question;
    p.voidErrorNumberLabel = QStringLiteral("错误号: ");
    p.voidErrorDescriptionLabel = QStringLiteral(" 错误描述: ");
    p.saveErrorDescriptionLabel = QStringLiteral(" 错误描述：");
    p.loadErrorDescriptionLabel = QStringLiteral(" 错误描述: ");
    return p;
}

// Payments list a NULL amount as an empty cell, as the owner's receipts do.
LedgerPolicy EmployeePaymentPolicy()
{
    LedgerPolicy p = employeeParty(PaymentLedgerTable());
    // The same empty-cell text the owner receipt policy sets.
    p.nullAmountText = QString();
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的员工付款记录");
    p.voidedMessage = QStringLiteral("数据删除成功！");
    p.voidConfirmIcon = MsgIcon::Question;
    return p;
}

std::optional<Money> LedgerAmount(const QString &text)
{
    // Gives nullopt whenever Money::parse refuses the text.
    return Money::parse(text);
}

QString AmountRefusal(const QString &text, const QString &notANumber)
{
    // The build fails if Money's limits change, because kAmountPastLimit states these digit counts
    // in its text.
    static_assert(Money::kMaxIntegerDigits == 11 && Money::kMaxDecimals == 4, "kAmountPastLimit names the limit");
    // Only text that is not a number gets the caller's message; any other fault is reported as
    // past the limit.
    return Money::textFault(text) == Money::TextFault::NotANumber ? notANumber : kAmountPastLimit;
}

// True when the first number in the text has no nonzero digit: " -0 .00" and "0..5" give true,
// "0.05" gives false. Text with no digits at all, such as "" or "abc", also gives true.
bool LeadingNumberIsZero(const QString &text)
{
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    // At most one sign is skipped, and only before the digits.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Blanks between the digits are skipped, so "0 0" is read as zero.
        if (c == u' ' || c == u'\t')
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        // A second point or any other character ends the number.
        if (c < u'0' || c > u'9')
            break;
        if (c != u'0')
            return false;
    }
    return true;
}

std::optional<LedgerIssue> CheckLedgerSave(const LedgerPolicy &policy, const LedgerEntry &entry, bool addMode,
                                           bool gridHasRows)
{
    // A change needs a record chosen from the grid; with no rows there is none.
    if (!addMode && !gridHasRows)
        return LedgerIssue{kChooseRecordToChange};
    // Owners and employees are checked by their id; a party named on the row is checked by its
    // trimmed name.
    if (LedgerPartyValue(policy, entry).isEmpty())
        return LedgerIssue{policy.choosePartyMessage};
    if (policy.table.hasItem && entry.itemCode.isEmpty())
        return LedgerIssue{kChooseItem};
    const std::optional<Money> amount = LedgerAmount(entry.amountText);
    if (policy.amountRule == LedgerAmountRule::RefuseZero) {
        // Under RefuseZero a zero or zero-looking amount is reported as empty; every other rule
        // refuses only blank text.
        if (amount ? amount->isZero() : LeadingNumberIsZero(entry.amountText))
            return LedgerIssue{kAmountEmpty, LedgerFocus::Amount};
    } else if (entry.amountText.trimmed().isEmpty()) {
        return LedgerIssue{kAmountEmpty, LedgerFocus::Amount};
    }
    // Text that is not blank but does not parse gets the refusal AmountRefusal picks.
    if (!amount)
        return LedgerIssue{AmountRefusal(entry.amountText), LedgerFocus::Amount};
    // The office and person checks apply only when the policy sets their messages.
    if (!policy.chooseOfficeMessage.isEmpty() && entry.officeCode.isEmpty())
        return LedgerIssue{policy.chooseOfficeMessage, LedgerFocus::Office};
    if (!policy.choosePersonMessage.isEmpty() && !entry.person.hasCode())
        return LedgerIssue{policy.choosePersonMessage, LedgerFocus::Person};
    // addMode picks the insert rules, so the check measures what InsertLedgerRecord or
    // UpdateLedgerRecord would write.
    if (const auto tooLong = TooLongTextMessage(LedgerStoredTexts(policy, entry, addMode)))
        return LedgerIssue{*tooLong};
    return std::nullopt;
}

QList<StoredTextField> LedgerStoredTexts(const LedgerPolicy &policy, const LedgerEntry &entry, bool insert)
{
    const LedgerTable &t = policy.table;
    // On insert the summary uses insertSummary when set, else insertText; on change it uses
    // changeSummary.
    const LedgerText summary = insert ? policy.insertSummary.value_or(policy.insertText) : policy.changeSummary;
    // The invoice and voucher numbers follow insertText on insert and are kept as typed on change,
    // as in the two write functions.
    const LedgerText numbers = insert ? policy.insertText : LedgerText::AsTyped;
    const LedgerText remark = insert ? policy.insertRemark : policy.changeRemark;
    QList<StoredTextField> fields;
    // The party's name is a stored text only when the party is named on the row.
    if (!policy.traits().hasPartyTable())
        fields.append({QStringLiteral("名称"), LedgerPartyValue(policy, entry), StoredTextSize::kName});
    fields.append({{QStringLiteral("摘要"), LedgerTextValue(summary, entry.summary), StoredTextSize::kSummary},
                   {QStringLiteral("开票类型"), CodeOrNull(entry.invoiceType.code), StoredTextSize::kCode},
                   {QStringLiteral("开票号"), LedgerTextValue(numbers, entry.invoiceNo), StoredTextSize::kInvoiceNo},
                   {t.methodColumn, CodeOrNull(entry.method.code), StoredTextSize::kCode},
                   {QStringLiteral("票据号"), LedgerTextValue(numbers, entry.voucherNo), StoredTextSize::kVoucherNo},
                   {t.personColumn, CodeOrNull(entry.person.code), StoredTextSize::kCode},
                   {QStringLiteral("备注"), LedgerTextValue(remark, entry.remark), StoredTextSize::kRemark}});
    return fields;
}

Money LedgerAmountToStore(const LedgerEntry &entry)
{
    const std::optional<Money> typed = LedgerAmount(entry.amountText);
    // The stored amount is kept when the typed text equals its text or parses to an equal value,
    // so unchanged text never rewrites it.
    if (entry.storedAmount
        && (entry.amountText.trimmed() == entry.storedAmount->toString() || typed == entry.storedAmount))
        return *entry.storedAmount;
    // Text that does not parse gives a default-constructed Money.
    return typed.value_or(Money());
}

// Builds the grid row for a written entry; the amount goes through LedgerAmountToStore, so a
// change shows the value that was written.
LedgerRow LedgerRowFromEntry(const LedgerEntry &entry, qint64 key)
{
    LedgerRow r;
    r.key = key;
    r.partyKey = entry.partyId;
    r.partyName = entry.partyName;
    r.itemName = entry.itemName;
    r.itemCode = entry.itemCode;
    r.amount = LedgerAmountToStore(entry);
    r.date = entry.date;
    r.summary = entry.summary;
    r.invoiceNo = entry.invoiceNo;
    r.voucherNo = entry.voucherNo;
    r.remark = entry.remark;
    r.invoiceType = entry.invoiceType;
    r.method = entry.method;
    r.person = entry.person;
    r.office = entry.officeCode;
    r.officeName = entry.officeName;
    return r;
}

LedgerRows LoadLedgerRows(const LedgerPolicy &policy, const QString &partyId, const PeriodMonth &month,
                          const std::function<LedgerRows()> &executed)
{
    // The policy's movements for one party, narrowed to the month; executed is handed on to
    // LoadMovements unchanged.
    return LoadMovements(PartyMovements(policy, partyId).month(month), executed);
}

QVariant LedgerTextValue(LedgerText rule, const QString &typed)
{
    switch (rule) {
    case LedgerText::AsTyped:
        // AsTyped never gives NULL: a null string is written as an empty text.
        return typed.isNull() ? QVariant(QStringLiteral("")) : QVariant(typed);
    case LedgerText::TrimToNull: {
        const QString t = typed.trimmed();
        // A null QVariant of string type, so the column gets a NULL of text type.
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
    }
    case LedgerText::DropCrLfToNull: {
        // Edit boxes break lines with LF alone; a pasted CR LF counts as one break.
        QString t = typed;
        // "a\r\nb\n" becomes "ab"; a lone CR is kept.
        t.remove(QStringLiteral("\r\n"));
        t.remove(u'\n');
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
    }
    }
    // Reached only by a value outside the three rules, and then gives an invalid QVariant.
    return QVariant();
}

QString LedgerPartyValue(const LedgerPolicy &policy, const LedgerEntry &entry)
{
    // A name of blanks is no name.
    return policy.traits().hasPartyTable() ? entry.partyId : entry.partyName.trimmed();
}

qint64 InsertLedgerRecord(const LedgerPolicy &policy, const LedgerEntry &entry, const QString &officeCode,
                          const DbConnection::Columns &extra)
{
    // Throws before anything is written when a text is too long.
    RequireTextsFit(LedgerStoredTexts(policy, entry, true));
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = policy.table;
    // Uses the parsed amount, or a default-constructed Money when the text does not parse.
    const Money amount = LedgerAmount(entry.amountText).value_or(Money());
    // SC is written as 0 below, so every new row starts live.
    DbConnection::Columns cols{{QStringLiteral("名称"), LedgerPartyValue(policy, entry)},
                               {QStringLiteral("对象类型"), policy.traits().storedKind}};
    if (t.hasItem)
        cols.push_back({QStringLiteral("项目"), entry.itemCode});
    cols.insert(cols.end(),
                {{t.dateColumn, db.date(entry.date)},
                 {QStringLiteral("金额"), amount.toVariant()},
                 {QStringLiteral("摘要"), LedgerTextValue(policy.insertSummary.value_or(policy.insertText), entry.summary)},
                 {QStringLiteral("开票类型"), CodeOrNull(entry.invoiceType.code)},
                 {QStringLiteral("开票号"), LedgerTextValue(policy.insertText, entry.invoiceNo)},
                 {t.methodColumn, CodeOrNull(entry.method.code)},
                 {QStringLiteral("票据号"), LedgerTextValue(policy.insertText, entry.voucherNo)},
                 {t.personColumn, CodeOrNull(entry.person.code)},
                 {QStringLiteral("备注"), LedgerTextValue(policy.insertRemark, entry.remark)},
                 {QStringLiteral("CzyDH"), CurrentUserId},
                 {QStringLiteral("updatedate"), db.dateTime(appClock().now())},
                 {QStringLiteral("SC"), 0}});
    // The policy's fixed columns, then the office where the party kind writes it, then the
    // caller's extras, always in this order.
    cols.insert(cols.end(), policy.insertFixed.begin(), policy.insertFixed.end());
    if (policy.traits().writesOfficeOnInsert)
        cols.push_back({QStringLiteral("管理处"), officeCode});
    cols.insert(cols.end(), extra.begin(), extra.end());
    // Gives the key of the new row, read back through the table's key column.
    return db.insert(t.table, t.keyColumn, cols);
}

int WriteOffLinkCount(qint64 receiptKey)
{
    // Counts the links that name this receipt's key.
    return DbConnection::current()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New WHERE SK_ID = ?"), {receiptKey})
        .toInt();
}

namespace {

// The row a change or void may touch: still live, of the policy's party kind and,
// where a write-off lock applies, not linked to a payment. One statement holds the
// checks and the write, so a row voided or linked meanwhile is left alone.
// Parameters: the key, the kind and, with the lock, the key again.
QString LiveRowCondition(const LedgerPolicy &policy)
{
    // Three parameters with the lock, two without: the key, the kind, then the key again.
    QString where = policy.table.keyColumn + QStringLiteral(" = ? AND SC = 0 AND 对象类型 = ?");
    if (policy.writeOffLock)
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM DSDF代收代付New WHERE DSDF代收代付New.SK_ID = ?)");
    return where;
}

} // namespace

LedgerWrite UpdateLedgerRecord(const LedgerPolicy &policy, qint64 key, const LedgerEntry &entry,
                               const QString &officeCode)
{
    // Uses the change rules and throws before the update when a text is too long.
    RequireTextsFit(LedgerStoredTexts(policy, entry, false));
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = policy.table;
    const Money amount = LedgerAmountToStore(entry);
    QStringList sets;
    QVariantList params;
    // Each value is appended in step with its "= ?", so sets and params keep the same order.
    if (t.hasItem) {
        sets << QStringLiteral("项目 = ?");
        params << entry.itemCode;
    }
    // A change keeps the row's kind; it keeps its party and office too, unless the
    // party is named on the row or its kind writes the office on every change.
    if (!policy.traits().hasPartyTable()) {
        sets << QStringLiteral("名称 = ?");
        params << LedgerPartyValue(policy, entry);
    }
    sets << t.dateColumn + QStringLiteral(" = ?") << QStringLiteral("金额 = ?") << QStringLiteral("摘要 = ?")
         << QStringLiteral("开票类型 = ?") << QStringLiteral("开票号 = ?") << t.methodColumn + QStringLiteral(" = ?")
         << QStringLiteral("票据号 = ?") << t.personColumn + QStringLiteral(" = ?") << QStringLiteral("备注 = ?")
         << QStringLiteral("CzyDH = ?") << QStringLiteral("updatedate = ?");
    // This value order must match the SET list above one for one.
    params << db.date(entry.date) << amount.toVariant() << LedgerTextValue(policy.changeSummary, entry.summary)
           << CodeOrNull(entry.invoiceType.code) << LedgerTextValue(LedgerText::AsTyped, entry.invoiceNo)
           << CodeOrNull(entry.method.code) << LedgerTextValue(LedgerText::AsTyped, entry.voucherNo)
           << CodeOrNull(entry.person.code) << LedgerTextValue(policy.changeRemark, entry.remark) << CurrentUserId
           << db.dateTime(appClock().now());
    if (policy.traits().writesOfficeOnChange) {
        sets << QStringLiteral("管理处 = ?");
        params << officeCode;
    }
    // The WHERE parameters come last, in LiveRowCondition's order.
    params << key << policy.traits().storedKind;
    if (policy.writeOffLock)
        params << key;
    const int n = db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(t.table, sets.join(QStringLiteral(", ")), LiveRowCondition(policy)),
                             params);
    // No row updated: Locked if a link exists now, otherwise Gone (voided, missing or of another
    // kind).
    return n != 0 ? LedgerWrite::Done : policy.writeOffLock && WriteOffLinkCount(key) != 0 ? LedgerWrite::Locked
                                                                                            : LedgerWrite::Gone;
}

LedgerWrite VoidLedgerRecord(const LedgerPolicy &policy, qint64 key)
{
    const LedgerTable &t = policy.table;
    // An existing link is answered before any write; the statement's own condition still catches a
    // link made meanwhile.
    if (policy.writeOffLock && WriteOffLinkCount(key) != 0)
        return LedgerWrite::Locked;
    // Voiding sets SC to 1; the row itself stays in the table.
    QVariantList params{key, policy.traits().storedKind};
    if (policy.writeOffLock)
        params << key;
    const int n = DbConnection::current().execute(
        QStringLiteral("UPDATE %1 SET SC = 1 WHERE %2").arg(t.table, LiveRowCondition(policy)), params);
    return n != 0 ? LedgerWrite::Done : policy.writeOffLock && WriteOffLinkCount(key) != 0 ? LedgerWrite::Locked
                                                                                            : LedgerWrite::Gone;
}

QVector<CodeListEntry> OperatorEntries()
{
    // The list always starts with the none entry, followed by the current user's row when 员工档案 has
    // one.
    QVector<CodeListEntry> out{CodeListEntry::none()};
    RowReader q = DbConnection::current().read(QStringLiteral("SELECT 工号, 姓名 FROM 员工档案 WHERE 工号 = ?"),
                                               {CurrentUserId});
    while (q.next())
        out.push_back({q.toString(0), q.toString(1)});
    return out;
}
