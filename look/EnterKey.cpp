// Qt presses a focused button on Enter only when it is a dialog's (auto-)default button, and a
// dialog's default button also takes the Enter of its text boxes. The program's buttons are no
// default buttons, so each one that should take Enter gets this filter instead.
#include "look/EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat())
            static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

}  // namespace

void PressOnEnter(QPushButton* button)
{
    button->installEventFilter(new EnterPresses(button));
}
