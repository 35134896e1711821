#include "shell/main_window.h"

#include "common/office_scope.h"
#include "shell/app_lifecycle.h"
#include "shell/frame_focus.h"
#include "shell/input/focus_frame.h"
#include "shell/input/locked_boxes.h"
#include "shell/input/menu_bar_focus.h"
#include "shell/input/modal_return.h"
#include "shell/ui_units.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

namespace {

MainWindow *g_main = nullptr;

MainWindow::WindowRegistrar &windowRegistrar()
{
    static MainWindow::WindowRegistrar registrar;
    return registrar;
}

constexpr int kBannerHeightTwips = 810;
constexpr int kSliceLeftTwips = 8850;
constexpr int kSliceWidthTwips = 300;
constexpr int kRightPieceTwips = 4000;
constexpr int kMaxStrips = 10000;

// The main window's own icon, in the banner's colours.
QIcon MainWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(58, 118, 190));
    g.setColorAt(1, QColor(24, 70, 140));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("代"));
    p.end();
    return QIcon(pixmap);
}

} // namespace

BannerPlan PlanBanner(int widthTwips)
{
    BannerPlan plan;
    for (int i = 1; i <= kMaxStrips; ++i) {
        const int left = kSliceLeftTwips + kSliceWidthTwips * i;
        if (!(widthTwips - kRightPieceTwips > left))
            break;
        plan.stripLefts.push_back(left);
    }
    plan.rightPieceLeft = widthTwips - kRightPieceTwips;
    return plan;
}

BannerPicture::BannerPicture(QWidget *parent)
    : QWidget(parent), m_image(BannerImage())
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(Twips(kBannerHeightTwips));
}

QImage BannerPicture::BannerImage()
{
    // 1028 x 54: a title on the left, an even band from x 590 on, which the
    // strips repeat to the right.
    QImage image(1028, 54, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 54);
    g.setColorAt(0, QColor(58, 118, 190));
    g.setColorAt(1, QColor(24, 70, 140));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(16, 0, 560, 54), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("物业代收代付管理 Corvane"));
    return image;
}

void BannerPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, m_image);
    const BannerPlan plan = PlanBanner(width() * 15);
    const QRect slice(Twips(kSliceLeftTwips), 0, Twips(kSliceWidthTwips), m_image.height());
    for (int left : plan.stripLefts)
        p.drawImage(QRect(Twips(left), 0, Twips(kSliceWidthTwips), height()), m_image, slice);
    const QRect rest(Twips(kSliceLeftTwips), 0, m_image.width() - Twips(kSliceLeftTwips), m_image.height());
    p.drawImage(QRect(Twips(plan.rightPieceLeft), 0, Twips(kRightPieceTwips), height()), m_image, rest);
}

MdiClient::MdiClient(QWidget *parent)
    : QMdiArea(parent)
{
    // A maximised ledger must not pull the next window it hands over to into
    // its maximised state: fixed-size windows keep their size. The ledgers
    // maximise themselves whenever they are activated.
    setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A window closed hands back to the one the user was in before it, not to the
    // oldest one open.
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A fixed window larger than the area (a small screen) can be scrolled into view.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString MdiClient::BackgroundPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/MDI.BMP");
}

void MdiClient::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    RedrawBackground();
}

bool MdiClient::eventFilter(QObject *object, QEvent *event)
{
    // The area reads Ctrl+Tab, Ctrl+Shift+Tab and Ctrl from every widget of the
    // application that lies in it by parentage, a dialog or message box opened from a
    // task window included, and switches its windows behind the modal one; the keys
    // then land in the other window once the modal one closes. Only keys typed in the
    // main window itself switch; a window of its own keeps its keys.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || widget->window() != window())
            return QAbstractScrollArea::eventFilter(object, event);
    }
    return QMdiArea::eventFilter(object, event);
}

