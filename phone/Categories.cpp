// The categories: the class box's list, and a typed category added to it and to the Class list.
#include "Phone.h"

#include "Cp1252.h"
#include "MessageBox.h"

#include <QComboBox>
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
    // The check runs once the focus has arrived where the user moved it.
    QTimer::singleShot(0, this, &Phone::Combo1_LostFocus);
    return false;
}

void Phone::Combo1_LostFocus()
{
    if (std::exchange(m_checkingCategory, true))
        return;
    const auto done = qScopeGuard([this] { m_checkingCategory = false; });

    QString t = Combo1->currentText();
    if (Combo1->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 || TrimRight(t).isEmpty())
        return;
    if (MsgBox(QStringLiteral("Add a new category?"), kYesNoQuestion) != kAnswerYes) {
        Combo1->setEditText(QString());
        Combo1->setFocus();
        return;
    }
    if (t.size() > kClassLength) {
        const QString question = QStringLiteral("Limit of 15 characers.\rTruncated to: ") + t.left(kClassLength)
                               + QStringLiteral("\rUse this? (Click No to re-enter.)");
        if (MsgBox(question, kYesNoQuestion) != kAnswerYes)
            return;
        t = t.left(kClassLength);
        Combo1->setEditText(t);
    }
    AddToCombo(t);

    // The Class list's headings stand in plain character-code order: before the first heading
    // that is not less, after the entry lines of the one before it.
    NameListModel& classes = Lists.Out[kClassList];
    const QByteArray heading = Cp1252::Encode(t);
    int j = 0;
    while (j < classes.Count()
           && (ListRules::Compare(classes.Line(j), heading) < 0 || ListRules::IsEntryLine(classes.Line(j))))
        ++j;
    const ListUpdate update(this);
    classes.Insert(j, heading);
    Lists.ListsChanged = true;
}
