// The program's three images, drawn by the program itself: the icon, the letter strip and
// the letter marker.
#pragma once

#include <QIcon>
#include <QPixmap>

/// The program icon, for the window and the desktop: a telephone handset with a coiled cord
/// on a raised light grey square, as a 32x32 and a 16x16 pixmap of at most 16 colours each.
/// Like the other two images it is drawn on the first call and kept; later calls return
/// the same pixmaps.
QIcon ProgramIcon();

/// The letter strip: 585x33 pixels in at most 16 greys, 27 index-card tabs side by side
/// carrying the outlined capitals "A" to "Z" and "?". Cell c (0 to 26) runs from x =
/// round(c * 585 / 27) up to round((c + 1) * 585 / 27), so the cells differ in width by at
/// most one pixel and fill the strip.
QPixmap LetterStrip();

/// The letter marker: a red triangle pointing up that fills 17x10 pixels, on the light grey
/// ground (192, 192, 192).
QPixmap LetterMarker();
