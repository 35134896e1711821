/*
 * Checks that a pressed 保存, 核销, 确定 or 删除 stored what the form showed. SaveCheck::before is called
 * before the press: it walks up from the button to the first known ledger tab, payment tab,
 * payment dialog, write-off dialog or settings window. From there it records the table, the kind
 * of press, the row's key and each field's shown text with its comparison kind, then snapshots
 * every checked table. SaveCheck::after is called once the press is done: it reads the tables
 * again, splits the differences into rows added, removed and rewritten by key, and holds them
 * against the press. compare sets each stored column against the shown text by its kind.
 */
#include "support/save_check.h"

#include "common/code_list.h"
#include "common/db_connection.h"
#include "common/money.h"
#include "common/unified_payment_model.h"
#include "owner/unified_payments_tab.h"
#include "settings/code_list_model.h"
#include "settings/code_list_window.h"
#include "settings/item_category_window.h"
#include "shell/advance_payment_dialog.h"
#include "shell/item_tree.h"
#include "shell/ledger_grid.h"
#include "shell/ledger_tab.h"
#include "shell/payment_correction_dialog.h"
#include "shell/payments_tab.h"
#include "shell/writeoff_dialog.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {

// A checked table and the column read as its row key; rowid serves where the table has no key
// column of its own.
struct CheckedTable
{
    const char *name, *key;
};
// The movements, the write-off links, and the settings windows' lists.
const CheckedTable kTables[] = {
    {"DSDF收款记录New", "SK_ID"}, {"DSDF预收记录", "YS_ID"},   {"DSDF付款记录New", "FK_ID"},  {"DSDF代收代付New", "ID"},
    {"DSDF项目类别", "ID"},       {"DSDF开票类型New", "rowid"}, {"DSDF收款方式New", "rowid"},
};
// 99,999,999,999.9999: 11 digits before the point, 4 after.
constexpr qint64 kLargestUnits = 999999999999999;
// Positions in kTables, used by the write-off and item checks; they must follow kTables' order.
constexpr int kReceipts = 0, kAdvances = 1, kPayments = 2, kLinks = 3, kItems = 4;

// -1 for a name not in kTables.
int TableIndex(const QString &name)
{
    for (int i = 0; i < int(std::size(kTables)); ++i)
        if (name == QString::fromUtf8(kTables[i].name))
            return i;
    return -1;
}

using Field = SaveCheck::Field;
using Kind = SaveCheck::Kind;
using Rule = SaveCheck::Rule;

// A text field whose stored value follows the given rule, applied by Stored.
Field Text(const QString &column, const QString &shown, Rule rule)
{
    return {column, Kind::Text, shown, rule};
}

// No combo gives an empty shown text.
Field Code(const QString &column, const QComboBox *combo)
{
    return {column, Kind::Code, combo ? combo->currentText() : QString()};
}

// findChild searches all descendants by object name; the widget types are tried in this order and
// the first match wins, so nothing found gives an empty string.
QString Shown(QWidget *in, const char *name)
{
    const QString n = QString::fromLatin1(name);
    if (auto *box = in->findChild<QLineEdit *>(n))
        return box->text();
    if (auto *box = in->findChild<QPlainTextEdit *>(n))
        return box->toPlainText();
    if (auto *box = in->findChild<QDateEdit *>(n))
        return box->text();
    if (auto *box = in->findChild<QComboBox *>(n))
        return box->currentText();
    return QString();
}

// The text a rule stores for what was typed; a null QVariant for NULL.
QVariant Stored(Rule rule, const QString &typed)
{
    // A QString-typed QVariant with no value, which tells a wanted NULL from a wanted empty
    // string.
    const QVariant null{QMetaType(QMetaType::QString)};
    switch (rule) {
    case Rule::AsTyped:
    case Rule::NotNull:
        return typed;
    case Rule::Trim:
        return typed.trimmed();
    case Rule::TrimToNull:
        // "  " stores NULL, while " ab " stores "ab".
        return typed.trimmed().isEmpty() ? null : QVariant(typed.trimmed());
    case Rule::EmptyToNull:
        return typed.isEmpty() ? null : QVariant(typed);
    // "a\r\nb\n" stores "ab" and "\n" stores NULL; a lone \r stays.
    case Rule::DropCrLfToNull: {
        QString t = typed;
        t.remove(QStringLiteral("\r\n"));
        t.remove(u'\n');
        return t.isEmpty() ? null : QVariant(t);
    }
    }
    return typed;
}

