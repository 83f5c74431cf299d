// The colours that more than one window of the program uses, and the one way a window sets one.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

/// The grey of the windows' surfaces, of their labels and lists and of a button's face.
inline constexpr QColor kWindowGrey(192, 192, 192);

/// Gives w the colour for role in every colour group (active, inactive, disabled), the other
/// roles of its palette as they were.
void SetColor(QWidget* w, QPalette::ColorRole role, const QColor& color);
