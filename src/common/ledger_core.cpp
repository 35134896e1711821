#include "common/ledger_core.h"

#include "common/db_connection.h"
#include "common/login_globals.h"

namespace {

const QString &kNone = kNoChoiceEntry;

LedgerCode codeName(const QVariant &code, const QVariant &name)
{
    if (code.isNull() || code.toString().isEmpty())
        return CodeListEntry::none();
    return {code.toString(), name.isNull() ? kNone : name.toString()};
}

// A name cell of the grid: "无" stands for no code.
LedgerCode codeFromCells(const QString &code, const QString &name)
{
    return {code, code.isEmpty() ? kNone : name};
}

} // namespace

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
    LedgerPolicy p;
    p.table = std::move(table);
    p.partyKind = QStringLiteral("业主");
    p.partyTable = QStringLiteral("业主表");
    p.partyKeyColumn = QStringLiteral("ZH_ID");
    p.partyKeyIsNumber = true;
    p.partyHeader = QStringLiteral("业主姓名");
    p.writesOffice = true;
    p.choosePartyMessage = QStringLiteral("请选择业主");
    return p;
}

} // namespace

LedgerPolicy OwnerReceiptPolicy()
{
    LedgerPolicy p = ownerParty(ReceiptLedgerTable());
    p.writeOffLock = true;
    p.amountRule = LedgerAmountRule::RefuseZero;
    p.insertText = LedgerText::TrimToNull;
    p.insertRemark = LedgerText::TrimToNull;
    p.personTakesTypedText = true;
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
    p.amountRule = LedgerAmountRule::RefuseEmpty;
    p.insertText = LedgerText::TrimToNull;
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
    LedgerPolicy p = ownerParty(PaymentLedgerTable());
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的业主付款记录");
    p.voidedMessage = QStringLiteral("数据删除成功！");
    p.voidConfirmIcon = MsgIcon::Question;
    return p;
}

std::optional<Money> LedgerAmount(const QString &text)
{
    return Money::parse(text);
}

bool LeadingNumberIsZero(const QString &text)
{
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t')
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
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
    if (!addMode && !gridHasRows)
        return LedgerIssue{kChooseRecordToChange};
    if (entry.partyId.isEmpty())
        return LedgerIssue{policy.choosePartyMessage};
    if (policy.table.hasItem && entry.itemCode.isEmpty())
        return LedgerIssue{kChooseItem};
    const std::optional<Money> amount = LedgerAmount(entry.amountText);
    if (policy.amountRule == LedgerAmountRule::RefuseZero) {
        if (amount ? amount->isZero() : LeadingNumberIsZero(entry.amountText))
            return LedgerIssue{kAmountEmpty, LedgerFocus::Amount};
    } else if (entry.amountText.trimmed().isEmpty()) {
        return LedgerIssue{kAmountEmpty, LedgerFocus::Amount};
    }
    if (!amount)
        return LedgerIssue{kAmountNotNumber, LedgerFocus::Amount};
    return std::nullopt;
}

std::vector<LedgerColumn> LedgerColumns(const LedgerPolicy &policy)
{
    const LedgerTable &t = policy.table;
    std::vector<LedgerColumn> cols{{QStringLiteral("序"), u'^', 500}, {policy.partyHeader, u'<', 1600}};
    if (t.hasItem)
        cols.push_back({QStringLiteral("代收代付项目"), u'<', 2500});
    cols.insert(cols.end(), {{QStringLiteral("金额"), u'>', 1600},
                             {t.dateColumn, u'<', 1600},
                             {QStringLiteral("摘要"), u'<', 4000},
                             {QStringLiteral("开票类型"), u'<', 1600},
                             {QStringLiteral("开票号"), u'<', 1600},
                             {t.methodColumn, u'<', 1600},
                             {QStringLiteral("票据号"), u'<', 1600},
                             {t.personColumn, u'<', 1600},
                             {QStringLiteral("备注"), u'<', 4000}});
    const int hidden = t.hasItem ? 5 : 4;
    for (int i = 0; i < hidden; ++i)
        cols.push_back({QString(), u' ', 0});
    return cols;
}

QStringList LedgerCells(const LedgerPolicy &policy, const LedgerRow &row)
{
    QStringList cells{row.partyName};
    if (policy.table.hasItem)
        cells << row.itemName;
    cells << row.amount.toString() << (row.date.isValid() ? row.date.toString(QStringLiteral("yyyy-MM-dd")) : QString())
          << row.summary << row.invoiceType.name << row.invoiceNo << row.method.name << row.voucherNo << row.person.name
          << row.remark << row.person.code << row.method.code << row.invoiceType.code;
    if (policy.table.hasItem)
        cells << row.itemCode;
    cells << QString::number(row.key);
    return cells;
}

