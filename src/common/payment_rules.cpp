/*
 * Holds the rules behind the owner's and employee's payment windows. Owner and employee
 * PaymentParty values wrap their ledger policies with dialog texts. The checks cover the amounts
 * typed into the advance-funded payment and correction dialogs. The writes are an advance-funded
 * payment and a correction of a payment's fields. LoadLivePayment gives a correction its stored
 * values, ItemKeepsAmount tells whether its amount may change, and UpdatePayment writes only the
 * fields that are set.
 */
#include "common/payment_rules.h"

#include "common/db_connection.h"
#include "common/login_globals.h"

namespace {

// A stored code with the name its table gives it now; a code that its table no
// longer holds keeps the code, so that it is shown and kept as stored.
CodeListEntry StoredChoice(const QVariant &code, const QVariant &name)
{
    // A null code and an empty code both give the none entry.
    const QString c = code.isNull() ? QString() : code.toString();
    if (c.isEmpty())
        return CodeListEntry::none();
    return {c, name.toString()};
}

} // namespace

PaymentParty OwnerPaymentParty()
{
    PaymentParty p;
    p.ledger = OwnerPaymentPolicy();
    p.advanceCaption = QStringLiteral("业主预收支付");
    p.correctionCaption = QStringLiteral("业主付款修改");
    p.choosePartyMessage = QStringLiteral("请选择需要付款的业主");
    p.confirmVoid = QStringLiteral("您确定要删除该条付款记录吗?");
    return p;
}

PaymentParty EmployeePaymentParty()
{
    PaymentParty p;
    p.ledger = EmployeePaymentPolicy();
    p.advanceCaption = QStringLiteral("员工预收支付");
    p.correctionCaption = QStringLiteral("员工付款修改");
    p.choosePartyMessage = QStringLiteral("请选择需要付款的员工");
    p.confirmVoid = QStringLiteral("您确定要删除该条付款记录吗?");
    p.paymentDone = QStringLiteral("付款成功");
    p.advanceSaveError = {QStringLiteral("错误号："), QStringLiteral("描述：")};
    // The employee's load error boxes use the same labels as its save error box.
    p.advanceLoadError = p.advanceSaveError;
    p.advanceLoadStopsAtError = true;
    p.codeListOrder = CodeListOrder::AsStored;
    return p;
}

std::optional<PaymentIssue> CheckAdvancePayment(const QString &itemCode, const QString &amountText)
{
    // The item is checked first, so an empty item and an empty amount report only the item.
    if (itemCode.isEmpty())
        return PaymentIssue{kChooseItem};
    return CheckCorrectionAmount(amountText);
}

std::optional<PaymentIssue> CheckCorrectionAmount(const QString &amountText)
{
    // Both amount issues put focus on the amount field; AmountRefusal chooses the message for text
    // that is not a number.
    if (amountText.isEmpty())
        return PaymentIssue{kAmountEmpty, PaymentFocus::Amount};
    if (!LedgerAmount(amountText))
        return PaymentIssue{AmountRefusal(amountText), PaymentFocus::Amount};
    return std::nullopt;
}

qint64 InsertAdvancePayment(const PaymentParty &party, const LedgerEntry &entry, const QString &officeCode)
{
    // Passes 预收支付 = 1 as a fixed column to InsertLedgerRecord.
    return InsertLedgerRecord(party.ledger, entry, officeCode, {{QStringLiteral("预收支付"), 1}});
}

std::optional<LedgerRow> LoadLivePayment(const PaymentParty &party, const QString &partyKey, qint64 key)
{
    const DbConnection &db = DbConnection::current();
    const PartyTraits &traits = party.ledger.traits();
    // For a number key the column is given through the dialect's intAsText, so R.名称 compares as
    // text; ZH_ID 7 joins 名称 "7".
    const QString partyColumn = QStringLiteral("P.") + traits.partyKeyColumn;
    // The codes come from the payment itself, the names from their tables; the party
    // joins as in the list, so only a payment the list can show is found.
    RowReader q = db.read(
        QStringLiteral("SELECT X.名称, R.项目, R.金额, R.付款日期, R.摘要, R.开票类型, K.名称, R.开票号, "
                       "R.付款方式, M.名称, R.票据号, R.付款人, E.姓名, R.备注 "
                       "FROM DSDF付款记录New R "
                       "INNER JOIN %1 P ON R.名称 = %2 "
                       "LEFT JOIN DSDF项目类别 X ON R.项目 = X.代号 "
                       "LEFT JOIN DSDF开票类型New K ON R.开票类型 = K.代号 "
                       "LEFT JOIN DSDF收款方式New M ON R.付款方式 = M.代号 "
                       "LEFT JOIN 员工档案 E ON R.付款人 = E.工号 "
                       "WHERE R.FK_ID = ? AND R.SC = 0 AND R.对象类型 = ? AND R.名称 = ?")
            .arg(traits.partyTable, traits.partyKeyIsNumber ? db.dialect().intAsText(partyColumn) : partyColumn),
        {key, traits.storedKind, partyKey});
    // No row comes back when the payment is voided, belongs to another kind or party, or its party
    // has no row in the party table.
    if (!q.next())
        return std::nullopt;
    LedgerRow r;
    r.key = key;
    r.itemName = q.toString(0);
    r.itemCode = q.toString(1);
    r.amount = q.money(2);
    r.date = Dialect::readDate(q.value(3));
    r.summary = q.toString(4);
    // A code whose lookup row is gone keeps its code with an empty name; for example 开票类型 "02"
    // with no 开票类型 row.
    r.invoiceType = StoredChoice(q.value(5), q.value(6));
    r.invoiceNo = q.toString(7);
    r.method = StoredChoice(q.value(8), q.value(9));
    r.voucherNo = q.toString(10);
    r.person = StoredChoice(q.value(11), q.value(12));
    r.remark = q.toString(13);
    return r;
}

