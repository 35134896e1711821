#include "shell/report_frame.h"

#include "common/prompts.h"
#include "shell/input/date_box.h"
#include "shell/input/tab_order.h"
#include "shell/input/wheel_guard.h"
#include "shell/input/window_keys.h"
#include "shell/keep_maximised.h"
#include "shell/login_status_bar.h"
#include "shell/mdi_center.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

QFrame *PanelFrame(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *frame = PlaceAt(new QFrame(parent), name, twips);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QDateEdit *DatePicker(QWidget *parent, const QString &name, const QRect &twips, const QDate &value)
{
    auto *picker = PlaceAt(MakeDateBox(parent, name), name, twips);
    picker->setDate(value);
    return picker;
}

// Drops the user's input to a window and everything in it while it lives. The
// controls keep their look (nothing is disabled), so a run draws none of them
// again: drawing the trees twice would cost a small run more than its sums.
class InputHold final : public QObject
{
public:
    explicit InputHold(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isInput(event->type()) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        return widget == m_window || m_window->isAncestorOf(widget);
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

    QWidget *m_window;
};

} // namespace

ReportFrame::ReportFrame(const QString &objectName, const QString &caption, const ReportFrameDesign &design,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    new KeepMaximised(this);
    setWindowTitle(caption);
    setFont(YaHei9());
    resize(Twips(15420), Twips(9300));

    m_frame1 = PanelFrame(this, QStringLiteral("Frame1"), design.frame1);
    m_frame2 = PanelFrame(this, QStringLiteral("Frame2"), design.frame2);
    m_frame3 = PanelFrame(this, QStringLiteral("Frame3"), design.frame3);

    m_title = PlaceAt(new QLabel(caption, m_frame2), design.titleName, design.title);
    QFont titleFont = YaHei9();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->adjustSize();
    m_grid = PlaceAt(new ReportGrid(m_frame2), QStringLiteral("MSFlexGrid1"), design.grid);

    // The range runs from the first day of the current month to today.
    const QDate today = appClock().today();
    PlaceAt(new QLabel(QStringLiteral("开始日期"), m_frame3), QStringLiteral("Label2"), design.startLabel);
    m_start = DatePicker(m_frame3, QStringLiteral("DTPicker1"), design.startPicker, QDate(today.year(), today.month(), 1));
    PlaceAt(new QLabel(QStringLiteral("结束日期"), m_frame3), QStringLiteral("Label3"), design.endLabel);
    m_end = DatePicker(m_frame3, QStringLiteral("DTPicker2"), design.endPicker, today);

    m_progress = PlaceAt(new StepProgressBar(m_frame3), QStringLiteral("ProgressBar1"), design.progress);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_run = PlaceAt(new QPushButton(QStringLiteral("统计"), m_frame3), QStringLiteral("Command1"), design.runButton);
    m_export = PlaceAt(new QPushButton(QStringLiteral("输出到Excel"), m_frame3), QStringLiteral("Command2"),
                       design.exportButton);
    m_exit = PlaceAt(new QPushButton(QStringLiteral("退出"), m_frame3), QStringLiteral("Command3"), design.exitButton);
    connect(m_run, &QPushButton::clicked, this, [this] { runReport(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { closeWindow(); });

    m_status = MakeLoginStatusBar(this);
    FillLoginStatusBar(m_status, {0, 1440, 0, 2400, 0, 1800, 1440});
    GuardWheel(this);
    WindowKeys::install(this);
}

void ReportFrame::setSelectionTrees(QTreeWidget *upper, QTreeWidget *lower)
{
    m_upperTree = upper;
    m_lowerTree = lower;
}

void ReportFrame::orderTabStops(const QList<QWidget *> &selection, const QList<QWidget *> &commandBoxes)
{
    SetWindowTabOrder(selection + QList<QWidget *>{m_grid, m_start, m_end} + commandBoxes
                      + QList<QWidget *>{m_run, m_export, m_exit});
}

void ReportFrame::exportGrid()
{
    ExportWindow::exportModal(m_grid, this);
}

void ReportFrame::closeWindow()
{
    CloseTaskWindow(this);
}

void ReportFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ReportFrame::layOut()
{
    // Every length in pixels; each step stands alone and a negative size skips it.
    const int statusHeight = m_status->sizeHint().height();
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
    auto sized = [](QWidget *w, int width, int height) {
        if (width >= 0 && height >= 0)
            w->resize(width, height);
    };
    m_frame1->move(m_frame1->x(), 0);
    sized(m_frame1, m_frame1->width(), height() - m_frame1->y() - statusHeight);
    if (m_upperTree && m_lowerTree) {
        const int treeHeight = (m_frame1->height() - m_upperTree->y()) / 2;
        sized(m_upperTree, m_upperTree->width(), treeHeight);
        m_lowerTree->move(m_lowerTree->x(), m_upperTree->height() + m_upperTree->y() + Twips(30));
        sized(m_lowerTree, m_lowerTree->width(), m_upperTree->height() - Twips(90));
    }
    m_frame2->move(m_frame1->x() + m_frame1->width() + Twips(15), m_frame1->y());
    sized(m_frame2, width() - m_frame2->x() - Twips(30), m_frame2->height());
    sized(m_frame2, m_frame2->width(), height() - m_frame2->y() - m_frame3->height() - statusHeight);
    m_frame3->setGeometry(m_frame2->x(), m_frame2->y() + m_frame2->height(), m_frame2->width(), m_frame3->height());
    m_title->move((m_frame2->width() - m_title->width()) / 2, m_title->y());
    sized(m_grid, m_grid->width(), m_frame2->height() - m_grid->y() - Twips(90));
    sized(m_grid, m_frame2->width() - m_grid->x() - Twips(90), m_grid->height());
    sized(m_progress, m_frame3->width() - m_progress->x() - Twips(90), m_progress->height());
}

void ReportFrame::closeEvent(QCloseEvent *event)
{
    // A run lets window events through once; a close asked for then (the close box,
    // Ctrl+F4, the window menu) is refused as any other input is, and nothing of it
    // is left for the run's end. The run never works on a window that is gone; the
    // program's end (the main window closed) needs no window of its own closed.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool ReportFrame::holdsFocus() const
{
    const QWidget *focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void ReportFrame::enterRun(const RunScope::Options &options)
{
    m_running = true;
    // Held on the window's frame in the work area too: its close box, its menu and
    // its title bar take no click either.
    QWidget *held = this;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        held = sub;
    m_inputHold = std::make_unique<InputHold>(held);
    // The focus waits on the window itself, which takes no input now: hidden with
    // 统计, it would move on to the selection.
    if (holdsFocus())
        setFocus(Qt::OtherFocusReason);
    if (options.showProgress) {
        m_progress->show();
        m_run->hide();
        m_export->hide();
        m_exit->hide();
    } else {
        m_grid->hide();
    }
    if (options.hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (options.yieldOnce)
        QApplication::processEvents();
}

void ReportFrame::leaveRun(const RunScope::Options &options)
{
    m_grid->show();
    if (options.showProgress) {
        m_progress->hide();
        m_run->show();
        m_export->show();
        m_exit->show();
    }
    if (options.hourglass)
        QApplication::restoreOverrideCursor();
    m_inputHold.reset();
    // However the run was started (Enter, Space, a click), the next key goes to 统计.
    if (holdsFocus())
        m_run->setFocus(Qt::OtherFocusReason);
    m_running = false;
}

ReportFrame::RunScope::RunScope(ReportFrame &frame, Options options) : m_frame(frame), m_options(options)
{
    m_frame.enterRun(m_options);
}

ReportFrame::RunScope::~RunScope()
{
    m_frame.leaveRun(m_options);
}
