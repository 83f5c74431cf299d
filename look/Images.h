// The program's three images, drawn by the program itself: the icon, the letter strip and
// the letter marker.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <future>

/// The program icon, for the window and the desktop: a telephone handset with a coiled cord
/// on a raised light grey square, as a 32x32 and a 16x16 pixmap of at most 16 colours each,
/// and the 32x32 drawing at 64x64 and 96x96 for screens at two and three times 96 dpi.
/// Like the other two images it is drawn on the first call and kept; later calls return
/// the same pixmaps.
QIcon ProgramIcon();

/// The program icon at size x size pixels, size a multiple of 16: the 32x32 drawing, or the
/// 16x16 one where 32 does not divide size, each of its pixels a square of pixels (pixel art
/// enlarged by a whole factor stays sharp; smoothed, or by a fraction, it would blur). Drawn
/// anew at each call.
QImage ProgramIconAt(int size);

/// The letter strip: 585x33 pixels in at most 16 greys, 27 index-card tabs side by side
/// carrying the outlined capitals "A" to "Z" and "?". Cell c (0 to 26) runs from x =
/// round(c * 585 / 27) up to round((c + 1) * 585 / 27), so the cells differ in width by at
/// most one pixel and fill the strip. For a screen of device pixel ratio ratio the strip is
/// drawn at that resolution, round(585 * ratio) by round(33 * ratio) pixels with its lines
/// round(ratio) pixels wide, and carries the ratio (QPixmap::devicePixelRatio), so that it
/// shows at its size in logical pixels without being stretched. Each ratio's strip is drawn
/// on the first call for it and kept.
QPixmap LetterStrip(qreal ratio = 1);

/// The letter strip's pixels for ratio, as LetterStrip shows them, in 8-bit greys; drawn anew
/// at each call. Paints on an image only, so that any thread may call it while the
/// application object lives.
QImage LetterStripImage(qreal ratio);

/// Draws the letter strip for ratio 1 in a thread of its own while the object lives, for the
/// next LetterStrip() to take (waiting for the rest when it comes first): its letters take
/// some 6 ms, which the window's thread spends meanwhile on the data file and the window's
/// other controls. Made while the application object lives (the letters are set in one of its
/// fonts) and gone before it goes; the object waits for the thread when it goes. One at a time.
class LetterStripAhead {
public:
    LetterStripAhead();
    ~LetterStripAhead();
    LetterStripAhead(const LetterStripAhead&) = delete;
    LetterStripAhead& operator=(const LetterStripAhead&) = delete;

private:
    std::future<QImage> m_strip;
};

/// The letter marker: a red triangle pointing up that fills 17x10 pixels, on the light grey
/// ground (192, 192, 192); for a screen of device pixel ratio ratio, drawn like the strip at
/// round(17 * ratio) by round(10 * ratio) pixels and carrying the ratio.
QPixmap LetterMarker(qreal ratio = 1);
