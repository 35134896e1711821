#include "support/user_tasks.h"

#include "common/money.h"
#include "common/stored_text.h"
#include "owner/unified_payments_tab.h"
#include "other/other_ledger_page.h"
#include "other/other_ledger_window.h"
#include "settings/code_list_window.h"
#include "settings/item_category_window.h"
#include "shell/advance_payment_dialog.h"
#include "shell/item_tree.h"
#include "shell/ledger_tab.h"
#include "shell/party_ledger_window.h"
#include "shell/payment_correction_dialog.h"
#include "shell/payments_tab.h"
#include "shell/report_frame.h"
#include "shell/to_excel_window.h"
#include "shell/writeoff_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

// The work a user does in each window: a panel filled the way a user fills it
// (values at their edges: month ends, 29 February, the date box's first and last
// days; amounts with 0 to 4 decimals, at the limit and past it; texts at their
// column's size and past it), then saved, written off, corrected or deleted. Each
// step is worked out from the windows as they are when it comes, so that a replay
// of the recorded events, shortened or not, means what it meant.

namespace {

bool OnShow(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty();
}

UserEvent Key(int key, Qt::KeyboardModifiers modifiers = {})
{
    UserEvent e;
    e.key = key;
    e.modifiers = modifiers;
    return e;
}

// A click at a point of a control, kept to the three decimals printed.
UserEvent ClickAt(QWidget *w, QPointF local)
{
    UserEvent e;
    e.kind = UserEvent::Kind::Click;
    e.target = WidgetPath(w);
    const auto share = [](double at, int size) { return qBound(0.0, std::round(at / qMax(1, size - 1) * 1000) / 1000, 1.0); };
    e.at = QPointF(share(local.x(), w->width()), share(local.y(), w->height()));
    return e;
}

UserEvent Click(QWidget *w, double x = 0.5, double y = 0.5)
{
    return ClickAt(w, QPointF(x * (w->width() - 1), y * (w->height() - 1)));
}

UserEvent CellOf(QAbstractItemView *view, int row, int column)
{
    UserEvent e;
    e.kind = UserEvent::Kind::Cell;
    e.target = WidgetPath(view);
    e.row = row;
    e.column = column;
    return e;
}

UserEvent Commit(const QString &text)
{
    UserEvent e;
    e.kind = UserEvent::Kind::Commit;
    e.commitText = text;
    return e;
}

// The keys that type an ASCII text.
QList<UserEvent> Typed(const QString &text)
{
    QList<UserEvent> keys;
    for (QChar c : text) {
        const char a = c.toLatin1();
        if (a >= '0' && a <= '9')
            keys << Key(Qt::Key_0 + (a - '0'));
        else if (a >= 'a' && a <= 'z')
            keys << Key(Qt::Key_A + (a - 'a'));
        else if (a >= 'A' && a <= 'Z')
            keys << Key(Qt::Key_A + (a - 'A'), Qt::ShiftModifier);
        else if (a == '.')
            keys << Key(Qt::Key_Period);
        else if (a == '-')
            keys << Key(Qt::Key_Minus);
        else if (a == '/')
            keys << Key(Qt::Key_Slash);
        else if (a == ' ')
            keys << Key(Qt::Key_Space);
    }
    return keys;
}

bool Ascii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 126)
            return false;
    return true;
}

int Pick(QRandomGenerator &random, int n)
{
    return n > 0 ? int(random.bounded(quint32(n))) : 0;
}

bool Chance(QRandomGenerator &random, int percent)
{
    return Pick(random, 100) < percent;
}

// ---- Values at their edges

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString DateText(int y, int m, int d)
{
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(TwoDigits(m), TwoDigits(d));
}

// A date as a user types it: most in the month on show, many at a month's end,
// the 29th of February of leap and other years, the box's first and last days and
// the day before the first, now and then a day the month lacks.
QString EdgeDateText(QRandomGenerator &random)
{
    const int r = Pick(random, 100);
    if (r < 22)
        return DateText(2026, 11, 1 + Pick(random, 30));
    if (r < 30)
        return DateText(2023 + Pick(random, 6), 1 + Pick(random, 12), 1);
    if (r < 55) {
        const QDate first(2023 + Pick(random, 6), 1 + Pick(random, 12), 1);
        return DateText(first.year(), first.month(), first.daysInMonth());
    }
    if (r < 65) {
        const int leap[] = {2024, 2028, 2000, 1756, 9996};
        return DateText(leap[Pick(random, 5)], 2, 29);
    }
    if (r < 70) {
        const int common[] = {2026, 2100, 1900, 2027};
        return DateText(common[Pick(random, 4)], 2, 29);
    }
    if (r < 75)
        return QStringLiteral("1752-09-14");
    if (r < 80)
        return QStringLiteral("9999-12-31");
    if (r < 83)
        return QStringLiteral("1752-09-13");
    if (r < 88) {
        const int month[] = {4, 6, 9, 11};
        return DateText(2026, month[Pick(random, 4)], 31);
    }
    const QDate any = QDate(1753, 1, 1).addDays(Pick(random, 3000000));
    return DateText(any.year(), any.month(), any.day());
}