QString Printed(const QVariant &v)
{
    // Quotes set an empty string apart from NULL in fault texts.
    return v.isNull() ? QStringLiteral("NULL") : u'"' + v.toString() + u'"';
}

// An item as stored, against the text that showed it: its name, its code, or both.
bool SameItem(const QString &shown, const QString &code)
{
    // Example: with code "01" and name "Rent", the shown texts "01", "Rent", "01Rent" and "01
    // Rent" all match. A code with no name in the table matches only itself.
    const QString s = shown.trimmed();
    if (s == code)
        return true;
    const QString name =
        DbConnection::current().scalar(QStringLiteral("SELECT 名称 FROM DSDF项目类别 WHERE 代号 = ?"), {code}).toString();
    return !name.isEmpty() && (s == name || s == code + name || s == code + u' ' + name);
}

// The page title of the tab that holds a control, if any.
QString PageTitle(const QWidget *w)
{
    QString title;
    // A QTabWidget's page is a child of its inner QStackedWidget; the loop goes on upward, so a
    // page of an outer tab widget overwrites the title of an inner one.
    for (; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            title = tabs->tabText(tabs->indexOf(const_cast<QWidget *>(w)));
    }
    return title;
}

// The task window or dialog a control is in, by its title.
QString WindowTitle(const QWidget *w)
{
    // Stops at the first top-level window, or at a widget placed directly in an MDI sub-window,
    // the contents of a task window.
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w->windowTitle();
    return QString();
}

QString RowKeyOf(const QString &table, const QString &column, const QString &value)
{
    // The key as text, the form readTables keys rows by; no matching row gives an empty string.
    return DbConnection::current()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(QString::fromUtf8(kTables[TableIndex(table)].key), table, column),
                {value})
        .toString();
}

} // namespace

// Only text of four, two and two characters is compared with the date; text split into three parts
// of other widths counts as matching. No date or not three parts gives false.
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

// Each table is read whole. Rows are keyed by the aliased key column, and every column from * is
// kept by name, so the list lines up with kTables by index.
QList<SaveCheck::Table> SaveCheck::readTables()
{
    QList<Table> tables;
    for (const CheckedTable &t : kTables) {
        Table table;
        for (const QSqlRecord &r : DbConnection::current().rows(
                 QStringLiteral("SELECT %1 AS checked_key, * FROM %2").arg(QString::fromUtf8(t.key), QString::fromUtf8(t.name)))) {
            QHash<QString, QVariant> row;
            for (int c = 1; c < r.count(); ++c)
                row.insert(r.fieldName(c), r.value(c));
            table.insert(r.value(0).toString(), row);
        }
        tables << table;
    }
    return tables;
}

