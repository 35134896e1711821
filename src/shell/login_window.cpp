/*
 * Runs the frameless login dialog. It either accepts a hand-over from the command line in load, or
 * takes a typed 工号 and password in logIn and checks them through LoginRules. It then picks a post:
 * directly when there is one, and from a list otherwise. The chosen post's ten values become the
 * login globals before showMainWindow builds and loads MainWindow, and only after that succeeds
 * does the dialog hide and keep the window in m_main. The post list and its label replace the OK
 * and Cancel buttons while shown, and an event filter makes Enter move on or choose.
 */
#include "shell/login_window.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/prompts.h"
#include "shell/app_lifecycle.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/dialog_keys.h"
#include "shell/input/tab_order.h"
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

    m_userBox = new QLineEdit(this);
    m_userBox->setObjectName(QStringLiteral("TxtUser"));
    m_userBox->setFont(SongTi9());
    m_userBox->setFrame(false);
    m_userBox->setGeometry(120, 92, 150, 20);

    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("txtPassword"));
    m_passwordBox->setFont(SongTi9());
    m_passwordBox->setFrame(false);
    m_passwordBox->setEchoMode(QLineEdit::Password);
    // One "*" per character, whatever mask the platform's style would draw.
    m_passwordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_passwordBox->setGeometry(120, 122, 150, 20);

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("cmdOK"));
    m_okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_okButton->setToolTip(QStringLiteral("登录"));
    m_okButton->setAccessibleName(QStringLiteral("登录"));
    m_okButton->setGeometry(120, 160, 60, 28);

    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    m_cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_cancelButton->setToolTip(QStringLiteral("退出"));
    m_cancelButton->setAccessibleName(QStringLiteral("退出"));
    m_cancelButton->setGeometry(210, 160, 60, 28);

    // The label stands on one line beside the post list; the list starts
    // where the label's text ends.
    m_postListLabel = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    m_postListLabel->setObjectName(QStringLiteral("Label2"));
    m_postListLabel->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    m_postListLabel->setWordWrap(false);
    const int labelWidth = m_postListLabel->sizeHint().width();
    m_postListLabel->setGeometry(6, 150, labelWidth, 20);
    m_postListLabel->hide();

    m_postList = new QListWidget(this);
    m_postList->setObjectName(QStringLiteral("List1"));
    m_postList->setFont(SongTi9());
    // The list starts at x 120, in line with the boxes, unless the label reaches further: a label
    // 130 pixels wide ends at 135, so the list starts at 140. Its width is capped at 200 and kept
    // 6 pixels inside the right edge.
    const int listLeft = std::max(120, m_postListLabel->geometry().right() + 5);
    m_postList->setGeometry(listLeft, 150, std::min(200, width() - listLeft - 6), 70);
    m_postList->hide();

    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("Label1"));
    m_versionLabel->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    m_versionLabel->setGeometry(width() - 70, 6, 64, 18);
    m_versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The post list, when shown, stands where the buttons stood.
    SetTabOrder({m_userBox, m_passwordBox, m_okButton, m_cancelButton, m_postList});

    // The post list highlights only the line the user moves to or clicks: the line
    // Qt makes current when the list takes the focus is none, so the first Down
    // highlights the first post. A post is chosen by a double click or by Enter,
    // which this window's filter, installed after the follower, sees first.
    GuardHighlight(m_postList);
    m_userBox->installEventFilter(this);
    m_passwordBox->installEventFilter(this);
    m_postList->installEventFilter(this);

    connect(m_okButton, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(m_cancelButton, &QPushButton::clicked, this, &LoginWindow::cancelLogin);
    connect(m_postList, &QListWidget::itemDoubleClicked, this, &LoginWindow::postChosen);
    // Enter presses the focused button; Escape is cmdCancel's.
    DialogKeys::install(this, DialogKeys::Escape::Rejects);

    // Centred on the primary screen when there is one; otherwise it stays where Qt puts it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

LoginWindow::~LoginWindow()
{
    // The main window is created without a parent, so the dialog deletes it itself.
    delete m_main.data();
}

void LoginWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Dark blue runs to 30% of the height and jumps to pale at 31%, giving a band behind the
    // caption; the border is drawn one pixel in from the right and bottom so it lands inside the
    // widget.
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
        // Only the first ten fields become globals, while CheckHandOver receives all of them.
        LoginGlobals::assign(fields.mid(0, 10));
        if (LoginRules::LoadSettingsAndConnect()) {
            QString problem;
            try {
                problem = LoginRules::CheckHandOver(fields);
            } catch (const DbError &e) {
                // A database error during the check is handled like a failed check: its number and
                // text become the message.
                problem = e.number() + u' ' + e.description();
            }
            if (problem.isEmpty()) {
                // If the main window fails to load, its error has been shown and the dialog opens
                // as if nothing had been handed over, with the globals still set until logIn
                // clears them.
                if (showMainWindow())
                    return true;
            } else {
                // A command line that names no current post of a real employee is not a login.
                LoginGlobals::clear();
                prompts().message(problem, QString(), MsgIcon::Information);
            }
        }
    }
    m_versionLabel->setText(QStringLiteral("V%1.%2版").arg(CORVANE_VERSION_MAJOR).arg(CORVANE_VERSION_MINOR));
    show();
    m_userBox->setFocus();
    return false;
}