// An amount as a user types it: 0 to 4 decimals, zero, negative, the limit, its
// last cent and just past it.
QString EdgeAmountText(QRandomGenerator &random)
{
    static const char *const kEdges[] = {
        "99999999999.9999", "99999999999.99", "-99999999999.9999", "100000000000", "99999999999.99999",
        "0",  "0.00", "0.0001", "0.00001", "-0.0001", "1.", ".5", "12345678901.2345", "99999999999.995",
    };
    if (Chance(random, 25))
        return QString::fromLatin1(kEdges[Pick(random, int(std::size(kEdges)))]);
    QString text = QString::number(Pick(random, 5) == 0 ? Pick(random, 100000000) : 1 + Pick(random, 2000));
    const int decimals = Pick(random, 5);
    if (decimals > 0) {
        text += u'.';
        for (int i = 0; i < decimals; ++i)
            text += QChar(u'0' + Pick(random, 10));
    }
    if (Chance(random, 8))
        text.prepend(u'-');
    return text;
}

const char *const kWords[] = {"水费", "电费", "月租车位", "物业管理费", "维修", "押金退还", "代付燃气费", "保洁",
                              "收据", "备注说明", "张三", "临时"};

// A text as a user types it into a box of the column's size: a word, ASCII keys
// (with blanks around now and then), nothing, or as long as the column and past it.
QString SomeText(QRandomGenerator &random, int size)
{
    const int r = Pick(random, 100);
    if (r < 40)
        return QString::fromUtf8(kWords[Pick(random, int(std::size(kWords)))]);
    if (r < 65) {
        QString t;
        const int n = 1 + Pick(random, 8);
        for (int i = 0; i < n; ++i)
            t += QChar(Chance(random, 50) ? u'a' + Pick(random, 26) : u'0' + Pick(random, 10));
        if (Chance(random, 20))
            t = u' ' + t + u' ';
        return t;
    }
    if (r < 72)
        return QString();
    const int length = size + (r < 86 ? 0 : 1);
    QString t;
    for (int i = 0; i < length; ++i)
        t += QChar(r % 2 ? u'款' : u'a' + i % 26);
    return t;
}

// ---- A piece of work: steps, each worked out when it comes into events

class Work : public UserTask
{
public:
    using Step = std::function<bool(QRandomGenerator &)>;

    std::optional<UserEvent> next(QRandomGenerator &random) override
    {
        // A message box that opened during the work is answered first: mostly
        // Enter (Yes, Ok), sometimes Escape or Space.
        if (QWidget *modal = QApplication::activeModalWidget(); qobject_cast<QMessageBox *>(modal)) {
            const int r = Pick(random, 10);
            return Key(r < 8 ? Qt::Key_Return : r < 9 ? Qt::Key_Escape : Qt::Key_Space);
        }
        if (m_sub) {
            if (auto e = m_sub->next(random))
                return e;
            m_sub.reset();
        }
        while (m_queue.isEmpty()) {
            if (m_step >= m_steps.size() || ++m_stepsTaken > kMostSteps)
                return std::nullopt;
            if (!m_steps[m_step++](random))
                return std::nullopt;
            if (m_sub) {
                if (auto e = m_sub->next(random))
                    return e;
                m_sub.reset();
            }
        }
        const UserEvent e = m_queue.takeFirst();
        // A control that is gone ends the work; the user goes on with anything else.
        if ((e.kind == UserEvent::Kind::Click || e.kind == UserEvent::Kind::Cell) && !WidgetAtPath(e.target))
            return std::nullopt;
        return e;
    }

    void then(Step step) { m_steps << std::move(step); }
    // A step that comes right after the one under way.
    void thenNow(Step step) { m_steps.insert(m_step, std::move(step)); }
    void push(const UserEvent &e) { m_queue << e; }
    void push(const QList<UserEvent> &events) { m_queue << events; }
    void delegate(std::shared_ptr<UserTask> sub) { m_sub = std::move(sub); }

private:
    static constexpr int kMostSteps = 200;
    QList<Step> m_steps;
    qsizetype m_step = 0;
    int m_stepsTaken = 0;
    QList<UserEvent> m_queue;
    std::shared_ptr<UserTask> m_sub;
};

// Text into a box, as keys or, for what a keyboard does not spell, committed by an
// input method; the box's text selected first (Ctrl+A), and now and then erased.
void FillText(Work &work, QPointer<QWidget> box, QString text)
{
    work.then([&work, box, text](QRandomGenerator &random) {
        if (!OnShow(box))
            return true;
        work.push(Click(box, 0.3 + Pick(random, 60) / 100.0, 0.5));
        work.push(Key(Qt::Key_A, Qt::ControlModifier));
        if (Chance(random, 20) || text.isEmpty())
            work.push(Key(Qt::Key_Backspace));
        if (text.isEmpty())
            return true;
        // Blanks at either end are typed: a committed line loses them. A long text
        // comes in one commit, as pasted.
        if (Ascii(text) && text.size() <= 12 && (text.startsWith(u' ') || Chance(random, 60)))
            work.push(Typed(text));
        else
            work.push(Commit(text.trimmed()));
        return true;
    });
}

void FillAmount(Work &work, QPointer<QLineEdit> box, QRandomGenerator &random)
{
    const QString amount = EdgeAmountText(random);
    work.then([&work, box, amount](QRandomGenerator &random) {
        if (!OnShow(box))
            return true;
        work.push(Click(box, 0.2 + Pick(random, 70) / 100.0, 0.5));
        work.push(Key(Qt::Key_A, Qt::ControlModifier));
        if (Chance(random, 15))
            work.push(Key(Qt::Key_Backspace));
        if (Chance(random, 25))
            work.push(Commit(amount));
        else
            work.push(Typed(amount));
        return true;
    });
}

const int kLongMonths[] = {1, 3, 5, 7, 8, 10, 12};