// A SaveCheck not armed is returned for anything that is not one of the four buttons in a known
// container. Blanks are stripped so that "保 存" counts as 保存.
SaveCheck SaveCheck::before(QWidget *button)
{
    SaveCheck c;
    auto *pushButton = qobject_cast<QPushButton *>(button);
    if (!pushButton)
        return c;
    const QString text = pushButton->text().remove(u' ');
    const bool deletes = text == QStringLiteral("删除");
    if (!deletes && text != QStringLiteral("保存") && text != QStringLiteral("核销") && text != QStringLiteral("确定"))
        return c;
    // The walk stops at the first ancestor that arms the check; an early return leaves it unarmed.
    for (QWidget *w = button; w && !c.m_armed; w = w->parentWidget()) {
        if (auto *tab = qobject_cast<LedgerTab *>(w)) {
            const LedgerPolicy &policy = tab->policy();
            c.m_table = TableIndex(policy.table.table);
            const int row = CurrentGridRow(tab->Grid());
            // A delete in add mode still acts on the current grid row.
            const bool adding = tab->IsAddMode() && !deletes;
            if (!adding && (row < 0 || row >= tab->Model()->rowCount()))
                return c;
            c.m_press = deletes ? Press::Delete : adding ? Press::Add : Press::Change;
            if (!adding)
                c.m_key = QString::number(tab->Model()->row(row).key);
            c.m_armed = true;
            if (deletes)
                break;
            const LedgerEntry e = tab->Entry();
            c.m_fields << Field{policy.table.dateColumn, Kind::Date, tab->findChild<QDateEdit *>()->text()};
            Field amount{QStringLiteral("金额"), Kind::Amount, e.amountText};
            // A changed row's stored amount in units, so a box left showing it rounded still
            // matches in compare.
            if (!adding)
                amount.kept = QVariant::fromValue(tab->Model()->row(row).amount.units());
            c.m_fields << amount;
            if (policy.table.hasItem)
                c.m_fields << Field{QStringLiteral("项目"), Kind::Item, e.itemName};
            // With a party table, 名称 must hold the chosen party's key rather than the typed name.
            if (policy.traits().hasPartyTable())
                c.m_fields << Field{QStringLiteral("名称"), Kind::Text, tab->Party().key};
            else
                c.m_fields << Text(QStringLiteral("名称"), e.partyName, Rule::Trim);
            c.m_fields << Code(QStringLiteral("开票类型"), tab->InvoiceTypeCombo())
                       << Code(policy.table.methodColumn, tab->MethodCombo())
                       << Code(policy.table.personColumn, tab->PersonCombo());
            const Rule asTyped = Rule::AsTyped;
            const auto rule = [](LedgerText t) {
                return t == LedgerText::TrimToNull ? Rule::TrimToNull
                     : t == LedgerText::DropCrLfToNull ? Rule::DropCrLfToNull
                                                       : Rule::AsTyped;
            };
            // An added row follows the policy's insert rules, and a summary rule of its own
            // overrides insertText; a changed row stores invoice and voucher numbers as typed.
            c.m_fields << Text(QStringLiteral("摘要"), e.summary,
                               rule(adding ? policy.insertSummary.value_or(policy.insertText) : policy.changeSummary))
                       << Text(QStringLiteral("开票号"), e.invoiceNo, adding ? rule(policy.insertText) : asTyped)
                       << Text(QStringLiteral("票据号"), e.voucherNo, adding ? rule(policy.insertText) : asTyped)
                       << Text(QStringLiteral("备注"), e.remark, rule(adding ? policy.insertRemark : policy.changeRemark));
        } else if (auto *payments = qobject_cast<PaymentsTab *>(w)) {
            // Payments are written in the dialogs; the tab deletes them.
            const int row = CurrentGridRow(payments->Grid());
            // This tab arms only a delete of a row in range.
            if (!deletes || row < 0 || row >= payments->Model()->rowCount())
                return c;
            c.m_table = kPayments;
            c.m_press = Press::Delete;
            c.m_key = QString::number(payments->Model()->row(row).key);
            c.m_armed = true;
        } else if (auto *unified = qobject_cast<UnifiedPaymentsTab *>(w)) {
            c.m_table = kPayments;
            const int row = CurrentGridRow(unified->Grid());
            const bool adding = unified->IsAddMode() && !deletes;
            if (!adding && (row < 0 || row >= unified->Model()->rowCount()))
                return c;
            c.m_press = deletes ? Press::Delete : adding ? Press::Add : Press::Change;
            if (!adding)
                c.m_key = QString::number(unified->Model()->row(row).key);
            c.m_armed = true;
            if (deletes)
                break;
            const QList<QLineEdit *> &boxes = unified->TextBoxes(); // 凭证号码, 付款日期, 用途, 备注, 付款金额
            c.m_fields << Field{QStringLiteral("付款日期"), Kind::DateText, boxes[1]->text()};
            Field amount{QStringLiteral("金额"), Kind::Amount, boxes[4]->text()};
            // The typed amount is rounded to cents before it is compared.
            amount.cents = true;
            c.m_fields << amount;
            QComboBox *items = unified->ItemCombo();
            c.m_fields << Field{QStringLiteral("项目"), Kind::Item, items->currentIndex() >= 0 ? items->currentText() : QString()};
            Field method = Code(QStringLiteral("付款方式"), unified->MethodCombo());
            // A stored method the list lacks is kept while the list shows none.
            if (!adding)
                method.kept = unified->Model()->row(row).methodCode;
            c.m_fields << method << Code(QStringLiteral("付款人"), unified->PayerCombo())
                       << Text(QStringLiteral("摘要"), boxes[2]->text(), Rule::EmptyToNull)
                       << Text(QStringLiteral("票据号"), boxes[0]->text(), Rule::EmptyToNull)
                       << Text(QStringLiteral("备注"), boxes[3]->text(), Rule::EmptyToNull);
        } else if (qobject_cast<AdvancePaymentDialog *>(w) || qobject_cast<PaymentCorrectionDialog *>(w)) {
            auto *correction = qobject_cast<PaymentCorrectionDialog *>(w);
            // Only 确定 arms here. A correction rewrites the row with its own key, and an advance
            // adds a row.
            if (text != QStringLiteral("确定"))
                return c;
            c.m_table = kPayments;
            c.m_press = correction ? Press::Change : Press::Add;
            if (correction)
                c.m_key = QString::number(correction->inputs().key);
            c.m_armed = true;
            c.m_fields << Field{QStringLiteral("付款日期"), Kind::Date, Shown(w, "DTPicker1")}
                       << Field{QStringLiteral("金额"), Kind::Amount, Shown(w, "Text3")};
            if (!correction)
                c.m_fields << Field{QStringLiteral("项目"), Kind::Item, Shown(w, "Text2")};
            c.m_fields << Code(QStringLiteral("付款人"), w->findChild<QComboBox *>(QStringLiteral("Combo1")))
                       << Code(QStringLiteral("开票类型"), w->findChild<QComboBox *>(QStringLiteral("Combo2")))
                       << Code(QStringLiteral("付款方式"), w->findChild<QComboBox *>(QStringLiteral("Combo3")))
                       << Text(QStringLiteral("开票号"), Shown(w, "Text4"), Rule::AsTyped)
                       << Text(QStringLiteral("票据号"), Shown(w, "Text5"), Rule::AsTyped)
                       << Text(QStringLiteral("摘要"), Shown(w, "Text7"), Rule::AsTyped)
                       << Text(QStringLiteral("备注"), Shown(w, "Text8"), Rule::AsTyped);
        } else if (auto *writeOff = qobject_cast<WriteOffDialog *>(w)) {
            if (text != QStringLiteral("核销"))
                return c;
            c.m_press = Press::WriteOff;
            c.m_table = kPayments;
            c.m_armed = true;
            c.m_fields << Field{QStringLiteral("付款日期"), Kind::Date, Shown(w, "DTPicker1")}
                       << Code(QStringLiteral("付款人"), w->findChild<QComboBox *>(QStringLiteral("Combo1")))
                       << Code(QStringLiteral("开票类型"), w->findChild<QComboBox *>(QStringLiteral("Combo2")))
                       << Code(QStringLiteral("付款方式"), w->findChild<QComboBox *>(QStringLiteral("Combo3")))
                       << Text(QStringLiteral("开票号"), Shown(w, "Text4"), Rule::AsTyped)
                       << Text(QStringLiteral("票据号"), Shown(w, "Text5"), Rule::AsTyped)
                       << Text(QStringLiteral("备注"), Shown(w, "Text3"), Rule::TrimToNull);
            // Each receipt's settle amount as the grid shows it, keyed by receipt key; after
            // checks the new payments against it.
            const QAbstractItemModel *m = writeOff->Grid()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                c.m_settle.insert(m->index(r, WriteOffDialog::ColKey).data().toString(),
                                  m->index(r, WriteOffDialog::ColSettle).data().toString());
        } else if (auto *codes = qobject_cast<CodeListWindow *>(w)) {
            const QString table = codes->rules().policy().tableName();
            c.m_table = TableIndex(table);
            // These windows may report nothing, so after checks them whenever any table changed.
            c.m_silent = true;
            const bool adding = codes->isAddMode() && !deletes;
            const int line = codes->currentLine();
            const QAbstractItemModel *m = codes->findChild<QTableView *>(QStringLiteral("MSFlexGrid1"))->model();
            if (!adding && (line < 0 || line >= m->rowCount()))
                return c;
            c.m_press = deletes ? Press::Delete : adding ? Press::Add : Press::Change;
            // The row key is looked up by the code shown in the grid's code column.
            if (!adding)
                c.m_key = RowKeyOf(table, QStringLiteral("代号"), m->index(line, CodeListModel::CodeColumn).data().toString());
            c.m_armed = true;
            if (deletes)
                break;
            c.m_fields << Text(QStringLiteral("代号"), Shown(w, "Text1(0)"), Rule::Trim)
                       << Text(QStringLiteral("名称"), Shown(w, "Text1(1)"), Rule::AsTyped)
                       << Text(QStringLiteral("备注"), Shown(w, "Text1(2)"), Rule::NotNull);
        } else if (auto *items = qobject_cast<ItemCategoryWindow *>(w)) {
            c.m_table = kItems;
            c.m_silent = true;
            const bool adding = items->isAddMode() && !deletes;
            QTreeWidgetItem *node = items->selectedNode();
            // A node must be selected; a change or delete also needs a node below the top level.
            if (!node || (!adding && !node->parent()))
                return c;
            c.m_press = deletes ? Press::Delete : adding ? Press::Add : Press::Change;
            if (!adding)
                c.m_key = RowKeyOf(QStringLiteral("DSDF项目类别"), QStringLiteral("代号"), NodeCode(node));
            c.m_armed = true;
            if (deletes)
                break;
            c.m_fields << Text(QStringLiteral("代号"), Shown(w, "Text1"), Rule::Trim)
                       << Text(QStringLiteral("名称"), Shown(w, "Text2"), Rule::Trim)
                       << Text(QStringLiteral("备注"), Shown(w, "Text5"), Rule::TrimToNull);
            // A new item must record the code of the node it is added under.
            if (adding)
                c.m_fields << Text(QStringLiteral("上级代号"), items->parentCode(), Rule::AsTyped);
        }
    }
    if (!c.m_armed)
        return c;
    const QString page = PageTitle(button);
    // Example label: "title / page 新增保存", shown to a reader of faults.
    c.m_label = WindowTitle(button) + (page.isEmpty() ? QString() : QStringLiteral(" / ") + page) + u' '
              + (c.m_press == Press::Add ? QStringLiteral("新增") : c.m_press == Press::Change ? QStringLiteral("修改") : QString())
              + text;
    // The snapshot is taken last, and only for an armed check.
    c.m_tables = readTables();
    return c;
}

