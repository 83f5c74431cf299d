// The categories: the class box's list, and a typed category added to it and to the Class list.
#include "phone/Phone.h"

#include "look/MessageBox.h"
#include "store/Cp1252.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QTimer>

namespace {

constexpr int kClassLength = 15;

}  // namespace

void Phone::AddToCombo(const QString& category)
{
    // The box keeps its list sorted without regard to case; a new item goes after equal ones.
    int i = 0;
    while (i < Combo1->count() && Combo1->itemText(i).compare(category, Qt::CaseInsensitive) <= 0)
        ++i;
    // A box whose list was empty makes its first item current, and shows it: filling the list
    // must leave the text as the user left it, or an entry saved without a class would be
    // filed under the first category.
    const QString text = Combo1->currentText();
    const bool none = Combo1->currentIndex() < 0;
    Combo1->insertItem(i, category);
    if (none)
        Combo1->setCurrentIndex(-1);
    Combo1->setEditText(text);
}

bool Phone::Combo1_FocusOut(QFocusEvent* event)
{
    // Leaving for the box's own drop-down list, or for another window, is not leaving the box.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason || m_checkingCategory)
        return false;
    // The check runs once the focus has arrived where the user moved it; a click that moved
    // it is held until then (HoldForCategoryCheck).
    m_categoryCheckDue = true;
    QTimer::singleShot(0, this, [this] {
        if (m_categoryCheckDue)
            Combo1_LostFocus();
    });
    return false;
}

bool Phone::CategoryNeedsAsking() const
{
    const QString t = Combo1->currentText();
    return !m_checkingCategory && !TrimRight(t).isEmpty()
        && Combo1->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0;
}

// A click or an accelerator that would take the focus from the class box, and act at once, is
// held while the box holds a category not known yet: the check runs first and is answered,
// then the click or the button's press goes on, unless the user chose to enter the class
// again. A click has moved the focus already when it reaches its control (the check is only
// due then), an accelerator reaches its button while the box still has the focus.
bool Phone::HoldForCategoryCheck(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Shortcut)
        || !(Combo1->hasFocus() || m_categoryCheckDue) || !CategoryNeedsAsking())
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr || target->window() != this || target == Combo1 || Combo1->isAncestorOf(target))
        return false;
    if (type == QEvent::Shortcut) {
        auto* button = qobject_cast<QAbstractButton*>(target);
        if (button == nullptr)
            return false;
        if (Combo1_LostFocus()) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        }
        return true;
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    if (Combo1_LostFocus()) {
        const QPointF at = press->position();
        const QPointF global = press->globalPosition();
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, press->button(),
                                                            press->buttons(), press->modifiers(), press->pointingDevice()));
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, press->button(),
                                                            Qt::NoButton, press->modifiers(), press->pointingDevice()));
    }
    return true;
}

bool Phone::Combo1_LostFocus()
{
    m_categoryCheckDue = false;
    if (std::exchange(m_checkingCategory, true))
        return true;
    const auto done = qScopeGuard([this] { m_checkingCategory = false; });

    QString t = Combo1->currentText();
    if (Combo1->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 || TrimRight(t).isEmpty())
        return true;
    if (MsgBox(QStringLiteral("Add a new category?"), kYesNoQuestion) != kAnswerYes) {
        Combo1->setEditText(QString());
        Combo1->setFocus();
        return false;
    }
    if (t.size() > kClassLength) {
        const QString question = QStringLiteral("Limit of 15 characers.\rTruncated to: ") + t.left(kClassLength)
                               + QStringLiteral("\rUse this? (Click No to re-enter.)");
        if (MsgBox(question, kYesNoQuestion) != kAnswerYes)
            return false;
        t = t.left(kClassLength);
        Combo1->setEditText(t);
    }
    AddToCombo(t);

    const ListUpdate update(this);
    Lists.AddClassHeading(Cp1252::Encode(t));
    return true;
}
