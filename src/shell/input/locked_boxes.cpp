#include "shell/input/locked_boxes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A box that takes no typed text: a read-only line, multi-line or spin box.
bool IsLockedBox(const QObject *object)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(object))
        return line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object))
        return plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(object))
        return rich->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(object))
        return spin->isReadOnly();
    return false;
}

// Sees every input-method event of the application before its box does.
class InputMethodGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::InputMethod:
            if (!IsLockedBox(watched))
                return false;
            event->ignore();
            return true;
        case QEvent::InputMethodQuery:
            if (!IsLockedBox(watched))
                return false;
            // Answered by the box, but never as one that takes input methods.
            watched->event(event);
            static_cast<QInputMethodQueryEvent *>(event)->setValue(Qt::ImEnabled, false);
            return true;
        case QEvent::ReadOnlyChange:
            // Qt clears the flag of a read-only line or multi-line box, not of a spin box.
            if (auto *box = qobject_cast<QAbstractSpinBox *>(watched))
                box->setAttribute(Qt::WA_InputMethodEnabled, !box->isReadOnly());
            return false;
        default:
            return false;
        }
    }
};

} // namespace

void LockedBoxesTakeNoInputMethods()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new InputMethodGuard(qApp));
}