// Each field adds at most one fault per mismatch, prefixed with where; an empty result means every
// field matched.
QString SaveCheck::compare(const QString &where, const QHash<QString, QVariant> &row) const
{
    QStringList faults;
    for (const Field &f : m_fields) {
        if (!row.contains(f.column)) {
            faults << where + QStringLiteral("no column %1").arg(f.column);
            continue;
        }
        const QVariant stored = row.value(f.column);
        const QString s = stored.toString();
        bool same = true;
        QString expected = f.shown;
        switch (f.kind) {
        case Kind::Date:
            // The first ten characters of the stored value are read as an ISO date.
            same = DateShownAs(f.shown, QDate::fromString(s.left(10), Qt::ISODate));
            break;
        case Kind::DateText: {
            QDate d;
            // The first of the two formats that gives a valid date wins; text that fits neither
            // never matches.
            for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")})
                if (!d.isValid())
                    d = QDate::fromString(f.shown.trimmed(), format);
            same = d.isValid() && d == QDate::fromString(s.left(10), Qt::ISODate);
            break;
        }
        case Kind::Amount: {
            // What the box showed, read by the program's one rule; a box that still
            // shows a changed row's stored amount, rounded, keeps it exactly.
            std::optional<Money> typed = Money::parse(f.shown);
            if (typed && f.cents)
                typed = typed->roundedToCents();
            if (f.kept.isValid()) {
                const Money kept = Money::fromUnits(f.kept.toLongLong());
                // The kept amount counts when the box shows its own text or parses to the same
                // value.
                if (f.shown.trimmed() == kept.toString() || typed == kept)
                    typed = kept;
            }
            const Money got = Money::fromVariant(stored);
            same = typed && *typed == got;
            // Nothing past the limit the README states is ever stored, whatever the rule.
            if (qAbs(got.units()) > kLargestUnits)
                faults << where + QStringLiteral("%1 %2 stored, past the largest amount").arg(f.column, got.toExactString());
            expected = typed ? typed->toExactString() : QStringLiteral("(no amount: %1)").arg(f.shown);
            break;
        }
        case Kind::Item:
            same = SameItem(f.shown, s);
            break;
        case Kind::Code: {
            // A list's text is a code, a blank and a name; without a blank, none.
            const QString code = CodeListEntry::parse(f.shown).code;
            // An empty code matches a stored empty value; a kept code also matches while the list
            // shows none.
            same = s == code || (f.kept.isValid() && code.isEmpty() && s == f.kept.toString());
            expected = code.isEmpty() ? QStringLiteral("NULL") : code;
            break;
        }
        case Kind::Text: {
            const QVariant want = Stored(f.rule, f.shown);
            // When NULL is wanted, a stored NULL matches, and for AsTyped so does a stored empty
            // string.
            same = want.isNull() ? stored.isNull() || (f.rule == Rule::AsTyped && s.isEmpty())
                                 : !stored.isNull() && s == want.toString();
            expected = Printed(want);
            break;
        }
        }
        if (!same)
            faults << where + QStringLiteral("%1 %2 stored, %3 on show (%4)")
                                  .arg(f.column, Printed(stored), Printed(f.shown), expected);
    }
    return faults.join(QStringLiteral("; "));
}

