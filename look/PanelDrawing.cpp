// The sunken frames and drop shadows: bands three pixels wide, drawn on the surface of a
// control's container around the control's edges.
#include "look/PanelDrawing.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace {

// The frame's edges: the light one below and to the right, the dark one above and to the left.
const QColor kFrameLightEdge(224, 224, 224);
const QColor kFrameDarkEdge(128, 128, 128);
const QColor kDarkGreen(0, 64, 0);

// Offsets in twips: the light bands lie kInset outside the control's bottom and right edges,
// the dark ones one and a half times that outside its top and left edges. A shadow begins
// kShadowStart in from the control's top-left corner.
constexpr int kInset = 10;
constexpr int kOuter = 15;
constexpr int kShadowStart = 50;
constexpr int kTwipsPerPixel = 15;

// The pixel a coordinate in twips falls in, rounded down, also left of and above the origin.
int Pixel(int twips)
{
    return twips >= 0 ? twips / kTwipsPerPixel : -((-twips + kTwipsPerPixel - 1) / kTwipsPerPixel);
}

// Where drawing on container may show: everywhere but its child controls, the way the window
// system keeps a window's drawing off its children, however they paint themselves.
QRegion FreeSurface(const QWidget* container)
{
    QRegion free(container->rect());
    for (const QObject* object : container->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child != nullptr && !child->isWindow() && !child->isHidden())
            free -= child->geometry();
    }
    return free;
}

// Draws the bands around one control. End points are computed in twips from the control's
// place and then turned into pixels, rounded down; each band is the 3-pixel line between its
// two end points, centred on it and reaching one pixel past either end, so that two bands
// meeting at a corner close it. The painter is left as it was found.
class Bands {
public:
    Bands(QPainter& painter, const QWidget* control)
        : L(control->x() * kTwipsPerPixel)
        , T(control->y() * kTwipsPerPixel)
        , W(control->width() * kTwipsPerPixel)
        , H(control->height() * kTwipsPerPixel)
        , m_painter(painter)
    {
        m_painter.save();
        if (const QWidget* container = control->parentWidget())
            m_painter.setClipRegion(FreeSurface(container), Qt::IntersectClip);
    }
    ~Bands() { m_painter.restore(); }
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;

    // A horizontal or vertical band from (x1, y1) to (x2, y2), in twips.
    void Draw(const QColor& color, int x1, int y1, int x2, int y2)
    {
        const QRect line(QPoint(Pixel(x1), Pixel(y1)), QPoint(Pixel(x2), Pixel(y2)));
        m_painter.fillRect(line.normalized().adjusted(-1, -1, 1, 1), color);
    }

    // The control's Left, Top, Width and Height on its container, in twips.
    const int L;
    const int T;
    const int W;
    const int H;

private:
    QPainter& m_painter;
};

}  // namespace

void SunkenFrame(QPainter& painter, const QWidget* control)
{
    Bands b(painter, control);
    const int d = kInset;
    const int o = kOuter;
    // Light below and to the right, then dark above and to the left, over the light bands
    // where they meet at the top-right and bottom-left corners.
    b.Draw(kFrameLightEdge, b.L, b.T + b.H + d, b.L + b.W, b.T + b.H + d);
    b.Draw(kFrameLightEdge, b.L + b.W + d, b.T, b.L + b.W + d, b.T + b.H + d);
    b.Draw(kFrameDarkEdge, b.L - o, b.T - o, b.L + b.W + d, b.T - o);
    b.Draw(kFrameDarkEdge, b.L - o, b.T - o, b.L - o, b.T + b.H + d);
}

void DropShadow(QPainter& painter, const QWidget* control)
{
    Bands b(painter, control);
    const int d = kInset;
    const int s = kShadowStart;
    b.Draw(kDarkGreen, b.L + s, b.T + b.H + d, b.L + b.W, b.T + b.H + d);
    b.Draw(kDarkGreen, b.L + b.W + d, b.T + s, b.L + b.W + d, b.T + b.H + d);
}
