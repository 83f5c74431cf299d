// The program's three images, drawn by the program itself: the icon, the letter strip and
// the letter marker.
#pragma once

#include <QIcon>
#include <QPixmap>

/// The program icon, a telephone handset on a raised light grey square, 32x32 and 16x16,
/// 16 colours each.
QIcon ProgramIcon();

/// The letter strip: 585x33 pixels, 16 grey levels, 27 index-card tabs of equal width
/// carrying "A" to "Z" and "?".
QPixmap LetterStrip();

/// The letter marker: a red triangle pointing up on a grey ground, 17x10 pixels.
QPixmap LetterMarker();
