// Placeholder: the frames and shadows are not drawn yet.
#include "PanelDrawing.h"

void SunkenFrame(QPainter&, const QWidget*) {}

void DropShadow(QPainter&, const QWidget*) {}
