// The colours that more than one window of the program uses.
#pragma once

#include <QColor>

/// The grey of the windows' surfaces, of their labels and lists and of a button's face.
inline constexpr QColor kWindowGrey(192, 192, 192);
