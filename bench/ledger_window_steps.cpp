/*
 * Drives the owner ledger window and the other-party ledger window on a site file the way a user
 * would: controls are found by object name, and the windows' own handlers are called for each
 * choice or click, then the rows in the grids or tree are counted. Both step classes open the
 * program's database connection on the file and log a fixed user in with every office visible
 * before any window exists. WindowSteps builds and shows its window in the constructor, while
 * OtherWindowSteps only warms fonts and fixes the clock there and builds its window in open(), so
 * open() must run before pickOffice or the row counts. Each destructor drops the window before it
 * closes the connection.
 */
#include "ledger_window_steps.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/prompts.h"
#include "other/other_ledger_page.h"
#include "other/other_ledger_window.h"
#include "owner/owner_window.h"
#include "owner/owner_navigator.h"
#include "owner/owner_payment_dialogs.h"
#include "shell/main_window.h"
#include "shell/ui_units.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QTreeWidget>

namespace {

// Throws DbError naming the control when no descendant has that object name, so a renamed control
// ends the step with a readable message instead of a null dereference.
template <typename T>
T *Child(const QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromUtf8(name));
    if (!w)
        throw DbError(QStringLiteral("0"), QStringLiteral("no control ") + QString::fromUtf8(name));
    return w;
}

// Builds the key that a room node carries in its UserRole data: room 12 with owner 345 gives
// "@12Z345". Building nodes are addressed by "$" plus the building id, as the steps below pass it.
QString RoomKey(qint64 room, qint64 owner)
{
    return QStringLiteral("@%1Z%2").arg(room).arg(owner);
}

// Runs the pending events once, so that work queued by the preparing clicks is done before
// measure() and not counted in the timed part.
void Settle()
{
    QApplication::processEvents();
}

// Sets the global login record and lets the user see every office, so the office combos list all
// offices whatever the user's department.
void LogIn()
{
    LoginGlobals::assign({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0201"),
                          QStringLiteral("物业部"), QStringLiteral("020101"), QStringLiteral("收费员")});
    CanSeeAllOffices = true;
}

} // namespace

// The connection is opened before the window is built, and the size is fixed so that the painting
// that follows each step stays the same from run to run.
WindowSteps::WindowSteps(const QString &siteFile)
{
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, siteFile});
    LogIn();
    m_window = std::make_unique<OwnerLedgerWindow>();
    m_window->resize(1600, 1000);
    m_window->show();
    Settle();
}

WindowSteps::~WindowSteps()
{
    // The window goes first so that it never outlives the connection it was built on.
    m_window.reset();
    DbConnection::close();
}

void WindowSteps::chooseOffice(const QString &code) const
{
    auto *office = Child<QComboBox>(m_window.get(), "Combo1");
    // Matching the code followed by a space keeps a code from matching a longer one that starts
    // with it. An unknown code gives -1, which clears the combo. The navigator's handler is then
    // called directly.
    office->setCurrentIndex(office->findText(code + u' ', Qt::MatchStartsWith));
    m_window->OfficeNavigator()->officeChosen();
}

void WindowSteps::chooseMonth(const PeriodMonth &month) const
{
    // The month is written zero-padded, so March becomes "03". No handler is called here; the
    // steps click a node afterwards, and that click reads the month.
    Child<QComboBox>(m_window.get(), "Combo11")->setCurrentText(QString::number(month.year()));
    Child<QComboBox>(m_window.get(), "Combo12")->setCurrentText(QStringLiteral("%1").arg(month.month(), 2, 10,
                                                                                          QLatin1Char('0')));
}

QTreeWidgetItem *WindowSteps::node(const QString &key) const
{
    // Only the buildings and their direct room children are searched. A key that is found nowhere
    // throws.
    auto *tree = Child<QTreeWidget>(m_window.get(), "TreeView1");
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        QTreeWidgetItem *building = tree->topLevelItem(b);
        if (building->data(0, Qt::UserRole).toString() == key)
            return building;
        for (int r = 0; r < building->childCount(); ++r) {
            if (building->child(r)->data(0, Qt::UserRole).toString() == key)
                return building->child(r);
        }
    }
    throw DbError(QStringLiteral("0"), QStringLiteral("no tree node ") + key);
}

void WindowSteps::click(const QString &key) const
{
    m_window->OfficeNavigator()->nodeClicked(node(key));
}

