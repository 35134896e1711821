#include "shell/login_window.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/prompts.h"
#include "shell/app_lifecycle.h"
#include "shell/main_window.h"
#include "shell/ui_units.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

LoginWindow::LoginWindow(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Velmora系统"));
    setFixedSize(Twips(5115), Twips(3420));
    setFont(YaHei9());

    auto *caption = new QLabel(QStringLiteral("物业代收代付管理"), this);
    QFont big = YaHei9();
    big.setPointSize(16);
    big.setBold(true);
    caption->setFont(big);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    caption->setGeometry(24, 28, 260, 34);

    auto *userLabel = new QLabel(QStringLiteral("工号"), this);
    userLabel->setGeometry(70, 92, 50, 20);
    auto *passwordLabel = new QLabel(QStringLiteral("密码"), this);
    passwordLabel->setGeometry(70, 122, 50, 20);

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    TxtUser->setFont(SongTi9());
    TxtUser->setFrame(false);
    TxtUser->setGeometry(120, 92, 150, 20);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setFont(SongTi9());
    txtPassword->setFrame(false);
    txtPassword->setEchoMode(QLineEdit::Password);
    // One "*" per character, whatever mask the platform's style would draw.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtPassword->setGeometry(120, 122, 150, 20);

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdOK->setToolTip(QStringLiteral("登录"));
    cmdOK->setAccessibleName(QStringLiteral("登录"));
    cmdOK->setAutoDefault(true); // Enter on a focused button presses it
    cmdOK->setGeometry(120, 160, 60, 28);

    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdCancel->setToolTip(QStringLiteral("退出"));
    cmdCancel->setAccessibleName(QStringLiteral("退出"));
    cmdCancel->setAutoDefault(true);
    cmdCancel->setGeometry(210, 160, 60, 28);

    // The label stands on one line beside the post list; the list starts
    // where the label's text ends.
    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    Label2->setWordWrap(false);
    const int labelWidth = Label2->sizeHint().width();
    Label2->setGeometry(6, 150, labelWidth, 20);
    Label2->hide();

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(SongTi9());
    const int listLeft = std::max(120, Label2->geometry().right() + 5);
    List1->setGeometry(listLeft, 150, std::min(200, width() - listLeft - 6), 70);
    List1->hide();

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    Label1->setGeometry(width() - 70, 6, 64, 18);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    TxtUser->installEventFilter(this);
    txtPassword->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(cmdCancel, &QPushButton::clicked, this, &LoginWindow::cancelLogin);
    connect(List1, &QListWidget::itemDoubleClicked, this, &LoginWindow::postChosen);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

LoginWindow::~LoginWindow()
{
    delete m_main.data();
}

void LoginWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(40, 96, 168));
    g.setColorAt(0.3, QColor(92, 150, 214));
    g.setColorAt(0.31, QColor(236, 242, 250));
    g.setColorAt(1, QColor(214, 226, 242));
    p.fillRect(rect(), g);
    p.setPen(QColor(40, 96, 168));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool LoginWindow::load(const QStringList &arguments)
{
    const QStringList fields = LoginRules::SplitHandOver(arguments);
    if (!fields.isEmpty()) {
        LoginGlobals::assign(fields.mid(0, 10));
        if (LoginRules::LoadSettingsAndConnect()) {
            QString problem;
            try {
                problem = LoginRules::CheckHandOver(fields);
            } catch (const DbError &e) {
                problem = e.number() + u' ' + e.description();
            }
            if (problem.isEmpty()) {
                if (ShowMainWindow())
                    return true;
            } else {
                // A command line that names no current post of a real employee is not a login.
                LoginGlobals::clear();
                prompts().message(problem, QString(), MsgIcon::Information);
            }
        }
    }
    Label1->setText(QStringLiteral("V%1.%2版").arg(CORVANE_VERSION_MAJOR).arg(CORVANE_VERSION_MINOR));
    show();
    TxtUser->setFocus();
    return false;
}

void LoginWindow::logIn()
{
    const QString user = TxtUser->text();
    const QString password = txtPassword->text();
    if (user.isEmpty()) {
        prompts().message(QStringLiteral("用户名不能为空!"), QString(), MsgIcon::Information);
        return;
    }
    if (password.isEmpty()) {
        prompts().message(QStringLiteral("密码不能为空!"), QString(), MsgIcon::Information);
        return;
    }
    LoginGlobals::clear();
    if (!LoginRules::LoadSettingsAndConnect()) {
        AppLifecycle::EndProgram();
        return;
    }
    try {
        if (LoginRules::IsMaintenanceLogin(user, password)) {
            CurrentUserId = kMaintenanceUserId;
            ShowMainWindow();
            return;
        }
        if (!LoginRules::EmployeeExists(user, password)) {
            prompts().message(QStringLiteral("用户名或密码不正确,请重新输入!"), QString(), MsgIcon::Information);
            return;
        }
        m_posts = LoginRules::LoadPosts(user);
    } catch (const DbError &e) {
        prompts().message(e.number() + u' ' + e.description(), kExeName, MsgIcon::Information);
        return;
    }
    if (m_posts.isEmpty()) {
        prompts().message(QStringLiteral("对不起，您没有岗位，请选择系统管理员"), QString(), MsgIcon::None);
        return;
    }
    List1->clear();
    for (const PostChoice &c : m_posts)
        List1->addItem(c.line);
    if (m_posts.size() == 1) {
        List1->setCurrentRow(0);
        ChoosePost(0);
        return;
    }
    ShowPostList(true);
    List1->setFocus();
}

void LoginWindow::cancelLogin()
{
    AppLifecycle::EndProgram();
}

void LoginWindow::reject()
{
    // Esc is the cancel button.
    cancelLogin();
}

void LoginWindow::postChosen()
{
    const int row = List1->currentRow();
    if (row >= 0 && row < m_posts.size())
        ChoosePost(row);
}

void LoginWindow::ChoosePost(int line)
{
    QStringList trimmed;
    for (const QString &v : m_posts[line].values)
        trimmed << v.trimmed();
    LoginGlobals::assign(trimmed);
    ShowMainWindow();
}

bool LoginWindow::ShowMainWindow()
{
    auto main = std::make_unique<MainWindow>();
    try {
        main->load();
    } catch (const DbError &e) {
        prompts().message(e.number() + u' ' + e.description(), kExeName, MsgIcon::Information);
        return false;
    }
    delete m_main.data();
    m_main = main.release();
    m_main->showMaximized();
    m_main->raise();
    m_main->activateWindow();
    hide();
    return true;
}

void LoginWindow::ShowPostList(bool shown)
{
    List1->setVisible(shown);
    Label2->setVisible(shown);
    cmdOK->setVisible(!shown);
    cmdCancel->setVisible(!shown);
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == TxtUser) {
            TxtUser->selectAll();
            ShowPostList(false);
        } else if (watched == txtPassword) {
            txtPassword->selectAll();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter acts as Tab: user box to password box, password box to the OK button.
            if (watched == TxtUser)
                txtPassword->setFocus(Qt::TabFocusReason);
            else if (watched == txtPassword)
                cmdOK->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
