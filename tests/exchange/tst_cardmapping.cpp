// Cards fitted into the record: the mapping rule by rule, and files as phones, webmail and
// desktop programs export them.
#include "exchange/Interchange.h"

#include <QFile>
#include <QtTest>

namespace {

// Feeds vCard and CSV data to Interchange::ReadContacts and compares the record it fills, the card
// kept beside it and the reports on what was moved, respelled or left out. Most tests are pairs: a
// slot ending in _data fills a table, and QtTest runs its partner once per row. Rows of card lines
// are wrapped by Card, read through ReadText and, where the whole record matters, flattened by
// Fields into one list to compare. The exports rows name files under data/ instead, whose bytes go
// to the reader unchanged. The tests share no state, so they can run in any order.
const QString kCrLf = QStringLiteral("\r\n");

// The text always reaches the reader as UTF-8. A test of another encoding has to call ReadContacts
// with its own bytes, as exports does with the files.
ReadResult ReadText(const QString& text)
{
    return Interchange::ReadContacts(text.toUtf8(), QStringLiteral("test"));
}

// A vCard 3.0 card around the given lines.
QString Card(const QString& lines)
{
    // Adds the line end after the last line itself, so callers part their lines with "\r\n" and
    // leave none at the end. VERSION is fixed at 3.0; a test of another version needs its own
    // text.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n") + lines + QStringLiteral("\r\nEND:VCARD\r\n");
}

// The fields as "name=value" for those that are not blank, line ends as "|".
QStringList Fields(const ContactRecord& r)
{
    // Indexed by the value of Field, so it needs one name for each value from 0 to Field::Notes,
    // in the enum's order. A field inserted there without a name here would shift the names after
    // it and read past the end of the array.
    static const char* kNames[] = {"last", "first", "business", "home", "class",
                                   "phone1", "phone2", "fax", "email", "notes"};
    QStringList out;
    // The output follows the order of the enum, not of the card, and QCOMPARE on lists heeds
    // order: expected rows must list last, first, business and so on in this sequence.
    for (int f = 0; f <= int(Field::Notes); ++f) {
        QString value = r.Trimmed(static_cast<Field>(f));
        // Only whole CR LF pairs become "|". A bare "\n" left in a field stays visible and fails
        // the comparison, so the rows also check the line ends the record uses.
        value.replace(kCrLf, QStringLiteral("|"));
        // Business holds company and address parted by "//", so the bare separator means that both
        // are empty and counts as blank. With one half filled it stays, as in "business=Acme
        // Ltd//".
        if (!value.isEmpty() && !(f == int(Field::Business) && value == QLatin1String("//")))
            out.append(QLatin1String(kNames[f]) + u'=' + value);
    }
    return out;
}

}  // namespace