void LoginWindow::logIn()
{
    const QString user = m_userBox->text();
    const QString password = m_passwordBox->text();
    // Both checks test the text as typed, so a password of blanks passes here and reaches
    // EmployeeExists, which trims it to empty.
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
        // A connection that cannot be opened ends the program instead of letting the user retry.
        AppLifecycle::EndProgram();
        return;
    }
    try {
        if (LoginRules::IsMaintenanceLogin(user, password)) {
            // The maintenance account gets a fixed user id and goes straight to the main window,
            // with no post and no employee check.
            CurrentUserId = kMaintenanceUserId;
            showMainWindow();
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
    // Also reached when the employee exists but has left or holds no current post, since LoadPosts
    // filters those out.
    if (m_posts.isEmpty()) {
        prompts().message(QStringLiteral("对不起，您没有岗位，请选择系统管理员"), QString(), MsgIcon::None);
        return;
    }
    m_postList->clear();
    for (const PostChoice &c : m_posts)
        m_postList->addItem(c.line);
    // A single post is taken at once, without showing the list.
    if (m_posts.size() == 1) {
        m_postList->setCurrentRow(0);
        choosePost(0);
        return;
    }
    showPostList(true);
    m_postList->setFocus();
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
    // currentRow is -1 when no line is current, and the range check skips it.
    const int row = m_postList->currentRow();
    if (row >= 0 && row < m_posts.size())
        choosePost(row);
}

void LoginWindow::choosePost(int line)
{
    QStringList trimmed;
    // Each value is trimmed before it becomes a global, so "出纳 " is stored as "出纳".
    for (const QString &v : m_posts[line].values)
        trimmed << v.trimmed();
    LoginGlobals::assign(trimmed);
    showMainWindow();
}

bool LoginWindow::showMainWindow()
{
    // The new window stays in a unique_ptr until load succeeds. A DbError from load therefore
    // destroys it and leaves any earlier main window and the dialog as they were.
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

void LoginWindow::showPostList(bool shown)
{
    m_postList->setVisible(shown);
    m_postListLabel->setVisible(shown);
    // The list and its label occupy the buttons' area, so only one set shows at a time.
    m_okButton->setVisible(!shown);
    m_cancelButton->setVisible(!shown);
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_userBox) {
            m_userBox->selectAll();
            // Returning to the user box hides the post list and brings the buttons back, so a new
            // 工号 starts a new login.
            showPostList(false);
        } else if (watched == m_passwordBox) {
            m_passwordBox->selectAll();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter acts as Tab: user box to password box, password box to the OK
            // button; in the post list it chooses the highlighted post, as a double
            // click does; with nothing highlighted it chooses nothing.
            if (watched == m_userBox) {
                m_passwordBox->setFocus(Qt::TabFocusReason);
            } else if (watched == m_passwordBox) {
                m_okButton->setFocus(Qt::TabFocusReason);
            } else if (watched == m_postList) {
                const QListWidgetItem *current = m_postList->currentItem();
                if (current && current->isSelected())
                    postChosen();
            }
            // Enter is consumed in all three watched widgets, even when nothing is chosen, so
            // neither the widget nor the dialog's own key handling sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
