#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The About window: product title, version, and the system-information viewer.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);

    void load();
    void closeAbout();
    void showSystemInfo();
    // Starts the system-information viewer, or says that there is none.
    void StartSysInfo();
    // The viewer to start: the setting "SysInfoPath" of section DBConfig, else the
    // first common system-information program found on the PATH. Empty when none.
    static QString SysInfoCommand();

    QLabel *Label7 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};
