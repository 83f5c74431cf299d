// Tests of the program's three images: their sizes, their colours and where the drawing lies.
#include "look/Fonts.h"
#include "look/Images.h"

#include <QImage>
#include <QSet>
#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QSet<QRgb> Colours(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y) | 0xff000000u);
    }
    return colours;
}

}  // namespace

class TestImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First: the strip is drawn once, by the first LetterStrip().
    void drawnAhead();
    void icon_data();
    void icon();
    void letterStrip_data();
    void letterStrip();
    void letterMarker_data();
    void letterMarker();
    void letterMarkerAtRatio_data();
    void letterMarkerAtRatio();
    void drawnOnce();
};

// The strip drawn in a thread of its own, while this thread adds the program's faces to the
// font database as the start-up does meanwhile, is the strip this thread draws itself.
void TestImages::drawnAhead()
{
    QImage ahead;
    {
        const LetterStripAhead drawing;
        QVERIFY(!SansSerifFont(8.25).family().isEmpty());
        QVERIFY(!FixedsysFont(9).family().isEmpty());
        ahead = LetterStrip().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(ahead, LetterStripImage(1).convertToFormat(QImage::Format_RGB32));

    // Where the system gives no more threads (a child that may run one process, itself, as a
    // user of its own), nothing is read or drawn ahead, and the start goes on.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit one{1, 1};
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        if (setrlimit(RLIMIT_NPROC, &one) != 0)
            _exit(3);
        try {
            const FontConfigurationAhead fonts;
            const LetterStripAhead drawing;
            _exit(LetterStrip(2).isNull() ? 4 : 0);
        } catch (...) {
            _exit(5);  // the program would end here
        }
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestImages::icon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32") << 32;
    QTest::newRow("16") << 16;
    QTest::newRow("64") << 64;
    QTest::newRow("96") << 96;
}

void TestImages::icon()
{
    QFETCH(int, size);
    const QIcon icon = ProgramIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    const int colours = int(Colours(image).size());
    QVERIFY2(colours > 1 && colours <= 16, qPrintable(QString::number(colours)));
}

void TestImages::letterStrip_data()
{
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
        QTest::addRow("ratio %g", ratio) << ratio;
}

// At every device pixel ratio the strip is drawn at the screen's resolution: as many pixels as
// the ratio gives, its lines as wide, its cells in the same places.
void TestImages::letterStrip()
{
    QFETCH(qreal, ratio);
    const QPixmap pixmap = LetterStrip(ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QImage strip = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    const int width = qRound(585 * ratio);
    const int line = qMax(1, qRound(ratio));
    QCOMPARE(strip.size(), QSize(width, qRound(33 * ratio)));
    const QSet<QRgb> colours = Colours(strip);
    for (QRgb c : colours)
        QVERIFY2(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c), qPrintable(QString::number(c, 16)));
    QVERIFY(colours.size() > 1 && colours.size() <= 16);

    // Each of the 27 equal cells carries its letter: dark pixels away from the tab's edges,
    // centred to within a pixel.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ?");
    for (int c = 0; c < 27; ++c) {
        const int left = qRound(c * width / 27.0);
        const int right = qRound((c + 1) * width / 27.0);  // exclusive
        int inkLeft = right;
        int inkRight = left - 1;
        for (int y = 4 * line; y < strip.height() - 4 * line; ++y) {
            for (int x = left + 3 * line; x < right - 3 * line; ++x) {
                if (qGray(strip.pixel(x, y)) < 64) {
                    inkLeft = qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                }
            }
        }
        const QByteArray what = QString(alphabet[c]).toLatin1();
        QVERIFY2(inkRight >= inkLeft, what.constData());
        QVERIFY2(qAbs((inkLeft + inkRight) - (left + right - 1)) <= 2 * line, what.constData());
        // The tab's top edge: line pixels of black from the strip's top, no grey between.
        const int middle = (left + right) / 2;
        const int top = qRound(ratio);
        for (int y = top; y < top + line; ++y)
            QVERIFY2(strip.pixel(middle, y) == qRgb(0, 0, 0), what.constData());
        QVERIFY2(strip.pixel(middle, top + line) == qRgb(255, 255, 255), what.constData());
    }
    // Not the 96-dpi strip made larger: that one's letters would be blocks of its pixels.
    if (ratio != 1.0) {
        const QImage stretched = LetterStrip().toImage().convertToFormat(QImage::Format_RGB32).scaled(strip.size());
        QVERIFY(strip != stretched);
    }
}

void TestImages::letterMarker_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    const QColor red(255, 0, 0);
    const QColor grey(192, 192, 192);
    QTest::newRow("apex") << QPoint(8, 0) << red;
    QTest::newRow("bottom centre") << QPoint(8, 9) << red;
    QTest::newRow("bottom left") << QPoint(0, 9) << red;
    QTest::newRow("bottom right") << QPoint(16, 9) << red;
    QTest::newRow("top left") << QPoint(0, 0) << grey;
    QTest::newRow("top right") << QPoint(16, 0) << grey;
    QTest::newRow("left of the middle") << QPoint(1, 4) << grey;
}

void TestImages::letterMarker()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    const QImage marker = LetterMarker().toImage();
    QCOMPARE(marker.size(), QSize(17, 10));
    QCOMPARE(marker.pixelColor(point), colour);
}

void TestImages::letterMarkerAtRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.25, 1.5, 2.0, 3.0})
        QTest::addRow("ratio %g", ratio) << ratio;
}

// A red triangle from a point at the top to the bottom row's ends, drawn at the ratio's
// resolution.
void TestImages::letterMarkerAtRatio()
{
    QFETCH(qreal, ratio);
    const QPixmap pixmap = LetterMarker(ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QImage marker = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(marker.size(), QSize(qRound(17 * ratio), qRound(10 * ratio)));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb grey = qRgb(192, 192, 192);
    const int last = marker.height() - 1;
    // An even width has no middle pixel: the triangle leaves out the last column.
    const int right = marker.width() % 2 == 0 ? marker.width() - 2 : marker.width() - 1;
    QCOMPARE(marker.pixel(right / 2, 0), red);
    QCOMPARE(marker.pixel(right / 2 - 1, 0), grey);
    QCOMPARE(marker.pixel(0, last), red);
    QCOMPARE(marker.pixel(right, last), red);
    QCOMPARE(marker.pixel(0, 0), grey);
    QCOMPARE(marker.pixel(marker.width() - 1, 0), grey);
}

void TestImages::drawnOnce()
{
    QCOMPARE(LetterStrip().cacheKey(), LetterStrip().cacheKey());
    QCOMPARE(LetterMarker().cacheKey(), LetterMarker().cacheKey());
    QCOMPARE(ProgramIcon().cacheKey(), ProgramIcon().cacheKey());
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
