/*
 * Builds the status bar that the ledger and report windows share, then fills it with the login's
 * captions and names, followed by a date and a clock that a timer updates once a second.
 */
#include "shell/login_status_bar.h"

#include "common/login_globals.h"
#include "common/prompts.h"
#include "shell/ui_units.h"

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

QStatusBar *MakeLoginStatusBar(QWidget *window)
{
    auto *bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    return bar;
}

void FillLoginStatusBar(QStatusBar *bar, const QList<int> &minimumWidthsTwips)
{
    // Captions alternate with login values; the names are read once here, so a later change of the
    // login globals does not show.
    const QStringList panels{QStringLiteral("操作员"), CurrentUserName, QStringLiteral("部门"), CurrentDeptName,
                             QStringLiteral("岗位"), CurrentPostName, QStringLiteral("代收代付管理")};
    for (int i = 0; i < panels.size(); ++i) {
        auto *panel = new QLabel(panels[i], bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        if (i < minimumWidthsTwips.size() && minimumWidthsTwips[i] > 0)
            panel->setMinimumWidth(Twips(minimumWidthsTwips[i]));
        // Only the seventh panel stretches, taking the bar's spare width.
        bar->addWidget(panel, i == 6 ? 1 : 0);
    }
    auto *day = new QLabel(bar);
    day->setObjectName(QStringLiteral("StatusPanel8"));
    auto *time = new QLabel(bar);
    time->setObjectName(QStringLiteral("StatusPanel9"));
    bar->addPermanentWidget(day);
    bar->addPermanentWidget(time);
    auto tick = [day, time] {
        const QDateTime now = appClock().now();
        day->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
        time->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    };
    // Called once at once so the date and time are not blank for the first second; the timer,
    // parented to the bar, goes with it.
    tick();
    auto *timer = new QTimer(bar);
    QObject::connect(timer, &QTimer::timeout, bar, tick);
    timer->start(1000);
}
