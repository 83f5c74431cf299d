// Reading and writing contacts as vCard and CSV: records written and read back byte for byte,
// the files read by other parsers, and files that are broken or not contacts at all.
#include "exchange/Interchange.h"
#include "store/Cp1252.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// A record as the program's save leaves it: the company and the business address joined by
// "//" in the Business field.
ContactRecord Record(const QStringList& f)
{
    // The list is read by position: last name, first name, company, business address, home
    // address, class, phone 1, phone 2, fax, e-mail, notes. QStringList::value gives an empty
    // string past the end, so a caller may stop early, as the "Smith", "Anna" record does.
    ContactRecord r;
    r.Set(Field::LastName, f.value(0));
    r.Set(Field::FirstName, f.value(1));
    // The separator is written even when both parts are empty, so the field then holds just "//".
    // Code that looks for "//", such as otherParsers, relies on finding it. The company is trimmed
    // before the join, since blanks at its end would otherwise stand in the middle of the field.
    r.Set(Field::Business, TrimRight(f.value(2)) + QStringLiteral("//") + f.value(3));
    r.Set(Field::HomeAddress, f.value(4));
    r.Set(Field::Class, f.value(5));
    r.Set(Field::Phone1, f.value(6));
    r.Set(Field::Phone2, f.value(7));
    r.Set(Field::Fax, f.value(8));
    r.Set(Field::Email, f.value(9));
    r.Set(Field::Notes, f.value(10));
    return r;
}

// Records whose fields, taken together, hold every Windows-1252 byte in every field, and
// CR LF inside the addresses and the notes. A vCard value cannot hold a NUL, nor a CR or LF
// that is not a line end; a CSV field can hold a NUL.
QList<ContactRecord> EveryByte(bool withNul)
{
    // CR and LF are left out here and put in later as whole pairs at fixed places, so that no
    // slice holds a stray one.
    QByteArray bytes;
    for (int b = withNul ? 0 : 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    const QString all = Cp1252::Decode(bytes);
    // Takes length characters from the given start and goes round to the beginning at the end of
    // the set. The modulo is what lets the 1500-character notes be cut from about 250 characters,
    // nearly six times round. The length must be at least 1, since the last character is
    // overwritten.
    auto slice = [&](int from, int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += all[(from + i) % all.size()];
        // The last character is a letter: a blank at the end of a part is padding, and
        // the company's end is trimmed by the program's save.
        text[length - 1] = u'x';
        return text;
    };
    QList<ContactRecord> records;
    // Each record starts 15 characters further on, the length of the class and phone slices. For
    // 254 characters k runs from 0 to 17; the last start, 255, lies past the end and wraps to 1.
    for (int k = 0; k * 15 < all.size() + 15; ++k) {
        const int at = k * 15;
        // Cut as one run of 55 and divided below: 27 characters of company, then 20 + CR LF + 8 =
        // 30 of address. With the "//" that Record puts between them the field takes 59
        // characters.
        QString business = slice(at + 3, 55);
        // The "//" that Record adds must be the first one in the field, or the company would be
        // split off too early.
        business.replace(QStringLiteral("//"), QStringLiteral("/x"));
        QString home = slice(at + 4, 118);
        // 118 characters and the line end make 120. The break is inserted after slicing, so it
        // stands inside the text and not at its end, where it could pass for padding.
        home.insert(40, QStringLiteral("\r\n"));
        QString notes = slice(at, 1500);
        notes.insert(700, QStringLiteral("\r\n\r\n"));
        QString company = business.left(27);
        // A company ending in "/" would join to "///", and the first "//" would be found one
        // character early. This does occur: without the NUL, the record for k = 1 ends its company
        // at index 15 + 3 + 26 = 44, which is the "/".
        if (company.endsWith(u'/'))
            company[company.size() - 1] = u'x';
        records.append(Record({slice(at, 30), slice(at + 1, 30), company,
                               business.mid(27, 20) + QStringLiteral("\r\n") + business.mid(47),
                               home, slice(at + 5, 15), slice(at + 6, 15), slice(at + 7, 15),
                               slice(at + 8, 15), slice(at + 9, 40), notes}));
    }
    // Blanks and the program's own empty parts: no company, no address, leading blanks.
    records.append(Record({QStringLiteral("Smith"), QString(), QString(), QString()}));
    records.append(Record({QString(), QStringLiteral("  Jo"), QStringLiteral(" Acme"), QString(),
                           QStringLiteral(" 1 Main St"), QStringLiteral(" A"), QStringLiteral(" 555")}));
    // The characters that the formats themselves use: comma, semicolon, quote and backslash, in
    // the fields a vCard splits into components as well, and an empty line within the address.
    records.append(Record({QStringLiteral("O'Neil, \"Jr\"; \\"), QStringLiteral("a,b;c"), QStringLiteral("x;y,z\\"),
                           QStringLiteral("a;b\r\n\r\nc,d"), QString(), QStringLiteral("a,b;c")}));
    return records;
}

// Reads a file back through the import's reader. Whatever the reader reports goes to the test log
// as a warning and fails nothing here; the judgement is left to CompareRecords. A refused file
// shows there as a wrong number of records.
QList<ContactRecord> Read(const QByteArray& file)
{
    const ReadResult r = Interchange::ReadContacts(file, QStringLiteral("file"));
    QList<ContactRecord> records;
    for (const ImportedContact& c : r.contacts) {
        records.append(c.record);
        if (!c.movedToNotes.isEmpty() || !c.notTaken.isEmpty() || !c.unrepresentable.isEmpty())
            qWarning() << c.name << c.movedToNotes << c.notTaken << c.unrepresentable;
    }
    if (!r.fileMessages.isEmpty())
        qWarning() << r.fileMessages;
    return records;
}

// Compares the stored bytes of each field, so padding has to match too, not just the text. A
// failing QCOMPARE leaves this function but not its caller: the test is marked as failed, yet
// roundTrip goes on to its next check.
void CompareRecords(const QList<ContactRecord>& got, const QList<ContactRecord>& want)
{
    // Must come first: the loop indexes got by the size of want.
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        // Relies on Notes being the last value of Field and on the values running from 0 without
        // gaps.
        for (int f = 0; f <= int(Field::Notes); ++f) {
            const Field field = static_cast<Field>(f);
            const FieldLayout l = LayoutOf(field);
            // Hex keeps control characters and blanks visible when a comparison fails.
            QCOMPARE(QByteArray(got[i].Data() + l.offset, l.length).toHex(' '),
                     QByteArray(want[i].Data() + l.offset, l.length).toHex(' '));
        }
    }
}

}  // namespace

