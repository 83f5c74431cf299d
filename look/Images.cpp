// The program's three images, drawn as pixel art at start-up: nothing is read from files.
#include "look/Images.h"

#include "look/Colours.h"
#include "store/Threads.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

namespace {

// The classic 16-colour palette, in its usual order.
constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// One character per palette entry, for the pixel grids below: K black, g dark grey,
// '.' light grey, W white; the rest are there so any entry can be drawn.
constexpr std::string_view kPaletteKeys = "KrGybmc.gRLYBMCW";

// The handset lies across the top with its two cups facing down; the coiled cord leaves the
// mouthpiece on the right, coils back to the left and runs off the bottom.
constexpr std::array<std::string_view, 32> kIcon32 = {
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWK",
    "W.............................gK",
    "W.............................gK",
    "W........KKKKKKKKKKKKKK.......gK",
    "W......KKKgggWWWWWWgggKKK.....gK",
    "W.....KKggKKKKKKKKKKKKggKK....gK",
    "W....KKgKKKKKKKKKKKKKKKKgKK...gK",
    "W....KWKKKKKKKKKKKKKKKKKKgK...gK",
    "W...KKgKKKK..........KKKKgKK..gK",
    "W...KgKKKKKK........KKKKKKgK..gK",
    "W..KKWKKKKKKKK....KKKKKKKKgKK.gK",
    "W..KgKKKKKKKKK....KKKKKKKKKgK.gK",
    "W..KgKKKKKKKKK....KKKKKKKKKgK.gK",
    "W..KKggggggggK....KggggggggKK.gK",
    "W...KKKKKKKKK......KKKKKKKKK..gK",
    "W......................KK.....gK",
    "W......................KK.....gK",
    "W......................KK.....gK",
    "W......................KK.....gK",
    "W....KK.KK.KK.KK.KK.KK.KK.....gK",
    "W...K..K..K..K..K..K..K..K....gK",
    "W...K..K..K..K..K..K..K..K....gK",
    "W...K..K..K..K..K..K..K..K....gK",
    "W....KK.KK.KK.KK.KK.KK.KK.....gK",
    "W....KK.......................gK",
    "W....KK.......................gK",
    "W....KK.......................gK",
    "W....KK.......................gK",
    "W....KK.......................gK",
    "W....KK.......................gK",
    "Wggggggggggggggggggggggggggggggg",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
};

// The same drawing with half the pixels: fewer coils, the cups one pixel deep.
constexpr std::array<std::string_view, 16> kIcon16 = {
    "WWWWWWWWWWWWWWWK",
    "W.............gK",
    "W....KKKKK....gK",
    "W..KKgWWWgKK..gK",
    "W.KKKKKKKKKKK.gK",
    "W.KgKK...KKgK.gK",
    "WKKKKK...KKKKKgK",
    "WKggKK...KKggKgK",
    "W..........K..gK",
    "W..........K..gK",
    "W...KK.KK.KK..gK",
    "W..K..K..K..K.gK",
    "W..K..K..K..K.gK",
    "W...KK.KK.KK..gK",
    "Wggggggggggggggg",
    "KKKKKKKKKKKKKKKK",
};

template <std::size_t N>
constexpr bool IsSquareGrid(const std::array<std::string_view, N>& grid)
{
    for (std::string_view row : grid) {
        if (row.size() != N)
            return false;
        for (char key : row) {
            if (kPaletteKeys.find(key) == std::string_view::npos)
                return false;
        }
    }
    return true;
}
static_assert(IsSquareGrid(kIcon32) && IsSquareGrid(kIcon16));

// The grid with each of its pixels a square of scale by scale pixels.
template <std::size_t N>
QImage FromGrid(const std::array<std::string_view, N>& grid, int scale = 1)
{
    const int size = static_cast<int>(N) * scale;
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(kPalette.begin(), kPalette.end()));
    for (int y = 0; y < size; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size; ++x)
            line[x] = uchar(kPaletteKeys.find(grid[std::size_t(y / scale)][std::size_t(x / scale)]));
    }
    return image;
}

QIcon DrawProgramIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(FromGrid(kIcon32)));
    icon.addPixmap(QPixmap::fromImage(FromGrid(kIcon16)));
    // A title bar on a screen at twice or three times 96 dpi asks for these; its pixels are
    // the drawing's own, each a square of screen pixels.
    icon.addPixmap(QPixmap::fromImage(ProgramIconAt(64)));
    icon.addPixmap(QPixmap::fromImage(ProgramIconAt(96)));
    return icon;
}

// The letter strip's greys. Every pixel is one of these.
constexpr uchar kBlack = 0;
constexpr uchar kDarkGrey = 128;
constexpr uchar kGround = 192;
constexpr uchar kCard = 224;
constexpr uchar kWhite = 255;

