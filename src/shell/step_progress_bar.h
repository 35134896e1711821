#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

// The progress bar of a report run. A run moves it with step(), which paints the
// new value at once when the bar was last painted at least paintInterval() ago
// (a synchronous paint per step would cost more than short steps themselves, and
// a screen shows no more than a few dozen frames a second); a step within the
// interval takes the value, which a later step paints. A step to the maximum is
// not painted: the run ends and hides the bar.
// A step that follows a whole paint of the bar, with no window events let through
// in between, repaints only the stretch of the bar whose look the new value changes
// instead of the whole bar. What the window shows is the same either way.
class StepProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit StepProgressBar(QWidget *parent = nullptr);

    // Sets the value and, when a paint is due, paints it before returning.
    void step(int value);

    // The least time between two paints of steps, 50 ms unless set.
    int paintInterval() const { return m_paintInterval; }
    void setPaintInterval(int milliseconds) { m_paintInterval = milliseconds; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The stretch between the ends of the filled part at the two values, widened
    // by the rounded end of the fill and its outline; empty when a step there
    // changes more than that stretch.
    QRect changedStretch(int from, int to) const;

    // The whole bar shows the value last painted: painted whole, since then only
    // by steps, and no window events (a timer of the style's animation, the
    // pointer) have run in between.
    bool m_wholeShown = false;
    int m_paintInterval = 50;
    QElapsedTimer m_sincePaint; // since the bar was last painted, whole or in part
    bool m_stepping = false; // the paint under way is a step's stretch
    int m_shownValue = 0;
    QSize m_shownSize;
    int m_shownMinimum = 0;
    int m_shownMaximum = 0;
};
