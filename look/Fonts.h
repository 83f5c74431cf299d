// The program's two typefaces: the bitmap look-alikes of "MS Sans Serif" and "Fixedsys" that
// Debian's fonts-wine ships, with DejaVu in their place when that package is missing.
#pragma once

#include <QFont>

/// "MS Sans Serif" at pt points, or DejaVu Sans when the face is not installed; characters the
/// face lacks are drawn from DejaVu Sans at the same size. Qt shows the bitmap face only in its
/// first strike (8 points) and does not embolden it, so text larger than 9 points and bold
/// text are always DejaVu Sans.
QFont SansSerifFont(qreal pt, bool bold = false);

/// "Fixedsys" at pt points (its one strike is the 9-point one), or DejaVu Sans Mono when the
/// face is not installed; characters the face lacks (it has no "€") are drawn from DejaVu
/// Sans Mono at the same size.
QFont FixedsysFont(qreal pt);
