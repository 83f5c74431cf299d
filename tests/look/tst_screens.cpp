// A window moved between two screens, one at ratio 1 and one at ratio 2 (the offscreen
// platform's screens from data/two_screens.json): its faces and images follow each move.
#include "logview/LogBox.h"
#include "logview/ViewLog.h"
#include "look/Fonts.h"
#include "look/Images.h"
#include "look/MessageBox.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "phone/PictureBox.h"
#include "store/Store.h"
#include "tests/support/PhoneFixture.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <QtTest>

class TestScreens : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;

    // Puts window on screen number index and waits until it has that screen's ratio.
    static bool MoveTo(QWidget* window, int index)
    {
        QScreen* screen = QGuiApplication::screens().value(index);
        if (screen == nullptr)
            return false;
        window->windowHandle()->setScreen(screen);
        window->move(screen->geometry().topLeft() + QPoint(20, 20));
        return QTest::qWaitFor([&] { return window->devicePixelRatioF() == screen->devicePixelRatio(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens[0]->devicePixelRatio(), 1.0);
        QCOMPARE(screens[1]->devicePixelRatio(), 2.0);
        QVERIFY(StartRecordManager());
    }
    void init() { QVERIFY(m_fixture.Open()); }
    void cleanup() { m_fixture.Close(); }

    // There and back again: the scalable faces and the strip drawn at ratio 2 on the scaled
    // screen, the bitmap faces and the 96-dpi strip back on the plain one, and the dial
    // marker's strike-through kept across both moves.
    void mainWindowFollows()
    {
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        QVERIFY(MoveTo(&phone, 0));
        const QString bitmap = QFontInfo(phone.tLName->font()).family();
        const QString fixed = QFontInfo(phone.tNotes->font()).family();
        QFont struck = phone.tPhone[0]->font();
        struck.setStrikeOut(true);
        phone.tPhone[0]->setFont(struck);

        QVERIFY(MoveTo(&phone, 1));
        QCOMPARE(QFontInfo(phone.tLName->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(phone.tNotes->font()).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(phone.Picture1->pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(phone.Ptr->pixmap().devicePixelRatio(), 2.0);
        QVERIFY(phone.tPhone[0]->font().strikeOut());

        QVERIFY(MoveTo(&phone, 0));
        QCOMPARE(QFontInfo(phone.tLName->font()).family(), bitmap);
        QCOMPARE(QFontInfo(phone.tNotes->font()).family(), fixed);
        QCOMPARE(phone.Picture1->pixmap().cacheKey(), LetterStrip().cacheKey());
        QCOMPARE(phone.Ptr->pixmap().cacheKey(), LetterMarker().cacheKey());
        QVERIFY(phone.tPhone[0]->font().strikeOut());
    }

    // The log viewer's Scintilla box takes its face from the widget's font on each move.
    void logViewerFollows()
    {
        ViewLog view(nullptr);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(MoveTo(&view, 1));
        QCOMPARE(QFontInfo(view.Text1->font()).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(QFontInfo(view.Text1->font()).family(), QFontInfo(FontForRatio(FixedsysFont(9), 2)).family());
        QVERIFY(MoveTo(&view, 0));
        QCOMPARE(view.Text1->font().family(), FixedsysFont(9).family());
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
