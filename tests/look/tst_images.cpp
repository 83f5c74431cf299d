// Tests of the program's three images: their sizes, their colours and where the drawing lies.
#include "Images.h"

#include <QImage>
#include <QSet>
#include <QtTest>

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
    void icon_data();
    void icon();
    void letterStrip();
    void letterMarker_data();
    void letterMarker();
    void drawnOnce();
};

void TestImages::icon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32") << 32;
    QTest::newRow("16") << 16;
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

void TestImages::letterStrip()
{
    const QImage strip = LetterStrip().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(strip.size(), QSize(585, 33));
    const QSet<QRgb> colours = Colours(strip);
    for (QRgb c : colours)
        QVERIFY2(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c), qPrintable(QString::number(c, 16)));
    QVERIFY(colours.size() > 1 && colours.size() <= 16);

    // Each of the 27 equal cells carries its letter: dark pixels away from the tab's edges,
    // centred to within a pixel.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ?");
    for (int c = 0; c < 27; ++c) {
        const int left = qRound(c * 585 / 27.0);
        const int right = qRound((c + 1) * 585 / 27.0);  // exclusive
        int inkLeft = right;
        int inkRight = left - 1;
        for (int y = 4; y < strip.height() - 4; ++y) {
            for (int x = left + 3; x < right - 3; ++x) {
                if (qGray(strip.pixel(x, y)) < 64) {
                    inkLeft = qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                }
            }
        }
        const QByteArray what = QString(alphabet[c]).toLatin1();
        QVERIFY2(inkRight >= inkLeft, what.constData());
        QVERIFY2(qAbs((inkLeft + inkRight) - (left + right - 1)) <= 2, what.constData());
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

void TestImages::drawnOnce()
{
    QCOMPARE(LetterStrip().cacheKey(), LetterStrip().cacheKey());
    QCOMPARE(LetterMarker().cacheKey(), LetterMarker().cacheKey());
    QCOMPARE(ProgramIcon().cacheKey(), ProgramIcon().cacheKey());
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
