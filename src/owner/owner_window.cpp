#include "owner/owner_window.h"

#include "common/advance_balance.h"
#include "common/code_list.h"
#include "common/db_connection.h"
#include "common/item_categories.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/owner_tree.h"
#include "common/prompts.h"
#include "owner/owner_payments_tab.h"
#include "owner/unified_payments_tab.h"
#include "shell/code_list_combo.h"
#include "shell/item_tree.h"
#include "shell/ui_units.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

const char *const kTag = "Tag";

QLabel *MakeLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->move(Twips(left), Twips(top));
    l->adjustSize();
    return l;
}

template <typename W>
W *Place(W *w, const QString &name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return w;
}

// The first two pictures of the trees' image list.
QIcon TreeImage(int index)
{
    return index == 1 ? ClosedBookIcon() : OpenBookIcon();
}

} // namespace

OwnerLedgerWindow::OwnerLedgerWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm业主收支管理"));
    setWindowTitle(QStringLiteral("业主收支管理"));
    setFont(YaHei9());
    resize(Twips(16440), Twips(10800));

    MakeLabel(this, QStringLiteral("代收代付"), 120, 255);
    m_year = Place(new QComboBox(this), QStringLiteral("Combo11"), 885, 195, 975, 300);
    MakeLabel(this, QStringLiteral("年"), 1900, 255);
    m_month = Place(new QComboBox(this), QStringLiteral("Combo12"), 2280, 195, 735, 300);
    MakeLabel(this, QStringLiteral("月"), 3060, 255);
    MakeLabel(this, QStringLiteral("管理处"), 195, 780);
    m_office = Place(new QComboBox(this), QStringLiteral("Combo1"), 855, 720, 2790, 300);
    connect(m_office, &QComboBox::activated, this, [this] { officeChosen(); });

    m_tree = Place(new QTreeWidget(this), QStringLiteral("TreeView1"), 45, 1200, 3630, 6225);
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { partyNodeClicked(node); });

    m_balanceBox = Place(new QWidget(this), QStringLiteral("Picture1"), 60, 7560, 3630, 975);
    MakeLabel(m_balanceBox, QStringLiteral("预收余额"), 60, 150);
    m_balance = Place(new QLineEdit(m_balanceBox), QStringLiteral("Text6"), 1020, 105, 2025, 300);
    m_balance->setReadOnly(true);
    m_movedOut = Place(new QCheckBox(QStringLiteral("显示已迁出业主"), m_balanceBox), QStringLiteral("Check1"), 60, 560,
                       2250, 300);
    connect(m_movedOut, &QCheckBox::clicked, this, [this] { movedOutToggled(); });
    m_exit = Place(new QPushButton(QStringLiteral("退出"), m_balanceBox), QStringLiteral("Command20"), 2400, 540, 1095,
                   345);
    connect(m_exit, &QPushButton::clicked, this, [this] { CloseLedgerWindow(); });

    m_period = new QLineEdit(this);
    m_period->setObjectName(QStringLiteral("Text9"));
    m_period->hide();

    m_tabs = Place(new QTabWidget(this), QStringLiteral("SSTab1"), 3750, 105, 12570, 9960);
    m_receipts = new LedgerTab(OwnerReceiptPolicy(), ReceiptTabNames(), *this);
    m_advances = new LedgerTab(OwnerAdvancePolicy(), AdvanceTabNames(), *this);
    m_tabs->addTab(m_receipts, QStringLiteral("收款记录"));
    m_tabs->addTab(m_advances, QStringLiteral("预收记录"));

    m_paymentsTab = new OwnerPaymentsTab(*this);
    m_payments = m_paymentsTab->Grid();
    m_tabs->addTab(m_paymentsTab, QStringLiteral("付款记录"));
    auto *unified = new UnifiedPaymentsTab(*this, m_tabs);
    m_unified = unified->Grid();
    m_unifiedItems = unified->ItemCombo();
    m_unifiedPayer = unified->PayerCombo();
    m_unifiedMethod = unified->MethodCombo();
    m_unifiedBoxes = unified->TextBoxes();

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);

    load();
}

void OwnerLedgerWindow::ShowError(const DbError &e)
{
    showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
}

