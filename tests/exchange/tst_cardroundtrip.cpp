// Phones' and address books' cards through the book and out again: import, the card kept
// behind the entry, export, import, export; read by Python's vobject as an independent reader.
#include "exchange/CardRecord.h"
#include "exchange/Csv.h"
#include "exchange/Interchange.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// Each file's cards as lists of [group, name, value, types]: vobject reads the lines
// (folding, groups, parameters, quoted-printable, charsets), the values are split here into
// components and list values, unescaped; a number without its tel:, a date as its digits, a
// picture as its base64 text, 3.0's spellings of 4.0 properties as 4.0's.
const char* const kNormalize = R"(
import base64, json, re, sys, vobject

def split(value, sep):
    out, cur, i = [], '', 0
    while i < len(value):
        if value[i] == '\\' and i + 1 < len(value):
            cur += value[i:i + 2]
            i += 2
            continue
        if value[i] == sep:
            out.append(cur)
            cur = ''
        else:
            cur += value[i]
        i += 1
    return out + [cur]

def unescape(v):
    return re.sub(r'\\(.)', lambda m: '\n' if m.group(1) in 'nN' else m.group(1), v)

# 3.0's spellings of 4.0 properties.
NAMES = {'X-ANNIVERSARY': 'ANNIVERSARY', 'X-GENDER': 'GENDER', 'X-ADDRESSBOOKSERVER-KIND': 'KIND',
         'X-RELATED': 'RELATED', 'X-ADDRESSBOOKSERVER-MEMBER': 'MEMBER'}

def entry(line):
    name = NAMES.get(line.name.upper(), line.name.upper())
    v = line.value
    if isinstance(v, bytes):
        v = base64.b64encode(v).decode()
    v = v.replace('\r\n', '\n')
    if name in ('PHOTO', 'LOGO', 'SOUND', 'KEY'):
        value = [[v.split(',', 1)[1] if v.lower().startswith('data:') else v]]
    elif name == 'TEL':
        value = [[re.sub('^tel:', '', unescape(v).strip(), flags=re.I)]]
    elif name in ('BDAY', 'ANNIVERSARY', 'REV'):
        value = [[re.sub(r'\D', '', v)]]
    else:
        value = [[unescape(p) for p in split(c, ',')] for c in split(v, ';')]
        while value and all(p == '' for p in value[-1]):
            value.pop()
    types = []
    if name in ('TEL', 'EMAIL', 'ADR'):
        found = set()
        for t in line.params.get('TYPE', []):
            found |= {x.strip().lower() for x in t.split(',')}
        found |= {s.lower() for s in line.singletonparams}
        if line.params.get('PREF'):
            found.add('pref')
        types = sorted(found - {'voice', 'internet', 'quoted-printable', 'base64', 'b'})
    return [(line.group or '').lower(), name, value, types]

out = []
for text in json.load(sys.stdin):
    cards = []
    # vobject reads the lines; its vCard values are split here, since it cuts a data: URI at
    # its comma: under another name the cards keep their values as written.
    text = re.sub(r"(?im)^(BEGIN|END):VCARD", r"\1:X-CARD", text)
    for card in vobject.readComponents(text, transform=False, allowQP=True):
        # VERSION and PRODID tell of the file and the program that wrote it, not of the contact.
        cards.append([entry(line) for line in card.getChildren() if line.name.upper() not in ('VERSION', 'PRODID')])
    out.append(cards)
print(json.dumps(out, ensure_ascii=False))
)";

