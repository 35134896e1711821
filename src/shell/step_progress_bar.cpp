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
    const QRect stretch = m_wholeShown && m_shownSize == size() ? changedStretch(from, value) : QRect();
    if (stretch.isEmpty() || !updatesEnabled() || !isVisible()) {
        setValue(value); // paints the whole bar when its look changes
        return;
    }
    // The value without QProgressBar's repaint of the whole bar, then the stretch
    // alone; updates were on, and are on again.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(value);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (this->value() != from)
        repaint(stretch);
}

void StepProgressBar::paintEvent(QPaintEvent *event)
{
    QProgressBar::paintEvent(event);
    if (event->region().contains(rect())) {
        m_wholeShown = true;
        m_shownSize = size();
    }
}
