// The sunken frames and drop shadows as they come out on a surface, and the main window's
// frames with its notes box hidden and shown.
#include "look/MessageBox.h"
#include "look/PanelDrawing.h"
#include "look/Twips.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "tests/support/PhoneFixture.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <functional>

namespace {

const QColor kSurface(192, 192, 192);
const QColor kLight(224, 224, 224);
const QColor kMid(128, 128, 128);
const QColor kGreen(0, 64, 0);

// The two examples: a name box and the calling window's time label, in pixels.
const QRect kNameBox = TwipsRect(1065, 120, 1845, 285);
const QRect kTimeLabel = TwipsRect(2535, 135, 1215, 480);
// A control in the container's top-left corner.
const QRect kCorner(0, 0, 40, 20);

// A container that fills its background and then runs draw, as a window's paint handler does.
class Surface : public QWidget {
public:
    Surface()
    {
        resize(300, 60);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kSurface);
        setPalette(pal);
        setAutoFillBackground(true);
    }

    std::function<void(QPainter&)> draw;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (draw)
            draw(painter);
    }
};

// A child control that paints nothing of its own, so whatever lands on it shows.
QWidget* Child(QWidget* parent, const QRect& geometry)
{
    auto* child = new QWidget(parent);
    child->setGeometry(geometry);
    return child;
}

void Decorate(QPainter& painter, const QWidget* control, bool shadow)
{
    if (shadow)
        DropShadow(painter, control);
    else
        SunkenFrame(painter, control);
}

QColor Pixel(const QImage& image, QPoint p)
{
    return QColor(image.pixel(p));
}

}  // namespace

