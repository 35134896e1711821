#include "ledger_window_steps.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "owner/owner_window.h"
#include "owner/owner_navigator.h"
#include "owner/owner_payment_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>

namespace {

template <typename T>
T *Child(const QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromUtf8(name));
    if (!w)
        throw DbError(QStringLiteral("0"), QStringLiteral("no control ") + QString::fromUtf8(name));
    return w;
}

QString RoomKey(qint64 room, qint64 owner)
{
    return QStringLiteral("@%1Z%2").arg(room).arg(owner);
}

void Settle()
{
    QApplication::processEvents();
}

} // namespace

WindowSteps::WindowSteps(const QString &siteFile)
{
    DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, siteFile});
    LoginGlobals::assign({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0201"),
                          QStringLiteral("物业部"), QStringLiteral("020101"), QStringLiteral("收费员")});
    CanSeeAllOffices = true;
    m_window = std::make_unique<OwnerLedgerWindow>();
    m_window->resize(1600, 1000);
    m_window->show();
    Settle();
}

WindowSteps::~WindowSteps()
{
    m_window.reset();
    DbConnection::close();
}

void WindowSteps::chooseOffice(const QString &code) const
{
    auto *office = Child<QComboBox>(m_window.get(), "Combo1");
    office->setCurrentIndex(office->findText(code + u' ', Qt::MatchStartsWith));
    m_window->OfficeNavigator()->officeChosen();
}

void WindowSteps::chooseMonth(const PeriodMonth &month) const
{
    Child<QComboBox>(m_window.get(), "Combo11")->setCurrentText(QString::number(month.year()));
    Child<QComboBox>(m_window.get(), "Combo12")->setCurrentText(QStringLiteral("%1").arg(month.month(), 2, 10,
                                                                                          QLatin1Char('0')));
}

QTreeWidgetItem *WindowSteps::node(const QString &key) const
{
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