// A date typed whole, as eight digits, by one part (the arrows move there from the
// year), typed whole and then a month typed over a day it lacks, or picked in the
// calendar.
void FillDate(Work &work, QPointer<QDateEdit> box, QRandomGenerator &random)
{
    const QString date = EdgeDateText(random);
    work.then([&work, box, date](QRandomGenerator &random) {
        if (!OnShow(box))
            return true;
        const int how = Pick(random, 12);
        work.push(Click(box, how < 5 ? 0.05 + Pick(random, 60) / 100.0 : 0.08, 0.5));
        if (how < 5) {
            work.push(Typed(date));
        } else if (how < 7) {
            work.push(Typed(QString(date).remove(u'-')));
        } else if (how < 9) {
            // One part: the year, the month or the day.
            const int part = Pick(random, 3);
            for (int i = 0; i < part; ++i)
                work.push(Key(Qt::Key_Right));
            work.push(Typed(date.section(u'-', part, part)));
        } else if (how < 11) {
            // A month's last day, then a month that lacks it typed over its month.
            const int months[] = {2, 4, 6, 9, 11};
            work.push(Typed(DateText(2023 + Pick(random, 6), kLongMonths[Pick(random, 7)], 31)));
            work.push(Click(box, 0.08, 0.5));
            work.push(Key(Qt::Key_Right));
            work.push(Typed(TwoDigits(months[Pick(random, 5)])));
        } else {
            work.push(Key(Qt::Key_F4));
            const int moves = Pick(random, 5);
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
            for (int i = 0; i < moves; ++i)
                work.push(Key(keys[Pick(random, 6)]));
            work.push(Key(Chance(random, 85) ? Qt::Key_Return : Qt::Key_Escape));
        }
        // Now and then the part the typing ended in is stepped with Up or Down.
        if (how < 9 && Chance(random, 35))
            for (int i = 1 + Pick(random, 2); i > 0; --i)
                work.push(Key(Chance(random, 50) ? Qt::Key_Up : Qt::Key_Down));
        return true;
    });
}

// An entry of a list: opened by a click, moved to by the arrows, taken by Enter; in
// a list that takes typed text, now and then a code and name committed instead.
void ChooseEntry(Work &work, QPointer<QComboBox> combo)
{
    work.then([&work, combo](QRandomGenerator &random) {
        if (!OnShow(combo))
            return true;
        if (combo->isEditable() && combo->lineEdit() && Chance(random, 25)) {
            const QString texts[] = {QStringLiteral("1001 张明"), QStringLiteral("9999 无名"), QStringLiteral("现金"),
                                     QStringLiteral("01 现金"), QStringLiteral("1002 李红")};
            work.push(Click(combo->lineEdit(), 0.5, 0.5));
            work.push(Key(Qt::Key_A, Qt::ControlModifier));
            work.push(Commit(texts[Pick(random, 5)]));
            return true;
        }
        work.push(Click(combo, combo->isEditable() ? 0.97 : 0.5, 0.5));
        work.thenNow([&work, combo](QRandomGenerator &random) {
            if (!combo || combo->count() == 0)
                return true;
            // Mostly an entry that names something rather than the first ("无").
            const int to = combo->count() > 1 && Chance(random, 80) ? 1 + Pick(random, combo->count() - 1)
                                                                     : Pick(random, combo->count());
            const int from = qMax(0, combo->currentIndex());
            for (int i = 0; i < qMin(12, qAbs(to - from)); ++i)
                work.push(Key(to > from ? Qt::Key_Down : Qt::Key_Up));
            work.push(Key(Qt::Key_Return));
            return true;
        });
        return true;
    });
}

bool Pickable(const QTreeWidgetItem *node)
{
    return NodeKey(node).contains(u'$');
}

// An item through its "…" tree, from any branch: the tree opened, the categories on
// the way opened by a click and Right, the item clicked or taken by Enter.
void PickItem(Work &work, QPointer<QPushButton> button, QPointer<QTreeWidget> tree)
{
    work.then([&work, button, tree](QRandomGenerator &random) {
        if (!button || !tree)
            return true;
        QList<QTreeWidgetItem *> items;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (Pickable(*it))
                items << *it;
        if (items.isEmpty())
            return true;
        const QString key = NodeKey(items[Pick(random, int(items.size()))]);
        if (!tree->isVisible()) {
            if (!OnShow(button))
                return true;
            work.push(Click(button));
        }
        auto reach = std::make_shared<Work::Step>();
        auto tries = std::make_shared<int>(0);
        *reach = [&work, tree, key, reach, tries](QRandomGenerator &random) {
            if (!tree || !tree->isVisible() || ++*tries > 12)
                return true;
            QTreeWidgetItem *target = FindNodeByKey(tree, key);
            if (!target)
                return true;
            QTreeWidgetItem *closed = nullptr;
            for (QTreeWidgetItem *up = target->parent(); up; up = up->parent())
                if (!up->isExpanded())
                    closed = up;
            QTreeWidgetItem *aim = closed ? closed : target;
            const QRect rect = tree->visualItemRect(aim);
            if (rect.isValid() && tree->viewport()->rect().contains(rect.center())) {
                if (!closed && tree->currentItem() == target && tree->hasFocus() && Chance(random, 50)) {
                    work.push(Key(Qt::Key_Return));
                    return true;
                }
                work.push(ClickAt(tree->viewport(), QPointF(rect.left() + qMin(20, rect.width() / 2), rect.center().y())));
                if (closed) {
                    work.push(Key(Qt::Key_Right));
                    work.thenNow(*reach);
                }
                return true;
            }
            // Out of sight: the arrows move there, and the tree scrolls with them.
            const QTreeWidgetItem *current = tree->currentItem();
            const bool below = !current || tree->visualItemRect(current).top() < rect.top();
            for (int i = 0; i < 4; ++i)
                work.push(Key(below ? Qt::Key_Down : Qt::Key_Up));
            work.thenNow(*reach);
            return true;
        };
        work.thenNow(*reach);
        return true;
    });
}

