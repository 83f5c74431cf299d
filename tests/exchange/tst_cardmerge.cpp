// A second card merged into an entry, and two people told apart under one key: tables of
// cards, each read as the data file keeps them (vCard 4.0 lines).
#include "exchange/CardMerge.h"
#include "tests/support/CardLines.h"

#include <QtTest>

namespace {

// A record from its fields in the record's order, "|" between them; missing ones are blank.
ContactRecord RecordOf(const QString& fields)
{
    // A part's position picks its field, so a string may hold at most ten parts. Business takes
    // company and business address together, with "//" between them.
    static const Field order[] = {Field::LastName, Field::FirstName, Field::Business, Field::HomeAddress, Field::Class,
                                  Field::Phone1,   Field::Phone2,    Field::Fax,      Field::Email,       Field::Notes};
    ContactRecord record;
    // Empty parts are kept, since each one moves the index on: in "Smith|Anna|//|||555-0303" the
    // number is part 5, counted from 0, and so lands in Phone1.
    const QStringList parts = fields.split(u'|');
    // Fields past the last part are not set at all. A backslash and an "n" in a table stand for
    // the record's line break, so "Home St\\nTown" is stored as two lines with CR LF between them.
    for (qsizetype i = 0; i < parts.size(); ++i)
        record.Set(order[i], QString(parts[i]).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
    return record;
}

}  // namespace

// QtTest runs each slot whose name ends in _data first and then its partner once for each row. A
// row's values must follow the order and types of the columns, because QFETCH looks them up by
// column name and type.
class TestCardMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the entry's record and card, then the other's record and card, then what the
    // merge must yield. Records and cards are written out separately, so a row can have the two
    // disagree on purpose.
    void merge_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QByteArray>("otherCard");
        // What joins the entry's card at its end, and the record's fields afterwards.
        QTest::addColumn<QByteArray>("joined");
        // The whole record after the merge, not just the changed fields; a row that expects no
        // change repeats its first column here.
        QTest::addColumn<QString>("merged");
        QTest::addColumn<QStringList>("added");

        // The other cards mostly repeat these two lines as well, so a row also shows that names
        // already held are not joined a second time.
        const QByteArray anna = "N:Smith;Anna;;;\r\nFN:Anna Smith\r\n";
        const QString smith = QStringLiteral("Smith|Anna|Acme//1 Road||Work|555-0101|||anna@work.com");
        // The card has no ADR for the record's "1 Road"; rows built on this pair start from a
        // record that knows more than its card.
        const QByteArray smithCard = anna + "ORG:Acme\r\nTEL;TYPE=work:555-0101\r\nEMAIL:anna@work.com\r\n";