// Three data-driven tests; QtTest runs each once for every row of the slot named after it with
// _data. roundTrip shows that writer and reader agree with each other, otherParsers that they do
// not merely share a mistake, and badInput feeds the reader alone.
class TestInterchange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        // The tests compare these strings with "csv" and "vcard4" and take anything else as vCard
        // 3.0, so a misspelt format would quietly test that version.
        QTest::addColumn<QString>("format");
        QTest::newRow("vCard 3.0") << "vcard3";
        QTest::newRow("vCard 4.0") << "vcard4";
        QTest::newRow("CSV") << "csv";
    }
    // Every field, every byte, CR LF inside addresses and notes: written and read back alike.
    void roundTrip()
    {
        QFETCH(QString, format);
        const bool csv = format == QLatin1String("csv");
        // The NUL goes into the CSV run alone, as a vCard value cannot hold it.
        const QList<ContactRecord> records = EveryByte(csv);
        const QByteArray file = csv ? Interchange::WriteCsv(records)
                                    : Interchange::WriteVCard(records, format == QLatin1String("vcard4") ? 4 : 3);
        CompareRecords(Read(file), records);
        // Entries without a card are written from their records alone, byte for byte alike.
        QList<ExportEntry> entries;
        for (const ContactRecord& r : records)
            entries.append({r, std::nullopt});
        QCOMPARE(csv ? Interchange::WriteCsv(entries)
                     : Interchange::WriteVCard(entries, format == QLatin1String("vcard4") ? 4 : 3),
                 file);
    }

    // What we write, read by other parsers: Python's vobject for vCard, its csv module for CSV.
    void otherParsers_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("vCard 3.0") << "vcard3";
        QTest::newRow("vCard 4.0") << "vcard4";
        QTest::newRow("CSV") << "csv";
    }
    // Writes the records, pipes the file into a Python script and compares the JSON it prints, one
    // array of eleven strings per record, with the records' own fields. Without Python or vobject
    // the test is skipped, not failed.
    void otherParsers()
    {
        QFETCH(QString, format);
        const bool csv = format == QLatin1String("csv");
        // The first record mixes non-ASCII letters, delimiters and line ends. Its 80 "é" take 160
        // bytes in UTF-8, more than the 75 at which vCard lines are folded; the script decodes the
        // whole input before parsing, so a fold inside a letter would make it fail. The second
        // record shows that absent fields come back empty.
        const QList<ContactRecord> records = {
            Record({QStringLiteral(u"Müller"), QStringLiteral(u"Jörg"), QStringLiteral("Acme, Inc."),
                    QStringLiteral("1 Main St\r\nSuite 2; rear"), QStringLiteral(u"Straße 5\r\nBerlin"),
                    QStringLiteral("Friends"), QStringLiteral("+1 555 0101"), QStringLiteral("+1 555 0102"),
                    QStringLiteral("+1 555 0103"), QStringLiteral("jm@example.org"),
                    QStringLiteral(u"Line one, € \"quoted\"\r\nLine two; \\ end ") + QString(80, u'é')}),
            Record({QStringLiteral("Smith"), QStringLiteral("Anna")}),
        };
        // Each record as the other parser gives it: last, first, company, business address,
        // home address, class, phone 1, phone 2, fax, e-mail, notes; line ends as LF.
        const char* script = csv ? R"(
import csv, io, json, sys
rows = list(csv.DictReader(io.StringIO(sys.stdin.buffer.read().decode('utf-8'), newline='')))
cols = ['Last Name', 'First Name', 'Organization', 'Work Address', 'Home Address', 'Categories',
        'Work Phone', 'Home Phone', 'Fax Number', 'Primary Email', 'Notes']
print(json.dumps([[r[c].replace('\r\n', '\n') for c in cols] for r in rows]))
)" : R"(
import json, sys, vobject
out = []
for card in vobject.readComponents(sys.stdin.buffer.read().decode('utf-8')):
    def one(name, pick=lambda p: True):
        for p in card.contents.get(name, []):
            if pick(p):
                return p
    def types(p):
        return [t.upper() for v in p.params.get('TYPE', []) for t in v.split(',')]
    def street(kind):
        p = one('adr', lambda p: kind in types(p))
        return p.value.street if p else ''
    def tel(kind, other):
        p = one('tel', lambda p: kind in types(p) and other in types(p))
        return p.value if p else ''
    org = one('org')
    cat = one('categories')
    text = lambda n: one(n).value if one(n) else ''
    out.append([card.n.value.family, card.n.value.given, org.value[0] if org else '', street('WORK'),
                street('HOME'), cat.value[0] if cat else '', tel('WORK', 'VOICE'),
                tel('HOME', 'VOICE'), tel('WORK', 'FAX'), text('email'), text('note')])
print(json.dumps(out))
)";
        // Debian's own Python, where python3-vobject installs, before another one on the PATH.
        const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                       : QStringLiteral("python3");
        QProcess python;
        // The script is passed as an argument because standard input carries the file.
        python.start(interpreter, {QStringLiteral("-c"), QString::fromLatin1(script)});
        if (!python.waitForStarted())
            QSKIP("python3 is not installed");
        python.write(csv ? Interchange::WriteCsv(records)
                         : Interchange::WriteVCard(records, format == QLatin1String("vcard4") ? 4 : 3));
        // The script reads to the end of its input; without this it would wait for more until the
        // timeout below.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        const QByteArray errors = python.readAllStandardError();
        // Asked before the exit code, since a failed import of the module also ends Python with an
        // error.
        if (errors.contains("No module named 'vobject'"))
            QSKIP("python3-vobject is not installed");
        QVERIFY2(python.exitCode() == 0, errors.constData());
        // Output that is not JSON gives an empty array and fails the size check. json.dumps
        // escapes non-ASCII characters, so the encoding of Python's output does not matter.
        const QJsonArray got = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(got.size(), records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            const ContactRecord& r = records[i];
            const QString business = r.Get(Field::Business);
            // For the record with neither company nor address the field is "//": p is 0 and both
            // parts come out empty.
            const qsizetype p = business.indexOf(QStringLiteral("//"));
            QStringList want = {r.Trimmed(Field::LastName), r.Trimmed(Field::FirstName), business.left(p),
                                      TrimRight(business.mid(p + 2)), r.Trimmed(Field::HomeAddress),
                                      r.Trimmed(Field::Class), r.Trimmed(Field::Phone1), r.Trimmed(Field::Phone2),
                                      r.Trimmed(Field::Fax), r.Trimmed(Field::Email), r.Trimmed(Field::Notes)};
            QStringList have;
            for (const QJsonValue& v : got[i].toArray())
                have.append(v.toString());
            // replaceInStrings changes the list in place, which is why want is not const.
            QCOMPARE(have, want.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }

    // Files that are broken or not contacts at all: a message, never a crash.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        // The error when not ok, else a line of the file's report.
        QTest::addColumn<QString>("message");
        // Left open on purpose: a row adds its broken lines and then end, or leaves end out. The
        // name in it makes the card readable, and gives the "Smith, Anna" of the messages.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna\r\n";
        const QByteArray end = "END:VCARD\r\n";
        QTest::newRow("empty") << QByteArray() << false << "file is empty.";
        QTest::newRow("blank lines") << QByteArray("\r\n \r\n") << false << "file is empty.";
        // The length is given because the bytes hold NULs; taken as a C string they would stop
        // after the first 8.
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) << false
                                   << "file is neither a vCard file nor a CSV file with column names this program knows.";
        QTest::newRow("plain text") << QByteArray("Dear Anna,\nhow are you?\n") << false
                                    << "file is neither a vCard file nor a CSV file with column names this program knows.";
        QTest::newRow("a CSV without known columns") << QByteArray("a,b,c\r\n1,2,3\r\n") << false
                                    << "file is a CSV file whose columns this program does not know: \"a\", \"b\", \"c\". "
                                       "kro_phon_import reads it with --columns, which names the column of each field "
                                       "(for example --columns last=Nachname,first=Vorname,phone1=Telefon).";
        QTest::newRow("a card with nothing to name it by")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:555\r\nEND:VCARD\r\n")
            << false << "file holds no contact that could be read.";
        // The good card before it makes the file as a whole succeed; the nameless one is reported
        // by its place in the file.
        QTest::newRow("a card with nothing to name it by among others")
            << card + end + "BEGIN:VCARD\r\nNOTE:555\r\n" + end << true
            << "Card 2 has no name, company, nickname, e-mail address or number; it is not read.";
        QTest::newRow("no END:VCARD") << card << true
                                      << "Card 1 (Smith, Anna): the card has no END:VCARD; it is read up to the end of the file";
        QTest::newRow("text outside the cards") << "junk\r\n" + card + end + "more junk\r\n" << true
                                                << "Lines outside BEGIN:VCARD and END:VCARD are not read.";
        QTest::newRow("broken folding") << card + "NOTE:one\r\ntwo\r\n" + end << true
                                        << "Card 1 (Smith, Anna): a line without a property name was read as part of the line before";
        // "=ZZ" is not hexadecimal, and "=4" breaks off after one digit.
        QTest::newRow("broken quoted-printable") << card + "NOTE;ENCODING=QUOTED-PRINTABLE:a=ZZb=4\r\n" + end << true
            << "Card 1 (Smith, Anna): broken quoted-printable in NOTE;ENCODING=QUOTED-PRINTABLE, read as it stands";
        // 27 + 400,000 base64 characters stand for about 300,020 bytes, or 292.99 KB, hence the
        // 293 in the message. The card itself is still read.
        QTest::newRow("a picture too large for the card") << card + "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n "
                                                    + QByteArray(400000, 'A') + "\r\n" + end
                                          << true << "Card 1 (Smith, Anna): PHOTO skipped: 293 KB, more than the 256 KB a card keeps";
        // The empty message means that no report line is looked for; the file just has to give a
        // contact.
        QTest::newRow("a card of a megabyte") << card + "NOTE:" + QByteArray(1 << 20, 'n') + "\r\n" + end << true << "";
        QTest::newRow("a CSV with unknown columns") << QByteArray("Last Name,Shoe Size\r\nSmith,42\r\n") << true
                                                    << "Columns without a field of their own, kept under their names: \"Shoe Size\".";
        // The header counts as row 1. Smith's row has 4 fields for 2 columns, so 2 are left over;
        // the short row of Jones is not what the message is about.
        QTest::newRow("a ragged row") << QByteArray("Last Name,First Name\r\nSmith,Anna,extra,more\r\nJones\r\n") << true
                                      << "Row 2 has 4 fields, the first line 2; the last 2 are not read.";
        // The columns are known here, so the error is that of a file without contacts, not that of
        // unknown columns.
        QTest::newRow("a CSV of the header only") << QByteArray("Last Name,First Name\r\n") << false
                                                  << "file holds no contact that could be read.";
        QTest::newRow("an unclosed quote") << QByteArray("Last Name,Notes\r\nSmith,\"open\r\nto the end") << true
                                           << "A quoted field is not closed; it runs to the end of the file.";
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        // The second argument is the name the errors begin with, as in "file is empty."
        const ReadResult r = Interchange::ReadContacts(bytes, QStringLiteral("file"));
        QCOMPARE(r.ok, ok);
        if (!ok) {
            QCOMPARE(r.error, message);
            QVERIFY(r.contacts.isEmpty());
        } else if (!message.isEmpty()) {
            // contains on a string list wants a whole entry equal to the message, not a part of
            // one. Further messages are allowed, and all of them are printed on failure.
            QVERIFY2(r.fileMessages.contains(message), qPrintable(r.fileMessages.join(u'\n')));
        }
        // Damage that is merely reported must still leave at least one contact.
        if (ok)
            QVERIFY(!r.contacts.isEmpty());
    }
};

// Runs under a QCoreApplication, so no display is needed. The .moc include has to follow because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestInterchange)
#include "tst_exchange.moc"