void Press(Work &work, QAbstractButton *target)
{
    work.then([&work, button = QPointer<QAbstractButton>(target)](QRandomGenerator &) {
        if (!OnShow(button))
            return false;
        work.push(Click(button));
        return true;
    });
}

// Brings the page that holds the control forward by clicks on its tabs, the
// outermost first.
void BringForward(Work &work, QPointer<QWidget> control)
{
    auto bring = std::make_shared<Work::Step>();
    auto tries = std::make_shared<int>(0);
    *bring = [&work, control, bring, tries](QRandomGenerator &) {
        if (!control)
            return false;
        QTabWidget *outer = nullptr;
        int index = -1;
        for (QWidget *w = control; w && w->parentWidget(); w = w->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
            auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->currentWidget() != w) {
                outer = tabs;
                index = tabs->indexOf(w);
            }
        }
        if (!outer)
            return true;
        QTabBar *bar = outer->tabBar();
        if (!OnShow(bar) || index < 0 || ++*tries > 3)
            return false;
        work.push(ClickAt(bar, bar->tabRect(index).center()));
        work.thenNow(*bring);
        return true;
    };
    work.then(*bring);
}

// A row of a grid chosen by a click on one of its cells; false when it has none.
void ChooseRow(Work &work, QPointer<QAbstractItemView> grid)
{
    work.then([&work, grid](QRandomGenerator &random) {
        if (!OnShow(grid) || !grid->model() || grid->model()->rowCount() == 0)
            return false;
        const int rows = grid->model()->rowCount();
        QList<int> columns;
        if (auto *table = qobject_cast<QTableView *>(grid.data()))
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c) && table->columnWidth(c) > 4)
                    columns << c;
        const int column = columns.isEmpty() ? 0 : columns[Pick(random, int(columns.size()))];
        const int row = Pick(random, rows);
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        if (!cell.isValid() || !grid->viewport()->rect().contains(cell.center())) {
            // The first row that shows.
            const QModelIndex top = grid->indexAt(QPoint(4, 4));
            work.push(CellOf(grid, top.isValid() ? top.row() : 0, column));
            return true;
        }
        work.push(CellOf(grid, row, column));
        return true;
    });
}

template <typename W>
QPointer<W> Named(QWidget *in, const char *name)
{
    return in->findChild<W *>(QString::fromLatin1(name));
}

std::unique_ptr<UserTask> DialogTask(QWidget *dialog, QRandomGenerator &random);

// After the button that opens it: the dialog's own work, once it shows.
void InDialog(Work &work)
{
    work.then([&work](QRandomGenerator &random) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QMessageBox *>(modal))
            return false;
        if (auto task = DialogTask(modal, random))
            work.delegate(std::move(task));
        return true;
    });
}

// ---- The ledger tabs

struct PanelFields
{
    QPointer<QLineEdit> name, amount, item;
    QPointer<QPushButton> itemButton;
    QPointer<QTreeWidget> itemTree;
    QPointer<QDateEdit> date;
    QList<QPointer<QComboBox>> lists;
    QPointer<QComboBox> needed; // a list the window asks to be chosen (the person of a row)
    QList<std::pair<QPointer<QWidget>, int>> texts; // a box and its column's size
};

// The box beside a label of the panel's grid (the first of its row of boxes).
template <typename W>
W *BesideLabel(QWidget *panel, const QString &caption, int place = 0)
{
    auto *grid = qobject_cast<QGridLayout *>(panel->layout());
    if (!grid)
        return nullptr;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        const int index = grid->indexOf(label);
        if (label->text() != caption || index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        QLayoutItem *next = grid->itemAtPosition(row, column + 1);
        if (!next)
            return nullptr;
        if (next->widget())
            return qobject_cast<W *>(next->widget());
        if (QLayout *boxes = next->layout(); boxes && place < boxes->count())
            return qobject_cast<W *>(boxes->itemAt(place)->widget());
    }
    return nullptr;
}

// A ledger panel's fields, found by their captions, as the user finds them.
PanelFields LedgerFields(LedgerTab *tab)
{
    QWidget *panel = tab->Panel();
    PanelFields f;
    for (const QString &caption : {QStringLiteral("名称"), QStringLiteral("姓名")})
        if (QLineEdit *name = BesideLabel<QLineEdit>(panel, caption); name && !name->isReadOnly())
            f.name = name;
    f.item = BesideLabel<QLineEdit>(panel, QStringLiteral("项目"));
    f.itemButton = BesideLabel<QPushButton>(panel, QStringLiteral("项目"), 1);
    f.itemTree = tab->ItemPicker();
    f.amount = BesideLabel<QLineEdit>(panel, QStringLiteral("金额"));
    f.date = panel->findChild<QDateEdit *>();
    for (QComboBox *c : {tab->InvoiceTypeCombo(), tab->MethodCombo(), tab->PersonCombo()})
        f.lists << QPointer<QComboBox>(c);
    if (!tab->policy().choosePersonMessage.isEmpty())
        f.needed = tab->PersonCombo();
    f.texts << std::pair{QPointer<QWidget>(BesideLabel<QLineEdit>(panel, QStringLiteral("开票号"))), int(StoredTextSize::kInvoiceNo)}
            << std::pair{QPointer<QWidget>(BesideLabel<QLineEdit>(panel, QStringLiteral("摘要"))), int(StoredTextSize::kSummary)}
            << std::pair{QPointer<QWidget>(BesideLabel<QLineEdit>(panel, QStringLiteral("票据号"))), int(StoredTextSize::kVoucherNo)}
            << std::pair{QPointer<QWidget>(panel->findChild<QPlainTextEdit *>()), int(StoredTextSize::kRemark)};
    return f;
}

