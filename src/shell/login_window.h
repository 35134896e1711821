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

    QLineEdit *TxtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    void ChoosePost(int line);
    // Shows and loads the main window; false when its loading failed (reported here).
    bool ShowMainWindow();
    void ShowPostList(bool shown);

    QVector<PostChoice> m_posts;
    QPointer<MainWindow> m_main;
};
