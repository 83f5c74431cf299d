// The three-dimensional look: sunken frames around controls and drop shadows under labels,
// drawn on the surface of the control's container.
//
// Both routines paint on the container (control's parent widget) with a painter of its own
// paint event, and take the control's place from its geometry there. The bands are 3 pixels
// wide, at offsets given in twips (15 to a pixel) and rounded down to the pixel they fall in.
// They never cover a child control of the container, and they are not kept: the container's
// paint event draws them again each time. The painter's state is restored afterwards.
#pragma once

class QPainter;
class QWidget;

/// Draws the sunken frame around control: light grey bands 10 twips below and right of it,
/// then mid grey bands 15 twips above and left of it, which lie over the light ones at the
/// corners where they meet.
void SunkenFrame(QPainter& painter, const QWidget* control);

/// Draws a dark green drop shadow 10 twips below and right of control, each band beginning
/// 50 twips in from the control's top-left corner.
void DropShadow(QPainter& painter, const QWidget* control);
