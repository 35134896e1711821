#include "support/save_check.h"

#include "common/db_connection.h"
#include "common/money.h"
#include "owner/unified_payments_tab.h"
#include "shell/advance_payment_dialog.h"
#include "shell/ledger_tab.h"
#include "shell/payment_correction_dialog.h"
#include "shell/writeoff_dialog.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>

namespace {

struct MovementTable
{
    const char *name, *key, *date, *item; // item empty: the table has none
};
const MovementTable kTables[] = {
    {"DSDF收款记录New", "SK_ID", "收款日期", "项目"},
    {"DSDF预收记录", "YS_ID", "收款日期", ""},
    {"DSDF付款记录New", "FK_ID", "付款日期", "项目"},
};

QString DateShown(QWidget *container, const QString &name = QString())
{
    auto *box = name.isEmpty() ? container->findChild<QDateEdit *>() : container->findChild<QDateEdit *>(name);
    return box ? box->text() : QString();
}

QString TextOf(QWidget *container, const char *name)
{
    auto *box = container->findChild<QLineEdit *>(QString::fromLatin1(name));
    return box ? box->text() : QString();
}

// An item as stored, against the text that showed it: its name, its code, or both.
bool SameItem(const QString &shown, const QString &code)
{
    if (shown.trimmed() == code)
        return true;
    const QString name =
        DbConnection::current().scalar(QStringLiteral("SELECT 名称 FROM DSDF项目类别 WHERE 代号 = ?"), {code}).toString();
    const QString s = shown.trimmed();
    return s == name || s == code + name || s == code + u' ' + name;
}

bool SameAmount(const QString &shown, const QString &stored)
{
    const auto typed = Money::parse(shown);
    const auto kept = Money::parse(stored);
    return typed && kept && *typed == *kept;
}

} // namespace

bool DateShownAs(const QString &shown, QDate date)
{
    const QStringList parts = shown.split(u'-');
    if (parts.size() != 3 || !date.isValid())
        return false;
    for (int i = 0; i < 3; ++i)
        if (parts[i].size() != (i == 0 ? 4 : 2))
            return true;
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) == date;
}

QList<SaveCheck::Table> SaveCheck::readTables()
{
    QList<Table> tables;
    for (const MovementTable &t : kTables) {
        const QString item = *t.item ? QString::fromUtf8(t.item) : QStringLiteral("''");
        const auto rows = DbConnection::current().rows(
            QStringLiteral("SELECT %1, substr(%2, 1, 10), printf('%.4f', 金额), %3, * FROM %4")
                .arg(QString::fromUtf8(t.key), QString::fromUtf8(t.date), item, QString::fromUtf8(t.name)));
        Table table;
        for (const QSqlRecord &r : rows) {
            Stored s{{}, r.value(1).toString(), r.value(2).toString(), r.value(3).toString()};
            for (int c = 4; c < r.count(); ++c)
                s.row += r.value(c).toString() + u'|';
            table.insert(r.value(0).toLongLong(), s);
        }
        tables << table;
    }
    return tables;
}

SaveCheck SaveCheck::before(QWidget *button)
{
    SaveCheck c;
    for (QWidget *w = button; w && !c.m_armed; w = w->parentWidget()) {
        if (auto *tab = qobject_cast<LedgerTab *>(w)) {
            const LedgerEntry e = tab->Entry();
            c.m_date = DateShown(tab);
            c.m_amount = e.amountText;
            c.m_item = e.itemName;
            c.m_hasItem = true;
            c.m_armed = true;
        } else if (auto *unified = qobject_cast<UnifiedPaymentsTab *>(w)) {
            const QList<QLineEdit *> &boxes = unified->TextBoxes();
            c.m_date = boxes[1]->text();
            c.m_amount = boxes[4]->text();
            c.m_item = unified->ItemCombo()->currentText();
            c.m_hasItem = true;
            c.m_armed = true;
        } else if (qobject_cast<AdvancePaymentDialog *>(w) || qobject_cast<PaymentCorrectionDialog *>(w)) {
            c.m_date = DateShown(w, QStringLiteral("DTPicker1"));
            c.m_amount = TextOf(w, "Text3");
            c.m_item = TextOf(w, "Text2");
            c.m_hasItem = true;
            c.m_armed = true;
        } else if (auto *writeOff = qobject_cast<WriteOffDialog *>(w)) {
            c.m_writeOff = true;
            c.m_date = DateShown(writeOff, QStringLiteral("DTPicker1"));
            const QAbstractItemModel *m = writeOff->Grid()->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                const QModelIndex settle = m->index(r, WriteOffDialog::ColSettle);
                c.m_settle.insert(m->index(r, WriteOffDialog::ColKey).data().toLongLong(), settle.data().toString());
            }
            c.m_armed = true;
        }
    }
    if (c.m_armed)
        c.m_tables = readTables();
    return c;
}

QString SaveCheck::after() const
{
    const QList<Table> now = readTables();
    QStringList faults;
    for (qsizetype t = 0; t < now.size(); ++t) {
        const MovementTable &table = kTables[t];
        // A write-off writes payments; what it does to the receipts is its own affair.
        if (m_writeOff && t != 2)
            continue;
        for (auto it = now[t].cbegin(); it != now[t].cend(); ++it) {
            const auto was = m_tables[t].constFind(it.key());
            if (was != m_tables[t].cend() && was->row == it->row)
                continue;
            const Stored &s = it.value();
            const QString where = QStringLiteral("%1 %2 = %3: ").arg(QString::fromUtf8(table.name),
                                                                     QString::fromUtf8(table.key)).arg(it.key());
            if (!DateShownAs(m_date, QDate::fromString(s.date, Qt::ISODate)))
                faults << where + QStringLiteral("date %1 stored, %2 on show").arg(s.date, m_date);
            QString amountShown = m_amount;
            if (m_writeOff) {
                const qint64 receipt = DbConnection::current()
                                           .scalar(QStringLiteral("SELECT SK_ID FROM DSDF代收代付New WHERE FK_ID = ?"),
                                                   {it.key()})
                                           .toLongLong();
                amountShown = m_settle.value(receipt, QStringLiteral("(no receipt %1 on show)").arg(receipt));
            } else if (m_hasItem && *table.item && !SameItem(m_item, s.item)) {
                faults << where + QStringLiteral("item %1 stored, %2 on show").arg(s.item, m_item);
            }
            if (!SameAmount(amountShown, s.amount))
                faults << where + QStringLiteral("amount %1 stored, %2 on show").arg(s.amount, amountShown);
        }
    }
    return faults.join(QStringLiteral("; "));
}
