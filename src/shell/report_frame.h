#pragma once

#include "shell/report_grid.h"
#include "shell/step_progress_bar.h"

#include <QRect>
#include <QWidget>
#include <memory>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// Where a report window's controls stand as designed, in twips (left, top, width,
// height). The defaults are those of the owner statement; the other report
// windows change what differs.
struct ReportFrameDesign
{
    QRect frame1{30, 0, 3650, 8685};
    QRect frame2{4125, 225, 11130, 6255};
    QRect frame3{4230, 7380, 11190, 1080};
    QString titleName = QStringLiteral("Label4");
    QRect title{4035, 210, 1680, 330};
    QRect grid{75, 645, 10575, 5475};
    QRect startLabel{90, 300, 720, 255};
    QRect startPicker{870, 210, 1605, 375};
    QRect endLabel{2535, 270, 720, 255};
    QRect endPicker{3300, 210, 1605, 375};
    QRect progress{4920, 465, 6195, 255};
    QRect runButton{7965, 420, 825, 345};
    QRect exportButton{8895, 420, 1185, 345};
    QRect exitButton{10245, 420, 825, 345};
};

// The frame every report window shares: the selection panel on the left (Frame1),
// the grid under its title (Frame2), the range and the buttons below (Frame3) and a
// status bar with the operator's names. It opens maximised and is maximised again
// whenever activated, lays itself out on every resize, exports its grid, and refuses
// to close while a run is under way.
class ReportFrame : public QWidget
{
    Q_OBJECT

public:
    ReportFrame(const QString &objectName, const QString &caption, const ReportFrameDesign &design,
                QWidget *parent = nullptr);

    QFrame *selectionPanel() const { return m_frame1; }
    QFrame *reportPanel() const { return m_frame2; }
    QFrame *commandPanel() const { return m_frame3; }
    QLabel *titleLabel() const { return m_title; }
    ReportGrid *grid() const { return m_grid; }
    ReportGridModel *gridModel() const { return m_grid->reportModel(); }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }
    StepProgressBar *progressBar() const { return m_progress; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *exitButton() const { return m_exit; }
    QStatusBar *statusBar() const { return m_status; }
    bool isRunning() const { return m_running; }

    // The two trees of the selection panel that share its height below the top
    // controls; the layout stretches them.
    void setSelectionTrees(QTreeWidget *upper, QTreeWidget *lower);
    // Tab goes through the window as it reads: the selection panel's controls as
    // given, top to bottom, then the grid, the command panel's dates and the boxes
    // given, and last its buttons. The window opens with the focus on the first.
    void orderTabStops(const QList<QWidget *> &selection, const QList<QWidget *> &commandBoxes);

    // The three buttons: the run (统计), export (输出到Excel) and exit (退出).
    virtual void runReport() = 0;
    void exportGrid();
    void closeWindow();

    // The layout of every resize; steps that would give a negative size are skipped.
    void layOut();

    // The busy state of a run: while it lives the command buttons are hidden, the
    // progress bar shown, the pointer is the hourglass (unless the run
    // keeps it). The window takes no input meanwhile: the keys and clicks that come
    // while the run lets window events through are dropped, its frame's included, so
    // the selection stays as the run found it; a close asked for meanwhile (the close
    // box, Ctrl+F4, the window menu) is refused and does nothing afterwards. Its end always restores the idle
    // state, also when the run ends on an error, and gives the focus to 统计 when the
    // window holds it (a check that stops a run before it begins moves the focus
    // itself).
    class RunScope
    {
    public:
        struct Options
        {
            bool showProgress = true; // else the grid is hidden instead
            bool yieldOnce = true;    // let pending window events run once
            bool hourglass = true;    // the pointer is the hourglass meanwhile
        };
        explicit RunScope(ReportFrame &frame) : RunScope(frame, Options{}) {}
        RunScope(ReportFrame &frame, Options options);
        ~RunScope();
        RunScope(const RunScope &) = delete;
        RunScope &operator=(const RunScope &) = delete;

    private:
        ReportFrame &m_frame;
        Options m_options;
    };

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void enterRun(const RunScope::Options &options);
    void leaveRun(const RunScope::Options &options);
    // The focus of the top-level window is on this window or a control of it.
    bool holdsFocus() const;

    QFrame *m_frame1;
    QFrame *m_frame2;
    QFrame *m_frame3;
    QLabel *m_title;
    ReportGrid *m_grid;
    QDateEdit *m_start;
    QDateEdit *m_end;
    StepProgressBar *m_progress;
    QPushButton *m_run;
    QPushButton *m_export;
    QPushButton *m_exit;
    QStatusBar *m_status;
    QTreeWidget *m_upperTree = nullptr;
    QTreeWidget *m_lowerTree = nullptr;
    bool m_running = false;
    std::unique_ptr<QObject> m_inputHold; // while a run is under way
};

// Places a control of a report window at its designed rectangle (twips).
template <typename W>
W *PlaceAt(W *widget, const QString &name, const QRect &twips)
{
    widget->setObjectName(name);
    widget->setGeometry(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    return widget;
}
