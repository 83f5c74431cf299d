// Mouse positions are reported in twips, the unit the window's layout is given in.
#include "phone/PictureBox.h"

#include <QMouseEvent>

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint() - contentsRect().topLeft();
    Q_EMIT mouseDown(event->button(), event->modifiers(), p.x() * 15, p.y() * 15);
    QLabel::mousePressEvent(event);
}
