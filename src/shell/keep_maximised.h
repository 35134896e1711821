#pragma once

#include <QObject>

class QMdiSubWindow;
class QWidget;

// Keeps a task window maximised in the client area: its sub-window is maximised
// when the window is shown and again whenever it is activated. Parented to the
// window; create it once in the window's constructor.
class KeepMaximised : public QObject
{
    Q_OBJECT

public:
    explicit KeepMaximised(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void maximiseLater(QMdiSubWindow *sub);

    QWidget *m_window;
    bool m_watchingFrame = false;
};