bool ItemKeepsAmount(const QString &itemCode)
{
    const QVariant top = DbConnection::current().scalar(
        QStringLiteral("SELECT 顶级类别 FROM DSDF项目类别 WHERE 代号 = ?"), {itemCode});
    // Without its category row nobody can tell whether the amount may change: an
    // error of the save, which then writes nothing.
    if (!top.isValid())
        throw DbError(QStringLiteral("3021"), QStringLiteral("付款记录的项目在项目类别中不存在: ") + itemCode);
    // Exact comparison, so only the text 代收代付 itself keeps the amount.
    return top.toString() == QStringLiteral("代收代付");
}

LedgerWrite UpdatePayment(const PaymentParty &party, qint64 key, const PaymentCorrection &c)
{
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = party.ledger.table;
    QStringList sets;
    QVariantList params;
    // Adds each column and its value together, which keeps the ? marks and params in the same
    // order.
    auto set = [&](const QString &column, const QVariant &value) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    };
    auto text = [](const QString &typed) { return LedgerTextValue(LedgerText::AsTyped, typed); };
    QList<StoredTextField> texts;
    // Collects only the fields that are present, in their stored form, so the length check covers
    // exactly what will be written.
    auto fit = [&](const QString &caption, const auto &field, int maxLength, auto value) {
        if (field)
            texts.append({caption, value(*field), maxLength});
    };
    // Code entries are measured and written by storedCode().
    auto code = [](const CodeListEntry &e) { return e.storedCode(); };
    fit(QStringLiteral("摘要"), c.summary, StoredTextSize::kSummary, text);
    fit(QStringLiteral("开票类型"), c.invoiceType, StoredTextSize::kCode, code);
    fit(QStringLiteral("开票号"), c.invoiceNo, StoredTextSize::kInvoiceNo, text);
    fit(t.methodColumn, c.method, StoredTextSize::kCode, code);
    fit(QStringLiteral("票据号"), c.voucherNo, StoredTextSize::kVoucherNo, text);
    fit(t.personColumn, c.person, StoredTextSize::kCode, code);
    fit(QStringLiteral("备注"), c.remark, StoredTextSize::kRemark, text);
    // Throws before any SET is built, so an over-long text writes nothing.
    RequireTextsFit(texts);
    if (c.date)
        set(t.dateColumn, db.date(*c.date));
    if (c.amount)
        set(QStringLiteral("金额"), c.amount->toVariant());
    if (c.summary)
        set(QStringLiteral("摘要"), text(*c.summary));
    if (c.invoiceType)
        set(QStringLiteral("开票类型"), c.invoiceType->storedCode());
    if (c.invoiceNo)
        set(QStringLiteral("开票号"), text(*c.invoiceNo));
    if (c.method)
        set(t.methodColumn, c.method->storedCode());
    if (c.voucherNo)
        set(QStringLiteral("票据号"), text(*c.voucherNo));
    if (c.person)
        set(t.personColumn, c.person->storedCode());
    if (c.remark)
        set(QStringLiteral("备注"), text(*c.remark));
    set(QStringLiteral("CzyDH"), CurrentUserId);
    set(QStringLiteral("updatedate"), db.dateTime(appClock().now()));
    // The key is bound last, matching the final ? of the WHERE clause. CzyDH and updatedate are
    // always set, so even a correction with no fields stamps the row.
    params << key;
    // SC = 0 keeps a voided payment unchanged; zero affected rows is reported as Gone.
    const int n = db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND SC = 0")
                                 .arg(t.table, sets.join(QStringLiteral(", ")), t.keyColumn),
                             params);
    return n == 0 ? LedgerWrite::Gone : LedgerWrite::Done;
}
