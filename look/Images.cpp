// The program's three images, drawn as pixel art at start-up: nothing is read from files.
#include "Images.h"

#include "Colours.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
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

template <std::size_t N>
QImage FromGrid(const std::array<std::string_view, N>& grid)
{
    const int size = static_cast<int>(N);
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(kPalette.begin(), kPalette.end()));
    for (std::size_t y = 0; y < N; ++y) {
        uchar* line = image.scanLine(int(y));
        for (std::size_t x = 0; x < N; ++x)
            line[x] = uchar(kPaletteKeys.find(grid[y][x]));
    }
    return image;
}

QIcon DrawProgramIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(FromGrid(kIcon32)));
    icon.addPixmap(QPixmap::fromImage(FromGrid(kIcon16)));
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

// Left edge of cell c; cell c runs up to CellLeft(c + 1). The strip is not a whole number of
// cells wide, so the edges are rounded and the cells differ by at most one pixel.
constexpr int CellLeft(int c)
{
    return (2 * c * kStripWidth + kCells) / (2 * kCells);
}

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

// One index-card tab over [x0, x1): a black outline with cut top corners, lit from the top
// left, open at the bottom where the card goes on below the strip.
void DrawTab(Greys* g, int x0, int x1)
{
    const int top = 1;
    const int bottom = kStripHeight - 1;
    const int right = x1 - 1;
    for (int y = top + 1; y <= bottom; ++y) {
        const int cut = std::max(0, top + 3 - y);
        g->HLine(x0 + cut, right - cut, y, kCard);
    }
    g->HLine(x0 + 3, right - 3, top, kBlack);
    for (int i = 1; i <= 2; ++i) {
        g->Put(x0 + 3 - i, top + i, kBlack);
        g->Put(right - 3 + i, top + i, kBlack);
    }
    g->VLine(right, top + 3, bottom, kBlack);
    // Highlight inside the top edge and along the left one, shadow inside the right one.
    g->HLine(x0 + 3, right - 3, top + 1, kWhite);
    g->Put(x0 + 2, top + 2, kWhite);
    g->VLine(x0, top + 3, bottom, kWhite);
    g->Put(right - 2, top + 2, kDarkGrey);
    g->VLine(right - 1, top + 3, bottom, kDarkGrey);
}

QFont LetterFont()
{
    // DejaVu Sans comes with every installation we run on; if it is missing, font matching
    // falls back to the default sans serif face.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(19);
    return font;
}

// Fills the letter's outline solid into a scratch mask the size of the cell, then gives the
// strip a white letter wherever the mask is set and a black outline one pixel around it.
// capBox is the ink box of a capital, so that all letters share one baseline.
void DrawLetter(Greys* g, int x0, int x1, const QPainterPath& letter, const QRectF& capBox)
{
    const int width = x1 - x0;
    const QRectF ink = letter.boundingRect();
    // Inside the tab's edges, less one pixel each side for the outline.
    const qreal room = width - 6;
    // A letter wider than the card is narrowed to fit.
    const qreal squeeze = ink.width() > room ? room / ink.width() : 1.0;
    const qreal dx = std::round((width - ink.width() * squeeze) / 2.0 - ink.left() * squeeze);
    const qreal dy = std::round(2 + (kStripHeight - 2 - capBox.height()) / 2.0 - capBox.top());

    QImage mask(width, kStripHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(dx, dy);
        p.scale(squeeze, 1.0);
        p.fillPath(letter, Qt::white);
    }
    const QImage& m = mask;
    const auto inLetter = [&m, width](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < kStripHeight && m.constScanLine(y)[x] != 0;
    };
    for (int y = 0; y < kStripHeight; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            if (inLetter(x, y))
                g->Put(x0 + x, y, kWhite);
            else if (inLetter(x - 1, y) || inLetter(x + 1, y) || inLetter(x, y - 1) || inLetter(x, y + 1))
                g->Put(x0 + x, y, kBlack);
        }
    }
}

QPixmap DrawLetterStrip()
{
    QImage image(kStripWidth, kStripHeight, QImage::Format_Grayscale8);
    image.fill(kGround);
    Greys g(&image);
    const QFont font = LetterFont();
    QPainterPath capital;
    capital.addText(0, 0, font, QStringLiteral("H"));
    const QRectF capBox = capital.boundingRect();
    for (int c = 0; c < kCells; ++c) {
        QPainterPath letter;
        letter.addText(0, 0, font, QString(QChar(kAlphabet[std::size_t(c)])));
        DrawTab(&g, CellLeft(c), CellLeft(c + 1));
        DrawLetter(&g, CellLeft(c), CellLeft(c + 1), letter, capBox);
    }
    return QPixmap::fromImage(image);
}

QPixmap DrawLetterMarker()
{
    constexpr int kWidth = 17;
    constexpr int kHeight = 10;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kWindowGrey);
    const int middle = kWidth / 2;
    for (int y = 0; y < kHeight; ++y) {
        // From a single pixel at the apex to the full width on the bottom row.
        const int half = (middle * y + (kHeight - 1) / 2) / (kHeight - 1);
        for (int x = middle - half; x <= middle + half; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return QPixmap::fromImage(image);
}

}  // namespace

// Each image is drawn on the first call and kept for the life of the program, in objects that
// are never destroyed: a static pixmap would be destroyed at exit, after the application
// object it needs.
QIcon ProgramIcon()
{
    static const QIcon* const icon = new QIcon(DrawProgramIcon());
    return *icon;
}

QPixmap LetterStrip()
{
    static const QPixmap* const strip = new QPixmap(DrawLetterStrip());
    return *strip;
}

QPixmap LetterMarker()
{
    static const QPixmap* const marker = new QPixmap(DrawLetterMarker());
    return *marker;
}