void OwnerLedgerWindow::load()
{
    // The status bar: captions and the login's names, then today and the time.
    const QStringList panels{QStringLiteral("操作员"), CurrentUserName, QStringLiteral("部门"), CurrentDeptName,
                             QStringLiteral("岗位"), CurrentPostName, QStringLiteral("代收代付管理")};
    for (int i = 0; i < panels.size(); ++i) {
        auto *panel = new QLabel(panels[i], m_status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_status->addWidget(panel, i == 6 ? 1 : 0);
    }
    auto *day = new QLabel(m_status);
    day->setObjectName(QStringLiteral("StatusPanel8"));
    auto *time = new QLabel(m_status);
    time->setObjectName(QStringLiteral("StatusPanel9"));
    m_status->addPermanentWidget(day);
    m_status->addPermanentWidget(time);
    auto tick = [day, time] {
        const QDateTime now = appClock().now();
        day->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
        time->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    };
    tick();
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, tick);
    timer->start(1000);

    m_balance->clear();
    for (QLineEdit *box : m_unifiedBoxes)
        box->clear();
    m_period->clear();
    InitPeriodCombos();

    m_receipts->InitGrid();
    m_advances->InitGrid();
    m_paymentsTab->InitPaymentGrid();
    m_tabs->setCurrentIndex(0);
    m_tabs->setEnabled(false);
    m_receipts->SetParty(QString(), QString());
    m_receipts->ClearPanel();
    m_advances->SetParty(QString(), QString());
    m_advances->ClearPanel();
    m_receipts->ExitButton()->hide();

    try {
        LoadOfficeList();
    } catch (const DbError &e) {
        ShowError(e);
    }
    LoadItemPickerTree();
    LoadInvoiceTypeCombos();
    LoadReceiptMethodCombos();
    LoadOperatorCombos();
}

void OwnerLedgerWindow::InitPeriodCombos()
{
    for (int y = 2000; y <= 2030; ++y)
        m_year->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    const QDate today = appClock().today();
    // Outside the list's years the nearest one is preselected.
    m_year->setCurrentIndex(std::clamp(today.year(), 2000, 2030) - 2000);
    m_month->setCurrentIndex(today.month() - 1);
    m_period->setText(m_year->currentText() + m_month->currentText());
}

void OwnerLedgerWindow::LoadOfficeList()
{
    m_office->clear();
    for (const OfficeEntry &office : LoadOfficeScope(CurrentDeptCode, CurrentUserId))
        m_office->addItem(office.text());
    m_office->setCurrentIndex(-1);
}

