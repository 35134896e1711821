#include "shell/about_window.h"

#include "common/prompts.h"
#include "common/settings_store.h"
#include "shell/main_window.h"
#include "shell/mdi_center.h"
#include "shell/ui_units.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Viewers of this kind that desktops commonly install, best first.
const char *const kCommonViewers[] = {"hardinfo", "kinfocenter", "gnome-system-monitor", "xfce4-taskmanager"};

// Creates a transparent label with the given object name and YaHei9 font, passing each geometry
// value through Twips; the caller sets the text.
QLabel *label(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setFont(YaHei9());
    return l;
}

// A frame one pixel high that runs from 60 to 8640 across the window (a width of 8580) at the
// given top; auto-fill is needed for the palette's Window colour to be painted at all.
QFrame *line(QWidget *parent, const char *name, int top, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromUtf8(name));
    f->setGeometry(Twips(60), Twips(top), Twips(8640 - 60), 1);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

} // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Velmora系统2011版"));
    // A fixed dialog border: a title bar without control box, minimise or maximise.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Twips(8640), Twips(7080));
    setFont(YaHei9());

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Picture1"));
    banner->setGeometry(0, 0, Twips(8640), Twips(810));
    banner->setPixmap(QPixmap::fromImage(BannerPicture::BannerImage()));

    // Label7 and lblTitle get their text in load(), not here, so that load() alone decides what
    // they say.
    Label7 = label(this, "Label7", 240, 1050, 4935, 285);
    lblTitle = label(this, "lblTitle", 240, 1365, 4515, 255);
    // The two rules lie 30 units apart, the grey one above the white one.
    line(this, "Line1(1)", 5760, QColor(0x80, 0x80, 0x80));
    line(this, "Line1(0)", 5790, Qt::white);
    Label2 = label(this, "Label2", 210, 6150, 7005, 255);
    Label2->setText(QStringLiteral("警告：本程序受著作权法和国际条约保护。"));
    Label3 = label(this, "Label3", 210, 6420, 7005, 255);
    Label3->setText(QStringLiteral("未经授权复制或传播本程序的全部或部分，将依法追究责任。"));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips(7395), Twips(6075), Twips(1140), Twips(345));
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(Twips(7410), Twips(6525), Twips(1125), Twips(345));
    connect(cmdOK, &QPushButton::clicked, this, &AboutWindow::closeAbout);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutWindow::showSystemInfo);

    load();
}

void AboutWindow::load()
{
    Label7->setText(QStringLiteral("系统信息设置系统%1.%2.%3")
                        .arg(CORVANE_VERSION_MAJOR)
                        .arg(CORVANE_VERSION_MINOR)
                        .arg(CORVANE_VERSION_PATCH));
    lblTitle->setText(QStringLiteral("Velmora系统2011版的一部分"));
}

void AboutWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_placed keeps the centring to the first show; later shows leave the window where it is.
    if (!m_placed) {
        m_placed = true;
        CenterInMdiClient(this);
    }
}

void AboutWindow::closeAbout()
{
    CloseTaskWindow(this);
}

void AboutWindow::showSystemInfo()
{
    StartSysInfo();
}

QString AboutWindow::SysInfoCommand()
{
    // The value is trimmed, so a setting holding only blanks counts as unset and the PATH search
    // runs.
    const QString configured = SettingsStore::value(QStringLiteral("SysInfoPath")).trimmed();
    if (!configured.isEmpty())
        return configured;
    // The order of kCommonViewers decides which viewer wins when several are installed.
    for (const char *name : kCommonViewers) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void AboutWindow::StartSysInfo()
{
    // The command is started directly, never through a shell.
    const QStringList command = QProcess::splitCommand(SysInfoCommand());
    // An empty command splits to an empty list, so "no viewer found" and "viewer failed to start"
    // both end in the same message; the first word is the program and the rest are its arguments.
    if (command.isEmpty() || !QProcess::startDetached(command.first(), command.mid(1)))
        prompts().message(QStringLiteral("此时系统信息不可用"), QString(), MsgIcon::None, MsgButtons::Ok);
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts as the focused button would: 系统信息 opens the viewer, and any other focus, 确定
        // included, closes the box.
        if (focusWidget() == cmdSysInfo)
            showSystemInfo();
        else
            closeAbout();
        return;
    case Qt::Key_Escape:
        closeAbout();
        return;
    default:
        // Every other key takes the base class's handling.
        QWidget::keyPressEvent(event);
    }
}
