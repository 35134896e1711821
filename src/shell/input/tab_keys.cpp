#include "shell/input/tab_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The tab `step` places away from the current one, round the ends, passing over
// disabled and hidden tabs; -1 when there is no other.
int NextTab(const QTabBar *bar, int step)
{
    const int count = bar->count();
    for (int i = 1; i < count; ++i) {
        const int index = ((bar->currentIndex() + step * i) % count + count) % count;
        if (bar->isTabEnabled(index) && bar->isTabVisible(index))
            return index;
    }
    return -1;
}

// A left click on the tab, through every filter the strip has, as the mouse gives it.
void ClickTab(QTabBar *bar, int index)
{
    const QRect shown = bar->tabRect(index) & bar->rect();
    if (shown.isEmpty())
        return;
    const QPointF at = QRectF(shown).center();
    const QPointF global = bar->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}

// Sees the keys before any control of the window does: a grid, a tree, a list or a
// date box would take Ctrl+PageDown as Page Down. A pop-up (a list's drop-down, the
// calendar) is a window of its own and keeps its keys. One per window: the window's
// keys (WindowKeys) make it without tabs, SwitchTabsByKeys gives it the tabs.
class TabKeys final : public QObject
{
public:
    static TabKeys *of(QWidget *window)
    {
        for (QObject *child : window->children())
            if (child->objectName() == name())
                if (auto *keys = dynamic_cast<TabKeys *>(child))
                    return keys;
        return new TabKeys(window);
    }

    void setTabs(QTabWidget *tabs) { m_bar = tabs->tabBar(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier
            || (key->key() != Qt::Key_PageDown && key->key() != Qt::Key_PageUp))
            return false;
        auto *target = static_cast<QWidget *>(watched);
        if (target != m_window && !m_window->isAncestorOf(target))
            return false;
        if (m_bar && m_bar->isVisible()) {
            const int index = NextTab(m_bar, key->key() == Qt::Key_PageDown ? 1 : -1);
            if (index >= 0)
                ClickTab(m_bar, index);
        }
        // In this window the keys switch tabs, or do nothing.
        return true;
    }

private:
    explicit TabKeys(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(name());
        qApp->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("tabKeys"); }

    QWidget *m_window;
    QPointer<QTabBar> m_bar;
};

} // namespace

void SwitchTabsByKeys(QWidget *window, QTabWidget *tabs)
{
    TabKeys::of(window)->setTabs(tabs);
}

void KeepTabKeysFromControls(QWidget *window)
{
    TabKeys::of(window);
}
