// The card view's lines: each kind of property with its label and text, the numbers that can
// be dialed, the groups' order, Apple's labels, dates written out, X- labels and the photo.
#include "card/VCardData.h"
#include "exchange/CardLines.h"

#include <QtTest>

namespace {

using Lines = QList<CardLines::Line>;

// A card of the given properties, one vCard 4.0 line each (CR LF added).
Vcf::FullCard CardOf(const QByteArrayList& properties)
{
    const QByteArray text = "BEGIN:VCARD\r\nVERSION:4.0\r\n" + properties.join("\r\n") + "\r\nEND:VCARD\r\n";
    // Text that Read40 turns down gives an empty card here; lines() checks for that before it
    // compares.
    return Vcf::Read40(text).value_or(Vcf::FullCard());
}

// Without a third argument the expected line has an empty dial text, which stands for a line that
// cannot be dialed.
CardLines::Line L(const char* label, const QString& text, const QString& dial = {})
{
    return {QString::fromUtf8(label), text, dial};
}

}  // namespace

Q_DECLARE_METATYPE(CardLines::Line)

namespace QTest {
// QCOMPARE prints the two differing lines with this. QtTest frees the result with delete[], so it
// has to be a copy from qstrdup, and the specialization must come before the first comparison that
// uses it.
template <>
char* toString(const CardLines::Line& line)
{
    return qstrdup(qPrintable(line.label + QStringLiteral(" | ") + line.text + QStringLiteral(" | ") + line.dial));
}
}  // namespace QTest

