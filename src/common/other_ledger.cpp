/*
 * Builds the ledger policies of other parties' receipts and payments, and two look-ups those
 * windows use. Both policies start from one shared base: party kind Other, the RefuseEmpty amount
 * rule, remarks with CR/LF dropped to null, and the windows' texts. Each then sets its own text
 * rules, and for payments a fixed column. OfficeDepartment and DepartmentStaffEntries read the
 * department behind an office and that department's staff.
 */
#include "common/other_ledger.h"

#include "common/db_connection.h"
#include "common/row_reader.h"

namespace {

// Takes the table by value and moves it in; callers add the fields that differ between receipts
// and payments.
LedgerPolicy OtherParty(LedgerTable table)
{
    LedgerPolicy p;
    p.table = std::move(table);
    p.party = PartyKind::Other;
    p.amountRule = LedgerAmountRule::RefuseEmpty;
    p.insertRemark = LedgerText::DropCrLfToNull;
    p.changeRemark = LedgerText::DropCrLfToNull;
    p.fitsColumnsToText = true;
    p.choosePartyMessage = QStringLiteral("请输入名称");
    p.chooseOfficeMessage = QStringLiteral("请选择管理处");
    p.addedMessage = QStringLiteral("数据新增成功");
    p.changedMessage = QStringLiteral("数据修改成功");
    p.voidedMessage = QStringLiteral("删除成功");
    p.voidConfirmIcon = MsgIcon::Information;
    p.loadErrorNumberLabel = QStringLiteral("错误号：");
    p.loadErrorDescriptionLabel = QStringLiteral("描述：");
    return p;
}

} // namespace

LedgerPolicy OtherReceiptPolicy()
{
    LedgerPolicy p = OtherParty(ReceiptLedgerTable());
    p.insertText = LedgerText::AsTyped; // 开票号 and 票据号 as typed
    // A receipt's summary is trimmed to null on insert but stored as typed on a change.
    p.insertSummary = LedgerText::TrimToNull;
    p.changeSummary = LedgerText::AsTyped;
    p.choosePersonMessage = QStringLiteral("请选择收款人！");
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的收款记录");
    return p;
}

LedgerPolicy OtherPaymentPolicy()
{
    LedgerPolicy p = OtherParty(PaymentLedgerTable());
    // A payment's texts are trimmed to null on insert and on change, unlike the receipt's.
    p.insertText = LedgerText::TrimToNull;
    p.changeSummary = LedgerText::TrimToNull;
    // Only the payment ledger keeps add mode after a load.
    p.loadKeepsAddMode = true;
    // Never advance-funded, whatever default the table gives the column.
    p.insertFixed = {{QStringLiteral("预收支付"), 0}};
    p.choosePersonMessage = QStringLiteral("请选择付款人！");
    p.chooseVoidMessage = QStringLiteral("请选择需要删除的付款记录");
    return p;
}

QString OfficeDepartment(const QString &officeCode)
{
    RowReader dept = DbConnection::current().read(
        QStringLiteral("SELECT 对应部门代号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
    // Both a missing office row and a NULL department give an empty string.
    return dept.next() && !dept.isNull(0) ? dept.toString(0) : QString();
}

QVector<CodeListEntry> DepartmentStaffEntries(const QString &deptCode)
{
    // Starts from OperatorEntries, so the department's staff follow them; the operator can
    // therefore appear again among the staff.
    QVector<CodeListEntry> out = OperatorEntries();
    RowReader q = DbConnection::current().read(
        QStringLiteral("SELECT P.工号, E.姓名 FROM 岗位信息new P INNER JOIN 员工档案 E ON P.工号 = E.工号 "
                       "WHERE P.职能部门代号 = ? ORDER BY P.岗位代号"),
        {deptCode});
    while (q.next())
        out.push_back({q.toString(0), q.toString(1)});
    return out;
}
