// The categories of the class box.
#include "Phone.h"

#include <QComboBox>

void Phone::AddToCombo(const QString& category)
{
    // The box keeps its list sorted without regard to case; a new item goes after equal ones.
    int i = 0;
    while (i < Combo1->count() && Combo1->itemText(i).compare(category, Qt::CaseInsensitive) <= 0)
        ++i;
    Combo1->insertItem(i, category);
}