constexpr int kStripWidth = 585;
constexpr int kStripHeight = 33;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ?";
constexpr int kCells = int(kAlphabet.size());

// Left edge of cell c of a strip width pixels wide; cell c runs up to CellLeft(c + 1). The
// strip is not a whole number of cells wide, so the edges are rounded and the cells differ by
// at most one pixel.
constexpr int CellLeft(int c, int width = kStripWidth)
{
    return (2 * c * width + kCells) / (2 * kCells);
}
static_assert(CellLeft(kCells) == kStripWidth);

// Pixel access to the strip's grey image, without the copy-on-write check of QImage::scanLine
// at every pixel.
class Greys {
public:
    explicit Greys(QImage* image) : m_bits(image->bits()), m_stride(image->bytesPerLine()) {}
    void Put(int x, int y, uchar grey) { m_bits[y * m_stride + x] = grey; }
    void HLine(int x0, int x1, int y, uchar grey)
    {
        for (int x = x0; x <= x1; ++x)
            Put(x, y, grey);
    }
    void VLine(int x, int y0, int y1, uchar grey)
    {
        for (int y = y0; y <= y1; ++y)
            Put(x, y, grey);
    }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

// The strip's measures for a device pixel ratio: a one-pixel line of the strip at ratio 1 is
// Line() pixels wide, a length of n pixels is Len(n). At ratio 1 both leave every measure as
// it is, so that the strip is the one drawn for 96 dpi, pixel for pixel.
struct Scale {
    qreal ratio;
    int Line() const { return std::max(1, int(std::lround(ratio))); }
    int Len(qreal n) const { return int(std::lround(n * ratio)); }
};

// One index-card tab over [x0, x1) of a strip height pixels high: a black outline with cut
// top corners, lit from the top left, open at the bottom where the card goes on below the
// strip.
void DrawTab(Greys* g, int x0, int x1, int height, const Scale& s)
{
    const int t = s.Line();
    const int cut = 3 * t;
    const int top = s.Len(1);
    const int bottom = height - 1;
    const int right = x1 - 1;
    for (int y = top + t; y <= bottom; ++y) {
        const int in = std::max(0, top + cut - y);
        g->HLine(x0 + in, right - in, y, kCard);
    }
    for (int j = 0; j < t; ++j) {
        g->HLine(x0 + cut, right - cut, top + j, kBlack);
        g->VLine(right - j, top + cut, bottom, kBlack);
    }
    for (int i = 1; i < cut; ++i) {
        g->HLine(x0 + cut - i, x0 + cut - i + t - 1, top + i, kBlack);
        g->HLine(right - cut + i - t + 1, right - cut + i, top + i, kBlack);
    }
    // Highlight inside the top edge, the top-left corner and along the left edge, shadow
    // inside the top-right corner and the right edge.
    for (int j = 0; j < t; ++j) {
        g->HLine(x0 + cut, right - cut, top + t + j, kWhite);
        g->VLine(x0 + j, top + cut, bottom, kWhite);
        g->VLine(right - 2 * t + 1 + j, top + cut, bottom, kDarkGrey);
    }
    for (int i = 2 * t; i < cut; ++i) {
        g->HLine(x0 + cut - i + t, x0 + cut - i + 2 * t - 1, top + i, kWhite);
        g->HLine(right - cut + i - 2 * t + 1, right - cut + i - t, top + i, kDarkGrey);
    }
}

QFont LetterFont(const Scale& s)
{
    // DejaVu Sans comes with every installation we run on; if it is missing, font matching
    // falls back to the default sans serif face.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(s.Len(19));
    return font;
}

// Fills the letter's outline solid into a scratch mask the size of the cell, then gives the
// strip a white letter wherever the mask is set and a black outline a line wide around it.
// capBox is the ink box of a capital, so that all letters share one baseline.
void DrawLetter(Greys* g, int x0, int x1, int height, const QPainterPath& letter, const QRectF& capBox,
                const Scale& s)
{
    const int t = s.Line();
    const int width = x1 - x0;
    const QRectF ink = letter.boundingRect();
    // Inside the tab's edges, less the outline each side.
    const qreal room = width - 6 * t;
    // A letter wider than the card is narrowed to fit.
    const qreal squeeze = ink.width() > room ? room / ink.width() : 1.0;
    const qreal dx = std::round((width - ink.width() * squeeze) / 2.0 - ink.left() * squeeze);
    const qreal dy = std::round(s.Len(2) + (height - s.Len(2) - capBox.height()) / 2.0 - capBox.top());

    QImage mask(width, height, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(dx, dy);
        p.scale(squeeze, 1.0);
        p.fillPath(letter, Qt::white);
    }
    const QImage& m = mask;
    const auto inLetter = [&m, width, height](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && m.constScanLine(y)[x] != 0;
    };
    // The outline: the pixels within t steps of the letter, across and up or down.
    const auto nearLetter = [&inLetter, t](int x, int y) {
        for (int dy = -t; dy <= t; ++dy) {
            const int across = t - std::abs(dy);
            for (int dx = -across; dx <= across; ++dx) {
                if (inLetter(x + dx, y + dy))
                    return true;
            }
        }
        return false;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = t; x < width - t; ++x) {
            if (inLetter(x, y))
                g->Put(x0 + x, y, kWhite);
            else if (nearLetter(x, y))
                g->Put(x0 + x, y, kBlack);
        }
    }
}

}  // namespace

