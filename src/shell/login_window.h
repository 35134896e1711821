#pragma once

#include "shell/login_rules.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class MainWindow;

// The login window: the program's first window. It takes the hand-over from the
// suite's command line, or asks for employee number, password and post.
class LoginWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LoginWindow(QWidget *parent = nullptr);
    // The main window it opened goes with it.
    ~LoginWindow() override;

    // Start-up: the program's arguments (without the program name). Returns true
    // when the hand-over opened the main window, false when the login dialog shows.
    bool load(const QStringList &arguments);

    void logIn();
    void cancelLogin();
    void postChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    void choosePost(int line);
    // Shows and loads the main window; false when its loading failed (reported here).
    bool showMainWindow();
    void showPostList(bool shown);

    QLineEdit *m_userBox = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QListWidget *m_postList = nullptr;
    QLabel *m_postListLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QVector<PostChoice> m_posts;
    QPointer<MainWindow> m_main;
};