QByteArray Source(const QString& name)
{
    QFile f(QFINDTESTDATA("data/roundtrip/" + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return f.readAll();
}

ReadResult Read(const QByteArray& bytes)
{
    const ReadResult r = Interchange::ReadContacts(bytes, QStringLiteral("file"));
    if (!r.ok)
        qWarning() << r.error;
    return r;
}

// The entries as the book keeps them after the import.
QList<ExportEntry> Entries(const ReadResult& read)
{
    QList<ExportEntry> entries;
    for (const ImportedContact& c : read.contacts)
        entries.append({c.record, CardRecord::ToStored(c.card, c.record)});
    return entries;
}

// The files as vobject reads them, one list of cards each. Python and vobject are what the
// Makefile installs for the tests: their absence fails the test.
QJsonArray Normalized(const QList<QByteArray>& files)
{
    QJsonArray texts;
    for (const QByteArray& f : files)
        texts.append(QString::fromUtf8(f));
    // Debian's own Python, where python3-vobject installs, before another one on the PATH.
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                   : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(kNormalize)});
    if (!python.waitForStarted())
        return {};
    python.write(QJsonDocument(texts).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QString Shown(const QJsonValue& v)
{
    return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
}

}  // namespace

class TestCardRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("version");
        for (const char* file : {"phone21.vcf", "apple30.vcf", "phone40.vcf"}) {
            for (int version : {3, 4})
                QTest::addRow("%s as %d.0", file, version) << QString::fromLatin1(file) << version;
        }
    }
    // Import, export, import, export: the second export is the first, the records are the
    // same, every property of the source is in the export, and every contact with a number
    // has one in a phone box.
    void roundTrip()
    {
        QFETCH(QString, file);
        QFETCH(int, version);
        const QByteArray source = Source(file);
        const ReadResult first = Read(source);
        QVERIFY(first.ok);
        const QByteArray exported = Interchange::WriteVCard(Entries(first), version);
        const ReadResult second = Read(exported);
        QVERIFY(second.ok);
        const QByteArray again = Interchange::WriteVCard(Entries(second), version);
        QCOMPARE(QString::fromUtf8(again), QString::fromUtf8(exported));

        QCOMPARE(second.contacts.size(), first.contacts.size());
        for (qsizetype i = 0; i < first.contacts.size(); ++i) {
            const ContactRecord& a = first.contacts[i].record;
            QCOMPARE(QByteArray(second.contacts[i].record.Data(), ContactRecord::kSize),
                     QByteArray(a.Data(), ContactRecord::kSize));
        }

        const QJsonArray read = Normalized({source, exported});
        QVERIFY2(read.size() == 2, "python3 with vobject did not read the files");
        const QJsonArray sourceCards = read[0].toArray();
        const QJsonArray exportCards = read[1].toArray();
        QCOMPARE(exportCards.size(), sourceCards.size());
        QStringList missing;
        for (qsizetype i = 0; i < sourceCards.size(); ++i) {
            const QJsonArray have = exportCards[i].toArray();
            bool hasNumber = false;
            for (const QJsonValue& property : sourceCards[i].toArray()) {
                if (!have.contains(property))
                    missing.append(QStringLiteral("card %1: %2").arg(i + 1).arg(Shown(property)));
                hasNumber = hasNumber || property.toArray()[1].toString() == QLatin1String("TEL");
            }
            const ContactRecord& r = first.contacts[i].record;
            if (hasNumber)
                QVERIFY2(!r.Trimmed(Field::Phone1).isEmpty() || !r.Trimmed(Field::Phone2).isEmpty(),
                         qPrintable(first.contacts[i].name));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n') + QStringLiteral("\nin\n") + QString::fromUtf8(exported)));
    }

    // Through CSV, a card keeps what Thunderbird's columns hold, and every box reads back as
    // it was; the notes hold the same lines, though not always in the same order or spelling
    // (a birthday read from a CSV is written as its columns give it).
    void csv_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"phone21.vcf", "apple30.vcf", "phone40.vcf"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void csv()
    {
        QFETCH(QString, file);
        const ReadResult first = Read(Source(file));
        QVERIFY(first.ok);
        const QByteArray csv = Interchange::WriteCsv(Entries(first));
        const ReadResult second = Read(csv);
        QVERIFY(second.ok);
        QVERIFY2(second.fileMessages.isEmpty(), qPrintable(second.fileMessages.join(u'\n')));
        QCOMPARE(second.contacts.size(), first.contacts.size());
        for (qsizetype i = 0; i < first.contacts.size(); ++i) {
            for (int f = 0; f < int(Field::Notes); ++f) {
                const Field field = static_cast<Field>(f);
                QCOMPARE(second.contacts[i].record.Trimmed(field), first.contacts[i].record.Trimmed(field));
            }
        }
    }

    // The columns of a phone's card: the names as written, the mobile in its column, the
    // birthday's parts, what has no column as lines after the note.
    void csvColumns()
    {
        const QByteArray csv = Interchange::WriteCsv(Entries(Read(Source(QStringLiteral("phone40.vcf")))));
        const QList<QStringList> rows = Csv::Parse(QString::fromUtf8(csv), u',');
        QCOMPARE(rows.size(), 3);
        QStringList filled;
        for (qsizetype c = 0; c < rows[0].size(); ++c) {
            if (!rows[1][c].isEmpty())
                filled.append(rows[0][c] + u'=' + rows[1][c]);
        }
        QCOMPARE(filled, (QStringList{QStringLiteral(u"First Name=Пётр"), QStringLiteral(u"Last Name=Петров"),
                                      QStringLiteral(u"Display Name=Пётр Петров"), "Primary Email=petr@example.ru",
                                      "Work Phone=+7 495 555 01 02", "Mobile Number=+7-916-555-01-01", "Birth Year=1980",
                                      "Birth Month=03", "Birth Day=14",
                                      "Notes=Anniversary: 20050611\r\nChat: xmpp:petr@example.ru"}));
    }
};

QTEST_GUILESS_MAIN(TestCardRoundTrip)
#include "tst_cardroundtrip.moc"