// Fills the fields of a panel in a user's order: all of them for a new record,
// some for a change.
void FillFields(Work &work, const PanelFields &f, bool all, QRandomGenerator &random)
{
    QList<std::function<void()>> fills;
    const bool some = !all;
    auto wanted = [&](int percent) { return !some || Chance(random, percent); };
    if (f.name && wanted(30))
        fills << [&work, f, &random] { FillText(work, f.name.data(), SomeText(random, StoredTextSize::kName)); };
    if (f.itemButton && f.itemTree && (all ? Chance(random, 95) : Chance(random, 30)))
        fills << [&work, f] { PickItem(work, f.itemButton, f.itemTree); };
    // Now and then the item's name typed into its box, which takes none.
    if (f.item && Chance(random, 4))
        fills << [&work, f, &random] { FillText(work, f.item.data(), QString::fromUtf8(kWords[Pick(random, 4)])); };
    if (f.amount && (all ? Chance(random, 95) : Chance(random, 50)))
        fills << [&work, f, &random] { FillAmount(work, f.amount, random); };
    if (f.date && wanted(60))
        fills << [&work, f, &random] { FillDate(work, f.date, random); };
    for (const QPointer<QComboBox> &c : f.lists)
        if (c && (all ? Chance(random, c == f.needed ? 85 : 40) : Chance(random, 20)))
            fills << [&work, c] { ChooseEntry(work, c); };
    for (const auto &[box, size] : f.texts)
        if (box && (all ? Chance(random, 25) : Chance(random, 20)))
            fills << [&work, box = box, size = size, &random] { FillText(work, box, SomeText(random, size)); };
    // The order the user goes in: mostly as the panel reads, sometimes any.
    if (Chance(random, 40))
        for (qsizetype i = fills.size() - 1; i > 0; --i)
            fills.swapItemsAt(i, Pick(random, int(i + 1)));
    for (const auto &fill : fills)
        fill();
}

std::unique_ptr<UserTask> LedgerTask(LedgerTab *tab, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    BringForward(w, tab);
    const QList<QPushButton *> buttons = tab->EditingButtons(); // 新增, 保存, 删除, 输出到Excel
    const QPointer<QPushButton> add = buttons[0], save = buttons[1], remove = buttons[2];
    const int r = Pick(random, 100);
    if (r < 55) {
        w.then([&w, add](QRandomGenerator &) {
            if (!OnShow(add))
                return false;
            if (add->text() == QStringLiteral("新增"))
                w.push(Click(add));
            return true;
        });
        FillFields(w, LedgerFields(tab), true, random);
        Press(w, save.data());
    } else if (r < 85) {
        ChooseRow(w, tab->Grid());
        FillFields(w, LedgerFields(tab), false, random);
        Press(w, save.data());
    } else {
        ChooseRow(w, tab->Grid());
        Press(w, remove.data());
    }
    return work;
}

// ---- The payments tab and its dialogs

std::unique_ptr<UserTask> PaymentsTask(PaymentsTab *tab, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    BringForward(w, tab);
    const int r = Pick(random, 100);
    const char *button = r < 30 ? "Command14" : r < 60 ? "Command15" : r < 80 ? "Command17" : "Command13";
    if (r >= 60)
        ChooseRow(w, tab->Grid());
    Press(w, Named<QPushButton>(tab, button).data());
    if (r < 80)
        InDialog(w);
    return work;
}

// The fields every payment dialog has: the date, the three lists (payer, invoice
// type, method), 开票号 and 票据号.
void AddPaymentDialogFields(PanelFields &f, QWidget *dialog)
{
    f.date = Named<QDateEdit>(dialog, "DTPicker1");
    for (const char *name : {"Combo1", "Combo2", "Combo3"})
        f.lists << Named<QComboBox>(dialog, name);
    f.texts << std::pair{QPointer<QWidget>(Named<QLineEdit>(dialog, "Text4")), int(StoredTextSize::kInvoiceNo)}
            << std::pair{QPointer<QWidget>(Named<QLineEdit>(dialog, "Text5")), int(StoredTextSize::kVoucherNo)};
}

std::unique_ptr<UserTask> PaymentFormTask(QWidget *dialog, bool advance, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    PanelFields f;
    f.amount = Named<QLineEdit>(dialog, "Text3");
    if (advance) {
        f.itemButton = Named<QPushButton>(dialog, "Command1");
        f.itemTree = Named<QTreeWidget>(dialog, "TreeView1");
        f.item = Named<QLineEdit>(dialog, "Text2");
    }
    AddPaymentDialogFields(f, dialog);
    f.texts << std::pair{QPointer<QWidget>(Named<QPlainTextEdit>(dialog, "Text7")), int(StoredTextSize::kSummary)}
            << std::pair{QPointer<QWidget>(Named<QPlainTextEdit>(dialog, "Text8")), int(StoredTextSize::kRemark)};
    FillFields(w, f, advance, random);
    // Mostly 确定; now and then 取消.
    Press(w, Named<QPushButton>(dialog, Chance(random, 90) ? "Command2" : "Command6").data());
    return work;
}