// Each table gives vCard properties as raw lines, which CardOf parses with Read40, so these tests
// depend on the reader as well as on CardLines. The tables for dates and extension labels call
// their helpers directly, to reach odd values without building a card.
class TestCardLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QByteArrayList>("properties");
        QTest::addColumn<Lines>("lines");

        // FN leads although the card has it second, and the parts of N follow in the order they
        // are stored, family name first. The empty prefix and suffix give no line.
        QTest::newRow("the name in its own script") << QByteArrayList{"N:Иванов;Иван;Петрович;;", "FN:Иван Петрович Иванов"}
                                                    << Lines{L("Name", QStringLiteral("Иван Петрович Иванов")), L("Last name", QStringLiteral("Иванов")),
                                                             L("First name", QStringLiteral("Иван")), L("Middle name", QStringLiteral("Петрович"))};
        // For the number typed both work and fax, the fax decides: it gets that label and no dial
        // text, in spite of its digits.
        QTest::newRow("numbers: each type, a fax not dialed")
            << QByteArrayList{"TEL;TYPE=cell:+7 912 555-01-02", "TEL;TYPE=work,voice:+33 1 55 55 01 02",
                              "TEL;TYPE=home:555-0100", "TEL;TYPE=work,fax:+33 1 55 55 01 09", "TEL;TYPE=pager:555-0177",
                              "TEL:555-0188"}
            << Lines{L("Mobile", "+7 912 555-01-02", "+7 912 555-01-02"),
                     L("Work phone", "+33 1 55 55 01 02", "+33 1 55 55 01 02"), L("Home phone", "555-0100", "555-0100"),
                     L("Fax", "+33 1 55 55 01 09"), L("Pager", "555-0177", "555-0177"), L("Phone", "555-0188", "555-0188")};
        QTest::newRow("a tel: link shows its number and dials as the link")
            << QByteArrayList{"TEL;VALUE=uri;TYPE=cell:tel:+1-555-123-4567"}
            << Lines{L("Mobile", "+1-555-123-4567", "tel:+1-555-123-4567")};
        QTest::newRow("a number without a digit is not dialed") << QByteArrayList{"TEL:ask at the desk"}
                                                                << Lines{L("Phone", "ask at the desk")};
        // A label in Apple's _$!<...>!$_ wrapping replaces the usual one, while a free label is
        // added in brackets. The last X-ABLabel has no group to name, so it is shown like any
        // other extension.
        QTest::newRow("Apple's labels name their group and show no line")
            << QByteArrayList{"item1.TEL:555-0101", "item1.X-ABLabel:_$!<Assistant>!$_", "item2.EMAIL:boat@example.org",
                              "item2.X-ABLabel:Boat", "X-ABLabel:alone"}
            << Lines{L("Assistant", "555-0101", "555-0101"), L("E-mail (Boat)", "boat@example.org"), L("Ablabel", "alone")};
        // Town, region and postal code share a line: "Springfield, IL 62701", or "Madrid 28013"
        // when the region is empty. The LABEL parameter supplies the text when all the components
        // are empty.
        QTest::newRow("addresses, their lines joined")
            << QByteArrayList{"ADR;TYPE=work:;Suite 5;1 Main St;Springfield;IL;62701;U.S.A.",
                              "ADR;TYPE=home:;;Calle Mayor 1\\nPiso 2;Madrid;;28013;España",
                              "ADR;LABEL=\"Postfach 12, Berlin\":;;;;;;"}
            << Lines{L("Work address", "Suite 5\n1 Main St\nSpringfield, IL 62701\nU.S.A."),
                     L("Home address", QStringLiteral("Calle Mayor 1\nPiso 2\nMadrid 28013\nEspaña")),
                     L("Address", "Postfach 12, Berlin")};
        // The properties are shuffled on purpose, and only the two e-mails show the card's own
        // order, work before home. ORG gives two lines, its first component as the company and the
        // rest joined as the department. The escaped comma belongs to the second category, though
        // the joined text no longer shows that.
        QTest::newRow("groups in their order, each in the card's order")
            << QByteArrayList{"X-SKYPE-USERNAME:ivan.i", "NOTE:first line\\nsecond line", "EMAIL;TYPE=work:i@work.example",
                              "BDAY:19850412", "TITLE:Engineer", "ORG:Acme;Research;Lab 2", "CATEGORIES:Friends,Chess\\, club",
                              "EMAIL:i@home.example", "URL:https://example.org/ivan", "UID:urn:uuid:1234",
                              "NICKNAME:Vanya", "FN:Ivan"}
            << Lines{L("Name", "Ivan"), L("Nickname", "Vanya"), L("Company", "Acme"), L("Department", "Research, Lab 2"),
                     L("Title", "Engineer"), L("E-mail (work)", "i@work.example"), L("E-mail", "i@home.example"),
                     L("Birthday", "12 April 1985"), L("Web page", "https://example.org/ivan"),
                     L("Notes", "first line\nsecond line"), L("Categories", "Friends, Chess, club"),
                     L("UID", "urn:uuid:1234"), L("Skype username", "ivan.i")};
        // X-ANNIVERSARY comes last in the card but is listed with the dates and gender, ahead of
        // the chat address, instead of among the extensions. The chat label takes its scheme from
        // the value, and the related person's label comes from TYPE.
        QTest::newRow("dates, gender, chat, related")
            << QByteArrayList{"ANNIVERSARY:--0612", "GENDER:F;she/her", "IMPP:xmpp:ivan@example.org",
                              "RELATED;TYPE=spouse:Anna", "REV:20230102T101500Z", "X-ANNIVERSARY:2001-06-12"}
            << Lines{L("Anniversary", "12 June"), L("Gender", "Female, she/her"), L("Anniversary", "12 June 2001"),
                     L("Chat (xmpp)", "xmpp:ivan@example.org"), L("Spouse", "Anna"),
                     L("Last changed", "2 January 2023 10:15:00 UTC")};
        // The size is that of the decoded picture: 12 base64 characters with one = at the end make
        // 9 - 1 = 8 bytes.
        QTest::newRow("a photo held in the card, and one linked")
            << QByteArrayList{"PHOTO:data:image/png;base64,iVBORw0KGgo=", "LOGO:https://example.org/logo.png"}
            << Lines{L("Photo", "picture (image/png, 8 bytes)"), L("Logo", "https://example.org/logo.png")};
        // The FN here holds a single blank, so values are trimmed before they are judged empty.
        QTest::newRow("empty values give no line") << QByteArrayList{"N:;;;;", "NOTE:", "TEL:", "FN: "} << Lines{};
        QTest::newRow("a property no list knows is named by its own name")
            << QByteArrayList{"EXPERTISE:chess", "HOBBY:sailing", "SOMETHING-NEW:value"}
            << Lines{L("Expertise", "chess"), L("Hobby", "sailing"), L("Something new", "value")};
    }
    void lines()
    {
        QFETCH(QByteArrayList, properties);
        QFETCH(Lines, lines);
        const Vcf::FullCard card = CardOf(properties);
        // Without this check a card that failed to parse would have no lines either, and the row
        // that expects none would pass for the wrong reason.
        QVERIFY(!card.IsEmpty());
        QCOMPARE(CardLines::Lines(card), lines);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("basic") << "19850412" << "12 April 1985";
        QTest::newRow("extended") << "1985-04-12" << "12 April 1985";
        // The two dashes stand for the missing year, so 04 is the month and 12 the day.
        QTest::newRow("no year") << "--0412" << "12 April";
        QTest::newRow("no year, extended") << "--04-12" << "12 April";
        QTest::newRow("year and month") << "1985-04" << "April 1985";
        QTest::newRow("year") << "1985" << "1985";
        QTest::newRow("with time and zone") << "1985-04-12T07:30:00+0200" << "12 April 1985 07:30:00 UTC+0200";
        QTest::newRow("with time, no seconds") << "19850412T0730" << "12 April 1985 07:30";
        QTest::newRow("a text") << "circa 1800" << "circa 1800";
        // A value that is not a real date comes back unchanged instead of being cut or corrected,
        // so the user still sees what the card holds.
        QTest::newRow("month 13") << "19851312" << "19851312";
        QTest::newRow("day 0") << "--0400" << "--0400";
        QTest::newRow("empty") << "" << "";
    }
    void dates()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(CardLines::DateText(value), text);
    }

    void extensionLabels_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("words") << QByteArray("X-SKYPE-USERNAME") << "Skype username";
        QTest::newRow("underscores") << QByteArray("X-ANDROID_CUSTOM") << "Android custom";
        QTest::newRow("one word") << QByteArray("X-JABBER") << "Jabber";
        // With the X- taken off nothing would be left to show, so the whole name is the label.
        QTest::newRow("nothing after X-") << QByteArray("X-") << "X-";
    }
    void extensionLabels()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, label);
        QCOMPARE(CardLines::ExtensionLabel(name), label);
    }

    // The picture held in the card, in 4.0's data: form or 3.0's ENCODING=b; a link holds none.
    void photoBytes_data()
    {
        QTest::addColumn<QByteArrayList>("properties");
        QTest::addColumn<QByteArray>("bytes");
        // The eight bytes every PNG file starts with, which is what iVBORw0KGgo= decodes to.
        const QByteArray png("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("data URI") << QByteArrayList{"PHOTO:data:image/png;base64,iVBORw0KGgo="} << png;
        QTest::newRow("ENCODING=b") << QByteArrayList{"PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo="} << png;
        // A link does not end the search: the next PHOTO is tried, and the first with bytes in the
        // card is used.
        QTest::newRow("a link, then one held") << QByteArrayList{"PHOTO:https://example.org/me.png",
                                                                 "PHOTO:data:image/png;base64,iVBORw0KGgo="}
                                               << png;
        // A card with only a link and a card without a photo give the same empty result, so a
        // caller cannot tell them apart by it.
        QTest::newRow("a link alone") << QByteArrayList{"PHOTO:https://example.org/me.png"} << QByteArray();
        QTest::newRow("no photo") << QByteArrayList{"FN:Ivan"} << QByteArray();
    }
    void photoBytes()
    {
        QFETCH(QByteArrayList, properties);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CardLines::PhotoBytes(CardOf(properties)), bytes);
    }
};

QTEST_GUILESS_MAIN(TestCardLines)
#include "tst_cardlines.moc"
