// The record layout: offsets, lengths, padding, cutting, bytes above 127.
#include "store/ContactRecord.h"

#include "store/Cp1252.h"

#include <QtTest>

// Lets the data table carry a Field: addColumn<Field> and QFETCH need it as a metatype.
Q_DECLARE_METATYPE(Field)

class TestContactRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The name text "Last, First", built in one place, in each of its trimmings side by side:
    // as typed (the call line), the lists' (Trailing; also as bytes, behind the lists' indent),
    // the contact log view's (Both) and the rename's (EachName), which keeps the blank of ", ".
    void nameText_data()
    {
        // The two names, then the text expected from each trimming.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<QString>("both");
        QTest::addColumn<QString>("eachName");
        QTest::newRow("both names") << "Smith" << "Jo" << "Smith, Jo" << "Smith, Jo" << "Smith, Jo" << "Smith, Jo";
        QTest::newRow("trailing blanks") << "Smith  " << "Jo " << "Smith  , Jo " << "Smith, Jo" << "Smith, Jo"
                                         << "Smith, Jo";
        // Trailing leaves the blanks in front of either name, while Both and EachName take them
        // away.
        QTest::newRow("leading blanks") << "  Smith" << "  Jo" << "  Smith,   Jo" << "  Smith,   Jo" << "Smith, Jo"
                                        << "Smith, Jo";
        // Here the last two part ways. Both also trims the end of the joined text, so "Acme, "
        // becomes "Acme,"; EachName trims the names before they are joined and leaves the
        // separator whole.
        QTest::newRow("no first name") << "Acme" << "" << "Acme, " << "Acme," << "Acme," << "Acme, ";
        QTest::newRow("blank first name") << "Acme" << "   " << "Acme,    " << "Acme," << "Acme," << "Acme, ";
        QTest::newRow("no last name") << "" << "Jo" << ", Jo" << ", Jo" << ", Jo" << ", Jo";
        QTest::newRow("blanks only") << "   " << "  " << "   ,   " << "," << "," << ", ";
        QTest::newRow("blanks inside kept") << "van  Dijk " << " Jan  Piet" << "van  Dijk ,  Jan  Piet"
                                            << "van  Dijk,  Jan  Piet" << "van  Dijk, Jan  Piet" << "van  Dijk, Jan  Piet";
        QTest::newRow("other white space kept") << "Smith\t" << "\u00a0Jo" << "Smith\t, \u00a0Jo"
                                                << "Smith\t, \u00a0Jo" << "Smith\t, \u00a0Jo" << "Smith\t, \u00a0Jo";
    }
    void nameText()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, none);
        QFETCH(QString, trailing);
        QFETCH(QString, both);
        QFETCH(QString, eachName);
        QCOMPARE(NameText(last, first, NameTrim::None), none);
        QCOMPARE(NameText(last, first, NameTrim::Trailing), trailing);
        // Without a third argument the trimming is Trailing.
        QCOMPARE(NameText(last, first), trailing);
        QCOMPARE(NameText(last, first, NameTrim::Both), both);
        QCOMPARE(NameText(last, first, NameTrim::EachName), eachName);
        // The byte form must give the same as encoding the text form, or the names in the lists
        // would differ from those built as text.
        QCOMPARE(NameTextBytes(Cp1252::Encode(last), Cp1252::Encode(first)), Cp1252::Encode(trailing));
        // The indent is put in front as it is and takes no part in the trimming.
        QCOMPARE(NameTextBytes(Cp1252::Encode(last), Cp1252::Encode(first), "    "), "    " + Cp1252::Encode(trailing));
    }

    // Blanks are code 32 alone: other white space is text.
    void trimBlanks()
    {
        // The no-break space ends the trimming on the left, so it stays, and the blank between a
        // and b stays as well.
        QCOMPARE(TrimBlanks(QStringLiteral(" \u00a0a b ")), QStringLiteral("\u00a0a b"));
        QCOMPARE(TrimBlanks(QStringLiteral("   ")), QString());
    }

    // The Business field parted at its first "//", as bytes (the lists, the search index) and
    // as text (the entry's boxes, the export, the print), and joined again by a Save.
    void splitBusiness_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("address");
        // The separator is the index of the first "//" in the field as stored, or -1 when there is
        // none.
        QTest::addColumn<int>("separator");
        // The index counts the blanks before the slashes: 8 for "Acme Ltd" and 2 blanks give 10,
        // though the company comes back without them.
        QTest::newRow("both") << "Acme Ltd  //12 Main St\r\nSpringfield  " << "Acme Ltd" << "12 Main St\r\nSpringfield" << 10;
        QTest::newRow("company alone") << "Acme//" << "Acme" << "" << 4;
        QTest::newRow("address alone") << "//12 Main St" << "" << "12 Main St" << 0;
        QTest::newRow("no separator: all company") << "Acme  " << "Acme" << "" << -1;
        QTest::newRow("blank field") << "" << "" << "" << -1;
        QTest::newRow("the first one parts") << "A//B//C" << "A" << "B//C" << 1;
        // The first "//" starts at 4 and takes two of the slashes; the third begins the address.
        QTest::newRow("three slashes") << "Acme///x" << "Acme" << "/x" << 4;
        QTest::newRow("leading blanks kept") << "  Acme//  St" << "  Acme" << "  St" << 6;
        // The index counts bytes of the code page, one per character: "Café Müller" gives 11,
        // where UTF-8 would give 13.
        QTest::newRow("bytes above 127") << QStringLiteral(u"Café Müller//Straße 1") << QStringLiteral(u"Café Müller")
                                         << QStringLiteral(u"Straße 1") << 11;
    }
    void splitBusiness()
    {
        QFETCH(QString, field);
        QFETCH(QString, company);
        QFETCH(QString, address);
        QFETCH(int, separator);
        ContactRecord r;
        r.Set(Field::Business, field);
        const FieldLayout f = LayoutOf(Field::Business);
        // The view covers all 120 bytes of the field, so the padding behind the text is part of
        // what gets split and has to be trimmed off.
        const BusinessBytes bytes = SplitBusiness(QByteArrayView(r.Data() + f.offset, f.length));
        QCOMPARE(bytes.separator, separator);
        QCOMPARE(Cp1252::Decode(bytes.Company()), company);
        QCOMPARE(Cp1252::Decode(bytes.Address()), address);
        const Business text = SplitBusiness(r);
        QCOMPARE(text.company, company);
        QCOMPARE(text.address, address);
        // The two blanks added to the company must not reach the record: "Acme" with blanks is
        // joined as "Acme//". A field that had no separator gets one here, and a blank field
        // becomes "//".
        r.Set(Field::Business, JoinBusiness(company + QStringLiteral("  "), address));
        QCOMPARE(r.Trimmed(Field::Business), company + QStringLiteral("//") + address);
    }

    void layout_data()
    {
        // Each field starts where the one before it ends, as in 60 + 120 = 180, and Notes ends at
        // 400 + 1600 = 2000, the size of the record. Files already written depend on these
        // numbers.
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("LastName") << Field::LastName << 0 << 30;
        QTest::newRow("FirstName") << Field::FirstName << 30 << 30;
        QTest::newRow("Business") << Field::Business << 60 << 120;
        QTest::newRow("HomeAddress") << Field::HomeAddress << 180 << 120;
        QTest::newRow("Class") << Field::Class << 300 << 15;
        QTest::newRow("Phone1") << Field::Phone1 << 315 << 15;
        QTest::newRow("Phone2") << Field::Phone2 << 330 << 15;
        QTest::newRow("Fax") << Field::Fax << 345 << 15;
        QTest::newRow("Email") << Field::Email << 360 << 40;
        QTest::newRow("Notes") << Field::Notes << 400 << 1600;
    }
    // Every field sits at its offset, exactly as long as its length, and touches no other.
    void layout()
    {
        QFETCH(Field, field);
        QFETCH(int, offset);
        QFETCH(int, length);
        QCOMPARE(LayoutOf(field).offset, offset);
        QCOMPARE(LayoutOf(field).length, length);

        ContactRecord r;
        // The marks at both ends show a field shifted by a single byte. The text is three
        // characters too long, so a Set that didn't cut it would write "cut" into the next field,
        // or past the record's end for Notes.
        QString exact(length, u'x');
        exact[0] = u'<';
        exact[length - 1] = u'>';
        r.Set(field, exact + QStringLiteral("cut"));
        const QByteArray bytes(r.Data(), ContactRecord::kSize);
        // A new record is blanks throughout, so comparing all of it shows that Set touched nothing
        // outside the field.
        QByteArray expected(ContactRecord::kSize, ' ');
        expected.replace(offset, length, QByteArray(length, 'x'));
        expected[offset] = '<';
        expected[offset + length - 1] = '>';
        QCOMPARE(bytes, expected);
        QCOMPARE(r.Get(field), exact);
    }

    void padAndTrim()
    {
        ContactRecord r;
        r.Set(Field::LastName, QStringLiteral("  Smith  "));
        // Get returns the full width: 7 characters with the leading blanks, and 23 blanks of
        // padding, make 30.
        QCOMPARE(r.Get(Field::LastName), QStringLiteral("  Smith") + QString(23, u' '));
        QCOMPARE(r.Trimmed(Field::LastName), QStringLiteral("  Smith"));
        r.Set(Field::HomeAddress, QStringLiteral("Main St 1\r\nSpringfield"));
        QCOMPARE(r.Trimmed(Field::HomeAddress), QStringLiteral("Main St 1\r\nSpringfield"));
        // Only blanks are cut from the end; the trimming stops at the tab.
        QCOMPARE(TrimRight(QStringLiteral("a\t ")), QStringLiteral("a\t"));
    }

    void bytesAbove127()
    {
        ContactRecord r;
        r.Set(Field::FirstName, QStringLiteral(u"Zoë€"));
        // Four characters take four bytes, with the euro sign as 0x80, its code in Windows-1252;
        // in UTF-8 the same text would take seven.
        QCOMPARE(QByteArray(r.Data() + 30, 4), QByteArray("Zo\xEB\x80"));
        QCOMPARE(r.Trimmed(Field::FirstName), QStringLiteral(u"Zoë€"));
    }

    void key()
    {
        ContactRecord r;
        r.Set(Field::LastName, QStringLiteral("Smith"));
        r.Set(Field::FirstName, QStringLiteral("John"));
        r.Set(Field::Business, QStringLiteral("ACME//"));
        // The key is the record's first two fields with their padding, 60 bytes in all. The
        // company set above is not part of it.
        const QByteArray key = QByteArray("Smith").leftJustified(30, ' ') + QByteArray("John").leftJustified(30, ' ');
        QCOMPARE(r.Key(), key);
        QCOMPARE(MakeKey(QStringLiteral("Smith"), QStringLiteral("John")), key);
        // A last name of 31 letters is cut to 30, so the last one doesn't run into the first
        // name's half of the key.
        QCOMPARE(MakeKey(QString(31, u'a'), QString()), QByteArray(30, 'a') + QByteArray(30, ' '));
    }
};

QTEST_GUILESS_MAIN(TestContactRecord)
#include "tst_contactrecord.moc"