// Settles some receipts: a click on 本次结算金额, an amount (the balance, part of
// it, past it, with decimals), Enter or Tab; then the payment's fields and 核销.
std::unique_ptr<UserTask> WriteOffTask(WriteOffDialog *dialog, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    const QPointer<QTableView> grid = dialog->Grid();
    const int rows = grid->model()->rowCount();
    QList<int> chosen;
    for (int row = 0; row < rows; ++row)
        if (Chance(random, 60))
            chosen << row;
    if (chosen.isEmpty() && rows > 0)
        chosen << Pick(random, rows);
    for (int row : chosen) {
        w.then([&w, grid, row](QRandomGenerator &random) {
            if (!OnShow(grid) || row >= grid->model()->rowCount())
                return true;
            const QRect cell = grid->visualRect(grid->model()->index(row, WriteOffDialog::ColSettle));
            if (!cell.isValid() || !grid->viewport()->rect().contains(cell.center()))
                return true;
            w.push(CellOf(grid, row, WriteOffDialog::ColSettle));
            const auto balance = Money::parse(grid->model()->index(row, WriteOffDialog::ColBalance).data().toString());
            QString amount;
            const int how = Pick(random, 10);
            if (balance && how < 4)
                amount = balance->toExactString();
            else if (balance && how < 6)
                amount = Money::fromUnits(balance->units() / 3).toExactString();
            else if (balance && how < 7)
                amount = (*balance + Money::fromUnits(1)).toExactString();
            else
                amount = EdgeAmountText(random);
            w.push(Typed(amount));
            w.push(Key(Chance(random, 70) ? Qt::Key_Return : Qt::Key_Tab));
            return true;
        });
    }
    PanelFields f;
    AddPaymentDialogFields(f, dialog);
    f.texts << std::pair{QPointer<QWidget>(Named<QPlainTextEdit>(dialog, "Text3")), int(StoredTextSize::kRemark)};
    FillFields(w, f, false, random);
    Press(w, Named<QPushButton>(dialog, Chance(random, 92) ? "Command1" : "Command2").data());
    return work;
}

// A name for the workbook, typed or committed, then 输出.
std::unique_ptr<UserTask> ExportTask(ExportWindow *dialog, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    const QString names[] = {QStringLiteral("report.xlsx"), QStringLiteral("报表.xlsx"), QStringLiteral("a"),
                             QStringLiteral("old.xls"), QString()};
    FillText(w, Named<QLineEdit>(dialog, "Text1(0)").data(), names[Chance(random, 80) ? Pick(random, 3) : Pick(random, 5)]);
    // A title and a sheet's name, mostly; a name past the 31 characters a sheet takes.
    const QString titles[] = {QStringLiteral("业主收支"), QStringLiteral("2026年11月"), QString(), QStringLiteral("x")};
    const QString sheets[] = {QStringLiteral("Sheet1"), QStringLiteral("收支"), QString(31, u'表'), QString(32, u'a'),
                              QString()};
    FillText(w, Named<QLineEdit>(dialog, "Text1(1)").data(), titles[Chance(random, 90) ? Pick(random, 2) : Pick(random, 4)]);
    FillText(w, Named<QLineEdit>(dialog, "Text1(2)").data(), sheets[Chance(random, 85) ? Pick(random, 2) : Pick(random, 5)]);
    w.then([&w, dialog = QPointer<ExportWindow>(dialog)](QRandomGenerator &) {
        if (!dialog)
            return false;
        for (QToolButton *b : dialog->findChildren<QToolButton *>())
            if (b->text().remove(u' ') == QStringLiteral("输出") && OnShow(b)) {
                w.push(Click(b));
                return true;
            }
        return false;
    });
    return work;
}

// ---- 统一付款

std::unique_ptr<UserTask> UnifiedTask(UnifiedPaymentsTab *tab, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    BringForward(w, tab);
    const QList<QLineEdit *> &boxes = tab->TextBoxes(); // 凭证号码, 付款日期, 用途, 备注, 付款金额
    const auto button = [tab](int i) {
        return QPointer<QPushButton>(tab->findChild<QPushButton *>(QStringLiteral("Command18_%1").arg(i)));
    };
    const int r = Pick(random, 100);
    if (r >= 55) {
        ChooseRow(w, tab->Grid());
        if (r >= 85) {
            Press(w, button(4).data());
            return work;
        }
    } else {
        w.then([&w, add = button(0)](QRandomGenerator &) {
            if (!OnShow(add))
                return false;
            if (add->text() == QStringLiteral("新增"))
                w.push(Click(add));
            return true;
        });
    }
    const bool all = r < 55;
    if (all || Chance(random, 40))
        ChooseEntry(w, tab->ItemCombo());
    if (Chance(random, 20))
        w.then([&w, tab = QPointer<UnifiedPaymentsTab>(tab)](QRandomGenerator &random) {
            if (auto *option = tab ? tab->findChild<QRadioButton *>(QStringLiteral("Option1_%1").arg(Pick(random, 2))) : nullptr;
                OnShow(option))
                w.push(Click(option, 0.1, 0.5));
            return true;
        });
    if (all || Chance(random, 50))
        FillAmount(w, boxes[4], random);
    if (all ? Chance(random, 70) : Chance(random, 40)) {
        QString date = EdgeDateText(random);
        if (Chance(random, 20))
            date.replace(u'-', u'/');
        FillText(w, boxes[1], date);
    }
    for (const QPointer<QComboBox> &c : {QPointer<QComboBox>(tab->MethodCombo()), QPointer<QComboBox>(tab->PayerCombo())})
        if (Chance(random, 30))
            ChooseEntry(w, c);
    const int sizes[] = {StoredTextSize::kVoucherNo, 0, StoredTextSize::kSummary, StoredTextSize::kRemark};
    for (int i : {0, 2, 3})
        if (Chance(random, 35))
            FillText(w, boxes[i], SomeText(random, sizes[i]));
    Press(w, button(1).data());
    return work;
}

