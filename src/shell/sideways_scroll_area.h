#pragma once

#include "shell/ui_units.h"

#include <QScrollArea>

class QLineEdit;

// The narrowest a text box of an entry panel becomes.
inline constexpr int kPanelBoxMinimumWidth = Twips(1500);

// The width a one-line box needs to show the text whole, frame and margins included.
int BoxWidthForText(const QLineEdit *box, const QString &text);

// Holds an entry panel at its own height and lets it scroll sideways on a page
// narrower than the panel needs, rather than squeezing its boxes past reading.
// While the scroll bar shows, the strip is higher by the bar, so that the bar
// takes room from what lies above the panel, not from the panel. It never scrolls
// up or down: it is at least as high as the panel's rows need, and keeps the panel's
// top at its own. (Qt's scroll area scrolled a focused button of the last row into
// view by Tab and hid the top of the first row under the grid above.)
class SidewaysScrollArea : public QScrollArea
{
public:
    SidewaysScrollArea(QWidget *panel, QWidget *parent);

    // Whether the panel needs more width than the strip has.
    bool scrolls() const;
    // The strip's height for a panel of that height, or of the height its rows need
    // when that is more.
    int heightFor(int panelHeight) const;

    // In a layout: the panel's height (and the bar's while it shows), at any width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_scrolled = false;
};