// said is the program's messages; 成功 or 删除结束 in any of them means the press reported success.
// nullopt means nothing was checked, and an empty string means the check passed.
std::optional<QString> SaveCheck::after(const QStringList &said) const
{
    bool reported = false;
    for (const QString &text : said)
        reported = reported || text.contains(QStringLiteral("成功")) || text.contains(QStringLiteral("删除结束"));
    const QList<Table> now = readTables();
    // What changed: table -> keys added, removed, changed.
    QStringList faults;
    bool changed = false;
    QList<QStringList> added, removed, rewritten;
    for (qsizetype t = 0; t < now.size(); ++t) {
        added << QStringList();
        removed << QStringList();
        rewritten << QStringList();
        // A row is rewritten when any column's value differs between the two snapshots.
        for (auto it = now[t].cbegin(); it != now[t].cend(); ++it) {
            const auto was = m_tables[t].constFind(it.key());
            if (was == m_tables[t].cend())
                added[t] << it.key();
            else if (*was != *it)
                rewritten[t] << it.key();
        }
        for (auto it = m_tables[t].cbegin(); it != m_tables[t].cend(); ++it)
            if (!now[t].contains(it.key()))
                removed[t] << it.key();
        changed = changed || !added[t].isEmpty() || !removed[t].isEmpty() || !rewritten[t].isEmpty();
    }
    // Without a reported success, only a silent window that changed something is checked.
    if (!reported && !(m_silent && changed))
        return std::nullopt;
    const auto where = [](int t, const QString &key) {
        return QStringLiteral("%1 %2 = %3: ").arg(QString::fromUtf8(kTables[t].name), QString::fromUtf8(kTables[t].key), key);
    };
    // Every change but those the press makes is a fault.
    const auto others = [&](const std::function<bool(int, const QString &, char)> &expected) {
        for (int t = 0; t < int(now.size()); ++t) {
            for (const QString &k : added[t])
                if (!expected(t, k, '+'))
                    faults << where(t, k) + QStringLiteral("added, unasked");
            for (const QString &k : removed[t])
                if (!expected(t, k, '-'))
                    faults << where(t, k) + QStringLiteral("removed, unasked");
            for (const QString &k : rewritten[t])
                if (!expected(t, k, '*'))
                    faults << where(t, k) + QStringLiteral("changed, unasked");
        }
    };
    switch (m_press) {
    case Press::Add:
        // An add must leave exactly one new row in its table, which is then compared with the
        // fields.
        if (added[m_table].size() != 1)
            faults << QStringLiteral("%1: %2 rows added, one on show").arg(QString::fromUtf8(kTables[m_table].name)).arg(added[m_table].size());
        else
            faults << compare(where(m_table, added[m_table][0]), now[m_table].value(added[m_table][0]));
        others([&](int t, const QString &, char how) { return t == m_table && how == '+'; });
        break;
    case Press::Change:
        if (!now[m_table].contains(m_key))
            faults << where(m_table, m_key) + QStringLiteral("the chosen row is gone");
        else
            faults << compare(where(m_table, m_key), now[m_table].value(m_key));
        // A change may rewrite only the chosen row.
        others([&](int t, const QString &k, char how) { return t == m_table && k == m_key && how == '*'; });
        break;
    case Press::Delete: {
        // Removed, or marked deleted (SC = 1) with nothing else of it changed.
        const bool gone = removed[m_table].contains(m_key);
        bool marked = false;
        if (rewritten[m_table].contains(m_key)) {
            QHash<QString, QVariant> was = m_tables[m_table].value(m_key), is = now[m_table].value(m_key);
            marked = was.value(QStringLiteral("SC")).toInt() == 0 && is.value(QStringLiteral("SC")).toInt() == 1;
            was.remove(QStringLiteral("SC"));
            is.remove(QStringLiteral("SC"));
            marked = marked && was == is;
        }
        if (!gone && !marked)
            faults << where(m_table, m_key) + QStringLiteral("the chosen row is not deleted");
        // Any change to the chosen row is allowed, and nothing else may change.
        others([&](int t, const QString &k, char) { return t == m_table && k == m_key; });
        break;
    }
    case Press::WriteOff: {
        // One payment per receipt settled, of the amount on show for it; the
        // receipts themselves are the write-off's own affair.
        QHash<QString, int> paid;
        for (const QString &k : added[kPayments]) {
            // Each new payment's receipt is found through the link table, and the payments per
            // receipt are counted.
            const QString receipt = DbConnection::current()
                                        .scalar(QStringLiteral("SELECT SK_ID FROM DSDF代收代付New WHERE FK_ID = ?"), {k})
                                        .toString();
            ++paid[receipt];
            // A receipt not on show gives a text that does not parse, so the amount check records
            // a fault.
            const QString settle = m_settle.value(receipt, QStringLiteral("(no receipt %1 on show)").arg(receipt));
            const Money got = Money::fromVariant(now[kPayments].value(k).value(QStringLiteral("金额")));
            const auto shown = Money::parse(settle);
            if (!shown || *shown != got)
                faults << where(kPayments, k) + QStringLiteral("amount %1 stored, %2 on show for receipt %3")
                                                    .arg(got.toExactString(), settle, receipt);
            faults << compare(where(kPayments, k), now[kPayments].value(k));
        }
        for (auto it = m_settle.cbegin(); it != m_settle.cend(); ++it) {
            const auto settle = Money::parse(it.value());
            // Each receipt with a nonzero parsed settle amount needs exactly one payment; zero or
            // unparsable amounts are not checked.
            if (settle && !settle->isZero() && paid.value(it.key()) != 1)
                faults << QStringLiteral("receipt %1: %2 payments written, %3 settled on show")
                              .arg(it.key()).arg(paid.value(it.key())).arg(it.value());
        }
        others([&](int t, const QString &, char how) {
            // Payments and links may only be added, and receipts may change in any way.
            return (t == kPayments || t == kLinks) ? how == '+' : t == kReceipts;
        });
        break;
    }
    }
    // compare gives an empty string when a row matched; these are dropped so an empty result means
    // passed.
    faults.removeAll(QString());
    return faults.join(QStringLiteral("; "));
}
