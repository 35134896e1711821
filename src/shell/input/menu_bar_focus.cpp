#include "shell/input/menu_bar_focus.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// The bar's own style, less the one difference: the current title of a bar that has
// the keyboard focus is drawn as pressed, which every style highlights.
class MenuBarFocusStyle final : public QProxyStyle
{
public:
    explicit MenuBarFocusStyle(QStyle *base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() && (item->state & State_Selected)) {
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void ShowMenuBarFocus(QMenuBar *bar)
{
    if (dynamic_cast<const MenuBarFocusStyle *>(bar->style()))
        return;
    // A fresh copy of the style the bar has: the proxy takes ownership of its base.
    auto *style = new MenuBarFocusStyle(QStyleFactory::create(bar->style()->name()));
    style->setParent(bar);
    bar->setStyle(style);
}