void MdiClient::RedrawBackground()
{
    // Without a readable picture the area is plain, in the button-face colour.
    const QSize size = viewport()->size();
    QPixmap surface(size.isEmpty() ? QSize(1, 1) : size);
    surface.fill(palette().color(QPalette::Button));
    QImage picture(BackgroundPath());
    if (!picture.isNull() && !size.isEmpty()) {
        QPainter p(&surface);
        p.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    setBackground(QBrush(surface));
}

MainWindow::MainWindow()
{
    g_main = this;
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("物业管理Corvane"));
    setWindowIcon(MainWindowIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(YaHei9());
    // Every window opens in here: each shows where the focus is, has the keyboard
    // again when a dialog or message box over it closes, and takes no input-method
    // text into a box that takes no keys.
    AlwaysShowFocus();
    ReturnAfterModals();
    LockedBoxesTakeNoInputMethods();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banner = new BannerPicture(central);
    m_mdi = new MdiClient(central);
    m_mdi->setObjectName(QStringLiteral("MdiClient"));
    layout->addWidget(m_banner);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    // Ctrl+F4 closes the window in use, as its close box does, on every desktop: the
    // work area's windows take it themselves only where it is the platform's key to
    // close (not under X, whose key is Ctrl+W).
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
        auto *closeInUse = new QAction(this);
        closeInUse->setShortcut(ctrlF4);
        connect(closeInUse, &QAction::triggered, m_mdi, [this] {
            if (QMdiSubWindow *sub = m_mdi->activeSubWindow())
                sub->close();
        });
        addAction(closeInUse);
    }

    // A keyboard user sees which menu Down opens.
    ShowMenuBarFocus(menuBar());
    auto addMenu = [this](const QString &caption, const QString &name) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    QMenu *settings = addMenu(QStringLiteral("基本设置"), QStringLiteral("基本设置L"));
    for (const char *item : {"项目设置", "开票类型设置", "收款方式设置"})
        AddItem(settings, QString::fromUtf8(item));
    QMenu *ledgers = addMenu(QStringLiteral("收支管理"), QStringLiteral("收支管理L"));
    for (const char *item : {"业主收支管理", "员工收支管理", "其他收支管理"})
        AddItem(ledgers, QString::fromUtf8(item));
    QMenu *reports = addMenu(QStringLiteral("统计报表"), QStringLiteral("统计报表L"));
    for (const char *item : {"业主收支统计表", "员工收支统计表", "其他收支统计表", "汇总统计"})
        AddItem(reports, QString::fromUtf8(item));
    QMenu *exitMenu = addMenu(QStringLiteral("退出系统"), QStringLiteral("退出系统"));
    QAction *quit = exitMenu->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("退出"));
    connect(quit, &QAction::triggered, this, [] { AppLifecycle::EndProgram(); });
    QMenu *about = addMenu(QStringLiteral("关于"), QStringLiteral("关于"));
    AddItem(about, QStringLiteral("关于软件"));

    if (windowRegistrar())
        windowRegistrar()(*this);
}

MainWindow::~MainWindow()
{
    if (g_main == this)
        g_main = nullptr;
}

MainWindow *MainWindow::instance()
{
    return g_main;
}

QAction *MainWindow::AddItem(QMenu *menu, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(caption);
    connect(action, &QAction::triggered, this, [this, caption] { ShowChild(caption); });
    return action;
}

void MainWindow::load()
{
    LoadProjectAuditRight();
}

void MainWindow::SetWindowRegistrar(WindowRegistrar registrar)
{
    windowRegistrar() = std::move(registrar);
}

void MainWindow::RegisterChild(const QString &menuItem, ChildFactory factory)
{
    m_factories.insert(menuItem, std::move(factory));
}

QWidget *MainWindow::OpenChild(const QString &menuItem) const
{
    const QPointer<QMdiSubWindow> sub = m_open.value(menuItem);
    return sub ? sub->widget() : nullptr;
}

QWidget *MainWindow::ShowChild(const QString &menuItem)
{
    const bool hourglass = menuItem != QStringLiteral("关于软件");
    if (hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *shown = nullptr;
    QPointer<QMdiSubWindow> sub = m_open.value(menuItem);
    if (!sub && m_factories.contains(menuItem)) {
        if (QWidget *window = m_factories.value(menuItem)()) {
            const bool fixedSize = window->minimumSize() == window->maximumSize();
            // A window that asks for its own title bar (no control box, say)
            // keeps it; a window of fixed size gets no minimise or maximise button.
            Qt::WindowFlags hints;
            if (window->windowFlags() & Qt::CustomizeWindowHint)
                hints = (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::SubWindow;
            else if (fixedSize)
                hints = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowCloseButtonHint;
            sub = m_mdi->addSubWindow(window, hints);
            KeepKeysInFrame(sub);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWindowIcon(window->windowIcon());
            // Without a control box there is no window menu (Move, Size, Stay on Top) either.
            if (!(hints & Qt::WindowSystemMenuHint) && (window->windowFlags() & Qt::CustomizeWindowHint))
                sub->setSystemMenu(nullptr);
            if (fixedSize) {
                // The frame keeps the window's size, so nothing can maximise it.
                sub->adjustSize();
                sub->setFixedSize(sub->size());
            }
            m_open.insert(menuItem, sub);
        }
    }
    if (sub) {
        // A window minimised and chosen again comes back as it was before, by its
        // own rule (a ledger maximised).
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
        shown = sub->widget();
    }
    if (hourglass)
        QApplication::restoreOverrideCursor();
    return shown;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    AppLifecycle::EndProgram();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restoring from the task bar need not resize the client area, yet the
    // background is read afresh then too.
    if (m_mdi && event->type() == QEvent::WindowStateChange && !isMinimized())
        m_mdi->RedrawBackground();
}