// QtTest finds the slots by name through the meta-object and pairs each with its _data slot the
// same way. Rename both together, or QFETCH finds no columns. notesOverflow and csvCard have no
// table and run once.
class TestCardMapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One rule per row: the card's lines, the fields it gives, what went into the notes.
    void mapping_data()
    {
        // The moved column lists only the lines the mapping adds to the notes, not the card's own
        // NOTE text. mapping() also demands an empty notTaken, so a row whose lines overflow the
        // notes belongs in notesOverflow.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("moved");

        // The differing FN is dropped without a word: with N present it gives neither a field nor
        // a line in the notes, hence the empty moved list.
        QTest::newRow("N gives the names, before FN") << "N:Smith;Anna;;;\r\nFN:Dr. A. Smith"
            << QStringList{"last=Smith", "first=Anna"} << QStringList{};
        // The doubled backslash puts a backslash and an "n" into the card, which is how vCard
        // escapes a line break inside a value. The one after "Anna" ends the value, so its blank
        // is trimmed away.
        QTest::newRow("a line break in a name is a blank") << "N:Smith\\nJr.;Anna\\n;;;"
            << QStringList{"last=Smith Jr.", "first=Anna"} << QStringList{};
        QTest::newRow("FN alone is the last name") << "FN:Anna Smith"
            << QStringList{"last=Anna Smith"} << QStringList{};
        QTest::newRow("an empty N is no name") << "N:;;;;\r\nFN:Blue Bottle"
            << QStringList{"last=Blue Bottle"} << QStringList{};
        QTest::newRow("ORG alone is the last name and the company") << "ORG:Acme Ltd;Sales"
            << QStringList{"last=Acme Ltd", "business=Acme Ltd//", "notes=Department: Sales"}
            << QStringList{"Department: Sales"};
        // The components of ADR are box, extension, street, town, region, postcode and country.
        // Town, region and postcode share one line, "Springfield, IL 62701", and the escaped break
        // in the street gives two lines. The untyped address goes to the notes, as the work and
        // home addresses are both there already.
        QTest::newRow("ORG and the work address, home address")
            << "N:Smith;Anna\r\nORG:Acme\r\nADR;TYPE=WORK:;;1 Main St\\nUnit 4;Springfield;IL;62701;USA\r\n"
               "ADR;TYPE=HOME:PO Box 7;;;Shelbyville;;;\r\nADR:;;9 Other Rd;;;;"
            << QStringList{"last=Smith", "first=Anna", "business=Acme//1 Main St|Unit 4|Springfield, IL 62701|USA",
                           "home=PO Box 7|Shelbyville", "notes=Address: 9 Other Rd"}
            << QStringList{"Address: 9 Other Rd"};
        // An address that does not fit is moved whole rather than cut, and its line breaks become
        // ", " so that it takes one line. The notes hold all of it, while the report is cut: "Home
        // address: " is 14 characters, 86 more make 100, then "..." follows.
        QTest::newRow("an address too long for the field")
            << "N:Smith\r\nADR;TYPE=HOME:;;" + QString(130, u'x') + ";Town;;;"
            << QStringList{"last=Smith", "notes=Home address: " + QString(130, u'x') + ", Town"}
            << QStringList{"Home address: " + QString(86, u'x') + "..."};
        // The types decide, not the order in the card: the mobile comes first but finds Phone 1
        // taken by the work number and Phone 2 by the home number. The numbers left over go to the
        // notes in card order.
        QTest::newRow("phones by type")
            << "N:Smith\r\nTEL;TYPE=CELL:0171 1\r\nTEL;TYPE=HOME:0202\r\nTEL;TYPE=WORK,VOICE:0101\r\n"
               "TEL;TYPE=WORK,FAX:0303\r\nTEL;TYPE=PAGER:0404\r\nTEL;TYPE=HOME,FAX:0505"
            << QStringList{"last=Smith", "phone1=0101", "phone2=0202", "fax=0303",
                           "notes=Mobile: 0171 1|Pager: 0404|Home fax: 0505"}
            << QStringList{"Mobile: 0171 1", "Pager: 0404", "Home fax: 0505"};
        QTest::newRow("an untyped phone is Phone 1 when there is no work phone")
            << "N:Smith\r\nTEL:0999\r\nTEL;TYPE=HOME:0202"
            << QStringList{"last=Smith", "phone1=0999", "phone2=0202"} << QStringList{};
        // PREF wins over position. The other two work numbers go to the notes although Phone 2 is
        // free.
        QTest::newRow("several work phones, the preferred first")
            << "N:Smith\r\nTEL;TYPE=WORK:0101\r\nTEL;TYPE=WORK,PREF:0102\r\nTEL;TYPE=WORK:0103"
            << QStringList{"last=Smith", "phone1=0102", "notes=Work phone: 0101|Work phone: 0103"}
            << QStringList{"Work phone: 0101", "Work phone: 0103"};
        // Without blanks the first number is still 17 characters, "+" and 16 digits, against a
        // limit of 15. The second has 13 as written, so it goes in with its blanks.
        QTest::newRow("a number too long even without separators: the next one that fits")
            << "N:Smith\r\nTEL;TYPE=WORK:+44 20 7946 0958 1234\r\nTEL;TYPE=WORK:020 7946 0958"
            << QStringList{"last=Smith", "phone1=020 7946 0958", "notes=Work phone: +44 20 7946 0958 1234"}
            << QStringList{"Work phone: +44 20 7946 0958 1234"};
        // "+33 1 55 55 01 02" has 17 characters and shrinks to 12. In "+49 (0)30 1234 5678" the
        // "(0)" goes as a whole, digit included, since that zero is not dialled after a country
        // code. The mobile finds no free box, and in the notes a number keeps its separators.
        QTest::newRow("a number over 15 characters goes in without its separators")
            << "N:Smith\r\nTEL;TYPE=WORK:+33 1 55 55 01 02\r\nTEL;TYPE=HOME:+49 (0)30 1234 5678\r\n"
               "TEL;TYPE=FAX:+1 (555) 010.0001\r\nTEL;TYPE=CELL:0171 555 12 34"
            << QStringList{"last=Smith", "phone1=+33155550102", "phone2=+493012345678", "fax=+15550100001",
                           "notes=Mobile: 0171 555 12 34"}
            << QStringList{"Mobile: 0171 555 12 34"};
        QTest::newRow("a mobile alone is Phone 1") << "N:Smith\r\nTEL;TYPE=CELL:+33 6 12 34 56 78"
            << QStringList{"last=Smith", "phone1=+33612345678"} << QStringList{};
        // A mobile takes whichever phone box is left. Work holds Phone 1, so here it gets Phone 2;
        // in the next row home holds Phone 2, so it gets Phone 1.
        QTest::newRow("a mobile beside a work number is Phone 2")
            << "N:Smith\r\nTEL;TYPE=CELL:0171\r\nTEL;TYPE=WORK:0101"
            << QStringList{"last=Smith", "phone1=0101", "phone2=0171"} << QStringList{};
        // The types stand bare, without "TYPE=", as vCard 2.1 writes them, and must be understood
        // in a 3.0 card too.
        QTest::newRow("a mobile beside a home number is Phone 1")
            << "N:Smith\r\nTEL;CELL:0171\r\nTEL;HOME:0202"
            << QStringList{"last=Smith", "phone1=0171", "phone2=0202"} << QStringList{};
        // The card lists the numbers in the reverse of their rank: the mobile, last in the card,
        // gets Phone 1 and the untyped number Phone 2.
        QTest::newRow("mobiles before other numbers, pagers never")
            << "N:Smith\r\nTEL;TYPE=PAGER:0404\r\nTEL:0999\r\nTEL;TYPE=CELL:0171"
            << QStringList{"last=Smith", "phone1=0171", "phone2=0999", "notes=Pager: 0404"}
            << QStringList{"Pager: 0404"};
        // The prefix "item1." ties a label to its property, and "_$!<" with ">!$_" wraps Apple's
        // built-in labels. A value that gets a box loses its label; the next row shows the label
        // kept when the value goes to the notes. Without a preferred address, the first in the
        // card takes the e-mail box.
        QTest::newRow("Apple's labels")
            << "N:Smith\r\nitem1.TEL:0555\r\nitem1.X-ABLabel:_$!<Assistant>!$_\r\n"
               "item2.EMAIL:b@x.org\r\nitem2.X-ABLabel:Club\r\nEMAIL:a@x.org"
            << QStringList{"last=Smith", "phone1=0555", "email=b@x.org", "notes=E-mail: a@x.org"}
            << QStringList{"E-mail: a@x.org"};
        QTest::newRow("a labelled e-mail in the notes")
            << "N:Smith\r\nEMAIL:a@x.org\r\nitem2.EMAIL:b@x.org\r\nitem2.X-ABLabel:Club"
            << QStringList{"last=Smith", "email=a@x.org", "notes=E-mail (Club): b@x.org"}
            << QStringList{"E-mail (Club): b@x.org"};
        QTest::newRow("the preferred e-mail first")
            << "N:Smith\r\nEMAIL:a@x.org\r\nEMAIL;TYPE=INTERNET,PREF:b@x.org"
            << QStringList{"last=Smith", "email=b@x.org", "notes=E-mail: a@x.org"} << QStringList{"E-mail: a@x.org"};
        // The first category is passed over, not cut, and the later "Friends" takes the box. What
        // is left keeps its card order in a single line.
        QTest::newRow("categories: the first that fits, the rest in one line")
            << "N:Smith\r\nCATEGORIES:A very long category,Friends,Golf"
            << QStringList{"last=Smith", "class=Friends", "notes=Categories: A very long category, Golf"}
            << QStringList{"Categories: A very long category, Golf"};
        QTest::newRow("the card's note first, then the lines")
            << "N:Smith\r\nNOTE:First\\nSecond\r\nTITLE:Boss\r\nBDAY:1970-01-01\r\nURL:http://x.org\r\nNICKNAME:Smithy"
            << QStringList{"last=Smith",
                           "notes=First|Second|Title: Boss|Birthday: 1970-01-01|Web page: http://x.org|Nickname: Smithy"}
            << QStringList{"Title: Boss", "Birthday: 1970-01-01", "Web page: http://x.org", "Nickname: Smithy"};
        // Names are the exception to moving a long value whole: the field keeps the first 30 of
        // the 35 characters, so the entry still has a name to be found by, and the notes get the
        // full one.
        QTest::newRow("a name longer than its field is cut and kept whole in the notes")
            << "N:" + QString(35, u'L') + ";Anna"
            << QStringList{"last=" + QString(30, u'L'), "first=Anna", "notes=Last name: " + QString(35, u'L')}
            << QStringList{"Last name: " + QString(35, u'L')};
        // With the "//" the field would need 121 characters. The company is not cut but leaves the
        // field blank. In the report, "Company: " is 9 characters, so 91 more make up the 100.
        QTest::newRow("a company too long for the Business field")
            << "N:Smith\r\nORG:" + QString(119, u'C')
            << QStringList{"last=Smith", "notes=Company: " + QString(119, u'C')}
            << QStringList{"Company: " + QString(91, u'C') + "..."};
    }
    void mapping()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, moved);
        const ReadResult r = ReadText(Card(lines));
        QVERIFY2(r.ok, qPrintable(r.error));
        // Guards the indexing below: a failed QCOMPARE returns from the slot, so contacts[0] is
        // not reached when nothing was read.
        QCOMPARE(r.contacts.size(), 1);
        QCOMPARE(Fields(r.contacts[0].record), fields);
        QCOMPARE(r.contacts[0].movedToNotes, moved);
        QVERIFY(r.contacts[0].notTaken.isEmpty());
    }

    // The notes take the card's note and then whole lines while they fit; the rest is reported.
    // Report lines are cut to 100 characters.
    void notesOverflow()
    {
        // The sizes are chosen around the 1600 characters of the notes. 1580, a line end of 2 and
        // "Title: Boss" with 11 make 1593. The pager line needs 2 + 20 more and would end at 1615,
        // so it is left out whole. Changing either text means doing this sum again.
        const QString note = QString(1580, u'n');
        const ReadResult r = ReadText(Card("N:Smith\r\nNOTE:" + note + "\r\nTITLE:Boss\r\nTEL;TYPE=PAGER:0171 555 1234"));
        QCOMPARE(r.contacts.size(), 1);
        QCOMPARE(r.contacts[0].record.Trimmed(Field::Notes), note + "\r\nTitle: Boss");
        QCOMPARE(r.contacts[0].movedToNotes, QStringList{"Title: Boss"});
        QCOMPARE(r.contacts[0].notTaken, QStringList{"Pager: 0171 555 1234"});

        // Here the card's own note is too long: it is cut to 1600, and the 100 lost characters are
        // reported first. That leaves no room for any line, so the title is reported as well.
        const ReadResult big = ReadText(Card("N:Smith\r\nNOTE:" + QString(1700, u'n') + "\r\nTITLE:Boss"));
        QCOMPARE(big.contacts[0].record.Trimmed(Field::Notes), QString(1600, u'n'));
        QCOMPARE(big.contacts[0].notTaken.size(), 2);
        QVERIFY(big.contacts[0].notTaken[0].startsWith("Notes: the last 100 characters"));
        QCOMPARE(big.contacts[0].notTaken[1], "Title: Boss");
    }

    // Letters Windows-1252 lacks are written in their Latin form, the names and the company
    // told; what has no Latin form becomes "?", one for each, reported by field. An e-mail
    // address is never respelled: "?" marks it as one no box can take. The card keeps all.
    void scripts_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("respelled");
        QTest::addColumn<QStringList>("unrepresentable");
        // The card's N, or its FN where it has no N, as the card keeps it.
        QTest::addColumn<QString>("cardName");

        QTest::newRow("Cyrillic") << QStringLiteral(u"N:Иванов;Иван\r\nFN:Иван Иванов")
            << QStringList{"last=Ivanov", "first=Ivan"}
            << QStringList{QStringLiteral(u"Last name: Иванов as Ivanov"), QStringLiteral(u"First name: Иван as Ivan")}
            << QStringList{} << QStringLiteral(u"Иванов;Иван");
        QTest::newRow("Chinese, a formatted name alone") << QStringLiteral(u"FN:李娜")
            << QStringList{"last=Li Na"} << QStringList{QStringLiteral(u"Last name: 李娜 as Li Na")} << QStringList{}
            << QStringLiteral(u"李娜");
        // "ë" and "é" are in Windows-1252 and stay, so the first name is not reported. The emoji
        // is two UTF-16 units but becomes a single "?". "Ж" in the notes turns into "ZH" without a
        // respelled entry, because only names and the company are told there.
        QTest::newRow("Latin letters outside Windows-1252, and none")
            << QStringLiteral(u"N:Łukasiewicz;Zoë\r\nORG:Café 😀\r\nNOTE:Ж ✓")
            << QStringList{"last=Lukasiewicz", QStringLiteral(u"first=Zoë"), QStringLiteral(u"business=Café ?//"), "notes=ZH ?"}
            << QStringList{QStringLiteral(u"Last name: Łukasiewicz as Lukasiewicz"), QStringLiteral(u"Company: Café 😀 as Café ?")}
            << QStringList{QStringLiteral(u"Company: 😀"), QStringLiteral(u"Notes: ✓")} << QStringLiteral(u"Łukasiewicz;Zoë");
        // The Latin spelling has 31 characters, one too many, so the field loses the last "i". The
        // notes line holds the whole Latin form, and the card the original letters.
        QTest::newRow("a name cut to its field is whole in the card")
            << QStringLiteral(u"N:Łukasiewicz-Wróblewski-Kowalski;Jan")
            << QStringList{QStringLiteral(u"last=Lukasiewicz-Wróblewski-Kowalsk"), "first=Jan",
                           QStringLiteral(u"notes=Last name: Lukasiewicz-Wróblewski-Kowalski")}
            << QStringList{QStringLiteral(u"Last name: Łukasiewicz-Wróblewski-Kowalski as Lukasiewicz-Wróblewski-Kowalski")}
            << QStringList{} << QStringLiteral(u"Łukasiewicz-Wróblewski-Kowalski;Jan");
        // The address gets one "?" per letter, 4, 6 and 2 of them, but the report lists each
        // letter once, in the order it first appears. The second address takes the box although it
        // comes later.
        QTest::newRow("an e-mail address outside Windows-1252 takes no box")
            << QStringLiteral(u"N:Smith\r\nEMAIL:иван@пример.рф\r\nEMAIL:ivan@example.ru")
            << QStringList{"last=Smith", "email=ivan@example.ru", "notes=E-mail: ????@??????.??"}
            << QStringList{} << QStringList{QStringLiteral(u"E-mail: и в а н п р м е ф")} << "Smith";
    }
    void scripts()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, respelled);
        QFETCH(QStringList, unrepresentable);
        QFETCH(QString, cardName);
        const ReadResult r = ReadText(Card(lines));
        QCOMPARE(r.contacts.size(), 1);
        QCOMPARE(Fields(r.contacts[0].record), fields);
        QCOMPARE(r.contacts[0].respelled, respelled);
        QCOMPARE(r.contacts[0].unrepresentable, unrepresentable);
        const Vcf::FullCard& card = r.contacts[0].card;
        const Vcf::Property* name = card.First("N") ? card.First("N") : card.First("FN");
        QVERIFY(name);
        // The first two components of N are the last and the first name. mid() does not pad, so an
        // FN or a bare "N:Smith" gives its one component without a trailing ";".
        QCOMPARE(name->Components().mid(0, 2).join(u';'), cardName);
    }

    // A card with neither name nor company is known by its formatted name or its company's
    // unit, else by a stand-in the report names: its nickname, its e-mail address (the
    // preferred one), its number.
    void nameless_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("FN") << "FN:Anna Smith\r\nEMAIL:a@x.org" << "Anna Smith" << QStringList{};
        QTest::newRow("a unit of ORG") << "ORG:;Sales\r\nEMAIL:a@x.org" << "Sales" << QStringList{};
        QTest::newRow("NICKNAME") << "NICKNAME:Bobby\r\nEMAIL:a@x.org" << "Bobby"
                                  << QStringList{"Named after its nickname: Bobby"};
        QTest::newRow("EMAIL") << "EMAIL:b@x.org\r\nEMAIL;TYPE=INTERNET,PREF:a@x.org\r\nTEL:555" << "a@x.org"
                               << QStringList{"Named after its e-mail address: a@x.org"};
        QTest::newRow("TEL") << "TEL;TYPE=CELL:+33 6 12 34 56 78" << "+33 6 12 34 56 78"
                             << QStringList{"Named after its number: +33 6 12 34 56 78"};
        QTest::newRow("blank N, blank FN") << "N:;;;;\r\nFN: \r\nTEL:555" << "555"
                                           << QStringList{"Named after its number: 555"};
    }
    void nameless()
    {
        QFETCH(QString, lines);
        QFETCH(QString, last);
        QFETCH(QStringList, named);
        const ReadResult r = ReadText(Card(lines));
        QCOMPARE(r.contacts.size(), 1);
        QCOMPARE(r.contacts[0].record.Trimmed(Field::LastName), last);
        QCOMPARE(r.contacts[0].record.Trimmed(Field::FirstName), QString());
        QCOMPARE(r.contacts[0].named, named);
        // The card is kept as it came: it gains no name.
        QVERIFY(!r.contacts[0].card.First("N") || r.contacts[0].card.First("N")->Components().join(QString()).trimmed().isEmpty());
    }

    // A "//" of the company's own would move where the Business field's company ends, and so
    // would a "/" at its end: the record holds a stand-in, the report tells it, the card keeps
    // the company as written.
    void companyWithSeparator_data()
    {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("company");
        // A blank is put between neighbouring slashes until no pair is left, so three slashes need
        // two blanks. A slash at the end is dropped instead: "Either/Or/" before the separator
        // would read "Either/Or///", where the first "//" starts one character early. The single
        // slash inside stays.
        QTest::newRow("AC//DC") << "AC//DC" << "AC/ /DC";
        QTest::newRow("a link") << "Smith http://smith.example" << "Smith http:/ /smith.example";
        QTest::newRow("three slashes") << "a///b" << "a/ / /b";
        QTest::newRow("a slash at the end") << "Either/Or/" << "Either/Or";
    }
    void companyWithSeparator()
    {
        QFETCH(QString, org);
        QFETCH(QString, company);
        // The work address is there so that SplitBusiness has both halves to find; with the
        // company alone, a separator in the wrong place could go unnoticed.
        const ReadResult r = ReadText(Card("N:Smith\r\nORG:" + org + "\r\nADR;TYPE=WORK:;;1 Main St;;;;"));
        QCOMPARE(r.contacts.size(), 1);
        const Business business = SplitBusiness(r.contacts[0].record);
        QCOMPARE(business.company, company);
        QCOMPARE(business.address, "1 Main St");
        QCOMPARE(r.fileMessages.size(), 1);
        QVERIFY2(r.fileMessages[0].endsWith(QStringLiteral("Company \"%1\" is \"%2\" in the Business field, where \"//\" "
                                                           "parts the company from the address").arg(org, company)),
                 qPrintable(r.fileMessages[0]));
        QCOMPARE(r.contacts[0].card.First("ORG")->Components().value(0), org);
    }

    // A CSV row's card, made of its columns: what the book keeps behind the entry.
    void csvCard()
    {
        // The escapes are the UTF-8 bytes of the Cyrillic names. A hex escape takes in every hex
        // digit that follows, so the comma after each name also ends its last escape; a digit or a
        // letter from a to f there would be swallowed. The quoted columns hold a comma and a line
        // break that must not end the column or the row.
        const QByteArray csv =
            "First Name,Last Name,Display Name,Nickname,Primary Email,Work Phone,Mobile Number,Home Address,"
            "Home City,Job Title,Department,Organization,Birth Year,Birth Month,Birth Day,Web Page 1,Notes,Categories\r\n"
            "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd,\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2,Ivan I.,Vanya,"
            "ivan@example.ru,+7 495 123 45 67,+7 916 000 00 00,\"ul. Lenina 1\",Moskva,Engineer,R&D,\"Acme, Inc.\","
            "1970,1,2,https://ivan.example,\"Line one\nLine two\",Friends\r\n";
        const ReadResult r = Interchange::ReadContacts(csv, QStringLiteral("test"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.contacts.size(), 1);
        // The record has the Latin spelling while the card compared below keeps the Cyrillic one.
        QCOMPARE(r.contacts[0].record.Trimmed(Field::LastName), "Ivanov");
        // Comparing the whole text pins the order of the properties as well as their values. The
        // comma of "Acme, Inc." is escaped, street and city share the street component with a
        // "\\n" between them, and the columns 1970, 1 and 2 become 1970-01-02 with zeros filled
        // in.
        QCOMPARE(QString::fromUtf8(Vcf::Write40(r.contacts[0].card)),
                 QStringLiteral(u"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ivan I.\r\nN:Иванов;Иван;;;\r\n"
                                u"ORG:Acme\\, Inc.;R&D\r\nADR;TYPE=home:;;ul. Lenina 1\\nMoskva;;;;\r\n"
                                u"TEL;TYPE=work:+7 495 123 45 67\r\nTEL;TYPE=cell:+7 916 000 00 00\r\n"
                                u"EMAIL;PREF=1:ivan@example.ru\r\nCATEGORIES:Friends\r\nNICKNAME:Vanya\r\n"
                                u"TITLE:Engineer\r\nURL:https://ivan.example\r\nBDAY:1970-01-02\r\n"
                                u"NOTE:Line one\\nLine two\r\nEND:VCARD\r\n"));
    }

    // Files in the shapes phones, webmail and desktop programs export: the fields of one
    // contact, and the file's report.
    void exports_data()
    {
        // count is the number of contacts in the file and index the one whose fields are compared,
        // so index must be below count. apple.vcf has two contacts and therefore two rows.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("fileMessages");

        // "+1 408 555 0102" is exactly 15 characters and so keeps its blanks.
        QTest::newRow("Apple 3.0, grouped, labels, picture") << "apple.vcf" << 2 << 0
            << QStringList{"last=Appleseed", "first=John",
                           "business=Apple Inc.//1 Infinite Loop|Cupertino, CA 95014|United States",
                           "home=12 Orchard Rd|Los Gatos, CA 95030", "phone1=+1 408 555 0102",
                           "phone2=(408) 555-0103", "fax=+1 408 555 0104", "email=john@apple.example",
                           "notes=Met at WWDC.|Likes apples.|Mobile: +1 408 555 0101|Assistant: +1 408 555 0105|"
                           "E-mail: johnny@home.example|Middle name: Q.|Name prefix: Dr.|Name suffix: Jr.|"
                           "Department: Engineering|Title: Senior Engineer|HomePage: https://apple.example|"
                           "Birthday: 1976-04-01"}
            << QStringList{};
        QTest::newRow("Apple 3.0, a company's card") << "apple.vcf" << 2 << 1
            << QStringList{"last=Blue Bottle Coffee", "business=Blue Bottle Coffee//", "phone1=+1 510 555 0199"}
            << QStringList{};
        QTest::newRow("Outlook 2.1, Windows-1252, quoted-printable") << "outlook21.vcf" << 1 << 0
            << QStringList{QStringLiteral(u"last=Müller"), QStringLiteral(u"first=Jürgen"),
                           QStringLiteral(u"business=Grün & Söhne GmbH//Hauptstraße 5|Berlin 10115|Deutschland"),
                           "phone1=+49 30 1234567", "phone2=+49 30 7654321", "fax=+49 30 1234568",
                           "email=j.mueller@gruen.example",
                           QStringLiteral(u"notes=Kunde seit 2009 € Rabatt|Zweite Zeile|Mobile: +49 171 2345678")}
            << QStringList{};
        QTest::newRow("Android 2.1, UTF-8 quoted-printable, two mobiles") << "android21.vcf" << 1 << 0
            << QStringList{"last=Lukasiewicz", "first=Zofia", "phone1=+48 600 100 200", "phone2=+48225550102",
                           "email=zofia@example.pl", "notes=Mobile: +48 600 100 201"}
            << QStringList{};
        QTest::newRow("CardDAV 4.0, tel: links, PREF=1, folding") << "carddav40.vcf" << 1 << 0
            << QStringList{QStringLiteral(u"last=García"), QStringLiteral(u"first=Ana María"),
                           QStringLiteral(u"home=Calle Mayor 1|Madrid 28013|España"), "class=Familia",
                           "phone1=+34-91-555-0100", "phone2=+34-600-555-010", "fax=+34-91-555-0101",
                           "email=ana@example.es",
                           QStringLiteral(u"notes=Una nota larga que sigue en la línea siguiente porque supera los "
                                          u"setenta y cinco octetos.|E-mail: ana.work@example.es|Categories: Amigos, Trabajo")}
            << QStringList{};
        QTest::newRow("Google 3.0, custom label") << "google.vcf" << 1 << 0
            << QStringList{"last=Sharma", "first=Priya", "business=Corp Example//42 MG Road|Bengaluru, KA 560001|India",
                           "class=Colleagues", "phone1=+918055550100", "phone2=+91 98765 43210", "email=priya@example.in",
                           "notes=Reception: +91 80 5555 0199|E-mail: priya.sharma@corp.example.com|Categories: Cricket|"
                           "Title: Analyst"}
            << QStringList{};
        QTest::newRow("Thunderbird CSV, quoted line breaks") << "thunderbird.csv" << 1 << 0
            << QStringList{"last=Dubois", "first=Claire", QStringLiteral(u"business=Dubois, Frères & Cie//"),
                           QStringLiteral(u"home=3 rue de la Paix|Bâtiment B|Paris 75002|France"),
                           "phone1=+33155550100", "phone2=+33155550200", "email=claire@example.fr",
                           QStringLiteral(u"notes=Aime le thé|et les \"macarons\"|Mobile: +33 6 55 55 03 00|"
                                          u"E-mail: c.dubois@work.example|Birthday: 1980-7-14")}
            << QStringList{};
        // The one row here that expects a file message: "Hobby" matches no field, so its value
        // goes to the notes under the column's own name and the message names the column.
        QTest::newRow("Google CSV, older columns, LF, ::: values") << "google.csv" << 1 << 0
            << QStringList{"last=Tanaka", "first=Kenji", "business=Sony Example//",
                           "home=1-2-3 Shibuya|Tokyo 150-0002|Japan", "class=Friends", "phone1=+819055550100",
                           "fax=+81 3 5555 0101", "email=kenji@example.jp",
                           "notes=Tea ceremony|E-mail: kenji2@example.jp|"
                           "E-mail: kenji@corp.example.jp|Birthday: 1985-02-03|Hobby: Go|Title: Designer"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Hobby\"."};
        QTest::newRow("Google CSV, newer columns, BOM") << "google-new.csv" << 1 << 0
            << QStringList{"last=O'Brien", "first=Liam", "business=Harbour Ltd//5 Quay St|Galway H91|Ireland",
                           "class=Sailing", "phone1=+353 1 555 0100", "phone2=+353875550101",
                           "email=liam@harbour.example"}
            << QStringList{};
        QTest::newRow("Outlook CSV, Windows-1252") << "outlook.csv" << 1 << 0
            << QStringList{QStringLiteral(u"last=Lefèvre"), QStringLiteral(u"first=Renée"),
                           QStringLiteral(u"business=Café Étoile//8 Quai d'Orsay|Lyon 69002|France"), "class=Clients",
                           "phone1=+33455550000", "phone2=+33655550002", "fax=+33455550001", "email=renee@etoile.example",
                           QStringLiteral(u"notes=Préfère le téléphone €|Work phone: +33 4 55 55 00 09|Categories: VIP, Lyon|"
                                          u"Name prefix: Ms.|Department: Ventes|Title: Directrice")}
            << QStringList{};
    }
    void exports()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, fileMessages);
        // QFINDTESTDATA gives an empty path when the file is not found, and the open() below then
        // fails the row. The file is opened without QIODevice::Text, so its line ends and encoding
        // reach the reader untouched.
        QFile f(QFINDTESTDATA("data/" + file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ReadResult r = Interchange::ReadContacts(f.readAll(), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.contacts.size(), count);
        QCOMPARE(Fields(r.contacts[index].record), fields);
        QCOMPARE(r.fileMessages, fileMessages);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCardMapping)
#include "tst_cardmapping.moc"