// ---- The settings windows

std::unique_ptr<UserTask> CodeListTask(CodeListWindow *window, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    const auto button = [window](int i) {
        return QPointer<QPushButton>(window->findChild<QPushButton *>(QStringLiteral("Command%1").arg(i)));
    };
    const auto box = [window](int i) { return window->findChild<QLineEdit *>(QStringLiteral("Text1(%1)").arg(i)); };
    const QString codes[] = {QStringLiteral("09"), QStringLiteral("zz"), QStringLiteral(" 07 "), QStringLiteral("01"),
                             QStringLiteral("fp"), QStringLiteral("a b"), QStringLiteral("12345678901")};
    const int r = Pick(random, 100);
    if (r < 45) {
        w.then([&w, add = button(1)](QRandomGenerator &) {
            if (!OnShow(add))
                return false;
            if (add->text() == QStringLiteral("新增"))
                w.push(Click(add));
            return true;
        });
        FillText(w, box(0), codes[Pick(random, 7)]);
        FillText(w, box(1), SomeText(random, StoredTextSize::kListName));
        if (Chance(random, 50))
            FillText(w, box(2), SomeText(random, StoredTextSize::kRemark));
        Press(w, button(2).data());
    } else if (r < 80) {
        ChooseRow(w, window->findChild<QAbstractItemView *>(QStringLiteral("MSFlexGrid1")));
        if (Chance(random, 60))
            FillText(w, box(0), codes[Pick(random, 7)]);
        if (Chance(random, 70))
            FillText(w, box(1), SomeText(random, StoredTextSize::kListName));
        if (Chance(random, 40))
            FillText(w, box(2), SomeText(random, StoredTextSize::kRemark));
        Press(w, button(2).data());
    } else {
        ChooseRow(w, window->findChild<QAbstractItemView *>(QStringLiteral("MSFlexGrid1")));
        Press(w, button(3).data());
    }
    return work;
}

// A node of a tree clicked where it shows; the tree's categories opened on the way.
void ClickNode(Work &work, QPointer<QTreeWidget> tree, bool leafOnly, bool belowTop = false)
{
    work.then([&work, tree, leafOnly, belowTop](QRandomGenerator &random) {
        if (!OnShow(tree))
            return false;
        QList<QTreeWidgetItem *> shown;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect rect = tree->visualItemRect(*it);
            if (rect.isValid() && tree->viewport()->rect().contains(rect.center()) && (!leafOnly || (*it)->childCount() == 0)
                && (!belowTop || (*it)->parent()))
                shown << *it;
        }
        if (shown.isEmpty())
            return false;
        QTreeWidgetItem *node = shown[Pick(random, int(shown.size()))];
        const QRect rect = tree->visualItemRect(node);
        work.push(ClickAt(tree->viewport(), QPointF(rect.left() + qMin(24, rect.width() / 2), rect.center().y())));
        if (node->childCount() > 0 && !node->isExpanded() && Chance(random, 60))
            work.push(Key(Qt::Key_Right));
        return true;
    });
}

std::unique_ptr<UserTask> ItemCategoryTask(ItemCategoryWindow *window, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    const auto button = [window](int i) {
        return QPointer<QPushButton>(window->findChild<QPushButton *>(QStringLiteral("Command%1").arg(i)));
    };
    const QPointer<QTreeWidget> tree = Named<QTreeWidget>(window, "TreeView1");
    const int r = Pick(random, 100);
    // The categories opened on the way, then the node to work on: a category below
    // the top ones to change or delete; for a new one, its parent, chosen after 新增.
    ClickNode(w, tree, false);
    if (Chance(random, 60))
        ClickNode(w, tree, false);
    if (r < 45) {
        w.then([&w, add = button(1)](QRandomGenerator &) {
            if (!OnShow(add))
                return false;
            if (add->text() == QStringLiteral("新增"))
                w.push(Click(add));
            return true;
        });
        ClickNode(w, tree, false);
        const QString codes[] = {QStringLiteral("109"), QStringLiteral("1011"), QStringLiteral(" 208 "), QStringLiteral("101"),
                                 QStringLiteral("x")};
        FillText(w, Named<QLineEdit>(window, "Text1").data(), codes[Pick(random, 5)] + QString::number(Pick(random, 10)));
        FillText(w, Named<QLineEdit>(window, "Text2").data(), SomeText(random, StoredTextSize::kListName));
        if (Chance(random, 40))
            FillText(w, Named<QPlainTextEdit>(window, "Text5").data(), SomeText(random, StoredTextSize::kRemark));
        Press(w, button(2).data());
    } else if (r < 80) {
        ClickNode(w, tree, false, true);
        if (Chance(random, 70))
            FillText(w, Named<QLineEdit>(window, "Text2").data(), SomeText(random, StoredTextSize::kListName));
        if (Chance(random, 40))
            FillText(w, Named<QPlainTextEdit>(window, "Text5").data(), SomeText(random, StoredTextSize::kRemark));
        Press(w, button(2).data());
    } else {
        ClickNode(w, tree, true, true);
        Press(w, button(3).data());
    }
    return work;
}

