#pragma once

#include <QProgressBar>

// The progress bar of a report run. A run moves it with step(), which paints the
// new value at once; a step that follows a whole paint of the bar, with no window
// events let through in between, repaints only the stretch of the bar whose look
// the new value changes instead of the whole bar. What the window shows is the
// same either way.
class StepProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit StepProgressBar(QWidget *parent = nullptr);

    // Sets the value and paints it before returning.
    void step(int value);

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
    bool m_stepping = false; // the paint under way is a step's stretch
    int m_shownValue = 0;
    QSize m_shownSize;
    int m_shownMinimum = 0;
    int m_shownMaximum = 0;
};
