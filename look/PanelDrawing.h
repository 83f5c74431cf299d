// The three-dimensional look: sunken frames around controls and drop shadows under labels,
// drawn on the surface of the control's container.
#pragma once

class QPainter;
class QWidget;

/// Draws the sunken frame around control on the surface of its container; painter paints on
/// the container (the control's parent).
void SunkenFrame(QPainter& painter, const QWidget* control);

/// Draws a drop shadow along the bottom and right edges of control, on its container.
void DropShadow(QPainter& painter, const QWidget* control);
