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
    if (!isVisible() || !updatesEnabled()) {
        setValue(value);
        return;
    }
    // The value without QProgressBar's repaint of the whole bar; updates were on,
    // and are on again.
    const auto takeQuietly = [this](int v) {
        setAttribute(Qt::WA_UpdatesDisabled, true);
        setValue(v);
        setAttribute(Qt::WA_UpdatesDisabled, false);
    };
    const bool due = value < maximum() && (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= m_paintInterval);
    if (!due) {
        takeQuietly(value); // the bar shows the value last painted, from which a later step measures
        return;
    }
    const bool asShown = m_wholeShown && m_shownSize == size() && m_shownMinimum == minimum()
        && m_shownMaximum == maximum();
    const QRect stretch = asShown ? changedStretch(m_shownValue, value) : QRect();
    if (stretch.isEmpty()) {
        if (this->value() != value)
            setValue(value); // paints the whole bar when its look changes since its last paint
        else if (!asShown || m_shownValue != value)
            repaint(); // taken quietly by an earlier step
        return;
    }
    takeQuietly(value);
    if (this->value() != m_shownValue) {
        m_stepping = true;
        repaint(stretch);
        m_stepping = false;
    }
}

void StepProgressBar::paintEvent(QPaintEvent *event)
{
    QProgressBar::paintEvent(event);
    m_sincePaint.start();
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
