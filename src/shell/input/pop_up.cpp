#include "shell/input/pop_up.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Parented to the pop-up, so that its window finds it among its children.
class PopUpBinding : public QObject
{
    Q_OBJECT

public:
    PopUpBinding(QWidget *popUp, QAbstractButton *opener) : QObject(popUp), m_popUp(popUp), m_opener(opener)
    {
        popUp->installEventFilter(this);
    }

    bool hideIfShown()
    {
        if (!m_popUp->isVisible())
            return false;
        m_popUp->hide();
        if (m_opener)
            m_opener->setFocus(Qt::OtherFocusReason);
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Opened from its button, by keys or a click, it takes the keys, as an open
        // list does.
        if (watched == m_popUp && event->type() == QEvent::Show && m_opener && m_opener->hasFocus())
            m_popUp->setFocus(Qt::OtherFocusReason);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_popUp;
    QPointer<QAbstractButton> m_opener;
};

} // namespace

void MakePopUp(QWidget *popUp, QAbstractButton *opener)
{
    new PopUpBinding(popUp, opener);
}

bool HideOpenPopUp(QWidget *window)
{
    for (PopUpBinding *binding : window->findChildren<PopUpBinding *>())
        if (binding->hideIfShown())
            return true;
    return false;
}

#include "pop_up.moc"
