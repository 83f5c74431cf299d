// The program's two typefaces: the bitmap look-alikes of "MS Sans Serif" and "Fixedsys" that
// Debian's fonts-wine ships, with DejaVu in their place when that package is missing.
#pragma once

#include <QFont>

/// "MS Sans Serif" at pt points, or DejaVu Sans when the face is not installed. The bitmap
/// face has strikes for 8, 10 and 12 points only and no bold one; since Qt does not embolden
/// a bitmap face, a bold font is always DejaVu Sans Bold.
QFont SansSerifFont(qreal pt, bool bold = false);

/// "Fixedsys" at pt points (its one strike is the 9-point one), or DejaVu Sans Mono when the
/// face is not installed.
QFont FixedsysFont(qreal pt);
