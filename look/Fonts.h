// The program's two typefaces: the bitmap look-alikes of "MS Sans Serif" and "Fixedsys" that
// Debian's fonts-wine ships, with DejaVu in their place when that package is missing; and their
// scalable stand-ins for screens that scale the program's pixels.
#pragma once

#include <QFont>

#include <future>

/// "MS Sans Serif" at pt points, or DejaVu Sans when the face is not installed; characters the
/// face lacks are drawn from DejaVu Sans at the same size. Qt shows the bitmap face only in its
/// first strike (8 points) and does not embolden it, so text larger than 9 points and bold
/// text are always DejaVu Sans.
QFont SansSerifFont(qreal pt, bool bold = false);

/// "Fixedsys" at pt points (its one strike is the 9-point one), or DejaVu Sans Mono when the
/// face is not installed; characters the face lacks (it has no "€") are drawn from DejaVu
/// Sans Mono at the same size.
QFont FixedsysFont(qreal pt);

/// font as a screen of device pixel ratio ratio shows it whole: at ratio 1 the font itself;
/// elsewhere a font in one of the two bitmap faces becomes the scalable face of the same shape
/// at the same size: Wine's Tahoma (drawn after "MS Sans Serif") for "MS Sans Serif" and for
/// SansSerifFont's large DejaVu Sans, Liberation Sans Bold for its bold DejaVu Sans, and
/// Liberation Mono Bold (which matches Fixedsys' heavy strokes and its 8-pixel step) for
/// "Fixedsys", each with DejaVu where it is missing. Qt draws a bitmap face's strike at its own pixel size whatever the
/// ratio, but spaces the letters for the ratio, so that the text falls apart. Every other
/// font comes back unchanged: it scales already.
QFont FontForRatio(const QFont& font, qreal ratio);

/// Reads the system's font configuration (fontconfig's files and its caches of the installed
/// faces, some 10 ms) in a thread of its own. Made before the application object, so that the
/// reading runs while that object connects to the display, and Qt's own font lookup, at the
/// first font the window asks for, finds it done instead of doing it in the window's thread.
/// Nothing is lost when Qt asks first: fontconfig then reads it for Qt as well. Sets the
/// locale from the environment first (setlocale(LC_ALL, "")), as the application object would.
/// The object waits for the thread when it goes, unless Wait did.
class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    ~FontConfigurationAhead();
    /// Waits for the reading to end; called once the application object is made, by when it
    /// has ended as a rule. A thread left ended but not waited for until the program ended
    /// kept the executable busy for a moment after a kill had ended the program: a file
    /// written over it at once (an update of the installed program) failed with ETXTBSY.
    void Wait();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

private:
    std::future<void> m_reading;
};
