// The rule between an entry's record and its card: a field nobody changed keeps the card's
// value, a field changed in the window or by another program takes the record's.
#include "exchange/CardRecord.h"
#include "exchange/Interchange.h"
#include "store/Cp1252.h"

#include <QtTest>

#include <cstring>

namespace {

// A phone's card as the data file keeps it: the name in its own script, a company longer than
// the record's letters make it, numbers as written (all over 15 characters), a mobile and a
// further e-mail the record has no box for.
const QByteArray kCard = QStringLiteral(u"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Иван Иванов\r\nN:Иванов;Иван;;;\r\n"
                                        u"ORG:Рога и копыта;Продажи\r\n"
                                        u"ADR;TYPE=work:;;ул. Ленина 1;Москва;;101000;Россия\r\n"
                                        u"ADR;TYPE=home:;;Home St 2;Town;;;\r\n"
                                        u"TEL;TYPE=work,voice:+7 495 123-45-67\r\nTEL;TYPE=home:+7 495 765 43 21\r\n"
                                        u"TEL;TYPE=cell:+7 916 000 00 00\r\nTEL;TYPE=work,fax:+7 495 000 11 22\r\n"
                                        u"EMAIL:ivan@example.ru\r\nEMAIL:ivan2@example.ru\r\nCATEGORIES:Друзья,Work\r\n"
                                        u"NOTE:Заметка\r\nBDAY:1970-01-01\r\nEND:VCARD\r\n")
                              .toUtf8();

// The entry an import makes of the card: its record, and the card the data file keeps. The
// card is the fixture itself, so that the rule is tested apart from the reader.
ImportedContact Imported()
{
    const ReadResult r = Interchange::ReadContacts(kCard, QStringLiteral("card"));
    if (r.contacts.size() != 1)
        qFatal("the fixture card does not read");
    ImportedContact c = r.contacts.first();
    c.card = *Vcf::Read40(kCard);
    return c;
}

// What another program writing the file directly does: the field's bytes replaced, padded
// with blanks, by no routine of this one.
void WriteBytes(ContactRecord& record, Field field, const QString& text)
{
    const FieldLayout f = LayoutOf(field);
    QByteArray bytes = Cp1252::Encode(text).left(f.length);
    bytes.append(f.length - bytes.size(), ' ');
    std::memcpy(record.Data() + f.offset, bytes.constData(), size_t(f.length));
}

// The card's lines of the named properties, unfolded.
QStringList Lines(const Vcf::FullCard& card, const QStringList& names)
{
    QByteArray text = Vcf::Write40(card);
    text.replace("\r\n ", "");
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n"))) {
        for (const QString& name : names) {
            if (line.startsWith(name + u':') || line.startsWith(name + u';'))
                lines.append(line);
        }
    }
    return lines;
}

}  // namespace

class TestCardRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // For each group of fields: unchanged, changed in the window, changed by another program,
    // with stamps that are not stamps, and aligned with a record whose value the card's
    // property does not hold (the card's stays). The card's properties of the group as they stand
    // now, and which fields Changed names.
    void rule_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QStringList>("expected");

        const auto rows = [](const char* group, Field field, const QStringList& properties, const QStringList& unchanged,
                             const QString& value, const QStringList& changed) {
            for (const char* how : {"unchanged", "garbage stamps", "window", "shell", "aligned elsewhere"}) {
                const bool change = QByteArrayView(how) == "window" || QByteArrayView(how) == "shell";
                QTest::addRow("%s, %s", group, how) << int(field) << QString::fromLatin1(how) << value << properties
                                                     << (change ? changed : unchanged);
            }
        };
        const QStringList tels = {"TEL;TYPE=work,voice:+7 495 123-45-67", "TEL;TYPE=home:+7 495 765 43 21",
                                  "TEL;TYPE=cell:+7 916 000 00 00", "TEL;TYPE=work,fax:+7 495 000 11 22"};
        rows("last name", Field::LastName, {"FN", "N"}, {QStringLiteral(u"FN:Иван Иванов"), QStringLiteral(u"N:Иванов;Иван;;;")},
             "Petrov", {QStringLiteral(u"FN:Иван Petrov"), QStringLiteral(u"N:Petrov;Иван;;;")});
        rows("first name", Field::FirstName, {"N"}, {QStringLiteral(u"N:Иванов;Иван;;;")}, "Vanya",
             {QStringLiteral(u"N:Иванов;Vanya;;;")});
        rows("company", Field::Business, {"ORG"}, {QStringLiteral(u"ORG:Рога и копыта;Продажи")},
             "Acme//", {QStringLiteral(u"ORG:Acme;Продажи")});
        rows("business address", Field::Business, {"ADR;TYPE=work"},
             {QStringLiteral(u"ADR;TYPE=work:;;ул. Ленина 1;Москва;;101000;Россия")}, "//1 Main St\r\nSpringfield",
             {"ADR;TYPE=work:;;1 Main St\\nSpringfield;;;;"});
        rows("home address", Field::HomeAddress, {"ADR;TYPE=home"}, {"ADR;TYPE=home:;;Home St 2;Town;;;"}, "Elm 5",
             {"ADR;TYPE=home:;;Elm 5;;;;"});
        rows("class", Field::Class, {"CATEGORIES"}, {QStringLiteral(u"CATEGORIES:Друзья,Work")}, "VIP",
             {QStringLiteral("CATEGORIES:VIP,Work")});
        rows("phone 1", Field::Phone1, {"TEL"}, tels, "555 0101",
             {"TEL;TYPE=work,voice:555 0101", tels[1], tels[2], tels[3]});
        rows("phone 2", Field::Phone2, {"TEL"}, tels, "555 0202",
             {tels[0], "TEL;TYPE=home:555 0202", tels[2], tels[3]});
        rows("fax", Field::Fax, {"TEL"}, tels, "555 0303", {tels[0], tels[1], tels[2], "TEL;TYPE=work,fax:555 0303"});
        rows("e-mail", Field::Email, {"EMAIL"}, {"EMAIL:ivan@example.ru", "EMAIL:ivan2@example.ru"}, "new@example.org",
             {"EMAIL:new@example.org", "EMAIL:ivan2@example.ru"});
        rows("notes", Field::Notes, {"NOTE"}, {QStringLiteral(u"NOTE:Заметка")}, "Written by a script",
             {"NOTE:Written by a script"});

        // A card aligned with a record it does not fully describe (from elsewhere, merged):
        // for an unchanged field the card holds no property for, the record's value goes out.
        const auto lacking = [](const char* group, Field field, const char* taken, const QStringList& properties,
                                const QStringList& expected) {
            QTest::addRow("%s, card lacks it", group) << int(field) << "card lacks" << QString::fromLatin1(taken)
                                                      << properties << expected;
        };
        lacking("names", Field::LastName, "FN N", {"FN", "N"}, {"FN:Ivan Ivanov", "N:Ivanov;Ivan;;;"});
        lacking("company", Field::Business, "ORG", {"ORG"}, {"ORG:Roga i kopyta"});
        lacking("business address", Field::Business, "ADR;TYPE=work", {"ADR;TYPE=work"}, {"ADR;TYPE=work:;;ul. Lenina 1\\nMoskva 101000\\nRossiya;;;;"});
        lacking("home address", Field::HomeAddress, "ADR;TYPE=home", {"ADR;TYPE=home"}, {"ADR;TYPE=home:;;Home St 2\\nTown;;;;"});
        lacking("class", Field::Class, "CATEGORIES", {"CATEGORIES"}, {"CATEGORIES:Druzya"});
        lacking("phone 1", Field::Phone1, "TEL;TYPE=work,voice", {"TEL"}, {tels[1], tels[2], tels[3], "TEL;TYPE=work,voice:+74951234567"});
        lacking("phone 2", Field::Phone2, "TEL;TYPE=home", {"TEL"}, {tels[0], tels[2], tels[3], "TEL;TYPE=home,voice:+74957654321"});
        lacking("fax", Field::Fax, "TEL;TYPE=work,fax", {"TEL"}, {tels[0], tels[1], tels[2], "TEL;TYPE=work,fax:+74950001122"});
        lacking("e-mail", Field::Email, "EMAIL", {"EMAIL"}, {"EMAIL:ivan@example.ru"});
        lacking("notes", Field::Notes, "NOTE", {"NOTE"}, {"NOTE:Zametka"});

        // Changes the table above does not make.
        QTest::newRow("business address emptied") << int(Field::Business) << "window" << "Roga i kopyta//"
                                                  << QStringList{"ADR;TYPE=work", "ORG"}
                                                  << QStringList{QStringLiteral(u"ORG:Рога и копыта;Продажи")};
        QTest::newRow("company emptied") << int(Field::Business) << "window" << ""
                                         << QStringList{"ORG"} << QStringList{QStringLiteral(u"ORG:;Продажи")};
        QTest::newRow("phone 1 emptied") << int(Field::Phone1) << "window" << "" << QStringList{"TEL"}
                                         << QStringList{tels[1], tels[2], tels[3]};
        QTest::newRow("phone 1 given the mobile's number") << int(Field::Phone1) << "window" << "+79160000000"
                                                           << QStringList{"TEL"}
                                                           << QStringList{"TEL;TYPE=work,voice:+79160000000", tels[1],
                                                                          tels[2], tels[3]};
        QTest::newRow("e-mail emptied") << int(Field::Email) << "window" << "" << QStringList{"EMAIL"}
                                        << QStringList{"EMAIL:ivan2@example.ru"};
        QTest::newRow("class emptied") << int(Field::Class) << "window" << "" << QStringList{"CATEGORIES"}
                                       << QStringList{"CATEGORIES:Work"};
        QTest::newRow("class made the other category") << int(Field::Class) << "window" << "Work"
                                                       << QStringList{"CATEGORIES"} << QStringList{"CATEGORIES:Work"};
        QTest::newRow("class changed, stamps garbage") << int(Field::Class) << "window, garbage stamps" << "VIP"
                                                       << QStringList{"CATEGORIES"}
                                                       << QStringList{QStringLiteral(u"CATEGORIES:VIP,Друзья,Work")};
        QTest::newRow("notes: a line added after the import's") << int(Field::Notes) << "append" << "\r\nCall after 6"
                                                              << QStringList{"NOTE"}
                                                              << QStringList{"NOTE:Zametka\\nCall after 6"};
        QTest::newRow("notes: an import's line taken out") << int(Field::Notes) << "drop line" << "Mobile:"
                                                         << QStringList{"NOTE"} << QStringList{QStringLiteral(u"NOTE:Заметка")};
        QTest::newRow("notes emptied") << int(Field::Notes) << "window" << "" << QStringList{"NOTE"} << QStringList{};
    }
    void rule()
    {
        QFETCH(int, field);
        QFETCH(QString, how);
        QFETCH(QString, value);
        QFETCH(QStringList, properties);
        QFETCH(QStringList, expected);
        const ImportedContact imported = Imported();
        StoredCard stored = CardRecord::ToStored(imported.card, imported.record);
        ContactRecord record = imported.record;
        const Field f = static_cast<Field>(field);
        if (how.startsWith(QLatin1String("window")))
            record.Set(f, value);
        else if (how == QLatin1String("aligned elsewhere")) {
            record.Set(f, value);
            stored = CardRecord::ToStored(imported.card, record);
        } else if (how == QLatin1String("shell"))
            WriteBytes(record, f, value);
        else if (how == QLatin1String("append"))
            record.Set(f, record.Trimmed(f) + value);
        else if (how == QLatin1String("drop line")) {
            QStringList lines = record.Trimmed(f).split(QStringLiteral("\r\n"));
            lines.removeIf([&](const QString& line) { return line.startsWith(value); });
            record.Set(f, lines.join(QStringLiteral("\r\n")));
        }
        if (how.contains(QLatin1String("garbage")))
            stored.aligned = "not a stamp";
        if (how == QLatin1String("card lacks")) {
            // The card as it would be without the named properties ("TEL;TYPE=work,voice"),
            // aligned with the record as the import made it.
            Vcf::FullCard card = imported.card;
            for (const QString& taken : value.split(u' ')) {
                const QString types = taken.section(QStringLiteral(";TYPE="), 1);
                card.properties.removeIf([&](const Vcf::Property& p) {
                    return QString::fromLatin1(p.name) == taken.section(u';', 0, 0)
                           && (types.isEmpty() || p.ParamValues("TYPE").join(u',') == types);
                });
            }
            QVERIFY(card.properties.size() < imported.card.properties.size());
            stored = CardRecord::ToStored(card, imported.record);
        }

        const Vcf::FullCard current = CardRecord::Current(record, &stored);
        QCOMPARE(Lines(current, properties), expected);
        // Every other property stays as the card has it, unless the change reaches it too.
        if (how == QLatin1String("unchanged") || how == QLatin1String("garbage stamps")
            || how == QLatin1String("aligned elsewhere"))
            QCOMPARE(current, imported.card);

        // Aligned again with what it became, the card stands as it is.
        const StoredCard again = CardRecord::ToStored(current, record);
        QCOMPARE(CardRecord::Current(record, &again), current);
        QVERIFY(CardRecord::Changed(record, again.aligned).isEmpty());
    }

    // Which fields the stamps see changed: each field's bytes, padding aside; every field for
    // stamps of another form.
    void changed()
    {
        const ImportedContact imported = Imported();
        const std::string stamps = CardRecord::Stamps(imported.record);
        QVERIFY(CardRecord::Changed(imported.record, stamps).isEmpty());
        ContactRecord record = imported.record;
        record.Set(Field::Phone2, record.Trimmed(Field::Phone2) + QStringLiteral("   "));
        QVERIFY(CardRecord::Changed(record, stamps).isEmpty());
        record.Set(Field::Phone2, QStringLiteral("1"));
        WriteBytes(record, Field::Notes, QStringLiteral("x"));
        QCOMPARE(CardRecord::Changed(record, stamps), (QList<Field>{Field::Phone2, Field::Notes}));
        const QList<Field> all = {Field::LastName, Field::FirstName, Field::Business, Field::HomeAddress, Field::Class,
                                  Field::Phone1, Field::Phone2, Field::Fax, Field::Email, Field::Notes};
        std::string otherForm = stamps;
        otherForm[0] = '2';
        const std::vector<std::string> garbage = {std::string(), std::string("1"), otherForm,
                                                  stamps.substr(0, stamps.size() - 1), stamps + ".!", stamps + ".AAA"};
        for (const std::string& g : garbage)
            QCOMPARE(CardRecord::Changed(imported.record, g), all);
    }

    // What the data file keeps: the card's text, stamps of a hundred characters or so, and
    // the words the record lacks.
    void stored()
    {
        const ImportedContact imported = Imported();
        const StoredCard stored = CardRecord::ToStored(imported.card, imported.record);
        QCOMPARE(QByteArray::fromStdString(stored.card), kCard);
        // The stamps and one for each line of the notes the import wrote: the mobile, the second
        // e-mail, the further category, the department, the birthday.
        QCOMPARE(imported.movedToNotes.size(), 5);
        QCOMPARE(stored.aligned.size(), size_t(89 + 1 + 27));
        // The record's words hold the boxes' digits and the notes' lines (the mobile, the second
        // e-mail); the names in their script, the numbers as written and the mobile's digits
        // are what it lacks. A card whose values the record holds as they are gives none.
        QCOMPARE(QString::fromStdString(stored.words),
                 QStringLiteral(u"иван иванов рога и копыта продажи 495 123-45-67 765 43 21 11 22 79160000000"));
        const ReadResult plain = Interchange::ReadContacts("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna\r\nFN:Anna Smith\r\n"
                                                           "TEL;TYPE=WORK:+1 555 0101\r\nEMAIL:anna@example.org\r\nEND:VCARD\r\n",
                                                           QStringLiteral("card"));
        QCOMPARE(CardRecord::ToStored(plain.contacts[0].card, plain.contacts[0].record).words, std::string());
    }

    // A card without a name of its own goes out under the name the import gave its entry,
    // never with an empty FN; a firm's card, known by its organisation, gains no N of it.
    void namedAfterStandIn_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("number") << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;CELL:+44 7700 900123\r\nEND:VCARD\r\n")
                                << QStringList{"FN:+44 7700 900123", "TEL;TYPE=cell:+44 7700 900123"};
        QTest::newRow("company") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Deloitte\r\nORG:Deloitte\r\nEND:VCARD\r\n")
                                 << QStringList{"FN:Deloitte", "ORG:Deloitte"};
        // Named after its e-mail, with a fax and a number of no type in the boxes.
        QTest::newRow("e-mail") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nTEL;TYPE=fax:+34 91 555 0101\r\n"
                                              "TEL;X-ODD=work:555 0102\r\nEMAIL:ana@example.es\r\nEND:VCARD\r\n")
                                << QStringList{"FN:ana@example.es", "TEL;TYPE=fax:+34 91 555 0101",
                                               "TEL;X-ODD=work:555 0102"};
    }
    void namedAfterStandIn()
    {
        QFETCH(QByteArray, card);
        QFETCH(QStringList, expected);
        const ReadResult read = Interchange::ReadContacts(card, QStringLiteral("card"));
        QCOMPARE(read.contacts.size(), 1);
        const ImportedContact& c = read.contacts[0];
        const StoredCard stored = CardRecord::ToStored(c.card, c.record);
        // The name is the card's own, kept: the record unchanged gives the card as kept.
        QCOMPARE(Lines(*Vcf::Read40(QByteArray::fromStdString(stored.card)), {"FN", "N", "ORG", "TEL"}), expected);
        QCOMPARE(CardRecord::Current(c.record, &stored), *Vcf::Read40(QByteArray::fromStdString(stored.card)));
    }

    // Without a card, the record alone makes it, as the writers wrote it before cards.
    void recordAlone()
    {
        ContactRecord record;
        record.Set(Field::LastName, QStringLiteral("Smith"));
        record.Set(Field::FirstName, QStringLiteral("Anna"));
        record.Set(Field::Business, QStringLiteral("Acme//1 Main St"));
        record.Set(Field::Phone2, QStringLiteral("555 0202"));
        record.Set(Field::Email, QStringLiteral("anna@example.org"));
        record.Set(Field::Notes, QStringLiteral("a;b,c\r\nd"));
        QCOMPARE(QString::fromUtf8(Vcf::Write40(CardRecord::Current(record, nullptr))),
                 QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna Smith\r\nN:Smith;Anna;;;\r\nORG:Acme\r\n"
                                "ADR;TYPE=work:;;1 Main St;;;;\r\nTEL;TYPE=home,voice:555 0202\r\n"
                                "EMAIL:anna@example.org\r\nNOTE:a\\;b\\,c\\nd\r\nEND:VCARD\r\n"));
        // A stored card that cannot be read counts as none.
        const StoredCard broken{"BEGIN:VCARD\r\nnot a card", CardRecord::Stamps(record), ""};
        QCOMPARE(CardRecord::Current(record, &broken), CardRecord::Current(record, nullptr));
    }
};

QTEST_GUILESS_MAIN(TestCardRecord)
#include "tst_cardrecord.moc"
