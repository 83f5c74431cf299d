// tel: links without a window: the number a link gives or why it gives none, the link of a
// phone box's number, numbers matched by their digits, and the choice of another tel: handler.
#include "calls/NumberMatch.h"
#include "calls/TelHandler.h"
#include "calls/TelLink.h"

#include <QtTest>

// The tests call plain functions with texts and lists made up in the tables, so no desktop entry
// is looked up and no program is started.
class TestTelLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The number loses its hyphens, dots, blanks and brackets but keeps a leading plus, star and
    // hash. An ext parameter is hung on behind a comma, the pause in a dial string:
    // +1-555-123-4567;ext=89 becomes +15551234567,89.
    void dialable_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("number");  // empty: refused
        QTest::addColumn<QString>("why");     // a word of the refusal
        QTest::newRow("global, hyphens") << "tel:+1-555-123-4567" << "+15551234567" << "";
        QTest::newRow("local") << "tel:5551234" << "5551234" << "";
        QTest::newRow("scheme in capitals") << "TEL:555.1234" << "5551234" << "";
        QTest::newRow("brackets and dots") << "tel:+1.(555).123.4567" << "+15551234567" << "";
        QTest::newRow("percent-encoded blanks") << "tel:+49%20201%20123456" << "+49201123456" << "";
        QTest::newRow("blanks as they are") << "tel:0201 123456" << "0201123456" << "";
        QTest::newRow("extension") << "tel:+1-555-123-4567;ext=89" << "+15551234567,89" << "";
        QTest::newRow("other parameters") << "tel:1234;phone-context=+1-555;isub=12" << "1234" << "";
        QTest::newRow("web page slashes") << "tel://5551234" << "5551234" << "";
        QTest::newRow("star and hash") << "tel:*31%23555" << "*31#555" << "";
        // The limit is 15 characters with the plus counted: this is a plus and 14 digits. One
        // digit more, in a row below, is refused.
        QTest::newRow("15 characters") << "tel:+12345678901234" << "+12345678901234" << "";
        QTest::newRow("letters") << "tel:1-800-FLOWERS" << "" << "letters";
        // %41 is the letter A. The link has to be decoded before it is checked, or the letter
        // would slip past as a percent sign and digits.
        QTest::newRow("letters encoded") << "tel:555%41" << "" << "letters";
        // The ext parameter is dialed, so it is held to the same rule as the number, unlike the
        // parameters that are passed over.
        QTest::newRow("letters in the extension") << "tel:5551234;ext=abc" << "" << "letters";
        QTest::newRow("empty") << "tel:" << "" << "no phone number";
        QTest::newRow("separators only") << "tel:-()-" << "" << "no phone number";
        QTest::newRow("plus only") << "tel:+" << "" << "no phone number";
        QTest::newRow("parameters only") << "tel:;ext=12" << "" << "no phone number";
        QTest::newRow("16 characters") << "tel:+123456789012345" << "" << "16 characters";
        QTest::newRow("200 characters") << "tel:" + QString(200, u'5') << "" << "200 characters";
        QTest::newRow("a second plus") << "tel:+1+555" << "" << "not part of a phone number";
        // Decoded, this is 555, CR, LF and ATH, which would end the dial command and begin
        // another. Letters follow here too, but the reason expected is the character that comes
        // before them.
        QTest::newRow("a line break") << "tel:555%0D%0AATH" << "" << "not part of a phone number";
        // A parameter that is none of ours is passed over whatever it holds: it is never dialed.
        QTest::newRow("a shell's characters in a parameter") << "tel:555;$(reboot)`x`" << "555" << "";
        QTest::newRow("a shell's characters in the number") << "tel:555$(reboot)" << "" << "not part of a phone number";
        QTest::newRow("no tel: link") << "http://example.com" << "" << "no tel: link";
        QTest::newRow("a file name") << "/tmp/tel:5551234" << "" << "no tel: link";
    }
    void dialable()
    {
        QFETCH(QString, link);
        QFETCH(QString, number);
        QFETCH(QString, why);
        QString error;
        // The error is looked at only for a refused link; for a good one the test asks nothing of
        // it.
        QCOMPARE(DialableNumberOfTelLink(link, &error), number);
        if (number.isEmpty()) {
            QVERIFY2(error.contains(why) && error.endsWith(QStringLiteral("Nothing was dialed.")), qPrintable(error));
            // The message quotes the link, a long one cut.
            QVERIFY2(error.size() < 200, qPrintable(error));
        }
    }

    // An empty link means that none can be made. Blanks are dropped, while brackets and hyphens
    // may stay.
    void linkOfNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("link");
        QTest::newRow("as users write it") << "(555) 123-4567" << "tel:(555)123-4567";
        QTest::newRow("global") << "+1 555 123 4567" << "tel:+15551234567";
        // In a link a bare hash would begin the fragment, so it has to be written as %23.
        QTest::newRow("hash") << "*31#555" << "tel:*31%23555";
        // The first pause parts the number from its extension, and several commas count as one.
        // With nothing behind the pause, as in the next row, no ext is added.
        QTest::newRow("pause and extension") << "555-1234,,89" << "tel:555-1234;ext=89";
        QTest::newRow("a trailing pause") << "555-1234," << "tel:555-1234";
        QTest::newRow("letters") << "1-800-FLOWERS" << "";
        QTest::newRow("no digit") << "-- ( )" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("a plus inside") << "555+1234" << "";
        // A semicolon would begin a parameter in the link, so a number holding one is refused, not
        // passed on.
        QTest::newRow("a semicolon") << "555;ext=1" << "";
    }
    void linkOfNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, link);
        QCOMPARE(TelLinkOfNumber(number), link);
        // What the link carries is what the link's reading gives back.
        if (!link.isEmpty()) {
            // The way back is checked only for giving some number, as the texts may differ:
            // 555-1234,,89 returns as 5551234,89.
            QString error;
            QVERIFY(!DialableNumberOfTelLink(link, &error).isEmpty());
        }
    }

    // Two numbers match when one is the end of the other, leading zeros aside: 0201123456 becomes
    // 201123456, the end of 49201123456. What follows a pause does not count.
    void sameNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal digits") << "(555) 123-4567" << "555.123.4567" << true;
        QTest::newRow("country code") << "+1 555 123 4567" << "(555) 123-4567" << true;
        QTest::newRow("trunk zero") << "0201 123456" << "+49 201 123456" << true;
        QTest::newRow("international zeros") << "0049 201 123456" << "+49201123456" << true;
        QTest::newRow("extension after a pause") << "+15551234567,89" << "555-123-4567" << true;
        QTest::newRow("short numbers equal") << "112" << "112" << true;
        // 1234 is the end of 5551234 but too short to stand for it. Short numbers such as 112
        // match only when equal.
        QTest::newRow("short end of a longer") << "1234" << "555-1234" << false;
        QTest::newRow("other digits") << "555-1234" << "555-1243" << false;
        QTest::newRow("longer, not at the end") << "5551234" << "55512340" << false;
        QTest::newRow("no digits") << "" << "" << false;
        // Nothing is left of either once leading zeros are dropped, and two numbers without digits
        // are not the same number.
        QTest::newRow("zeros only") << "000" << "0" << false;
    }
    void sameNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SameNumber(a, b), same);
        // The longer number may come first or second, so both orders have to agree.
        QCOMPARE(SameNumber(b, a), same);
    }

    // Never this program, by its desktop file or by the program an entry starts.
    void pickHandler_data()
    {
        QTest::addColumn<QStringList>("ids");           // "id=executable"
        QTest::addColumn<QString>("defaultId");
        QTest::addColumn<QString>("picked");            // empty: none
        const QString linphone = QStringLiteral("linphone.desktop=/usr/bin/linphone");
        const QString ours = kOwnDesktopId + QStringLiteral("=/usr/local/bin/kro-phon");
        QTest::newRow("another is the default") << QStringList{ours, linphone} << "linphone.desktop" << "linphone.desktop";
        QTest::newRow("we are the default") << QStringList{ours, linphone} << kOwnDesktopId << "linphone.desktop";
        QTest::newRow("no default") << QStringList{linphone} << "" << "linphone.desktop";
        // The default wins although it stands second; without a usable default the first foreign
        // entry is taken.
        QTest::newRow("default among others") << QStringList{linphone, "twinkle.desktop=twinkle"} << "twinkle.desktop"
                                              << "twinkle.desktop";
        QTest::newRow("only we") << QStringList{ours} << kOwnDesktopId << "";
        // The path says nothing about this program, so only the id can rule the entry out, and it
        // has to be compared without regard to case.
        QTest::newRow("our id in capitals") << QStringList{kOwnDesktopId.toUpper() + "=/opt/x/run"} << "" << "";
        // Here the id is foreign, and it is the executable that gives the entry away, in another
        // directory and in capitals.
        QTest::newRow("an entry that starts us") << QStringList{"phone.desktop=/usr/lib/kro-phon/KRO_PHON"} << ""
                                                 << "";
        QTest::newRow("none") << QStringList{} << "" << "";
    }
    void pickHandler()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, defaultId);
        QFETCH(QString, picked);
        QList<TelHandler> registered;
        // Each text is split at its first equals sign. The part before it fills the first two
        // fields, the rest is the executable: linphone.desktop twice, then /usr/bin/linphone.
        for (const QString& id : ids)
            registered.append({id.section(u'=', 0, 0), id.section(u'=', 0, 0), id.section(u'=', 1)});
        const std::optional<TelHandler> handler = PickTelHandler(registered, defaultId);
        // No handler is turned into an empty text, which is how the table writes it.
        QCOMPARE(handler ? handler->id : QString(), picked);
    }
};

QTEST_GUILESS_MAIN(TestTelLink)
#include "tst_tellink.moc"
