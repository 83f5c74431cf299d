// Cards fitted into the record: the mapping rule by rule, and files as phones, webmail and
// desktop programs export them.
#include "exchange/Interchange.h"

#include <QFile>
#include <QtTest>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

ReadResult ReadText(const QString& text)
{
    return Interchange::ReadContacts(text.toUtf8(), QStringLiteral("test"));
}

// A vCard 3.0 card around the given lines.
QString Card(const QString& lines)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n") + lines + QStringLiteral("\r\nEND:VCARD\r\n");
}

// The fields as "name=value" for those that are not blank, line ends as "|".
QStringList Fields(const ContactRecord& r)
{
    static const char* kNames[] = {"last", "first", "business", "home", "class",
                                   "phone1", "phone2", "fax", "email", "notes"};
    QStringList out;
    for (int f = 0; f <= int(Field::Notes); ++f) {
        QString value = r.Trimmed(static_cast<Field>(f));
        value.replace(kCrLf, QStringLiteral("|"));
        if (!value.isEmpty() && !(f == int(Field::Business) && value == QLatin1String("//")))
            out.append(QLatin1String(kNames[f]) + u'=' + value);
    }
    return out;
}

}  // namespace

class TestCardMapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One rule per row: the card's lines, the fields it gives, what went into the notes.
    void mapping_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("moved");

        QTest::newRow("N gives the names, before FN") << "N:Smith;Anna;;;\r\nFN:Dr. A. Smith"
            << QStringList{"last=Smith", "first=Anna"} << QStringList{};
        QTest::newRow("a line break in a name is a blank") << "N:Smith\\nJr.;Anna\\n;;;"
            << QStringList{"last=Smith Jr.", "first=Anna"} << QStringList{};
        QTest::newRow("FN alone is the last name") << "FN:Anna Smith"
            << QStringList{"last=Anna Smith"} << QStringList{};
        QTest::newRow("an empty N is no name") << "N:;;;;\r\nFN:Blue Bottle"
            << QStringList{"last=Blue Bottle"} << QStringList{};
        QTest::newRow("ORG alone is the last name and the company") << "ORG:Acme Ltd;Sales"
            << QStringList{"last=Acme Ltd", "business=Acme Ltd//", "notes=Department: Sales"}
            << QStringList{"Department: Sales"};
        QTest::newRow("ORG and the work address, home address")
            << "N:Smith;Anna\r\nORG:Acme\r\nADR;TYPE=WORK:;;1 Main St\\nUnit 4;Springfield;IL;62701;USA\r\n"
               "ADR;TYPE=HOME:PO Box 7;;;Shelbyville;;;\r\nADR:;;9 Other Rd;;;;"
            << QStringList{"last=Smith", "first=Anna", "business=Acme//1 Main St|Unit 4|Springfield, IL 62701|USA",
                           "home=PO Box 7|Shelbyville", "notes=Address: 9 Other Rd"}
            << QStringList{"Address: 9 Other Rd"};
        QTest::newRow("an address too long for the field")
            << "N:Smith\r\nADR;TYPE=HOME:;;" + QString(130, u'x') + ";Town;;;"
            << QStringList{"last=Smith", "notes=Home address: " + QString(130, u'x') + ", Town"}
            << QStringList{"Home address: " + QString(86, u'x') + "..."};
        QTest::newRow("phones by type")
            << "N:Smith\r\nTEL;TYPE=CELL:0171 1\r\nTEL;TYPE=HOME:0202\r\nTEL;TYPE=WORK,VOICE:0101\r\n"
               "TEL;TYPE=WORK,FAX:0303\r\nTEL;TYPE=PAGER:0404\r\nTEL;TYPE=HOME,FAX:0505"
            << QStringList{"last=Smith", "phone1=0101", "phone2=0202", "fax=0303",
                           "notes=Mobile: 0171 1|Pager: 0404|Home fax: 0505"}
            << QStringList{"Mobile: 0171 1", "Pager: 0404", "Home fax: 0505"};
        QTest::newRow("an untyped phone is Phone 1 when there is no work phone")
            << "N:Smith\r\nTEL:0999\r\nTEL;TYPE=HOME:0202"
            << QStringList{"last=Smith", "phone1=0999", "phone2=0202"} << QStringList{};
        QTest::newRow("several work phones, the preferred first")
            << "N:Smith\r\nTEL;TYPE=WORK:0101\r\nTEL;TYPE=WORK,PREF:0102\r\nTEL;TYPE=WORK:0103"
            << QStringList{"last=Smith", "phone1=0102", "notes=Work phone: 0101|Work phone: 0103"}
            << QStringList{"Work phone: 0101", "Work phone: 0103"};
        QTest::newRow("a number longer than its field: the next one that fits")
            << "N:Smith\r\nTEL;TYPE=WORK:+44 20 7946 0958 1\r\nTEL;TYPE=WORK:020 7946 0958"
            << QStringList{"last=Smith", "phone1=020 7946 0958", "notes=Work phone: +44 20 7946 0958 1"}
            << QStringList{"Work phone: +44 20 7946 0958 1"};
        QTest::newRow("Apple's labels")
            << "N:Smith\r\nitem1.TEL:0555\r\nitem1.X-ABLabel:_$!<Assistant>!$_\r\n"
               "item2.EMAIL:b@x.org\r\nitem2.X-ABLabel:Club\r\nEMAIL:a@x.org"
            << QStringList{"last=Smith", "email=b@x.org", "notes=Assistant: 0555|E-mail: a@x.org"}
            << QStringList{"Assistant: 0555", "E-mail: a@x.org"};
        QTest::newRow("a labelled e-mail in the notes")
            << "N:Smith\r\nEMAIL:a@x.org\r\nitem2.EMAIL:b@x.org\r\nitem2.X-ABLabel:Club"
            << QStringList{"last=Smith", "email=a@x.org", "notes=E-mail (Club): b@x.org"}
            << QStringList{"E-mail (Club): b@x.org"};
        QTest::newRow("the preferred e-mail first")
            << "N:Smith\r\nEMAIL:a@x.org\r\nEMAIL;TYPE=INTERNET,PREF:b@x.org"
            << QStringList{"last=Smith", "email=b@x.org", "notes=E-mail: a@x.org"} << QStringList{"E-mail: a@x.org"};
        QTest::newRow("categories: the first that fits, the rest in one line")
            << "N:Smith\r\nCATEGORIES:A very long category,Friends,Golf"
            << QStringList{"last=Smith", "class=Friends", "notes=Categories: A very long category, Golf"}
            << QStringList{"Categories: A very long category, Golf"};
        QTest::newRow("the card's note first, then the lines")
            << "N:Smith\r\nNOTE:First\\nSecond\r\nTITLE:Boss\r\nBDAY:1970-01-01\r\nURL:http://x.org\r\nNICKNAME:Smithy"
            << QStringList{"last=Smith",
                           "notes=First|Second|Title: Boss|Birthday: 1970-01-01|Web page: http://x.org|Nickname: Smithy"}
            << QStringList{"Title: Boss", "Birthday: 1970-01-01", "Web page: http://x.org", "Nickname: Smithy"};
        QTest::newRow("a name longer than its field is cut and kept whole in the notes")
            << "N:" + QString(35, u'L') + ";Anna"
            << QStringList{"last=" + QString(30, u'L'), "first=Anna", "notes=Last name: " + QString(35, u'L')}
            << QStringList{"Last name: " + QString(35, u'L')};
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
        QCOMPARE(r.contacts.size(), 1);
        QCOMPARE(Fields(r.contacts[0].record), fields);
        QCOMPARE(r.contacts[0].movedToNotes, moved);
        QVERIFY(r.contacts[0].notTaken.isEmpty());
    }

    // The notes take the card's note and then whole lines while they fit; the rest is reported.
    // Report lines are cut to 100 characters.
    void notesOverflow()
    {
        const QString note = QString(1580, u'n');
        const ReadResult r = ReadText(Card("N:Smith\r\nNOTE:" + note + "\r\nTITLE:Boss\r\nTEL;TYPE=CELL:0171 555 1234"));
        QCOMPARE(r.contacts.size(), 1);
        QCOMPARE(r.contacts[0].record.Trimmed(Field::Notes), note + "\r\nTitle: Boss");
        QCOMPARE(r.contacts[0].movedToNotes, QStringList{"Title: Boss"});
        QCOMPARE(r.contacts[0].notTaken, QStringList{"Mobile: 0171 555 1234"});

        const ReadResult big = ReadText(Card("N:Smith\r\nNOTE:" + QString(1700, u'n') + "\r\nTITLE:Boss"));
        QCOMPARE(big.contacts[0].record.Trimmed(Field::Notes), QString(1600, u'n'));
        QCOMPARE(big.contacts[0].notTaken.size(), 2);
        QVERIFY(big.contacts[0].notTaken[0].startsWith("Notes: the last 100 characters"));
        QCOMPARE(big.contacts[0].notTaken[1], "Title: Boss");
    }

    // Characters Windows-1252 has no code for become "?", one for each, and are reported by field.
    void unrepresentable()
    {
        const ReadResult r = ReadText(Card(QStringLiteral(u"N:Łukasiewicz;Zoë\r\nORG:Café 😀\r\nNOTE:Ж Ж ✓")));
        QCOMPARE(r.contacts.size(), 1);
        const ContactRecord& rec = r.contacts[0].record;
        QCOMPARE(rec.Trimmed(Field::LastName), "?ukasiewicz");
        QCOMPARE(rec.Trimmed(Field::FirstName), QStringLiteral(u"Zoë"));
        QCOMPARE(rec.Trimmed(Field::Business), QStringLiteral(u"Café ?//"));
        QCOMPARE(rec.Trimmed(Field::Notes), "? ? ?");
        QCOMPARE(r.contacts[0].unrepresentable,
                 (QStringList{QStringLiteral(u"Company: 😀"), QStringLiteral(u"Last name: Ł"), QStringLiteral(u"Notes: Ж ✓")}));
    }

    // Files in the shapes phones, webmail and desktop programs export: the fields of one
    // contact, and the file's report.
    void exports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("fileMessages");

        QTest::newRow("Apple 3.0, grouped, labels, picture") << "apple.vcf" << 2 << 0
            << QStringList{"last=Appleseed", "first=John",
                           "business=Apple Inc.//1 Infinite Loop|Cupertino, CA 95014|United States",
                           "home=12 Orchard Rd|Los Gatos, CA 95030", "phone1=+1 408 555 0102",
                           "phone2=(408) 555-0103", "fax=+1 408 555 0104", "email=john@apple.example",
                           "notes=Met at WWDC.|Likes apples.|Mobile: +1 408 555 0101|Assistant: +1 408 555 0105|"
                           "E-mail: johnny@home.example|Middle name: Q.|Name prefix: Dr.|Name suffix: Jr.|"
                           "Department: Engineering|Title: Senior Engineer|HomePage: https://apple.example|"
                           "Birthday: 1976-04-01"}
            << QStringList{"Card 1 (Appleseed, John): PHOTO skipped (binary data or a link)"};
        QTest::newRow("Apple 3.0, a company's card") << "apple.vcf" << 2 << 1
            << QStringList{"last=Blue Bottle Coffee", "business=Blue Bottle Coffee//", "notes=Main: +1 510 555 0199"}
            << QStringList{"Card 1 (Appleseed, John): PHOTO skipped (binary data or a link)"};
        QTest::newRow("Outlook 2.1, Windows-1252, quoted-printable") << "outlook21.vcf" << 1 << 0
            << QStringList{QStringLiteral(u"last=Müller"), QStringLiteral(u"first=Jürgen"),
                           QStringLiteral(u"business=Grün & Söhne GmbH//Hauptstraße 5|Berlin 10115|Deutschland"),
                           "phone1=+49 30 1234567", "phone2=+49 30 7654321", "fax=+49 30 1234568",
                           "email=j.mueller@gruen.example",
                           QStringLiteral(u"notes=Kunde seit 2009 € Rabatt|Zweite Zeile|Mobile: +49 171 2345678")}
            << QStringList{};
        QTest::newRow("Android 2.1, UTF-8 quoted-printable, two mobiles") << "android21.vcf" << 1 << 0
            << QStringList{"last=?ukasiewicz", "first=Zofia", "email=zofia@example.pl",
                           "notes=Mobile: +48 600 100 200|Mobile: +48 600 100 201|Home phone: +48 22 555 01 02"}
            << QStringList{"Card 1 (?ukasiewicz, Zofia): X-ANDROID-CUSTOM skipped"};
        QTest::newRow("CardDAV 4.0, tel: links, PREF=1, folding") << "carddav40.vcf" << 1 << 0
            << QStringList{QStringLiteral(u"last=García"), QStringLiteral(u"first=Ana María"),
                           QStringLiteral(u"home=Calle Mayor 1|Madrid 28013|España"), "class=Familia",
                           "phone1=+34-91-555-0100", "fax=+34-91-555-0101", "email=ana@example.es",
                           QStringLiteral(u"notes=Una nota larga que sigue en la línea siguiente porque supera los "
                                          u"setenta y cinco octetos.|Mobile: +34-600-555-010|"
                                          u"E-mail: ana.work@example.es|Categories: Amigos, Trabajo")}
            << QStringList{QStringLiteral(u"Card 1 (García, Ana María): GENDER skipped")};
        QTest::newRow("Google 3.0, custom label") << "google.vcf" << 1 << 0
            << QStringList{"last=Sharma", "first=Priya", "business=Corp Example//42 MG Road|Bengaluru, KA 560001|India",
                           "class=Colleagues", "email=priya@example.in",
                           "notes=Mobile: +91 98765 43210|Work phone: +91 80 5555 0100|Reception: +91 80 5555 0199|"
                           "E-mail: priya.sharma@corp.example.com|Categories: Cricket|Title: Analyst"}
            << QStringList{};
        QTest::newRow("Thunderbird CSV, quoted line breaks") << "thunderbird.csv" << 1 << 0
            << QStringList{"last=Dubois", "first=Claire", QStringLiteral(u"business=Dubois, Frères & Cie//"),
                           QStringLiteral(u"home=3 rue de la Paix|Bâtiment B|Paris 75002|France"),
                           "email=claire@example.fr",
                           QStringLiteral(u"notes=Aime le thé|et les \"macarons\"|Work phone: +33 1 55 55 01 00|"
                                          u"Home phone: +33 1 55 55 02 00|Mobile: +33 6 55 55 03 00|"
                                          u"E-mail: c.dubois@work.example|Birthday: 1980-7-14")}
            << QStringList{};
        QTest::newRow("Google CSV, older columns, LF, ::: values") << "google.csv" << 1 << 0
            << QStringList{"last=Tanaka", "first=Kenji", "business=Sony Example//",
                           "home=1-2-3 Shibuya|Tokyo 150-0002|Japan", "class=Friends", "fax=+81 3 5555 0101",
                           "email=kenji@example.jp",
                           "notes=Tea ceremony|Mobile: +81 90 5555 0100|E-mail: kenji2@example.jp|"
                           "E-mail: kenji@corp.example.jp|Birthday: 1985-02-03|Hobby: Go|Title: Designer"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Hobby\"."};
        QTest::newRow("Google CSV, newer columns, BOM") << "google-new.csv" << 1 << 0
            << QStringList{"last=O'Brien", "first=Liam", "business=Harbour Ltd//5 Quay St|Galway H91|Ireland",
                           "class=Sailing", "phone1=+353 1 555 0100", "email=liam@harbour.example",
                           "notes=Boat: +353 87 555 0101"}
            << QStringList{};
        QTest::newRow("Outlook CSV, Windows-1252") << "outlook.csv" << 1 << 0
            << QStringList{QStringLiteral(u"last=Lefèvre"), QStringLiteral(u"first=Renée"),
                           QStringLiteral(u"business=Café Étoile//8 Quai d'Orsay|Lyon 69002|France"), "class=Clients",
                           "email=renee@etoile.example",
                           QStringLiteral(u"notes=Préfère le téléphone €|Fax: +33 4 55 55 00 01|Work phone: +33 4 55 55 00 00|"
                                          u"Work phone: +33 4 55 55 00 09|Mobile: +33 6 55 55 00 02|Categories: VIP, Lyon|"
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
        QFile f(QFINDTESTDATA("data/" + file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ReadResult r = Interchange::ReadContacts(f.readAll(), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.contacts.size(), count);
        QCOMPARE(Fields(r.contacts[index].record), fields);
        QCOMPARE(r.fileMessages, fileMessages);
    }
};

QTEST_GUILESS_MAIN(TestCardMapping)
#include "tst_cardmapping.moc"
