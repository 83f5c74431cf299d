// Placeholder drawings, to be replaced by the real pixel art.
#include "Images.h"

#include <QPainter>

QIcon ProgramIcon()
{
    QPixmap p(32, 32);
    p.fill(QColor(192, 192, 192));
    return QIcon(p);
}

QPixmap LetterStrip()
{
    QPixmap p(585, 33);
    p.fill(QColor(192, 192, 192));
    return p;
}

QPixmap LetterMarker()
{
    QPixmap p(17, 10);
    p.fill(QColor(192, 192, 192));
    return p;
}
