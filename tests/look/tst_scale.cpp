// The windows on a scaled screen: each one is rendered at the device pixel ratio that
// QT_SCALE_FACTOR gives this process (ctest runs it at 1.25, 1.5, 2 and 3), and every text
// on it is whole, lies inside its control, and stands as many times higher than at ratio 1
// as the ratio says; the letter strip and marker come at the screen's resolution.
#include "calls/CallingWindow.h"
#include "logview/LogBox.h"
#include "logview/ViewLog.h"
#include "look/About.h"
#include "look/MessageBox.h"
#include "look/ScreenRatio.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "phone/PictureBox.h"
#include "store/Store.h"
#include "tests/support/PhoneFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The text's colour and the ground it is drawn on.
struct Colours {
    QColor ink;
    QColor ground;
};

int Distance(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

// The box around the ink of image within area, in the image's pixels: the pixels nearer the
// ink's colour than the ground's. Empty without ink.
QRect InkBox(const QImage& image, const QRect& area, const Colours& colours)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = line[x];
            if (Distance(pixel, colours.ink) < Distance(pixel, colours.ground))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Text drawn unclipped in font at ratio into width logical pixels (wrapped there when flags
// say so): the ink box of the whole text, in device pixels.
QRect ReferenceInk(const QString& text, const QFont& font, qreal ratio, int width, int flags, const Colours& colours)
{
    // Room around the text, whatever its face draws outside its advance.
    QSize needed = QFontMetrics(font).boundingRect(QRect(0, 0, width, 4000), flags, text).size();
    needed.setWidth(std::max(needed.width(), width));
    const QRect room(QPoint(20, 20), needed);
    QImage image(room.adjusted(-20, -20, 20, 20).size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(colours.ground);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(colours.ink);
        p.drawText(QRect(room.topLeft(), QSize(width, room.height())), flags, text);
    }
    return InkBox(image, image.rect(), colours);
}

Colours ColoursOf(const QWidget* w, QPalette::ColorRole ink, QPalette::ColorRole ground)
{
    return {w->palette().color(ink), w->palette().color(ground)};
}

// A control that shows a text, and how it lays the text out.
struct TextControl {
    QWidget* widget;
    QString text;
    int flags;
    QRect area;  // where the text may go, in logical pixels of the control
    Colours colours;
};

// The controls of window that show a text: labels, buttons and line boxes.
QList<TextControl> TextControls(QWidget* window)
{
    QList<TextControl> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() == 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->text().isEmpty()) {
            const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
            // Inside its border (which its margins need not leave out, and which a label may
            // draw itself): at least a pixel in.
            const int fw = std::max(1, label->frameWidth());
            controls.append({w, label->text(), int(label->alignment()) | wrap | Qt::TextShowMnemonic,
                             label->contentsRect() & label->rect().adjusted(fw, fw, -fw, -fw),
                             ColoursOf(w, QPalette::WindowText, QPalette::Window)});
        } else if (auto* button = qobject_cast<QPushButton*>(w); button != nullptr && !button->text().isEmpty()) {
            // Inside the button's bevel.
            controls.append({w, button->text(), Qt::AlignCenter | Qt::TextShowMnemonic, w->rect().adjusted(2, 2, -2, -2),
                             ColoursOf(w, QPalette::ButtonText, QPalette::Button)});
        } else if (auto* box = qobject_cast<QLineEdit*>(w); box != nullptr && !box->text().isEmpty()) {
            controls.append({w, box->text(), Qt::AlignLeft, w->rect().adjusted(2, 2, -2, -2),
                             ColoursOf(w, QPalette::Text, QPalette::Base)});
        }
    }
    return controls;
}

// The device pixels wholly inside r at ratio: a frame around r may cover those it cuts.
QRect Scaled(const QRect& r, qreal ratio)
{
    return QRect(QPoint(int(std::ceil(r.left() * ratio)), int(std::ceil(r.top() * ratio))),
                 QPoint(int(std::floor((r.right() + 1) * ratio)) - 1, int(std::floor((r.bottom() + 1) * ratio)) - 1));
}

}  // namespace