LedgerRow LedgerRowFromCells(const LedgerPolicy &policy, const QStringList &cells)
{
    LedgerRow r;
    const qsizetype last = cells.size() - 1;
    const int shift = policy.table.hasItem ? 1 : 0;
    auto at = [&](qsizetype i) { return i >= 0 && i < cells.size() ? cells[i] : QString(); };
    r.key = at(last).toLongLong();
    if (policy.table.hasItem)
        r.itemCode = at(last - 1);
    r.invoiceType = codeFromCells(at(last - 1 - shift), at(4 + shift));
    r.method = codeFromCells(at(last - 2 - shift), at(6 + shift));
    r.person = codeFromCells(at(last - 3 - shift), at(8 + shift));
    r.partyName = at(0);
    if (policy.table.hasItem)
        r.itemName = at(1);
    r.amount = Money::parse(at(1 + shift)).value_or(Money());
    r.date = QDate::fromString(at(2 + shift), QStringLiteral("yyyy-MM-dd"));
    r.summary = at(3 + shift);
    r.invoiceNo = at(5 + shift);
    r.voucherNo = at(7 + shift);
    r.remark = at(9 + shift);
    return r;
}

LedgerRow LedgerRowFromEntry(const LedgerEntry &entry, qint64 key)
{
    LedgerRow r;
    r.key = key;
    r.partyName = entry.partyName;
    r.itemName = entry.itemName;
    r.itemCode = entry.itemCode;
    r.amount = LedgerAmount(entry.amountText).value_or(Money());
    r.date = entry.date;
    r.summary = entry.summary;
    r.invoiceNo = entry.invoiceNo;
    r.voucherNo = entry.voucherNo;
    r.remark = entry.remark;
    r.invoiceType = entry.invoiceType;
    r.method = entry.method;
    r.person = entry.person;
    return r;
}

std::vector<LedgerRow> LoadLedgerRows(const LedgerPolicy &policy, const QString &partyId, const PeriodMonth &month)
{
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = policy.table;
    const QString partyKey = QStringLiteral("P.") + policy.partyKeyColumn;
    const QString partyJoin = policy.partyKeyIsNumber ? db.dialect().intAsText(partyKey) : partyKey;
    const QString sql =
        QStringLiteral("SELECT P.姓名, %1, R.金额, R.%2, R.摘要, K.名称, R.开票号, M.名称, R.票据号, E.姓名, R.备注, "
                       "R.%3, %4, E.工号, M.代号, K.代号 "
                       "FROM %5 R INNER JOIN %6 P ON R.名称 = %7 "
                       "%8"
                       "LEFT JOIN DSDF收款方式New M ON R.%9 = M.代号 "
                       "LEFT JOIN DSDF开票类型New K ON R.开票类型 = K.代号 "
                       "LEFT JOIN 员工档案 E ON R.%10 = E.工号 "
                       "WHERE R.对象类型 = ? AND R.名称 = ? AND R.SC = 0 AND R.%2 >= ? AND R.%2 < ? "
                       "ORDER BY R.%2, R.%3")
            .arg(t.hasItem ? QStringLiteral("X.名称") : QStringLiteral("NULL"), t.dateColumn, t.keyColumn,
                 t.hasItem ? QStringLiteral("R.项目") : QStringLiteral("NULL"), t.table, policy.partyTable, partyJoin,
                 t.hasItem ? QStringLiteral("LEFT JOIN DSDF项目类别 X ON R.项目 = X.代号 ") : QString(),
                 t.methodColumn)
            .arg(t.personColumn);
    QSqlQuery q = db.query(sql, {policy.partyKind, partyId, db.date(month.firstDay()), db.date(month.nextFirstDay())});
    std::vector<LedgerRow> out;
    while (q.next()) {
        LedgerRow r;
        r.partyName = q.value(0).toString();
        r.itemName = q.value(1).toString();
        r.amount = Money::fromVariant(q.value(2));
        r.date = Dialect::readDate(q.value(3));
        r.summary = q.value(4).toString();
        r.invoiceNo = q.value(6).toString();
        r.voucherNo = q.value(8).toString();
        r.remark = q.value(10).toString();
        r.key = q.value(11).toLongLong();
        r.itemCode = q.value(12).toString();
        r.person = codeName(q.value(13), q.value(9));
        r.method = codeName(q.value(14), q.value(7));
        r.invoiceType = codeName(q.value(15), q.value(5));
        out.push_back(std::move(r));
    }
    return out;
}

QVariant LedgerTextValue(LedgerText rule, const QString &typed)
{
    switch (rule) {
    case LedgerText::AsTyped:
        return typed.isNull() ? QVariant(QStringLiteral("")) : QVariant(typed);
    case LedgerText::TrimToNull: {
        const QString t = typed.trimmed();
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
    }
    case LedgerText::DropCrLfToNull: {
        // Edit boxes break lines with LF alone; a pasted CR LF counts as one break.
        QString t = typed;
        t.remove(QStringLiteral("\r\n"));
        t.remove(u'\n');
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
    }
    }
    return QVariant();
}

