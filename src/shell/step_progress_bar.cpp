#include "shell/step_progress_bar.h"

#include <QAbstractEventDispatcher>
#include <QPaintEvent>
#include <algorithm>

namespace {

// Pixels on either side of the fill's end that its rounded end and outline reach,
// at the least; a taller bar takes its height (a style's slanted stripes).
constexpr int kEndMargin = 8;

} // namespace

StepProgressBar::StepProgressBar(QWidget *parent) : QProgressBar(parent)
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { m_wholeShown = false; });
}

QRect StepProgressBar::changedStretch(int from, int to) const
{
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0 || orientation() != Qt::Horizontal || invertedAppearance() || layoutDirection() != Qt::LeftToRight
        || isTextVisible())
        return {};
    // The fill's first and last look differ at both ends: those steps paint whole.
    for (int v : {from, to})
        if (v <= minimum() || v >= maximum())
            return {};
    const int margin = std::max(kEndMargin, height());
    const auto end = [&](int v) { return int(qint64(width()) * (qint64(v) - minimum()) / span); };
    const int left = std::max(0, std::min(end(from), end(to)) - margin);
    const int right = std::min(width(), std::max(end(from), end(to)) + margin);
    return QRect(left, 0, right - left, height());
}

void StepProgressBar::step(int value)
{
    const int from = this->value();
    const bool asShown = m_wholeShown && m_shownSize == size() && m_shownMinimum == minimum()
        && m_shownMaximum == maximum();
    const QRect stretch = asShown ? changedStretch(m_shownValue, value) : QRect();
    if (stretch.isEmpty() || !updatesEnabled() || !isVisible()) {
        setValue(value); // paints the whole bar when its look changes
        return;
    }
    // The value without QProgressBar's repaint of the whole bar, then the stretch
    // alone; updates were on, and are on again.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(value);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (this->value() != from) {
        m_stepping = true;
        repaint(stretch);
        m_stepping = false;
    }
}

void StepProgressBar::paintEvent(QPaintEvent *event)
{
    QProgressBar::paintEvent(event);
    if (m_stepping) {
        m_shownValue = value();
    } else if (!event->region().contains(rect())) {
        // Part of the bar, maybe at another value than the rest shows.
        m_wholeShown = false;
    } else {
        m_wholeShown = true;
        m_shownValue = value();
        m_shownSize = size();
        m_shownMinimum = minimum();
        m_shownMaximum = maximum();
    }
}