class TestScale : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    qreal m_ratio = 1;

    // Every text of window: inside its control and whole there (its ink as large as that of
    // the text drawn unclipped in the control's font), and its glyphs ratio times as high as
    // in the control's ratio-1 face at ratio 1.
    void CheckTexts(QWidget* window)
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->devicePixelRatioF(), m_ratio);
        // A text box with the focus shows its cursor, which is no letter.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        const QList<TextControl> controls = TextControls(window);
        QVERIFY(!controls.isEmpty());
        // The ink of a text drawn twice differs by where its letters fall between pixels.
        const int slack = int(std::ceil(m_ratio)) + 1;
        for (const TextControl& c : controls) {
            const QString what = QStringLiteral("%1 \"%2\"").arg(c.widget->objectName(), c.text);
            const QImage image = c.widget->grab().toImage();
            QCOMPARE(image.devicePixelRatio(), m_ratio);
            const QRect area = Scaled(c.area, m_ratio) & image.rect();
            const QRect ink = InkBox(image, area, c.colours);
            QVERIFY2(!ink.isEmpty(), qPrintable(what + " shows no ink"));
            // A text cut off by its control's edge has ink on that edge: the right or the bottom
            // one, where the text runs on (on the left and the top it begins).
            QVERIFY2(ink.right() < area.right() && ink.bottom() < area.bottom(),
                     qPrintable(QStringLiteral("%1 runs into its edge: ink at %2,%3 %4x%5 in %6x%7")
                                    .arg(what)
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(area.width())
                                    .arg(area.height())));

            const QRect whole = ReferenceInk(c.text, c.widget->font(), m_ratio, c.area.width(), c.flags, c.colours);
            QVERIFY2(std::abs(ink.width() - whole.width()) <= slack && std::abs(ink.height() - whole.height()) <= slack,
                     qPrintable(QStringLiteral("%1 is cut: ink at %6,%7 %2x%3 in %8x%9 of %4x%5")
                                    .arg(what)
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(whole.width())
                                    .arg(whole.height())
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(area.width())
                                    .arg(area.height())));

            // The glyphs on one line: wrapped text in another face may take other lines.
            const int oneLine = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
            const QRect atOne = ReferenceInk(c.text, Ratio1Font(c.widget), 1, 4000, oneLine, c.colours);
            const QRect atRatio = ReferenceInk(c.text, c.widget->font(), m_ratio, 4000, oneLine, c.colours);
            const qreal grown = qreal(atRatio.height()) / atOne.height();
            QVERIFY2(grown > 0.8 * m_ratio && grown < 1.25 * m_ratio,
                     qPrintable(QStringLiteral("%1 stands %2 times as high as at ratio 1").arg(what).arg(grown)));
        }
    }

    // A line of a text box is whole (its ink as large as that of the line drawn unclipped in
    // the box's font) and stands ratio times as high and as wide as in the box's ratio-1 face
    // at ratio 1.
    void CheckBoxText(QWidget* box, QWidget* surface, const QString& line)
    {
        const QImage image = surface->grab().toImage();
        QCOMPARE(image.devicePixelRatio(), m_ratio);
        const Colours colours{Qt::black, Qt::white};
        const QRect ink = InkBox(image, image.rect(), colours);
        QVERIFY(!ink.isEmpty());
        const QRect whole = ReferenceInk(line, box->font(), m_ratio, 2000, Qt::AlignLeft, colours);
        const int slack = int(std::ceil(m_ratio)) + 1;
        QVERIFY2(std::abs(ink.width() - whole.width()) <= slack && std::abs(ink.height() - whole.height()) <= slack,
                 qPrintable(QStringLiteral("%1 is cut: %2x%3 of %4x%5")
                                .arg(box->objectName())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(whole.width())
                                .arg(whole.height())));
        const QRect atOne = ReferenceInk(line, Ratio1Font(box), 1, 2000, Qt::AlignLeft, colours);
        const qreal grown = qreal(ink.height()) / atOne.height();
        QVERIFY2(grown > 0.8 * m_ratio && grown < 1.25 * m_ratio,
                 qPrintable(QStringLiteral("%1 stands %2 times as high as at ratio 1").arg(box->objectName()).arg(grown)));
        const qreal wider = qreal(ink.width()) / atOne.width();
        QVERIFY2(wider > 0.8 * m_ratio && wider < 1.25 * m_ratio,
                 qPrintable(QStringLiteral("%1 runs %2 times as wide as at ratio 1").arg(box->objectName()).arg(wider)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
        QCOMPARE(qApp->devicePixelRatio(), m_ratio);
        QVERIFY(StartRecordManager());
    }
    void init() { QVERIFY(m_fixture.Open()); }
    void cleanup() { m_fixture.Close(); }

    void windowTexts_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : {"main window", "calling window", "log viewer", "About"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void windowTexts()
    {
        QFETCH(QString, window);
        Phone& phone = m_fixture.Build();
        phone.tLName->setText(QStringLiteral("de Vries"));
        phone.tFName->setText(QStringLiteral("Jan"));
        phone.tCompany->setText(QStringLiteral("Deloitte"));
        phone.tPhone[0]->setText(QStringLiteral("555-1234"));
        phone.tEmail->setText(QStringLiteral("jan@example.org"));
        std::unique_ptr<QWidget> shown;
        if (window == QStringLiteral("calling window"))
            shown = std::make_unique<CallingWindow>(phone.tPhone, phone.tLName, phone.tFName, nullptr, [] { return 0.0; });
        else if (window == QStringLiteral("log viewer"))
            shown = std::make_unique<ViewLog>(nullptr);
        else if (window == QStringLiteral("About"))
            shown = std::make_unique<About>(nullptr);
        CheckTexts(shown ? shown.get() : &phone);
        if (shown)
            shown->hide();
    }

    // The fixed-pitch boxes: the main window's notes and the log viewer's text.
    void boxTexts()
    {
        // Short enough for one line in either box.
        const QString line = QStringLiteral("12-01-2026  10:00  de Vries, Jan");
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        phone.tNotes->setPlainText(line);
        phone.tNotes->setVisible(true);
        CheckBoxText(phone.tNotes, phone.tNotes->viewport(), line);
        if (QTest::currentTestFailed())
            return;

        ViewLog view(&phone);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Text1->SetText(line.toUtf8());
        CheckBoxText(view.Text1, view.Text1->viewport(), line);
        view.hide();
    }

    // The letter strip and marker on the main window carry the screen's ratio: drawn at its
    // resolution, shown at their size in logical pixels.
    void images()
    {
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        const QPixmap strip = phone.Picture1->pixmap();
        QCOMPARE(strip.devicePixelRatio(), m_ratio);
        QCOMPARE(strip.size(), QSize(std::lround(585 * m_ratio), std::lround(33 * m_ratio)));
        const QPixmap marker = phone.Ptr->pixmap();
        QCOMPARE(marker.devicePixelRatio(), m_ratio);
        QCOMPARE(marker.size(), QSize(std::lround(17 * m_ratio), std::lround(10 * m_ratio)));
    }
};

QTEST_MAIN(TestScale)
#include "tst_scale.moc"