        // "555 0101" and "555-0101" have the same digits, and the work address differs only in
        // case, so neither joins. The mobile is in the other's card but in none of its record's
        // boxes, so Phone 2 stays empty although it is free. New values are kept and reported as
        // written, "mailto:" included.
        QTest::newRow("the same person with a new mobile and e-mail")
            << smith << smithCard << QStringLiteral("Smith|Anna|Acme//|||555 0101|||ANNA@work.com")
            << anna + "TEL;TYPE=work:555 0101\r\nTEL;TYPE=cell:+1 905 555 1234\r\nEMAIL:ANNA@work.com\r\n"
                      "EMAIL;TYPE=home:mailto:Anna@Home.org\r\n"
            << QByteArray("TEL;TYPE=cell:+1 905 555 1234\r\nEMAIL;TYPE=home:mailto:Anna@Home.org\r\n") << smith
            << QStringList{QStringLiteral("Mobile +1 905 555 1234"), QStringLiteral("E-mail mailto:Anna@Home.org")};
        QTest::newRow("identical twice: nothing changes")
            << smith << smithCard << smith << smithCard << QByteArray() << smith << QStringList();
        // The other's "9 Lane" is in its record but not in its card, so it neither joins nor is
        // reported: what joins comes from the card's properties.
        QTest::newRow("the record's own values stay, the other's join the card")
            << smith << smithCard << QStringLiteral("Smith|Anna|Initech//9 Lane|||555-0999|||a@b.org")
            << anna + "ORG:Initech\r\nTEL;TYPE=work:555-0999\r\nEMAIL:a@b.org\r\n"
            << QByteArray("ORG:Initech\r\nTEL;TYPE=work:555-0999\r\nEMAIL:a@b.org\r\n") << smith
            << QStringList{QStringLiteral("Company Initech"), QStringLiteral("Work phone 555-0999"),
                           QStringLiteral("E-mail a@b.org")};
        // Each value goes into the same box it had in the other record, so the home number fills
        // Phone 2 and Phone 1 stays blank. An address of several lines is reported on one, with ",
        // " for the break.
        QTest::newRow("empty fields filled, said with the properties they came from")
            << QStringLiteral("Smith|Anna|//") << anna
            << QStringLiteral("Smith|Anna|Acme//2 Road|Home St\\nTown|Golf||555-0303|555-0404||Allergic")
            << anna + "ORG:Acme\r\nADR;TYPE=work:;;2 Road;;;;\r\nADR;TYPE=home:;;Home St;Town;;;\r\n"
                      "CATEGORIES:Golf\r\nTEL;TYPE=home:555-0303\r\nTEL;TYPE=fax:555-0404\r\nNOTE:Allergic\r\n"
            << QByteArray("ORG:Acme\r\nADR;TYPE=work:;;2 Road;;;;\r\nADR;TYPE=home:;;Home St;Town;;;\r\n"
                          "CATEGORIES:Golf\r\nTEL;TYPE=home:555-0303\r\nTEL;TYPE=fax:555-0404\r\nNOTE:Allergic\r\n")
            << QStringLiteral("Smith|Anna|Acme//2 Road|Home St\\nTown|Golf||555-0303|555-0404||Allergic")
            << QStringList{QStringLiteral("Company Acme"),      QStringLiteral("Business address 2 Road"),
                           QStringLiteral("Home address Home St, Town"), QStringLiteral("Class Golf"),
                           QStringLiteral("Home phone 555-0303"), QStringLiteral("Fax 555-0404"),
                           QStringLiteral("Note Allergic")};
        // The entry's card had the number already, as a mobile in the notes: the box is filled,
        // and said as a box.
        QTest::newRow("a field filled that the card had")
            << QStringLiteral("Smith|Anna|//") << anna + "TEL;TYPE=cell:555-0303\r\n"
            << QStringLiteral("Smith|Anna|//|||555-0303") << anna + "TEL:555-0303\r\n" << QByteArray()
            << QStringLiteral("Smith|Anna|//|||555-0303") << QStringList{QStringLiteral("Phone 1 555-0303")};
        // The entry's Phone 1 is taken: the other's mobile, in its Phone 1, goes into Phone 2.
        QTest::newRow("an empty phone box takes the other's number")
            << QStringLiteral("Smith|Anna|//|||555-0101") << anna + "TEL;TYPE=work:555-0101\r\n"
            << QStringLiteral("Smith|Anna|//|||+1 905 555 1234|555 0101") << anna + "TEL;TYPE=cell:+1 905 555 1234\r\n"
            << QByteArray("TEL;TYPE=cell:+1 905 555 1234\r\n") << QStringLiteral("Smith|Anna|//|||555-0101|+1 905 555 1234")
            << QStringList{QStringLiteral("Mobile +1 905 555 1234")};
        // Case and doubled blanks do not count, and the other's note need only match a part of the
        // entry's longer one, here its first line.
        QTest::newRow("a note the entry's notes hold is there")
            << QStringLiteral("Smith|Anna|//|||||||Met at the fair, 2019\\nMobile: 555-0303")
            << anna + "NOTE:Met at the fair\\, 2019\\nMobile: 555-0303\r\n"
            << QStringLiteral("Smith|Anna|//|||||||met at the  fair, 2019") << anna + "NOTE:met at the  fair\\, 2019\r\n"
            << QByteArray() << QStringLiteral("Smith|Anna|//|||||||Met at the fair, 2019\\nMobile: 555-0303")
            << QStringList();
        // Notes that hold text are not added to: the new note goes to the card alone, and the
        // record counts as unchanged.
        QTest::newRow("another note joins, the record's notes stay")
            << QStringLiteral("Smith|Anna|//|||||||Met at the fair") << anna + "NOTE:Met at the fair\r\n"
            << QStringLiteral("Smith|Anna|//|||||||Allergic to nuts") << anna + "NOTE:Allergic to nuts\r\n"
            << QByteArray("NOTE:Allergic to nuts\r\n") << QStringLiteral("Smith|Anna|//|||||||Met at the fair")
            << QStringList{QStringLiteral("Note Allergic to nuts")};
        // Both cards use the group "item1". Joined under that name, the label Yacht would also
        // belong to 555-0001, so number and label move together to the free "item2". The label
        // then serves as the number's name in the report.
        QTest::newRow("a labelled number joins with its label, under a group name of its own")
            << QStringLiteral("Smith|Anna|//") << anna + "item1.TEL:555-0001\r\nitem1.X-ABLABEL:Boat\r\n"
            << QStringLiteral("Smith|Anna|//") << anna + "item1.TEL:555-0002\r\nitem1.X-ABLABEL:Yacht\r\n"
            << QByteArray("item2.TEL:555-0002\r\nitem2.X-ABLABEL:Yacht\r\n") << QStringLiteral("Smith|Anna|//")
            << QStringList{QStringLiteral("Yacht 555-0002")};
        // N, FN and BDAY differ from the entry's, yet the entry's stand and nothing is said of
        // them. Only UID is new, and it is reported by name without its value.
        QTest::newRow("what a card has once only where it has none")
            << QStringLiteral("Smith|Anna|//") << anna + "BDAY:19800101\r\n" << QStringLiteral("Smith|Anna|//")
            << QByteArray("N:Smith;Anna;Marie;;\r\nFN:Dr. Anna Smith\r\nBDAY:19810101\r\nUID:urn:uuid:1234\r\n")
            << QByteArray("UID:urn:uuid:1234\r\n") << QStringLiteral("Smith|Anna|//") << QStringList{QStringLiteral("UID")};
        // Categories are compared singly and without case: "golf" and "Work" are there already,
        // which leaves one. Its escaped comma is part of the name, so "VIP, gold" must not be
        // split in two.
        QTest::newRow("classes one by one")
            << QStringLiteral("Smith|Anna|//||Work") << anna + "CATEGORIES:Work,Golf\r\n"
            << QStringLiteral("Smith|Anna|//||golf") << anna + "CATEGORIES:golf,VIP\\, gold,Work\r\n"
            << QByteArray("CATEGORIES:VIP\\, gold\r\n") << QStringLiteral("Smith|Anna|//||Work")
            << QStringList{QStringLiteral("Class VIP, gold")};
        // The two halves of Business are filled separately: the empty company takes Acme while "1
        // Road" stays. The second address still joins the card, so it is not lost.
        QTest::newRow("company and business address each filled where empty")
            << QStringLiteral("Smith|Anna|//1 Road") << anna + "ADR;TYPE=work:;;1 Road;;;;\r\n"
            << QStringLiteral("Smith|Anna|Acme//2 Road") << anna + "ORG:Acme\r\nADR;TYPE=work:;;2 Road;;;;\r\n"
            << QByteArray("ORG:Acme\r\nADR;TYPE=work:;;2 Road;;;;\r\n") << QStringLiteral("Smith|Anna|Acme//1 Road")
            << QStringList{QStringLiteral("Company Acme"), QStringLiteral("Business address 2 Road")};
        // The report names the property only; the encoded data would be of no use to a reader.
        QTest::newRow("a picture joins, unsaid")
            << QStringLiteral("Smith|Anna|//") << anna << QStringLiteral("Smith|Anna|//")
            << anna + "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"
            << QByteArray("PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n") << QStringLiteral("Smith|Anna|//")
            << QStringList{QStringLiteral("Photo")};
    }
    void merge()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, card);
        QFETCH(QString, other);
        QFETCH(QByteArray, otherCard);
        QFETCH(QByteArray, joined);
        QFETCH(QString, merged);
        QFETCH(QStringList, added);
        // The order of the arguments matters: the entry comes first and its values win, the other
        // only adds to it.
        const CardMerge::Merged m = CardMerge::Merge(RecordOf(record), CardOfLines(card), RecordOf(other), CardOfLines(otherCard));
        // Comparing the written text checks the order of properties too: what joins must stand
        // after all of the entry's own lines, in the order given.
        QCOMPARE(Vcf::Write40(m.card), Vcf::Write40(CardOfLines(card + joined)));
        QCOMPARE(m.record, RecordOf(merged));
        // The expected flag is worked out from the two records, so it must be false when only the
        // card gained something.
        QCOMPARE(m.recordChanged, RecordOf(merged) != RecordOf(record));
        QCOMPARE(m.added, added);
    }

    // Both sides get the same card here, so the flag can depend only on the records' notes: true
    // when the entry's are blank and the other's are not, false once the entry has its own.
    void notesFilledOnlyWhenEmpty()
    {
        const Vcf::FullCard card = CardOfLines("N:Smith;Anna;;;\r\n");
        const ContactRecord other = RecordOf(QStringLiteral("Smith|Anna|//|||||||Mobile: 555"));
        QVERIFY(CardMerge::Merge(RecordOf(QStringLiteral("Smith|Anna|//")), card, other, card).notesFilled);
        QVERIFY(!CardMerge::Merge(RecordOf(QStringLiteral("Smith|Anna|//|||||||Own")), card, other, card).notesFilled);
    }

    void samePerson_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        // Where both cards have an N, a differing or absent FN does not set them apart.
        QTest::newRow("one name") << QByteArray("N:Smith;Anna;;;\r\n") << QByteArray("N:Smith;Anna;;;\r\nFN:A. Smith\r\n") << true;
        // The second N stops after two components; the absent ones count like the empty ones of
        // the first.
        QTest::newRow("case and blanks aside") << QByteArray("N:smith;anna;;;\r\n") << QByteArray("N:Smith ; Anna\r\n") << true;
        QTest::newRow("middle names aside") << QByteArray("N:Smith;Anna;Marie;Dr.;\r\n") << QByteArray("N:Smith;Anna\r\n") << true;
        // The same letter as one code point (U+00FC) and as "u" with a combining diaeresis
        // (U+0308). Bytes differ, so the names have to be normalized before they are compared.
        QTest::newRow("composed and decomposed letters") << QByteArray("N:M\xc3\xbcller;Jo\r\n")
                                                         << QByteArray("N:Mu\xcc\x88ller;Jo\r\n") << true;
        // Names are compared as the cards spell them, so two people whose records read alike are
        // still told apart.
        QTest::newRow("Cyrillic and Latin meet in the record") << QByteArray("N:\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2;"
                                                                             "\xd0\x9f\xd1\x91\xd1\x82\xd1\x80\r\n")
                                                               << QByteArray("N:Petrov;Petr\r\n") << false;
        // The first name is the whole beginning of the second, so neither a cut to 30 characters
        // nor a test for a common start may decide.
        QTest::newRow("last names alike in their first 30 characters")
            << QByteArray("N:Wolfeschlegelsteinhausenbergerdorff;Hubert\r\n")
            << QByteArray("N:Wolfeschlegelsteinhausenbergerdorffvoralternwaren;Hubert\r\n") << false;
        QTest::newRow("no N: the formatted names") << QByteArray("FN:ACME Corp\r\n") << QByteArray("FN:Acme  corp\r\n") << true;
        QTest::newRow("no N, other formatted names") << QByteArray("FN:Acme\r\n") << QByteArray("FN:Acme Ltd\r\n") << false;
        // Only the organisation's first component counts; the department "Sales" is left out.
        QTest::newRow("only companies") << QByteArray("ORG:Acme;Sales\r\n") << QByteArray("ORG:acme\r\n") << true;
        // A missing name is no proof of a difference, so the answer is yes rather than a split
        // into two people.
        QTest::newRow("a card without a name tells nothing") << QByteArray() << QByteArray("N:Petrov;Petr\r\n") << true;
    }
    void samePerson()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(CardMerge::SamePerson(CardOfLines(a), CardOfLines(b)), same);
        // Asked the other way round, the answer must not change, whichever card lacks the name.
        QCOMPARE(CardMerge::SamePerson(CardOfLines(b), CardOfLines(a)), same);
    }

    void compared_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("compared");
        // The "tel:" scheme, the plus and the hyphens all go, so a number matches however it is
        // punctuated.
        QTest::newRow("a number's digits") << QByteArray("TEL;VALUE=uri:tel:+1-905-555-1234") << QStringLiteral("19055551234");
        // With no digits to compare, the text itself is used; otherwise all such values would come
        // out empty and equal.
        QTest::newRow("a number without digits") << QByteArray("TEL:Ask  Reception") << QStringLiteral("ask reception");
        QTest::newRow("an e-mail address") << QByteArray("EMAIL: mailto:Anna@Example.ORG ") << QStringLiteral("anna@example.org");
        // Empty components at the end are dropped, so a shorter ADR still matches. Those at the
        // front stay, as they keep street and town in their places.
        QTest::newRow("an address by components") << QByteArray("ADR:;;1  Main St;Springfield;;;")
                                                  << QStringLiteral(";;1 main st;springfield");
        // Base64 tells upper from lower case, so folding it could make two different pictures
        // equal.
        QTest::newRow("a picture as written") << QByteArray("PHOTO:data:image/png;base64,AbC=") << QStringLiteral("data:image/png;base64,AbC=");
        QTest::newRow("a text") << QByteArray("TITLE:Sales  Manager") << QStringLiteral("sales manager");
    }
    void compared()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, compared);
        // The row's line must be the card's first property, which is the one compared.
        QCOMPARE(CardMerge::Compared(CardOfLines(line + "\r\n").properties.constFirst()), compared);
    }

    void withNamesOf()
    {
        const Vcf::FullCard made = CardOfLines("N:Petrov;Petr;;;\r\nFN:Petr Petrov\r\nTEL:555\r\n");
        const Vcf::FullCard other = CardOfLines("FN:\xd0\x9f\xd1\x91\xd1\x82\xd1\x80\r\nEMAIL:p@x.ru\r\n");
        // Names are replaced as a set: the other card has no N, so the made one goes as well
        // rather than stand beside a foreign FN. TEL stays, and the other's EMAIL is not taken.
        QCOMPARE(Vcf::Write40(CardMerge::WithNamesOf(made, other)),
                 Vcf::Write40(CardOfLines("FN:\xd0\x9f\xd1\x91\xd1\x82\xd1\x80\r\nTEL:555\r\n")));
        // A card with neither N nor FN has no names to give, so the made ones remain.
        QCOMPARE(Vcf::Write40(CardMerge::WithNamesOf(made, CardOfLines("EMAIL:p@x.ru\r\n"))), Vcf::Write40(made));
    }

    void apartFirstName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("apart");
        QTest::newRow("a first name") << QStringLiteral("Petr") << 2 << QStringLiteral("Petr (2)");
        // With no name in front, the number gets no leading blank.
        QTest::newRow("none") << QString() << 2 << QStringLiteral("(2)");
        QTest::newRow("blanks around") << QStringLiteral(" Anna Maria  ") << 10 << QStringLiteral("Anna Maria (10)");
        // The name gives way, never the number: 30 characters are cut to 26, and " (3)" brings
        // them back to 30.
        QTest::newRow("cut to fit") << QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123") << 3
                                    << QStringLiteral("Abcdefghijklmnopqrstuvwxyz (3)");
        // A cut to 26 characters would end on the blank. It is dropped, leaving 25 and " (2)", 29
        // in all, without two blanks in a row.
        QTest::newRow("cut at a blank") << QStringLiteral("Abcdefghijklmnopqrstuvwxy Zzzz") << 2
                                        << QStringLiteral("Abcdefghijklmnopqrstuvwxy (2)");
    }
    void apartFirstName()
    {
        QFETCH(QString, first);
        QFETCH(int, n);
        QFETCH(QString, apart);
        QCOMPARE(CardMerge::ApartFirstName(first, n), apart);
        // QCOMPARE leaves the test on a mismatch, so here the expected text equals the result, and
        // checking its length against the record's field checks both.
        QVERIFY(apart.size() <= LayoutOf(Field::FirstName).length);
    }
};

// The tests need no window, so the main function made here sets up a QCoreApplication. The moc
// output is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestCardMerge)
#include "tst_cardmerge.moc"
