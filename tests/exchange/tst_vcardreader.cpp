// The vCard reader on files as phones, mail programs and address books write them: folding,
// quoted-printable, charsets, cards without their end, cards inside cards, and the whole card
// each one gives.
#include "exchange/Interchange.h"
#include "exchange/VCard.h"

#include <QFile>
#include <QtTest>

namespace {

// Feeds vCard bytes to the reader and compares what comes out with lists of strings. Most tests go
// through ReadCards, which cuts a file into cards and parses each by its index. Members then
// flattens what the mapping took from a card, and Lines flattens the whole card, so a failed
// comparison shows readable text. missingEnd goes through Interchange::ReadContacts instead,
// because it checks the messages about the file. Each test slot gets its rows from the slot of the
// same name ending in _data.
QList<Card> ReadCards(const QByteArray& bytes)
{
    // What Cut puts in this list goes no further than this function, so tests built on ReadCards
    // compare only the messages held by the cards themselves.
    QStringList messages;
    const VCard::CutFile cut = VCard::Cut(bytes, &messages);
    QList<Card> cards;
    // Parse takes the whole cut file and an index, not a piece of text. The cast keeps the
    // comparison signed whatever size type the container uses.
    for (qsizetype i = 0; i < qsizetype(cut.cards.size()); ++i)
        cards.append(VCard::Parse(cut, i));
    return cards;
}

// A property as one line: "item1.TEL;TYPE=cell,voice;PREF=1:+1 555 0100".
QString Line(const Vcf::Property& p)
{
    // The dot belongs to the group, so a property without a group starts directly with its name.
    QString line = p.group.isEmpty() ? QString() : QString::fromLatin1(p.group) + u'.';
    line += QString::fromLatin1(p.name);
    // Parameters come out in the order the card holds them, so the expected lines also fix that
    // order, such as TYPE before PREF. Values are joined without quotes, even where one contains a
    // blank or a backslash.
    for (const Vcf::Param& param : p.params)
        line += u';' + QString::fromLatin1(param.name) + u'=' + param.values.join(u',');
    // The value is printed as the card holds it, with its escapes, so a test can tell "\;" inside
    // a part from ";" between two parts.
    return line + u':' + p.value;
}

// The order of the properties is kept, so comparing two such lists also catches a property that
// moved.
QStringList Lines(const Vcf::FullCard& card)
{
    QStringList lines;
    for (const Vcf::Property& p : card.properties)
        lines.append(Line(p));
    return lines;
}

// What the mapping reads of a card, as "name=value" for what is not empty; line ends as "|".
QStringList Members(const Card& c)
{
    // The order here is fixed and not that of the file: names, company, phones, emails, addresses,
    // note. Expected lists must follow it, even where a card gives its ADR before its TEL.
    QStringList out;
    auto add = [&](const char* name, QString value, const QStringList& types = {}) {
        // CR LF must be replaced before the single LF. The other way round, "a\r\nb" would become
        // "a\r|b" and keep its CR.
        value.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(u'\n', u'|');
        // An empty value is left out together with its types, so a member missing from an expected
        // list means that it has to be empty.
        if (!value.isEmpty())
            out.append(QLatin1String(name) + u'=' + value + (types.isEmpty() ? QString() : u' ' + types.join(u',')));
    };
    add("last", c.last);
    add("first", c.first);
    add("formatted", c.formatted);
    add("company", c.company);
    for (const CardValue& v : c.phones)
        add("tel", v.text, v.types);
    for (const CardValue& v : c.emails)
        add("email", v.text, v.types);
    for (const CardValue& v : c.addresses)
        add("adr", v.text, v.types);
    add("note", c.note);
    return out;
}

// Each line passed in must end with CR LF, the last one too, or END:VCARD would become part of
// that line's value.
QByteArray Card21(const QByteArray& lines)
{
    return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + lines + "END:VCARD\r\n";
}

// Differs from Card21 only in the version, which is enough to change how the same fold is read.
// The results can be joined to make one file with cards of both versions.
QByteArray Card30(const QByteArray& lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// A small JPEG's first bytes and some more, and its base64 cut into lines of 60 characters.
const QByteArray kPicture = QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 12) + QByteArray(120, 'x');

QList<QByteArray> PictureLines()
{
    // The picture is 12 + 120 = 132 bytes. That makes 176 base64 characters without padding, and
    // so lines of 60, 60 and 56. The 12 has to be given where the picture is built, because the
    // bytes contain zeros at which a plain string would end.
    const QByteArray base64 = kPicture.toBase64();
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < base64.size(); i += 60)
        lines.append(base64.mid(i, 60));
    return lines;
}

}  // namespace

