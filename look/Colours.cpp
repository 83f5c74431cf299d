// Setting one colour of a widget's palette.
#include "look/Colours.h"

#include <QWidget>

void SetColor(QWidget* w, QPalette::ColorRole role, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}