qint64 WindowSteps::ledgerRows() const
{
    qint64 rows = 0;
    for (const char *grid : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"})
        rows += Child<QAbstractItemView>(m_window.get(), grid)->model()->rowCount();
    return rows;
}

// The office, the building and the month are set, and the events settled, before measure(), so
// that only the click on the busy owner's room is timed.
qint64 WindowSteps::ownerClick(const SiteParties &site, const std::function<void()> &measure)
{
    chooseOffice(site.office);
    click(QStringLiteral("$%1").arg(site.building));
    chooseMonth(site.busyMonth);
    Settle();
    measure();
    click(RoomKey(site.busyRoom, site.busyOwner));
    return ledgerRows();
}

// The loop makes clicks - 1 untimed clicks: with clicks 3 there are two warm-up clicks and then
// the measured one. A count of 1 or less leaves only the measured click.
qint64 WindowSteps::ownerClicks(const SiteParties &site, int clicks, const std::function<void()> &started,
                                const std::function<void()> &measure)
{
    chooseOffice(site.office);
    click(QStringLiteral("$%1").arg(site.building));
    chooseMonth(site.busyMonth);
    Settle();
    started();
    for (int i = 1; i < clicks; ++i) {
        click(RoomKey(site.busyRoom, site.busyOwner));
        Settle();
    }
    measure();
    click(RoomKey(site.busyRoom, site.busyOwner));
    return ledgerRows();
}

// After the loop the normal owner is on show for the other month. The switch back to the normal
// month is untimed, and only the click that reloads the owner is measured.
qint64 WindowSteps::monthSwitch(const SiteParties &site, const std::function<void()> &measure)
{
    chooseOffice(site.office);
    click(QStringLiteral("$%1").arg(site.building));
    // Back and forth once first, as a user leafing through months does.
    for (const PeriodMonth &month : {site.otherMonth, site.normalMonth, site.otherMonth}) {
        chooseMonth(month);
        click(RoomKey(site.normalRoom, site.normalOwner));
    }
    Settle();
    chooseMonth(site.normalMonth);
    measure();
    click(RoomKey(site.normalRoom, site.normalOwner));
    return ledgerRows();
}

// measure() comes first, so choosing the office and clicking every building are all timed. Each
// building's child count is read after its click, so it counts the rooms that click loaded, added
// to the number of buildings.
qint64 WindowSteps::officeTree(const SiteParties &site, const std::function<void()> &measure)
{
    measure();
    chooseOffice(site.office);
    auto *tree = Child<QTreeWidget>(m_window.get(), "TreeView1");
    qint64 nodes = tree->topLevelItemCount();
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        m_window->OfficeNavigator()->nodeClicked(tree->topLevelItem(b));
        nodes += tree->topLevelItem(b)->childCount();
    }
    return nodes;
}

// The dialog's context is taken from the window after the owner has been clicked: the owner id,
// the owner's name, the month text and the office. The dialog lives on this stack frame, so
// inspect must not keep it.
qint64 WindowSteps::writeOffDialog(const SiteParties &site, const std::function<void()> &measure,
                                   const std::function<void(WriteOffDialog &)> &inspect)
{
    chooseOffice(site.office);
    click(QStringLiteral("$%1").arg(site.building));
    click(RoomKey(site.writeOffRoom, site.writeOffOwner));
    Settle();
    measure();
    const PaymentDialogContext context{QString::number(site.writeOffOwner), m_window->OwnerName(),
                                       m_window->CurrentMonthText(), site.office};
    OwnerWriteOffDialog dialog(context, m_window.get(), m_window.get());
    dialog.show(); // loads on its first showing
    if (inspect)
        inspect(dialog);
    return Child<QAbstractItemView>(&dialog, "MSFlexGrid1")->model()->rowCount();
}

// Installs itself as the program's clock for its lifetime and removes itself when destroyed.
// m_today is declared before m_window, so the fixed clock outlives the window.
struct OtherWindowSteps::Today final : Clock
{
    explicit Today(const QDateTime &at) : at(at) { setAppClock(this); }
    ~Today() override { setAppClock(nullptr); }
    QDateTime now() const override { return at; }
    QDateTime at;
};

OtherWindowSteps::OtherWindowSteps(const QString &siteFile, const PeriodMonth &today)
    : m_today(std::make_unique<Today>(QDateTime(today.firstDay().addDays(14), QTime(10, 0))))
{
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, siteFile});
    LogIn();
    // The main window is up before this window opens: the fonts are found and
    // loaded by then, Chinese and Latin alike, and its banner, drawn in the bold
    // face of the window's family, has loaded that face too.
    for (const QFont &font : {QApplication::font(), YaHei9()})
        QFontMetrics(font).horizontalAdvance(QStringLiteral("其他收支管理 0123456789.-"));
    BannerPicture::BannerImage();
}

OtherWindowSteps::~OtherWindowSteps()
{
    m_window.reset();
    DbConnection::close();
}

// The window is built after measure(), so its construction and first loading are timed. The result
// adds the rows of both tabs' grids.
qint64 OtherWindowSteps::open(const std::function<void()> &measure)
{
    Settle();
    measure();
    m_window = std::make_unique<OtherLedgerWindow>();
    m_window->show();
    return receiptRows() + paymentRows();
}

void OtherWindowSteps::pickOffice(const QString &code) const
{
    // The same prefix match as chooseOffice, on the receipts tab's combo; the window's handler is
    // then told which page changed.
    QComboBox *office = m_window->ReceiptPage()->OfficeCombo();
    office->setCurrentIndex(office->findText(code + u' ', Qt::MatchStartsWith));
    m_window->officeChosen(m_window->ReceiptPage());
}

// The window is opened with an empty measure so that opening is not counted; only the office pick
// and the refresh are timed, and only receipt rows are returned.
qint64 OtherWindowSteps::officePickAndRefresh(const SiteParties &site, const std::function<void()> &measure)
{
    open([] {});
    Settle();
    measure();
    pickOffice(site.office);
    m_window->ReceiptPage()->refresh();
    return receiptRows();
}

qint64 OtherWindowSteps::receiptRows() const
{
    return Child<QAbstractItemView>(m_window->ReceiptPage(), "MSFlexGrid1")->model()->rowCount();
}

qint64 OtherWindowSteps::paymentRows() const
{
    return Child<QAbstractItemView>(m_window->PaymentPage(), "MSFlexGrid2")->model()->rowCount();
}