// Qt Test runs each private slot as a test, apart from those ending in _data, which it calls first
// to fill the table for the slot of that name. Renaming one of a pair without the other leaves the
// test without its rows.
class TestVCardReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One fault of real files per row: the file, which of its cards, what the mapping reads of
    // it, its whole card, its messages.
    void read_data()
    {
        // Column names and types must match the QFETCH lines in read(), and each row streams its
        // values in this column order. Literals such as "\xC3\xAD" "a" are split because a hex
        // escape would otherwise take the following "a" as another digit.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        // Counts from 0 and must be below the count of the same row, since read() uses it directly
        // as an index.
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("full");
        // The list is compared whole, so an empty one demands that the card reports nothing.
        QTest::addColumn<QStringList>("messages");

        // python-vobject folds at 75 octets wherever that falls, inside the parameters too.
        QTest::newRow("folded before the colon, in a parameter")
            << Card30("N:Garc\xC3\xAD" "a;Ana;;;\r\nADR;LABEL=\"Calle Mayor 1\\n28013 Madrid\";TYPE=HOM\r\n"
                      " E:;;Calle Mayor 1;Madrid;;28013;Espa\xC3\xB1" "a\r\nTEL;TYPE=HOME:+34 91 555 0100\r\n")
            << 1 << 0
            << QStringList{QStringLiteral(u"last=García"), "first=Ana", "tel=+34 91 555 0100 HOME",
                           QStringLiteral(u"adr=Calle Mayor 1|Madrid 28013|España HOME")}
            << QStringList{QStringLiteral(u"N:García;Ana;;;"),
                           QStringLiteral(u"ADR;LABEL=Calle Mayor 1\\n28013 Madrid;TYPE=home:;;Calle Mayor 1;Madrid;;28013;España"),
                           "TEL;TYPE=home:+34 91 555 0100"}
            << QStringList{};
        // The folds cut TYPE=WORK, the name TEL and TYPE=INTERNET, and one continuation starts
        // with a tab instead of a blank. The types are lower case in the whole card and upper case
        // in the mapping, which leaves INTERNET out. With a region the town line reads
        // "Springfield, IL 62701"; without one, as in the row before, "Madrid 28013".
        QTest::newRow("folded before the colon, in names and types")
            << Card30("N:Smith;Anna\r\nADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;U.S.A.\r\nTEL;TYPE=WO\r\n"
                      " RK:+1 555 0100\r\nTE\r\n\tL;TYPE=HOME:+1 555 0101\r\nEMAIL;TYPE=INTER\r\n NET:anna@example.org\r\n")
            << 1 << 0
            << QStringList{"last=Smith", "first=Anna", "tel=+1 555 0100 WORK", "tel=+1 555 0101 HOME",
                           "email=anna@example.org", "adr=1 Main St|Springfield, IL 62701|U.S.A. WORK"}
            << QStringList{"N:Smith;Anna", "ADR;TYPE=work:;;1 Main St;Springfield;IL;62701;U.S.A.",
                           "TEL;TYPE=work:+1 555 0100", "TEL;TYPE=home:+1 555 0101",
                           "EMAIL;TYPE=internet:anna@example.org"}
            << QStringList{};
        // Both versions stand in one file, so the folding rule has to be chosen for each card and
        // not once for the file. This row looks at the first card, the next row at the second.
        QTest::newRow("2.1 folds at a blank and keeps it")
            << Card21("N:Smith;Anna\r\nNOTE:folded\r\n here\r\n") + Card30("N:Jones;Bob\r\nNOTE:fol\r\n ded\r\n")
            << 2 << 0 << QStringList{"last=Smith", "first=Anna", "note=folded here"}
            << QStringList{"N:Smith;Anna", "NOTE:folded here"} << QStringList{};
        // "fol", a line end and two blanks before "ded" give "fol ded": the first blank belongs to
        // the fold, the second to the text. In TITLE the blank stands before the line end and has
        // to survive as well.
        QTest::newRow("3.0 takes one blank out, and keeps one before the fold")
            << Card21("N:Smith;Anna\r\nNOTE:folded\r\n here\r\n")
                   + Card30("N:Jones;Bob\r\nNOTE:fol\r\n  ded\r\nTITLE:a blank \r\n before the fold\r\n")
            << 2 << 1 << QStringList{"last=Jones", "first=Bob", "note=fol ded"}
            << QStringList{"N:Jones;Bob", "NOTE:fol ded", "TITLE:a blank before the fold"} << QStringList{};

        // Android breaks long quoted-printable lines after any character.
        QTest::newRow("quoted-printable soft breaks after plain characters")
            << Card21("N;ENCODING=QUOTED-PRINTABLE:Smith;Anna Mari=\r\na\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE:first part=\r\nsecond part=0D=0Aline two\r\n"
                      "TEL;CELL:+1 555 0102\r\n")
            << 1 << 0 << QStringList{"last=Smith", "first=Anna Maria", "tel=+1 555 0102 CELL", "note=first partsecond part|line two"}
            << QStringList{"N:Smith;Anna Maria", "NOTE:first partsecond part\\nline two", "TEL;TYPE=cell:+1 555 0102"}
            << QStringList{};
        // A decoded ";" or "," is text; only the value's own separate its parts. A backslash
        // at a value's end is text too.
        QTest::newRow("quoted-printable parts, lists and escapes")
            << Card21("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller=3B Jr.;Anna\r\n"
                      "CATEGORIES;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Fr=C3=BCnde,Golf=2C Tennis\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE:a\\;b=0D=0Ac\\\r\nROLE:C:\\\r\n")
            << 1 << 0 << QStringList{QStringLiteral(u"last=Müller; Jr."), "first=Anna", "note=a;b|c\\"}
            << QStringList{QStringLiteral(u"N:Müller\\; Jr.;Anna"), QStringLiteral(u"CATEGORIES:Fründe,Golf\\, Tennis"),
                           "NOTE:a\\;b\\nc\\\\", "ROLE:C:\\\\"}
            << QStringList{};
        // The first line ends in "=8" and the next starts with "1", with neither a soft break nor
        // an indent. Only when joined do they give =C5=81, the two UTF-8 bytes of "Ł". TEL:1 after
        // it must still be a property of its own.
        QTest::newRow("quoted-printable broken inside an =XX, UTF-8")
            << Card21("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C5=8\r\n1ukasiewicz;Zofia\r\nTEL:1\r\n")
            << 1 << 0 << QStringList{QStringLiteral(u"last=Łukasiewicz"), "first=Zofia", "tel=1"}
            << QStringList{QStringLiteral(u"N:Łukasiewicz;Zofia"), "TEL:1"} << QStringList{};
        // The soft break asks for another line, but the next one is END:VCARD. It has to close the
        // card and not be added to the first name, even with no line end after it.
        QTest::newRow("a soft break on the last line before END:VCARD at the file's end")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Meier;J=C3=BC=\r\nEND:VCARD")
            << 1 << 0 << QStringList{"last=Meier", QStringLiteral(u"first=Jü")} << QStringList{QStringLiteral(u"N:Meier;Jü")}
            << QStringList{};
        // Shift_JIS's "表" is 0x95 0x5C: its second byte is "\", which a writer of
        // quoted-printable leaves as it stands.
        QTest::newRow("Shift_JIS under quoted-printable, a backslash byte in a character")
            << Card21("N;CHARSET=Shift_JIS;ENCODING=QUOTED-PRINTABLE:=95\\=8C=76=8E=5A;Taro\r\n"
                      "NOTE;CHARSET=SHIFT_JIS:\x95\\\x8C\x76\r\n")
            << 1 << 0 << QStringList{QStringLiteral(u"last=表計算"), "first=Taro", QStringLiteral(u"note=表計")}
            << QStringList{QStringLiteral(u"N:表計算;Taro"), QStringLiteral(u"NOTE:表計")} << QStringList{};
        // The byte FC on its own is not valid UTF-8, so the value is read as Windows-1252, where
        // it is "ü". The name is kept and the guess is reported.
        QTest::newRow("a charset ICU does not know")
            << Card21("N;CHARSET=X-MADE-UP:M\xFCller;Anna\r\n") << 1 << 0
            << QStringList{QStringLiteral(u"last=Müller"), "first=Anna"} << QStringList{QStringLiteral(u"N:Müller;Anna")}
            << QStringList{"unknown charset \"X-MADE-UP\" in N, read as UTF-8 where valid, else as Windows-1252"};

        // A card inside a card: the agent does not take the contact over.
        QTest::newRow("a 2.1 AGENT with its card on the lines after it")
            << Card21("N:Boss;Big\r\nFN:Big Boss\r\nTEL;WORK:111\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
                      "N:Thomas;Susan\r\nFN:Susan Thomas\r\nTEL;WORK:999\r\nEMAIL:s@example.org\r\nTITLE:Assistant\r\n"
                      "END:VCARD\r\nEMAIL:boss@example.org\r\n")
            << 1 << 0 << QStringList{"last=Boss", "first=Big", "formatted=Big Boss", "tel=111 WORK", "email=boss@example.org"}
            << QStringList{"N:Boss;Big", "FN:Big Boss", "TEL;TYPE=work:111",
                           "RELATED;TYPE=agent;VALUE=text:Susan Thomas\\, 999\\, s@example.org", "EMAIL:boss@example.org"}
            << QStringList{"AGENT (a card inside the card) kept in the card as RELATED;TYPE=agent: "
                           "Susan Thomas, 999, s@example.org; its TITLE not kept"};
        // The inner card has no FN, so its name is put together from N as "Susan Thomas". The
        // TEL:111 after the inner END:VCARD belongs to the boss again.
        QTest::newRow("a 2.1 AGENT:BEGIN:VCARD")
            << Card21("N:Boss;Big\r\nAGENT:BEGIN:VCARD\r\nN:Thomas;Susan\r\nTEL:999\r\nEND:VCARD\r\nTEL:111\r\n")
            << 1 << 0 << QStringList{"last=Boss", "first=Big", "tel=111"}
            << QStringList{"N:Boss;Big", "RELATED;TYPE=agent;VALUE=text:Susan Thomas\\, 999", "TEL:111"}
            << QStringList{"AGENT (a card inside the card) kept in the card as RELATED;TYPE=agent: Susan Thomas, 999"};
        // Here the inner card is a single value whose line ends are written as a backslash and
        // "n", so it has no BEGIN line of its own in the file. The outcome must equal that of the
        // row before. The comma is escaped in the property but plain in the message.
        QTest::newRow("a 3.0 AGENT, its card as the value")
            << Card30("N:Boss;Big\r\nAGENT:BEGIN:VCARD\\nFN:Susan Thomas\\nTEL:999\\nEND:VCARD\r\nTEL:111\r\n")
            << 1 << 0 << QStringList{"last=Boss", "first=Big", "tel=111"}
            << QStringList{"N:Boss;Big", "RELATED;TYPE=agent;VALUE=text:Susan Thomas\\, 999", "TEL:111"}
            << QStringList{"AGENT (a card inside the card) kept in the card as RELATED;TYPE=agent: Susan Thomas, 999"};

        // The company is the first part of the first ORG, so "Sales" appears only in the whole
        // card. The second ORG is kept there too, but reported because the mapping does not use
        // it.
        QTest::newRow("a second ORG")
            << Card30("N:Smith;Anna\r\nORG:Acme;Sales\r\nORG:Beta GmbH\r\n") << 1 << 0
            << QStringList{"last=Smith", "first=Anna", "company=Acme"}
            << QStringList{"N:Smith;Anna", "ORG:Acme;Sales", "ORG:Beta GmbH"}
            << QStringList{"a further ORG (Beta GmbH) is kept in the card; the company is Acme"};
        // The title "Dr." reaches the mapping only through FN, since last and first take just
        // their own parts of N. Nothing is reported, as the whole card holds both lines.
        QTest::newRow("FN beside N")
            << Card30("FN:Dr. Anna Smith\r\nN:Smith;Anna;;Dr.;\r\n") << 1 << 0
            << QStringList{"last=Smith", "first=Anna", "formatted=Dr. Anna Smith"}
            << QStringList{"FN:Dr. Anna Smith", "N:Smith;Anna;;Dr.;"} << QStringList{};

        // vCard 4.0's spelling of what 2.1 and 3.0 write otherwise; what this program has no
        // use for kept as it is.
        QTest::newRow("types, groups, labels and X- properties in 4.0's form")
            << Card21("N:Smith;Anna\r\nTEL;CELL;VOICE:+1 555 0102\r\nTEL;TYPE=WORK;TYPE=PREF:+1 555 0100\r\n"
                      "item1.TEL:+1 555 0105\r\nitem1.X-ABLabel:_$!<Assistant>!$_\r\nX-FOO;X-BAR=baz:a;b\r\n"
                      "GEO:37.38;-122.08\r\nURL:http\\://example.org\r\nEMAIL;PREF;INTERNET:a@example.org\r\n"
                      "CATEGORIES:Friends,Golf\r\nREV:20230101T120000Z\r\nPRODID:-//Phone//EN\r\n")
            << 1 << 0
            << QStringList{"last=Smith", "first=Anna", "tel=+1 555 0102 CELL", "tel=+1 555 0100 WORK", "tel=+1 555 0105",
                           "email=a@example.org"}
            << QStringList{"N:Smith;Anna", "TEL;TYPE=cell,voice:+1 555 0102", "TEL;TYPE=work;PREF=1:+1 555 0100",
                           "item1.TEL:+1 555 0105", "item1.X-ABLABEL:_$!<Assistant>!$_", "X-FOO;X-BAR=baz:a;b",
                           "GEO:geo:37.38,-122.08", "URL:http://example.org", "EMAIL;TYPE=internet;PREF=1:a@example.org",
                           "CATEGORIES:Friends,Golf", "REV:20230101T120000Z"}
            << QStringList{};

        // EVCard drops a line whose name or a parameter's name holds a blank, "/" or "+", and one
        // without a name.
        QTest::newRow("names EVCard cannot read")
            << QByteArray("BEGIN:VCARD\r\nlost\r\nVERSION:3.0\r\nN:Smith;Anna\r\nX-MS-OL DESIGN:blue\r\n:stray\r\n"
                          "item 1.X-A/B:c\r\nTEL;X A=b;TYPE=WORK:+1 555 0100\r\nTEL;X-P=a=b:+1 555 0101\r\nEND:VCARD\r\n")
            << 1 << 0
            << QStringList{"last=Smith", "first=Anna", "tel=+1 555 0100 WORK", "tel=+1 555 0101"}
            << QStringList{"N:Smith;Anna", "X-MS-OL-DESIGN:blue :stray", "item-1.X-A-B:c",
                           "TEL;X-A=b;TYPE=work:+1 555 0100", "TEL;X-P=a=b:+1 555 0101"}
            << QStringList{"a line without a property name was read as part of the line before",
                           "a line without a property name right after BEGIN:VCARD is not read",
                           "the property name \"X-MS-OL DESIGN\" is read as \"X-MS-OL-DESIGN\"",
                           "the property name \"item 1.X-A/B\" is read as \"item-1.X-A-B\"",
                           "the parameter \"X A=b\" of TEL is read as \"X-A=b\"",
                           "the parameter \"X-P=a=b\" of TEL is read as \"X-P=\"a=b\"\""};

        // Pictures: 2.1 and 3.0 give them as base64 with their TYPE, 4.0 as a data: URI.
        const QString dataUri = "PHOTO:data:image/jpeg;base64," + QString::fromLatin1(kPicture.toBase64());
        // The value starts on the line after the colon and a blank line ends it. A 2.1 fold
        // normally keeps its blank, but inside base64 the indents have to vanish for the URI to
        // come out right.
        QTest::newRow("a 2.1 picture, its lines indented")
            << Card21("N:Pic;Anna\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n  " + PictureLines().join("\r\n  ")
                      + "\r\n\r\nTEL:1\r\n")
            << 1 << 0 << QStringList{"last=Pic", "first=Anna", "tel=1"} << QStringList{"N:Pic;Anna", dataUri, "TEL:1"}
            << QStringList{};
        // No indent marks these lines as continuations, so the reader has to go on to the blank
        // line because the property is base64. The type is given here as a bare JPEG.
        QTest::newRow("a 2.1 picture, its lines not indented")
            << Card21("N:Pic;Anna\r\nPHOTO;ENCODING=BASE64;JPEG:" + PictureLines().join("\r\n") + "\r\n\r\nTEL:1\r\n")
            << 1 << 0 << QStringList{"last=Pic", "first=Anna", "tel=1"} << QStringList{"N:Pic;Anna", dataUri, "TEL:1"}
            << QStringList{};
        // Folded the 3.0 way, with one blank on each continuation and no blank line at the end.
        // The same data: URI is expected as from the two 2.1 cards.
        QTest::newRow("a 3.0 picture")
            << Card30("N:Pic;Anna\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + PictureLines().join("\r\n ") + "\r\n")
            << 1 << 0 << QStringList{"last=Pic", "first=Anna"} << QStringList{"N:Pic;Anna", dataUri} << QStringList{};
        // The value is already in the form the whole card uses and must come through unchanged.
        QTest::newRow("a 4.0 picture")
            << "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Pic;Anna;;;\r\n" + dataUri.toLatin1() + "\r\nEND:VCARD\r\n"
            << 1 << 0 << QStringList{"last=Pic", "first=Anna"} << QStringList{"N:Pic;Anna;;;", dataUri} << QStringList{};
        // The size that counts is that of the decoded picture: 300 * 1024 bytes are reported as
        // 300 KB, although their base64 takes 400 KB in the file. Only the picture is dropped; the
        // TEL after it is still read.
        QTest::newRow("a picture larger than a card keeps")
            << Card30("N:Pic;Anna\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(300 * 1024, 'A').toBase64() + "\r\nTEL:1\r\n")
            << 1 << 0 << QStringList{"last=Pic", "first=Anna", "tel=1"} << QStringList{"N:Pic;Anna", "TEL:1"}
            << QStringList{"PHOTO skipped: 300 KB, more than the 256 KB a card keeps"};
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QStringList, members);
        QFETCH(QStringList, full);
        QFETCH(QStringList, messages);
        const QList<Card> cards = ReadCards(file);
        // QCOMPARE leaves the function when it fails, so a wrong number of cards ends the row
        // here, before cards[index] could reach past the end.
        QCOMPARE(cards.size(), count);
        QCOMPARE(Members(cards[index]), members);
        QCOMPARE(Lines(cards[index].full), full);
        QCOMPARE(cards[index].messages, messages);
    }

    // Each charset old phones and Outlook write, as plain bytes and under quoted-printable.
    void charsets_data()
    {
        QTest::addColumn<QByteArray>("charset");
        // The text's bytes in the named charset, written as hex so that they do not depend on the
        // encoding of this source file. In the first row, F8 and E1 are "ř" and "á" in
        // windows-1250.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("windows-1250") << QByteArray("windows-1250") << QByteArray("44766ff8e16b") << QStringLiteral(u"Dvořák");
        QTest::newRow("ISO-8859-2") << QByteArray("ISO-8859-2") << QByteArray("a3756b617369657769637a")
                                    << QStringLiteral(u"Łukasiewicz");
        QTest::newRow("windows-1251") << QByteArray("windows-1251") << QByteArray("c8e2e0edeee2") << QStringLiteral(u"Иванов");
        QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QByteArray("f0c5d4d2cfd7") << QStringLiteral(u"Петров");
        QTest::newRow("ISO-8859-7") << QByteArray("ISO-8859-7") << QByteArray("d0e1f0e1e4fcf0eff5ebeff2")
                                    << QStringLiteral(u"Παπαδόπουλος");
        QTest::newRow("windows-1257") << QByteArray("windows-1257") << QByteArray("4ae26e6973") << QStringLiteral(u"Jānis");
        // The second byte, 5C, is a backslash in ASCII. The value has to be decoded before escapes
        // are looked for, or the first character breaks apart.
        QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << QByteArray("955c8c768e5a") << QStringLiteral(u"表計算");
        QTest::newRow("GB2312") << QByteArray("GB2312") << QByteArray("c0eec4c8") << QStringLiteral(u"李娜");
        QTest::newRow("GBK") << QByteArray("GBK") << QByteArray("cdf5b7bc") << QStringLiteral(u"王芳");
        QTest::newRow("Big5") << QByteArray("Big5") << QByteArray("b3afa46aa4e5") << QStringLiteral(u"陳大文");
        QTest::newRow("EUC-KR") << QByteArray("EUC-KR") << QByteArray("b1e8b9cec1d8") << QStringLiteral(u"김민준");
        // The byte 80 is the euro sign in Windows-1252 but a control character in ISO-8859-1, so
        // this row tells the two apart.
        QTest::newRow("Windows-1252, named") << QByteArray("Windows-1252") << QByteArray("4dfc6c6c65728061") << QStringLiteral(u"Müller€a");
        // With an empty name the test writes no CHARSET parameter, which leaves the choice to the
        // reader. FC is not valid UTF-8 here, so Windows-1252 is expected.
        QTest::newRow("none named, not UTF-8: Windows-1252") << QByteArray() << QByteArray("4dfc6c6c6572") << QStringLiteral(u"Müller");
    }
    void charsets()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, hex);
        QFETCH(QString, text);
        const QByteArray bytes = QByteArray::fromHex(hex);
        QByteArray qp;
        // Each byte is written as =XX, plain letters too, so FC becomes "=FC". The cast is needed
        // where char is signed, since FC would be negative there. The padding keeps two digits for
        // bytes below 10 hex.
        for (const char b : bytes)
            qp += '=' + QByteArray::number(static_cast<unsigned char>(b), 16).toUpper().rightJustified(2, '0');
        const QByteArray param = charset.isEmpty() ? QByteArray() : ";CHARSET=" + charset;
        // The same text goes in twice: as raw bytes in N and as quoted-printable in FN. The
        // ";Plain" after the raw bytes shows whether the separator is still found behind
        // characters of several bytes.
        const QList<Card> cards = ReadCards(Card21("N" + param + ":" + bytes + ";Plain\r\n"
                                                   "FN" + param + ";ENCODING=QUOTED-PRINTABLE:" + qp + "\r\n"));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].last, text);
        QCOMPARE(cards[0].formatted, text);
        // The whole card has to hold plain Unicode text, with no CHARSET or ENCODING parameter
        // left on either property.
        QCOMPARE(Lines(cards[0].full), (QStringList{"N:" + text + ";Plain", "FN:" + text}));
        QCOMPARE(cards[0].messages, QStringList());
    }

    // A card without END:VCARD among others ends where the next begins: three cards are three
    // contacts, each with its own number, and the report names the card without its end.
    void missingEnd_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // The three pieces have no END:VCARD of their own, so each row adds it where wanted and
        // leaves it out for one card. They differ in version, so an open card is also followed by
        // one of another version.
        const QByteArray anna = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna\r\nTEL;TYPE=WORK:111\r\n";
        const QByteArray bob = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Jones;Bob\r\nTEL;WORK:222\r\n";
        const QByteArray cy = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Brown;Cy;;;\r\nTEL;TYPE=work:333\r\n";
        const QByteArray end = "END:VCARD\r\n";
        QTest::newRow("the first") << anna + bob + end + cy + end
                                   << "Card 1 (Smith, Anna): the card has no END:VCARD; it ends where the next card begins";
        // The blank lines between the open card and the next BEGIN:VCARD must neither end up in a
        // value nor change the message.
        QTest::newRow("the second, blank lines after it") << anna + end + bob + "\r\n\r\n" + cy + end
                                   << "Card 2 (Jones, Bob): the card has no END:VCARD; it ends where the next card begins";
        // No card follows to mark the end, so the end of the file does it and the message has a
        // different wording.
        QTest::newRow("the last") << anna + end + bob + end + cy
                                  << "Card 3 (Brown, Cy): the card has no END:VCARD; it is read up to the end of the file";
    }
    void missingEnd()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        // Goes through the full import because the report on a missing end is expected in
        // fileMessages, with the card's number counted from 1 and its name.
        const ReadResult r = Interchange::ReadContacts(file, QStringLiteral("file"));
        QVERIFY2(r.ok, qPrintable(r.error));
        // Ends the test before the loop below could index past the contacts, should two cards have
        // been merged into one.
        QCOMPARE(r.contacts.size(), 3);
        const QStringList names = {"Smith, Anna", "Jones, Bob", "Brown, Cy"};
        const QStringList phones = {"111", "222", "333"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.contacts[i].name, names[i]);
            // Name and number are checked together, so a number that slipped into the neighbouring
            // card is caught. The record keeps fields at a fixed length, hence the trimmed form
            // for the comparison.
            QCOMPARE(r.contacts[i].record.Trimmed(Field::Phone1), phones[i]);
        }
        // Exactly one message is allowed, so the two cards that do have their end must not be
        // reported.
        QCOMPARE(r.fileMessages, QStringList{message});
    }

    // Every property of the exports of phones and programs is in the card, in order, and
    // nothing is reported left out.
    void fullHoldsEveryProperty_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        // The group is part of the expected name, because it ties a label to its property, as
        // item1.X-ABLABEL to item1.TEL. Names are expected in upper case. A name appears as many
        // times as the card has that property.
        QTest::newRow("Apple 3.0") << "apple.vcf"
            << QStringList{"N", "FN", "ORG", "TITLE", "EMAIL", "EMAIL", "TEL", "TEL", "TEL", "TEL", "item1.TEL",
                           "item1.X-ABLABEL", "item2.ADR", "item2.X-ABADR", "item3.ADR", "item3.X-ABADR", "item4.URL",
                           "item4.X-ABLABEL", "BDAY", "NOTE", "PHOTO", "X-ABUID"};
        QTest::newRow("Outlook 2.1") << "outlook21.vcf"
            << QStringList{"N", "FN", "ORG", "TEL", "TEL", "TEL", "TEL", "ADR", "LABEL", "EMAIL", "NOTE", "REV"};
        QTest::newRow("Android 2.1") << "android21.vcf"
            << QStringList{"N", "FN", "TEL", "TEL", "TEL", "EMAIL", "X-ANDROID-CUSTOM"};
        QTest::newRow("CardDAV 4.0") << "carddav40.vcf"
            << QStringList{"KIND", "UID", "FN", "N", "TEL", "TEL", "TEL", "EMAIL", "EMAIL", "ADR", "CATEGORIES", "NOTE", "GENDER"};
    }
    void fullHoldsEveryProperty()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFile f(QFINDTESTDATA("data/" + file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<Card> cards = ReadCards(f.readAll());
        // Guards cards[0] below. Only the first card of each file is looked at.
        QVERIFY(!cards.isEmpty());
        QStringList have;
        // Only groups and names are gathered, so this test says nothing about values or
        // parameters; read() compares those.
        for (const Vcf::Property& p : cards[0].full.properties)
            have.append((p.group.isEmpty() ? QString() : QString::fromLatin1(p.group) + u'.') + QString::fromLatin1(p.name));
        // Comparing the lists whole catches a property that is lost, doubled, renamed or out of
        // order.
        QCOMPARE(have, names);
        QCOMPARE(cards[0].messages, QStringList());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcardreader.moc"