void OwnerLedgerWindow::LoadItemPickerTree()
{
    try {
        ItemTreeOptions picker;
        picker.tops = {QStringLiteral("收入"), QStringLiteral("代收代付")};
        picker.order = ItemTreeOptions::SecondKey::Name;
        LoadItemTree(m_receipts->ItemPicker(), picker);
        ItemTreeOptions collected;
        collected.tops = {QStringLiteral("代收代付")};
        m_unifiedItems->clear();
        for (const ItemCategory &c : LoadItemCategories(collected))
            m_unifiedItems->addItem(c.code + u' ' + c.name, c.code);
        m_unifiedItems->setCurrentIndex(-1);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void OwnerLedgerWindow::LoadInvoiceTypeCombos()
{
    try {
        const QVector<CodeListEntry> entries = LoadCodeListEntries(CodeListTable::InvoiceTypes);
        FillCodeListCombo(m_receipts->InvoiceTypeCombo(), entries);
        FillCodeListCombo(m_advances->InvoiceTypeCombo(), entries);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void OwnerLedgerWindow::LoadReceiptMethodCombos()
{
    try {
        const QVector<CodeListEntry> entries = LoadCodeListEntries(CodeListTable::ReceiptMethods);
        FillCodeListCombo(m_receipts->MethodCombo(), entries);
        FillCodeListCombo(m_advances->MethodCombo(), entries);
        FillCodeListCombo(m_unifiedMethod, entries);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void OwnerLedgerWindow::LoadOperatorCombos()
{
    try {
        const QVector<CodeListEntry> entries = OperatorEntries();
        for (QComboBox *c : {m_receipts->PersonCombo(), m_advances->PersonCombo(), m_unifiedPayer})
            FillCodeListCombo(c, entries);
        m_unifiedPayer->setCurrentIndex(0);
        if (m_unifiedMethod->count() > 0)
            m_unifiedMethod->setCurrentIndex(0);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

QString OwnerLedgerWindow::OfficeCode() const
{
    const QString text = m_office->currentText();
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

QString OwnerLedgerWindow::CurrentMonthText() const
{
    return m_period->text();
}

QString OwnerLedgerWindow::OwnerId() const
{
    const QString a = m_receipts->PartyId();
    const QString b = m_advances->PartyId();
    return a.isEmpty() || b.isEmpty() ? QString() : a;
}

QString OwnerLedgerWindow::OwnerName() const
{
    return m_receipts->PartyName();
}

PeriodMonth OwnerLedgerWindow::LedgerMonth() const
{
    return PeriodMonth::fromText(m_period->text()).value_or(PeriodMonth());
}

void OwnerLedgerWindow::ForgetOwner()
{
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        tab->SetParty(QString(), QString());
        tab->SetBrowseMode();
        tab->ClearPanel();
        tab->ClearGrid();
    }
    m_balance->clear();
    for (QLineEdit *box : m_unifiedBoxes)
        box->clear();
    m_payments->setRowCount(0);
}

void OwnerLedgerWindow::officeChosen()
{
    if (m_office->currentText().isEmpty())
        return;
    m_tabs->setEnabled(true);
    m_receipts->ExitButton()->show();
    m_exit->hide();
    // The owner and lists of another office must not stay on show: a save would
    // then write into them under the new office.
    ForgetOwner();
    m_unified->setRowCount(0);
    RebuildTree();
}

void OwnerLedgerWindow::movedOutToggled()
{
    if (m_office->currentText().isEmpty())
        return;
    RebuildTree();
}

void OwnerLedgerWindow::RebuildTree()
{
    const QString office = OfficeCode();
    QCoreApplication::processEvents();
    m_tree->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        LoadBuildingNodes(office);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ShowError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void OwnerLedgerWindow::LoadBuildingNodes(const QString &officeCode)
{
    const QVector<BuildingNode> buildings = LoadOfficeBuildings(officeCode);
    m_tree->clear();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(buildings.size());
    for (const BuildingNode &b : buildings) {
        auto *node = new QTreeWidgetItem(QStringList{b.text});
        node->setData(0, Qt::UserRole, BuildingKey(b.buildingId));
        node->setIcon(0, TreeImage(1));
        nodes << node;
    }
    m_tree->addTopLevelItems(nodes);
}

void OwnerLedgerWindow::partyNodeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    try {
        if (key.startsWith(u'$') && node->childCount() == 0) {
            const QVector<RoomOwnerNode> rooms = LoadBuildingRooms(key.mid(1).toLongLong(), m_movedOut->isChecked());
            QList<QTreeWidgetItem *> children;
            children.reserve(rooms.size());
            for (const RoomOwnerNode &r : rooms) {
                auto *child = new QTreeWidgetItem(QStringList{r.text});
                child->setData(0, Qt::UserRole, RoomOwnerKey(r.roomId, r.ownerId));
                child->setIcon(0, TreeImage(2));
                children << child;
            }
            // One insertion for the whole building keeps a large one quick.
            node->addChildren(children);
            node->setExpanded(true);
        }
    } catch (const DbError &e) {
        ShowError(e);
        return;
    }
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        tab->SetParty(QString(), QString());
        tab->SetBrowseMode();
        tab->ClearPanel();
    }
    m_balance->clear();
    for (QLineEdit *box : m_unifiedBoxes)
        box->clear();
    m_period->setText(m_year->currentText() + m_month->currentText());
    if (!IsOwnerKey(key)) {
        m_receipts->ClearGrid();
        m_advances->ClearGrid();
        m_payments->setRowCount(0);
        return;
    }
    const QString ownerId = OwnerIdOfKey(key);
    const QString ownerName = OwnerNameOfText(node->text(0));
    m_receipts->SetParty(ownerId, ownerName);
    m_advances->SetParty(ownerId, ownerName);
    m_receipts->LoadGrid();
    m_advances->LoadGrid();
    ReloadPayments();
    RefreshAdvanceBalance();
    ApplyTabVisibility();
}

void OwnerLedgerWindow::ReloadPayments()
{
    m_paymentsTab->LoadPayments();
}

void OwnerLedgerWindow::ApplyTabVisibility()
{
    // Each tab page holds its own grid and panel, so the tab control shows the right pair.
}

void OwnerLedgerWindow::RefreshAdvanceBalance()
{
    const QString owner = OwnerId();
    if (owner.isEmpty()) {
        m_balance->clear();
        return;
    }
    SetAdvanceBalance(OwnerAdvanceBalance(owner.toInt(), m_period->text()));
}

void OwnerLedgerWindow::SetAdvanceBalance(const Money &balance)
{
    m_balance->setText(balance.toString());
}

void OwnerLedgerWindow::CloseLedgerWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void OwnerLedgerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (!m_watchingFrame) {
            sub->installEventFilter(this);
            m_watchingFrame = true;
        }
        sub->showMaximized();
    }
}

bool OwnerLedgerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Maximised again whenever it is activated.
    if (event->type() == QEvent::WindowActivate && watched == parentWidget()) {
        auto *sub = static_cast<QMdiSubWindow *>(parentWidget());
        if (!sub->isMaximized())
            QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
    }
    return QWidget::eventFilter(watched, event);
}

void OwnerLedgerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void OwnerLedgerWindow::layOut()
{
    const int statusHeight = m_status->sizeHint().height();
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Each step on its own; a step that would give a negative size is skipped.
    const int treeHeight = height() - m_tree->y() - m_balanceBox->height() - statusHeight;
    if (treeHeight > 0) {
        m_tree->resize(m_tree->width(), treeHeight);
        m_balanceBox->move(m_balanceBox->x(), m_tree->y() + treeHeight);
    }
    const int tabHeight = height() - m_tabs->y() - statusHeight;
    const int tabWidth = width() - m_tree->x() - m_tree->width() - Twips(90);
    if (tabHeight > 0 && tabWidth > 0)
        m_tabs->resize(tabWidth, tabHeight);
}