class TestPanelDrawing : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    // The main window needs an open data file; the surfaces do not mind one.
    void init() { QVERIFY(m_fixture.Open()); }
    void cleanup() { m_fixture.Close(); }

    void bands_data()
    {
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("color");

        // The name box covers x 71 to 193, y 8 to 26. Its bands lie on the lines bottom
        // (1065, 415)-(2910, 415), right (2920, 120)-(2920, 415), top (1050, 105)-(2920, 105)
        // and left (1050, 105)-(1050, 415): pixel row 27, column 194, row 7 and column 70,
        // each 3 pixels wide, of which the control covers the inner one.
        const auto frame = [](const char* name, int x, int y, const QColor& color) {
            QTest::newRow(name) << false << kNameBox << QPoint(x, y) << color;
        };
        frame("frame: bottom band", 130, 27, kLight);
        frame("frame: bottom band, outer row", 130, 28, kLight);
        frame("frame: below the bottom band", 130, 29, kSurface);
        frame("frame: right band", 194, 17, kLight);
        frame("frame: right band, outer column", 195, 17, kLight);
        frame("frame: right of the right band", 196, 17, kSurface);
        frame("frame: top band", 130, 7, kMid);
        frame("frame: top band, outer row", 130, 6, kMid);
        frame("frame: above the top band", 130, 5, kSurface);
        frame("frame: left band", 70, 17, kMid);
        frame("frame: left band, outer column", 69, 17, kMid);
        frame("frame: left of the left band", 68, 17, kSurface);
        frame("frame: top-right corner, dark over light", 194, 8, kMid);
        frame("frame: bottom-left corner, dark over light", 71, 27, kMid);

        // The time label covers x 169 to 249, y 9 to 40; its shadow lies on (2585, 625)-
        // (3750, 625) and (3760, 185)-(3760, 625): row 41 from column 172, column 250 from
        // row 12.
        const auto shadow = [](const char* name, int x, int y, const QColor& color) {
            QTest::newRow(name) << true << kTimeLabel << QPoint(x, y) << color;
        };
        shadow("shadow: bottom band", 210, 41, kGreen);
        shadow("shadow: bottom band, outer row", 210, 42, kGreen);
        shadow("shadow: below the bottom band", 210, 43, kSurface);
        shadow("shadow: right band", 250, 25, kGreen);
        shadow("shadow: right band, outer column", 251, 25, kGreen);
        shadow("shadow: right of the right band", 252, 25, kSurface);
        shadow("shadow: bottom band starts in from the left", 169, 41, kSurface);
        shadow("shadow: right band starts down from the top", 250, 9, kSurface);
        shadow("shadow: nothing above", 210, 7, kSurface);
        shadow("shadow: nothing to the left", 167, 25, kSurface);

        // A control in the corner: the top and left bands fall outside the container and
        // what is left of them stays where it belongs, nothing moved inwards.
        const auto corner = [](const char* name, int x, int y, const QColor& color) {
            QTest::newRow(name) << false << kCorner << QPoint(x, y) << color;
        };
        corner("corner: bottom band", 20, 20, kLight);
        corner("corner: bottom band, outer row", 20, 21, kLight);
        corner("corner: right band", 40, 10, kLight);
        corner("corner: right band, outer column", 41, 10, kLight);
        corner("corner: top band's end in the container's top row", 40, 0, kMid);
        corner("corner: right band just below it", 41, 1, kLight);
        corner("corner: left band's end in the container's left column", 0, 20, kMid);
        corner("corner: bottom band just right of it", 2, 20, kLight);
        corner("corner: right of the frame", 42, 10, kSurface);
    }

    void bands()
    {
        QFETCH(bool, shadow);
        QFETCH(QRect, control);
        QFETCH(QPoint, at);
        QFETCH(QColor, color);

        Surface surface;
        const QWidget* child = Child(&surface, control);
        surface.draw = [&](QPainter& painter) { Decorate(painter, child, shadow); };
        QCOMPARE(Pixel(surface.grab().toImage(), at), color);
    }

    void routines_data()
    {
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QRect>("control");
        QTest::newRow("SunkenFrame") << false << kNameBox;
        QTest::newRow("DropShadow") << true << kTimeLabel;
    }

    // The bands show only where no child control lies: neither on the control itself nor on a
    // neighbour lying where a band would go.
    void childControlsStayUncovered_data() { routines_data(); }
    void childControlsStayUncovered()
    {
        QFETCH(bool, shadow);
        QFETCH(QRect, control);

        Surface surface;
        const QWidget* child = Child(&surface, control);
        const QWidget* neighbour = Child(&surface, QRect(control.right() + 1, 0, 10, 60));
        surface.draw = [&](QPainter& painter) { Decorate(painter, child, shadow); };
        const QImage image = surface.grab().toImage();
        for (const QWidget* w : {child, neighbour}) {
            const QRect r = w->geometry();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QString where = QStringLiteral("drawn on (%1, %2)").arg(x).arg(y);
                    QVERIFY2(Pixel(image, QPoint(x, y)) == kSurface, qPrintable(where));
                }
        }
        // The band does show beside the neighbour, below the control.
        QCOMPARE(Pixel(image, QPoint(control.center().x(), control.bottom() + 2)), shadow ? kGreen : kLight);
    }

    // Each paint draws the same again, and drawing twice looks like drawing once.
    void repeatedPaintsLookTheSame_data() { routines_data(); }
    void repeatedPaintsLookTheSame()
    {
        QFETCH(bool, shadow);
        QFETCH(QRect, control);

        Surface surface;
        const QWidget* child = Child(&surface, control);
        surface.draw = [&](QPainter& painter) { Decorate(painter, child, shadow); };
        const QImage first = surface.grab().toImage();
        QCOMPARE(surface.grab().toImage(), first);
        surface.draw = [&](QPainter& painter) {
            Decorate(painter, child, shadow);
            Decorate(painter, child, shadow);
        };
        QCOMPARE(surface.grab().toImage(), first);
    }

    void painterLeftAsFound_data() { routines_data(); }
    void painterLeftAsFound()
    {
        QFETCH(bool, shadow);
        QFETCH(QRect, control);

        Surface surface;
        const QWidget* child = Child(&surface, control);
        QImage image(surface.size(), QImage::Format_RGB32);
        image.fill(kSurface);
        QPainter painter(&image);
        const QPen pen(Qt::red, 2);
        painter.setPen(pen);
        painter.setBrush(Qt::blue);
        Decorate(painter, child, shadow);
        QCOMPARE(painter.pen(), pen);
        QCOMPARE(painter.brush(), QBrush(Qt::blue));
        QVERIFY(!painter.hasClipping());
        // What the painter draws next is not held off the child control.
        painter.fillRect(control, Qt::yellow);
        painter.end();
        QCOMPARE(Pixel(image, control.center()), QColor(Qt::yellow));
    }

    // The main window, its notes box hidden or shown: the outer row of each frame's top band,
    // on the surface it is drawn on, and in the window where nothing lies over it.
    void windowFrames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("notesShown");
        QTest::addColumn<bool>("framed");

        const char* const always[] = {"tLName", "tFName", "b_Save", "b_Del", "b_Clear", "b_ViewLog",
                                      "b_Notes", "b_Help", "b_Exit"};
        const char* const notesHide[] = {"tCompany", "Combo1", "tBAddress", "tHAddress",
                                         "tPhone(0)", "tPhone(1)", "tFax", "tEmail"};
        for (const char* name : always) {
            QTest::addRow("%s, notes hidden", name) << QString::fromLatin1(name) << false << true;
            QTest::addRow("%s, notes shown", name) << QString::fromLatin1(name) << true << true;
        }
        for (const char* name : notesHide) {
            QTest::addRow("%s, notes hidden", name) << QString::fromLatin1(name) << false << true;
            QTest::addRow("%s, notes shown", name) << QString::fromLatin1(name) << true << false;
        }
    }

    void windowFrames()
    {
        QFETCH(QString, control);
        QFETCH(bool, notesShown);
        QFETCH(bool, framed);

        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        phone.tNotes->setVisible(notesShown);
        const QWidget* box = phone.findChild<QWidget*>(control);
        QVERIFY(box);
        QWidget* surface = box->parentWidget();
        const QPoint top(box->x() + box->width() / 2, box->y() - 2);
        const QColor unframed = surface->palette().color(QPalette::Window);

        QCOMPARE(Pixel(surface->grab().toImage(), top), framed ? kMid : unframed);
        const QPoint inWindow = surface->mapTo(&phone, top);
        if (!notesShown || !phone.tNotes->geometry().contains(inWindow))
            QCOMPARE(Pixel(phone.grab().toImage(), inWindow), framed ? kMid : unframed);
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList());
    }
};

QTEST_MAIN(TestPanelDrawing)
#include "tst_paneldrawing.moc"
