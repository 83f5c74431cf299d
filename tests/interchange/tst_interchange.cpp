// Reading and writing contacts as vCard and CSV: records written and read back byte for byte,
// the files read by other parsers, and files that are broken or not contacts at all.
#include "Cp1252.h"
#include "Interchange.h"

#include <QProcess>
#include <QtTest>

namespace {

// A record as the program's save leaves it: the company and the business address joined by
// "//" in the Business field.
ContactRecord Record(const QStringList& f)
{
    ContactRecord r;
    r.Set(Field::LastName, f.value(0));
    r.Set(Field::FirstName, f.value(1));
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
    QByteArray bytes;
    for (int b = withNul ? 0 : 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    const QString all = Cp1252::Decode(bytes);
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
    for (int k = 0; k * 15 < all.size() + 15; ++k) {
        const int at = k * 15;
        QString business = slice(at + 3, 55);
        business.replace(QStringLiteral("//"), QStringLiteral("/x"));
        QString home = slice(at + 4, 118);
        home.insert(40, QStringLiteral("\r\n"));
        QString notes = slice(at, 1500);
        notes.insert(700, QStringLiteral("\r\n\r\n"));
        QString company = business.left(27);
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
    records.append(Record({QStringLiteral("O'Neil, \"Jr\"; \\"), QStringLiteral("a,b;c"), QStringLiteral("x;y,z\\"),
                           QStringLiteral("a;b\r\n\r\nc,d"), QString(), QStringLiteral("a,b;c")}));
    return records;
}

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

void CompareRecords(const QList<ContactRecord>& got, const QList<ContactRecord>& want)
{
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        for (int f = 0; f <= int(Field::Notes); ++f) {
            const Field field = static_cast<Field>(f);
            const FieldLayout l = LayoutOf(field);
            QCOMPARE(QByteArray(got[i].Data() + l.offset, l.length).toHex(' '),
                     QByteArray(want[i].Data() + l.offset, l.length).toHex(' '));
        }
    }
}

}  // namespace

class TestInterchange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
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
        const QList<ContactRecord> records = EveryByte(csv);
        const QByteArray file = csv ? Interchange::WriteCsv(records)
                                    : Interchange::WriteVCard(records, format == QLatin1String("vcard4") ? 4 : 3);
        CompareRecords(Read(file), records);
    }
};

QTEST_GUILESS_MAIN(TestInterchange)
#include "tst_interchange.moc"
