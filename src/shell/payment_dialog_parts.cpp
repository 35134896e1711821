/*
 * Builds the form that the payment dialogs share inside a given dialog. It is one grid of label
 * and field pairs in two columns; the summary and remark span three columns, and a right-aligned
 * 确定 and 取消 row sits beneath. Every widget gets an object name, and the form keeps public pointers
 * through which the dialog fills and reads them. A picker button can be added beside the item box
 * later, and placeItemButton then redoes the Tab order so the button follows the item.
 */
#include "shell/payment_dialog_parts.h"

#include "common/stored_text.h"
#include "shell/input/date_box.h"
#include "shell/input/multi_line_box.h"
#include "shell/input/tab_order.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Names the widget and returns the same pointer, so that creation, naming and assignment fit in
// one statement.
template <typename W>
W *Named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

PaymentForm::PaymentForm(QDialog *dialog)
{
    // Giving the dialog to the layout makes the grid the dialog's layout. Every widget below is
    // also parented to the dialog, which therefore owns them.
    auto *grid = new QGridLayout(dialog);
    auto label = [dialog](const QString &text) { return new QLabel(text, dialog); };

    name = Named(new QLineEdit(dialog), QStringLiteral("Text6"));
    name->setReadOnly(true);
    balance = Named(new QLineEdit(dialog), QStringLiteral("Text1"));
    item = Named(new QLineEdit(dialog), QStringLiteral("Text2"));
    item->setReadOnly(true);
    amount = Named(new QLineEdit(dialog), QStringLiteral("Text3"));
    date = MakeDateBox(dialog, QStringLiteral("DTPicker1"));
    payer = Named(new QComboBox(dialog), QStringLiteral("Combo1"));
    invoiceType = Named(new QComboBox(dialog), QStringLiteral("Combo2"));
    invoiceNo = Named(new QLineEdit(dialog), QStringLiteral("Text4"));
    method = Named(new QComboBox(dialog), QStringLiteral("Combo3"));
    voucher = Named(new QLineEdit(dialog), QStringLiteral("Text5"));
    summary = MakeMultiLineBox(dialog, QStringLiteral("Text7"), StoredTextSize::kSummary);
    remark = MakeMultiLineBox(dialog, QStringLiteral("Text8"), StoredTextSize::kRemark);
    // These two boxes are limited to their stored column sizes, as the summary and remark are
    // through MakeMultiLineBox.
    invoiceNo->setMaxLength(StoredTextSize::kInvoiceNo);
    voucher->setMaxLength(StoredTextSize::kVoucherNo);

    // The item sits in its own row with no spacing, so that a picker button added later sits right
    // against the box.
    m_itemRow = new QHBoxLayout;
    m_itemRow->setSpacing(0);
    m_itemRow->addWidget(item);

    grid->addWidget(label(QStringLiteral("姓名")), 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(label(QStringLiteral("预收余额")), 0, 2);
    grid->addWidget(balance, 0, 3);
    grid->addWidget(label(QStringLiteral("项目")), 1, 0);
    grid->addLayout(m_itemRow, 1, 1);
    grid->addWidget(label(QStringLiteral("金额")), 1, 2);
    grid->addWidget(amount, 1, 3);
    grid->addWidget(label(QStringLiteral("付款日期")), 2, 0);
    grid->addWidget(date, 2, 1);
    grid->addWidget(label(QStringLiteral("付款人")), 2, 2);
    grid->addWidget(payer, 2, 3);
    grid->addWidget(label(QStringLiteral("开票类型")), 3, 0);
    grid->addWidget(invoiceType, 3, 1);
    grid->addWidget(label(QStringLiteral("开票号")), 3, 2);
    grid->addWidget(invoiceNo, 3, 3);
    grid->addWidget(label(QStringLiteral("付款方式")), 4, 0);
    grid->addWidget(method, 4, 1);
    grid->addWidget(label(QStringLiteral("票据号")), 4, 2);
    grid->addWidget(voucher, 4, 3);
    grid->addWidget(label(QStringLiteral("摘要")), 5, 0);
    grid->addWidget(summary, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("备注")), 6, 0);
    grid->addWidget(remark, 6, 1, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = Named(new QPushButton(QStringLiteral("确定"), dialog), QStringLiteral("Command2"));
    cancel = Named(new QPushButton(QStringLiteral("取消"), dialog), QStringLiteral("Command6"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The button row spans all four columns, and its leading stretch pushes 确定 and 取消 to the right
    // edge.
    grid->addLayout(buttons, 7, 0, 1, 4);
    // No item button exists yet, so the first order skips it.
    orderTabs();
}

// The button goes to the right of the item box. The Tab order is rebuilt because the one set in
// the constructor lacks the button.
void PaymentForm::placeItemButton(QPushButton *button)
{
    itemButton = button;
    m_itemRow->addWidget(button);
    orderTabs();
}

// The read-only name, balance and item boxes are kept in the order too, so Tab passes through
// every field in reading order.
void PaymentForm::orderTabs() const
{
    QList<QWidget *> order{name, balance, item};
    if (itemButton)
        order << itemButton;
    order << amount << date << payer << invoiceType << invoiceNo << method << voucher << summary << remark << ok
          << cancel;
    SetTabOrder(order);
}
