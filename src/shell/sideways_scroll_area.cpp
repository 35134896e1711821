#include "shell/sideways_scroll_area.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

int BoxWidthForText(const QLineEdit *box, const QString &text)
{
    // A line edit's own size hint is room for 17 "x" within its margins and
    // frame; the same with the text in place of the x's, and a pixel for the
    // cursor behind it, below which the box scrolls the text.
    const QFontMetrics metrics = box->fontMetrics();
    return box->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x') + metrics.horizontalAdvance(text) + 1;
}

SidewaysScrollArea::SidewaysScrollArea(QWidget *panel, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Tab goes from the control before the panel straight into it: the strip itself
    // shows no focus, so a stop of its own would leave the user not knowing where it is.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidget(panel);
    // The panel's top stays at the strip's top, whatever asks to show a control.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            verticalScrollBar()->setValue(0);
    });
}

bool SidewaysScrollArea::scrolls() const
{
    const QWidget *panel = widget();
    return panel && panel->minimumSizeHint().expandedTo(panel->minimumSize()).width() > maximumViewportSize().width();
}

int SidewaysScrollArea::heightFor(int panelHeight) const
{
    // Rows taller than the designed height (a larger font) make the panel taller than
    // the strip; the panel would then be scrolled by its surplus to show a focused
    // control of its last row.
    if (const QWidget *panel = widget())
        panelHeight = std::max(panelHeight, panel->minimumSizeHint().expandedTo(panel->minimumSize()).height());
    return panelHeight + (scrolls() ? horizontalScrollBar()->sizeHint().height() : 0);
}

QSize SidewaysScrollArea::sizeHint() const
{
    const QWidget *panel = widget();
    if (!panel)
        return QScrollArea::sizeHint();
    const QSize hint = panel->sizeHint();
    return {hint.width(), heightFor(hint.height())};
}

QSize SidewaysScrollArea::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void SidewaysScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A layout asks for the height again once the bar comes or goes.
    if (scrolls() != m_scrolled) {
        m_scrolled = scrolls();
        updateGeometry();
    }
}