// ---- The report windows: a choice in their trees, 统计, then 输出到Excel.

std::unique_ptr<UserTask> ReportTask(ReportFrame *window, QRandomGenerator &random)
{
    auto work = std::make_unique<Work>();
    Work &w = *work;
    const QList<QTreeWidget *> trees = window->findChildren<QTreeWidget *>();
    for (int i = Pick(random, 4); i > 0 && !trees.isEmpty(); --i) {
        QPointer<QTreeWidget> tree = trees[Pick(random, int(trees.size()))];
        ClickNode(w, tree, false);
        if (Chance(random, 60))
            w.then([&w](QRandomGenerator &) {
                w.push(Key(Qt::Key_Space));
                return true;
            });
    }
    if (Chance(random, 80))
        Press(w, window->runButton());
    if (Chance(random, 60)) {
        Press(w, window->exportButton());
        InDialog(w);
    }
    return work;
}

std::unique_ptr<UserTask> DialogTask(QWidget *dialog, QRandomGenerator &random)
{
    if (auto *writeOff = qobject_cast<WriteOffDialog *>(dialog))
        return WriteOffTask(writeOff, random);
    if (qobject_cast<AdvancePaymentDialog *>(dialog))
        return PaymentFormTask(dialog, true, random);
    if (qobject_cast<PaymentCorrectionDialog *>(dialog))
        return PaymentFormTask(dialog, false, random);
    if (auto *exportWindow = qobject_cast<ExportWindow *>(dialog))
        return ExportTask(exportWindow, random);
    return nullptr;
}

// The work of a ledger window: mostly in the tab on show.
std::unique_ptr<UserTask> LedgerWindowTask(QWidget *window, QRandomGenerator &random)
{
    QList<QWidget *> pages;
    for (LedgerTab *tab : window->findChildren<LedgerTab *>())
        pages << tab;
    for (PaymentsTab *tab : window->findChildren<PaymentsTab *>())
        pages << tab;
    for (UnifiedPaymentsTab *tab : window->findChildren<UnifiedPaymentsTab *>())
        pages << tab;
    QList<QWidget *> shown;
    for (QWidget *page : pages)
        if (page->isVisible())
            shown << page;
    if (pages.isEmpty())
        return nullptr;
    QWidget *page = !shown.isEmpty() && Chance(random, 50) ? shown[Pick(random, int(shown.size()))]
                                                           : pages[Pick(random, int(pages.size()))];
    // Now and then another party first, from the navigator's list or tree.
    auto work = std::make_unique<Work>();
    if (qobject_cast<PartyLedgerWindow *>(window) && Chance(random, 20)) {
        if (Chance(random, 50))
            ChooseEntry(*work, Named<QComboBox>(window, "Combo1"));
        ClickNode(*work, Named<QTreeWidget>(window, "TreeView1"), false);
    }
    std::shared_ptr<UserTask> then;
    if (auto *tab = qobject_cast<LedgerTab *>(page))
        then = LedgerTask(tab, random);
    else if (auto *tab = qobject_cast<PaymentsTab *>(page))
        then = PaymentsTask(tab, random);
    else
        then = UnifiedTask(qobject_cast<UnifiedPaymentsTab *>(page), random);
    Work &w = *work;
    w.then([&w, then](QRandomGenerator &) {
        w.delegate(then);
        return true;
    });
    return work;
}

} // namespace

// A burst of the keys a user seldom presses: function keys with any mix of Shift,
// Ctrl and Alt, where a window's own shortcuts hide.
std::unique_ptr<UserTask> ChordTask(QRandomGenerator &random)
{
    const Qt::KeyboardModifiers mixes[] = {{},
                                           Qt::ShiftModifier,
                                           Qt::ControlModifier,
                                           Qt::AltModifier,
                                           Qt::ControlModifier | Qt::ShiftModifier,
                                           Qt::AltModifier | Qt::ShiftModifier,
                                           Qt::ControlModifier | Qt::AltModifier,
                                           Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier};
    auto work = std::make_unique<Work>();
    for (int i = 4 + Pick(random, 5); i > 0; --i)
        work->push(Key(Qt::Key_F1 + Pick(random, 12), mixes[Pick(random, 8)]));
    return work;
}

std::unique_ptr<UserTask> PickTask(QWidget *top, QRandomGenerator &random)
{
    if (!top || !top->isVisible() || top->windowType() == Qt::Popup || qobject_cast<QMessageBox *>(top))
        return nullptr;
    if (Chance(random, 12))
        return ChordTask(random);
    if (auto task = DialogTask(top, random))
        return task;
    if (qobject_cast<PartyLedgerWindow *>(top) || qobject_cast<OtherLedgerWindow *>(top))
        return LedgerWindowTask(top, random);
    if (auto *codes = qobject_cast<CodeListWindow *>(top))
        return CodeListTask(codes, random);
    if (auto *items = qobject_cast<ItemCategoryWindow *>(top))
        return ItemCategoryTask(items, random);
    if (auto *report = qobject_cast<ReportFrame *>(top))
        return ReportTask(report, random);
    return nullptr;
}