QImage LetterStripImage(qreal ratio)
{
    const Scale s{ratio};
    const int width = s.Len(kStripWidth);
    const int height = s.Len(kStripHeight);
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(kGround);
    Greys g(&image);
    const QFont font = LetterFont(s);
    QPainterPath capital;
    capital.addText(0, 0, font, QStringLiteral("H"));
    const QRectF capBox = capital.boundingRect();
    for (int c = 0; c < kCells; ++c) {
        QPainterPath letter;
        letter.addText(0, 0, font, QString(QChar(kAlphabet[std::size_t(c)])));
        const int x0 = CellLeft(c, width);
        const int x1 = CellLeft(c + 1, width);
        DrawTab(&g, x0, x1, height, s);
        DrawLetter(&g, x0, x1, height, letter, capBox, s);
    }
    return image;
}

namespace {

// The strip LetterStripAhead is drawing, while one lives and its strip is not taken.
std::future<QImage>* g_stripAhead = nullptr;

QPixmap DrawLetterStrip(qreal ratio)
{
    const bool ahead = ratio == 1 && g_stripAhead != nullptr && g_stripAhead->valid();
    QPixmap strip = QPixmap::fromImage(ahead ? g_stripAhead->get() : LetterStripImage(ratio));
    strip.setDevicePixelRatio(ratio);
    return strip;
}

QPixmap DrawLetterMarker(qreal ratio)
{
    const Scale s{ratio};
    const int width = s.Len(17);
    const int height = s.Len(10);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWindowGrey);
    // An even width has no middle pixel: the triangle leaves out the last column.
    const int middle = (width - 1) / 2;
    for (int y = 0; y < height; ++y) {
        // From a single pixel at the apex to the full width on the bottom row.
        const int half = (middle * y + (height - 1) / 2) / (height - 1);
        for (int x = middle - half; x <= middle + half; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    QPixmap marker = QPixmap::fromImage(image);
    marker.setDevicePixelRatio(ratio);
    return marker;
}

// The image drawn by draw for ratio, drawn on the first call for that ratio and kept for the
// life of the program, in objects that are never destroyed (the map that holds them neither):
// a static pixmap would be destroyed at exit, after the application object it needs.
QPixmap Kept(std::map<qreal, const QPixmap*>* kept, qreal ratio, QPixmap (*draw)(qreal))
{
    auto at = kept->find(ratio);
    if (at == kept->end())
        at = kept->emplace(ratio, new QPixmap(draw(ratio))).first;
    return *at->second;
}

}  // namespace

// The icon is drawn on the first call and kept for the life of the program, in an object that
// is never destroyed: a static icon would be destroyed at exit, after the application object
// it needs.
QImage ProgramIconAt(int size)
{
    return size % 32 == 0 ? FromGrid(kIcon32, size / 32) : FromGrid(kIcon16, size / 16);
}

QIcon ProgramIcon()
{
    static const QIcon* const icon = new QIcon(DrawProgramIcon());
    return *icon;
}

QPixmap LetterStrip(qreal ratio)
{
    static auto* const strips = new std::map<qreal, const QPixmap*>;
    return Kept(strips, ratio, DrawLetterStrip);
}

QPixmap LetterMarker(qreal ratio)
{
    static auto* const markers = new std::map<qreal, const QPixmap*>;
    return Kept(markers, ratio, DrawLetterMarker);
}

LetterStripAhead::LetterStripAhead()
{
    // Without a thread to spare (a user at the limit of processes) the strip is drawn when asked.
    m_strip = StartThread([] { return LetterStripImage(qreal(1)); }, WithoutThread::Never);
    g_stripAhead = &m_strip;
}

LetterStripAhead::~LetterStripAhead()
{
    g_stripAhead = nullptr;
    if (m_strip.valid())
        m_strip.wait();
}