qint64 InsertLedgerRecord(const LedgerPolicy &policy, const LedgerEntry &entry, const QString &officeCode,
                          const DbConnection::Columns &extra)
{
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = policy.table;
    const Money amount = LedgerAmount(entry.amountText).value_or(Money());
    DbConnection::Columns cols{{QStringLiteral("名称"), entry.partyId}, {QStringLiteral("对象类型"), policy.partyKind}};
    if (t.hasItem)
        cols.push_back({QStringLiteral("项目"), entry.itemCode});
    cols.insert(cols.end(),
                {{t.dateColumn, db.date(entry.date)},
                 {QStringLiteral("金额"), amount.toVariant()},
                 {QStringLiteral("摘要"), LedgerTextValue(policy.insertText, entry.summary)},
                 {QStringLiteral("开票类型"), CodeOrNull(entry.invoiceType.code)},
                 {QStringLiteral("开票号"), LedgerTextValue(policy.insertText, entry.invoiceNo)},
                 {t.methodColumn, CodeOrNull(entry.method.code)},
                 {QStringLiteral("票据号"), LedgerTextValue(policy.insertText, entry.voucherNo)},
                 {t.personColumn, CodeOrNull(entry.person.code)},
                 {QStringLiteral("备注"), LedgerTextValue(policy.insertRemark, entry.remark)},
                 {QStringLiteral("CzyDH"), CurrentUserId},
                 {QStringLiteral("updatedate"), db.dateTime(appClock().now())},
                 {QStringLiteral("SC"), 0}});
    if (policy.writesOffice)
        cols.push_back({QStringLiteral("管理处"), officeCode});
    cols.insert(cols.end(), extra.begin(), extra.end());
    return db.insert(t.table, t.keyColumn, cols);
}

int WriteOffLinkCount(qint64 receiptKey)
{
    return DbConnection::current()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New WHERE SK_ID = ?"), {receiptKey})
        .toInt();
}

LedgerWrite UpdateLedgerRecord(const LedgerPolicy &policy, qint64 key, const LedgerEntry &entry)
{
    const DbConnection &db = DbConnection::current();
    const LedgerTable &t = policy.table;
    if (policy.writeOffLock && WriteOffLinkCount(key) != 0)
        return LedgerWrite::Locked;
    const Money amount = LedgerAmount(entry.amountText).value_or(Money());
    QStringList sets;
    QVariantList params;
    if (t.hasItem) {
        sets << QStringLiteral("项目 = ?");
        params << entry.itemCode;
    }
    // A change keeps the row's party, kind and office: only what the panel shows is rewritten.
    sets << t.dateColumn + QStringLiteral(" = ?") << QStringLiteral("金额 = ?") << QStringLiteral("摘要 = ?")
         << QStringLiteral("开票类型 = ?") << QStringLiteral("开票号 = ?") << t.methodColumn + QStringLiteral(" = ?")
         << QStringLiteral("票据号 = ?") << t.personColumn + QStringLiteral(" = ?") << QStringLiteral("备注 = ?")
         << QStringLiteral("CzyDH = ?") << QStringLiteral("updatedate = ?");
    params << db.date(entry.date) << amount.toVariant() << LedgerTextValue(LedgerText::AsTyped, entry.summary)
           << CodeOrNull(entry.invoiceType.code) << LedgerTextValue(LedgerText::AsTyped, entry.invoiceNo)
           << CodeOrNull(entry.method.code) << LedgerTextValue(LedgerText::AsTyped, entry.voucherNo)
           << CodeOrNull(entry.person.code) << LedgerTextValue(LedgerText::AsTyped, entry.remark) << CurrentUserId
           << db.dateTime(appClock().now()) << key;
    const int n = db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND SC = 0")
                                 .arg(t.table, sets.join(QStringLiteral(", ")), t.keyColumn),
                             params);
    return n == 0 ? LedgerWrite::Gone : LedgerWrite::Done;
}

LedgerWrite VoidLedgerRecord(const LedgerPolicy &policy, qint64 key)
{
    const LedgerTable &t = policy.table;
    if (policy.writeOffLock && WriteOffLinkCount(key) != 0)
        return LedgerWrite::Locked;
    const int n = DbConnection::current().execute(
        QStringLiteral("UPDATE %1 SET SC = 1 WHERE %2 = ? AND SC = 0").arg(t.table, t.keyColumn), {key});
    return n == 0 ? LedgerWrite::Gone : LedgerWrite::Done;
}

QVector<CodeListEntry> OperatorEntries()
{
    QVector<CodeListEntry> out{CodeListEntry::none()};
    QSqlQuery q = DbConnection::current().query(QStringLiteral("SELECT 工号, 姓名 FROM 员工档案 WHERE 工号 = ?"),
                                                {CurrentUserId});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}
