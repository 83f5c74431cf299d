// Reading CSV files: Outlook's localized exports and Google's, read to the card they give;
// Outlook's values for nothing; headers this program does not know; the columns named with
// --columns.
#include "exchange/Csv.h"
#include "exchange/Interchange.h"

#include <QtTest>

namespace {

// The parameter is a copy, so the replacement can work in place while the caller's text stays as
// it was. "Weg 1\r\nBerlin" becomes "Weg 1|Berlin"; a line feed without its carriage return is
// left alone and would therefore show up as a difference in a comparison.
QString OneLine(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

// Packs one typed value into a single text, so that a wrong type, label or preference shows in the
// same string comparison as a wrong number. A value 555 with the label Boat and no types gives
// ":555 (Boat)"; the colon stays even when there are no types.
QString Value(const CardValue& v)
{
    QString text = v.types.join(u',') + u':' + OneLine(v.text);
    if (!v.label.isEmpty())
        text += QStringLiteral(" (%1)").arg(v.label);
    // The star tells that pref is below 100, not how far below: 1 and 99 read the same here.
    // Several values of one card may carry it, as the two HOME addresses of the older Google row
    // do.
    if (v.pref < 100)
        text += QStringLiteral(" *");
    return text;
}

// The card as lines "what=value", in the order the reader found them.
QStringList Describe(const Card& card)
{
    QStringList lines;
    // The pairs must share one type, here const char* with QString, because a braced list in a
    // range-for needs a single element type. This list also fixes the order of the names: a file
    // with the first name's column in front still gives "last=" before "first=".
    for (const auto& [key, text] : {std::pair{"last", card.last}, std::pair{"first", card.first},
                                    std::pair{"formatted", card.formatted}, std::pair{"company", card.company}}) {
        // An empty name gives no line, so the expected lists below mention just the names a card
        // has.
        if (!text.isEmpty())
            lines.append(QLatin1String(key) + u'=' + text);
    }
    // Unlike the names, addresses, phones and e-mails are not tested for empty text. A value made
    // from an empty cell would give a line such as "address=WORK:" and fail the comparison, so the
    // expected lists also prove that no such value was made.
    for (const CardValue& a : card.addresses)
        lines.append(QStringLiteral("address=") + Value(a));
    for (const CardValue& p : card.phones)
        lines.append(QStringLiteral("phone=") + Value(p));
    for (const CardValue& e : card.emails)
        lines.append(QStringLiteral("email=") + Value(e));
    // The joining text is a comma and a blank, so one category "Kunden;Jahr" stays distinct from
    // the two categories "Kunden, Jahr".
    if (!card.categories.isEmpty())
        lines.append(QStringLiteral("categories=") + card.categories.join(QStringLiteral(", ")));
    if (!card.note.isEmpty())
        lines.append(QStringLiteral("note=") + OneLine(card.note));
    // Both texts go into one arg call, which fills %1 and %2 in a single pass. With two chained
    // calls, a "%2" inside a label would be taken for the second place.
    for (const auto& [label, text] : card.extras)
        lines.append(QStringLiteral("extra=%1: %2").arg(label, OneLine(text)));
    return lines;
}

// QFINDTESTDATA finds the file from wherever the test is started. A file that cannot be opened
// gives an empty array, the same as an empty file would.
QByteArray Fixture(const QString& name)
{
    QFile f(QFINDTESTDATA("data/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs a slot once for every row its "_data" partner adds, pairing the two by name, so
// they must be renamed together. Most slots call Csv::Read or Csv::ParseColumns and look at the
// card or the columns; the last two go through Interchange::ReadContacts and look at the finished
// record.
class TestCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Outlook's exports in nine languages, each in the encoding and with the delimiter its
    // Windows writes, and Google's: the card of one row, and the file's messages.
    void exports_data()
    {
        // The types and order of these columns bind every row below: each "<<" fills the next
        // column, and QFETCH must ask for the same type under the same name.
        QTest::addColumn<QString>("file");
        // Counts the cards from 0 with the header left out, so outlook-de.csv serves two rows, as
        // 0 and as 1.
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QStringList>("messages");

        // The birthday is expected as the file spells it, 12.05.1980, with no guess at the order
        // of day and month. A gender that was given is kept among the extras, in contrast to the
        // unset ones in unsetValues_data.
        QTest::newRow("German, Windows-1252, \";\"") << "outlook-de.csv" << 0
            << QStringList{QStringLiteral(u"last=Möller"), QStringLiteral(u"first=Jürgen"),
                           QStringLiteral(u"company=Möller & Söhne GmbH"),
                           QStringLiteral(u"address=WORK:Hauptstraße 5|Hinterhaus|Köln 50667|Deutschland"),
                           "phone=WORK,FAX:0221 998877", "phone=WORK:0221 99887", "phone=CELL:0170 1234567",
                           "email=:juergen@example.com *", "categories=Kunden, Familie",
                           "note=Erster Kontakt|zweite Zeile", "extra=Name prefix: Herr", "extra=Department: Einkauf",
                           "extra=Title: Leiter", "extra=Birthday: 12.05.1980", QStringLiteral(u"extra=Gender: Männlich"),
                           "extra=Kinder: Max, Lena"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Kinder\"."};
        // The messages belong to the file and not to the card: "Kinder" is reported here too,
        // though this card has no such extra. A region stands between city and postal code after a
        // comma, "München, Bayern 80331", while the card before it, without one, has "Köln 50667".
        QTest::newRow("German, Outlook's empty values") << "outlook-de.csv" << 1
            << QStringList{QStringLiteral(u"last=Schäfer"), "first=Grete",
                           QStringLiteral(u"address=HOME:Gartenweg 2|München, Bayern 80331"), "phone=HOME:089 123456",
                           "email=:grete@example.com *", "extra=Name prefix: Frau"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Kinder\"."};
        // The euro sign in the note tells Windows-1252 from Latin-1: the first has it at byte 80,
        // where the second has a control character.
        QTest::newRow("French, Windows-1252, \";\"") << "outlook-fr.csv" << 0
            << QStringList{QStringLiteral(u"last=Lefèvre"), QStringLiteral(u"first=Renée"),
                           QStringLiteral(u"company=Café Étoile"), "address=WORK:8 quai d'Orsay|Lyon 69002|France",
                           "phone=WORK,FAX:+33 4 55 55 00 01", "phone=WORK:+33 4 55 55 00 00",
                           "phone=CELL:+33 6 55 55 00 02", "email=:renee@etoile.example *", "categories=Clients, VIP",
                           QStringLiteral(u"note=Préfère le téléphone €"), "extra=Department: Ventes",
                           "extra=Title: Directrice", "extra=Passe-temps: Voile"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Passe-temps\"."};
        // City and region are both Madrid here, and both are expected: "Madrid, Madrid 28013".
        // Equal parts are not merged into one.
        QTest::newRow("Spanish, UTF-8 with BOM, English names among them") << "outlook-es.csv" << 0
            << QStringList{QStringLiteral(u"last=García Pérez"), QStringLiteral(u"first=José"),
                           QStringLiteral(u"company=Construcciones Ñandú S.L."),
                           QStringLiteral(u"address=WORK:Calle Mayor 1|Madrid, Madrid 28013|España"),
                           "phone=WORK,FAX:+34 91 555 0101", "phone=WORK:+34 91 555 0100", "phone=HOME:+34 91 555 0199",
                           "phone=CELL:+34 600 555 010", "email=:jose@nandu.example *", "categories=Clientes",
                           QStringLiteral(u"note=Prefiere las mañanas"), "extra=Middle name: Luis", "extra=Title: Gerente",
                           "extra=Hijos: Ana"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Hijos\"."};
        QTest::newRow("Italian, Windows-1252, \",\"") << "outlook-it.csv" << 0
            << QStringList{"last=Bianchi", "first=Giulia", QStringLiteral(u"company=Àlfa S.p.A."),
                           "address=WORK:Via Roma 10|Milano, MI 20121|Italia", "phone=WORK,FAX:+39 02 555 0101",
                           "phone=WORK:+39 02 555 0100", "phone=CELL:+39 333 555 0102", "email=:giulia@alfa.example *",
                           "categories=Fornitori", QStringLiteral(u"note=Città natale: Pavia"), "extra=Name prefix: Dott.",
                           "extra=Department: Acquisti", "extra=Title: Responsabile"}
            << QStringList{};
        // With a comma as the delimiter, a column name that holds a comma must be read as one
        // quoted cell. Split at that comma, the cells after it would no longer stand under their
        // own names.
        QTest::newRow("Dutch, UTF-8, commas inside the quoted names") << "outlook-nl.csv" << 0
            << QStringList{"last=de Vries", "first=Jan", "company=de Vries Bouw B.V.",
                           "address=WORK:Keizersgracht 100|Amsterdam 1015 AA|Nederland", "phone=WORK:+31 20 555 0100",
                           "phone=HOME:+31 20 555 0199", "phone=CELL:+31 6 5555 0101", "email=:jan@devries.example *",
                           "categories=Golf", "extra=Title: Directeur"}
            << QStringList{};
        QTest::newRow("Portuguese of Brazil, Windows-1252, \";\"") << "outlook-pt-br.csv" << 0
            << QStringList{QStringLiteral(u"last=Gonçalves"), QStringLiteral(u"first=João"),
                           QStringLiteral(u"company=Açaí & Cia Ltda."),
                           QStringLiteral(u"address=HOME:Rua das Flores 12|São Paulo, SP 01001-000"),
                           "phone=HOME:+55 11 5555 0100", "phone=CELL:+55 11 95555 0101", "email=:joao@acai.example *",
                           "categories=Amigos", "note=Gosta de futebol", "extra=Name prefix: Sr.",
                           QStringLiteral(u"extra=Title: Sócio")}
            << QStringList{};
        // The day comes first in 24/06/1979, and the text is passed on as it stands; the reader is
        // not expected to turn it into another date format.
        QTest::newRow("Portuguese of Portugal, UTF-8 with BOM") << "outlook-pt-pt.csv" << 0
            << QStringList{QStringLiteral(u"last=Conceição"), QStringLiteral(u"first=Inês"),
                           QStringLiteral(u"company=Pastéis de Belém Lda."),
                           QStringLiteral(u"address=WORK:Rua de Belém 84|Lisboa 1300-085|Portugal"),
                           "phone=WORK:+351 21 555 0100", "phone=CELL:+351 91 555 0101", "email=:ines@belem.example *",
                           "categories=Clientes", "note=Cliente desde 2010", "extra=Middle name: Maria",
                           "extra=Title: Gerente", "extra=Birthday: 24/06/1979"}
            << QStringList{};
        // Outlook writes in its Windows' code page; the names of the columns tell which.
        QTest::newRow("Polish, Windows-1250, \";\"") << "outlook-pl.csv" << 0
            << QStringList{QStringLiteral(u"last=Łukasiewicz"), QStringLiteral(u"first=Łukasz"),
                           QStringLiteral(u"company=Żółć Sp. z o.o."),
                           QStringLiteral(u"address=WORK:ul. Świętokrzyska 12|Łódź 90-001|Polska"),
                           "phone=WORK,FAX:42 555 01 01", "phone=WORK:42 555 01 00", "phone=CELL:601 555 010",
                           "email=:lukasz@example.pl *", "categories=Klienci, Rodzina",
                           QStringLiteral(u"note=Woli dzwonić rano"), "extra=Name prefix: Pan",
                           "extra=Department: Zakupy", "extra=Title: Kierownik"}
            << QStringList{};
        // Windows-1250 and Windows-1252 share many letters but not these: byte F8 is ř in the
        // first and ø in the second, so the wrong choice would give "Dvoøák".
        QTest::newRow("Czech, Windows-1250, one name tells the code page") << "outlook-cs.csv" << 0
            << QStringList{QStringLiteral(u"last=Dvořák"), QStringLiteral(u"first=Jiří"),
                           QStringLiteral(u"company=Škoda Žďár s.r.o."), "phone=WORK:+420 555 010 100",
                           "phone=CELL:+420 777 555 010", "email=:jiri@example.cz *",
                           QStringLiteral(u"categories=Dodavatelé"), QStringLiteral(u"note=Účetní ví víc"),
                           "extra=Name prefix: Ing."}
            << QStringList{};
        // The street "ул. Тверская, 7" holds a comma, which must stay inside the cell because the
        // file's delimiter is a semicolon.
        QTest::newRow("Russian, Windows-1251, \";\"") << "outlook-ru.csv" << 0
            << QStringList{QStringLiteral(u"last=Иванов"), QStringLiteral(u"first=Иван"),
                           QStringLiteral(u"company=ООО «Ромашка»"),
                           QStringLiteral(u"address=WORK:ул. Тверская, 7|Москва 125009|Россия"),
                           "phone=WORK:+7 495 555-01-00", "phone=HOME:+7 495 555-01-99", "phone=CELL:+7 916 555-01-01",
                           "email=:ivanov@example.ru *", QStringLiteral(u"categories=Клиенты"),
                           QStringLiteral(u"note=Звонить после обеда"), QStringLiteral(u"extra=Middle name: Петрович"),
                           QStringLiteral(u"extra=Department: Продажи"), QStringLiteral(u"extra=Title: Директор")}
            << QStringList{};
        // "formatted=" is expected next to the last and first name, so the column Name must not
        // replace either of them. The namedColumns rows show the other case: there a column called
        // Name stays an extra.
        QTest::newRow("Google, older columns: Name is the formatted name") << "google.csv" << 0
            << QStringList{"last=Tanaka", "first=Kenji", "formatted=Kenji Tanaka", "company=Sony Example",
                           "address=HOME:1-2-3 Shibuya|Tokyo 150-0002|Japan", "phone=CELL:+81 90 5555 0100",
                           "phone=WORK,FAX:+81 3 5555 0101", "email=HOME:kenji@example.jp *",
                           "email=HOME:kenji2@example.jp *", "email=WORK:kenji@corp.example.jp", "categories=Friends",
                           "note=Tea ceremony", "extra=Birthday: 1985-02-03", "extra=Hobby: Go", "extra=Title: Designer"}
            << QStringList{"Columns without a field of their own, kept under their names: \"Hobby\"."};
        // A label outside the known types is kept as a label and gives no type, hence the bare
        // colon before the number and "(Boat)" after it.
        QTest::newRow("Google, newer columns, English in every language") << "google-new.csv" << 0
            << QStringList{"last=O'Brien", "first=Liam", "company=Harbour Ltd",
                           "address=WORK:5 Quay St|Galway H91|Ireland", "phone=WORK:+353 1 555 0100",
                           "phone=:+353 87 555 0101 (Boat)", "email=WORK:liam@harbour.example *", "categories=Sailing"}
            << QStringList{};
        // The birthday is expected as 1980-7-14, with no zero put before the month. The note keeps
        // both its line break and its inner quotes, which a CSV file can hold only inside a quoted
        // cell.
        QTest::newRow("Thunderbird: Display Name is the formatted name") << "thunderbird.csv" << 0
            << QStringList{"last=Dubois", "first=Claire", "formatted=Claire Dubois",
                           QStringLiteral(u"company=Dubois, Frères & Cie"),
                           QStringLiteral(u"address=HOME:3 rue de la Paix|Bâtiment B|Paris 75002|France"),
                           "phone=WORK:+33 1 55 55 01 00", "phone=HOME:+33 1 55 55 02 00", "phone=CELL:+33 6 55 55 03 00",
                           "email=:claire@example.fr *", "email=:c.dubois@work.example",
                           QStringLiteral(u"note=Aime le thé|et les \"macarons\""), "extra=Birthday: 1980-7-14"}
            << QStringList{};
    }
    void exports()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(QStringList, card);
        QFETCH(QStringList, messages);
        // The second argument is the name that messages use for the file; the unknownHeader rows
        // show it at the start of the error.
        const Csv::Table table = Csv::Read(Fixture(file), file);
        QVERIFY2(table.ok, qPrintable(table.error));
        // Checked before the card is taken, since indexing a list past its end is undefined.
        // QVERIFY leaves the function when it fails, so the next line is not reached.
        QVERIFY(index < table.cards.size());
        // The whole lists are compared, so a line too many or in another place fails just as a
        // missing one does.
        QCOMPARE(Describe(table.cards[index]), card);
        QCOMPARE(table.messages, messages);
    }

    // What Outlook writes for a date or a gender nobody gave is no value; anything else is kept.
    void unsetValues_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("0/0/00") << "Birthday" << "0/0/00" << false;
        QTest::newRow("00.00.00") << "Geburtstag" << "00.00.00" << false;
        QTest::newRow("0.0.00") << "Jahrestag" << "0.0.00" << false;
        QTest::newRow("00/00/0000") << "Anniversaire" << "00/00/0000" << false;
        // The blanks around the value belong to the case: they must not turn an unset date into
        // text worth keeping.
        QTest::newRow("0-0-00") << "Verjaardag" << " 0-0-00 " << false;
        QTest::newRow("Outlook's date for none") << "Anniversary" << "1/1/4501" << false;
        // Windows counts its file times from 1 January 1601, so this date is read as the start of
        // the scale and not as anyone's birthday.
        QTest::newRow("the first day Outlook can hold") << "Birthday" << "1/1/1601" << false;
        QTest::newRow("a birthday") << "Birthday" << "5/12/1980" << true;
        // This is vCard's way to write a date without a year. The dashes must not make it look
        // like the dashed zeros a few rows above.
        QTest::newRow("a birthday without its year") << "Birthday" << "--05-12" << true;
        QTest::newRow("a date in words") << "Birthday" << "im Sommer" << true;
        QTest::newRow("Unspecified") << "Gender" << "Unspecified" << false;
        QTest::newRow("Nicht angegeben") << "Geschlecht" << "Nicht angegeben" << false;
        QTest::newRow("a gender") << "Gender" << "Female" << true;
        // The column decides, not the text alone: "0/0/00" is dropped under Birthday and kept
        // under Hobby.
        QTest::newRow("zeros in a column that is no date") << "Hobby" << "0/0/00" << true;
    }
    void unsetValues()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        // The cells are put in without quotes, so a new row's column and value must hold no comma,
        // quote or line break.
        const Csv::Table table = Csv::Read(("Last Name," + column + "\r\nSmith," + value + "\r\n").toUtf8(), "file");
        QVERIFY(table.ok);
        // The card must be there even when the value is dropped, since its last name is filled;
        // otherwise a lost row would pass for a dropped value.
        QCOMPARE(table.cards.size(), 1);
        QCOMPARE(table.cards[0].extras.size(), kept ? 1 : 0);
    }

    // The delimiter: the one the first line reads best with, or Excel's "sep=" line.
    void delimiters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("card");
        // The header has two semicolons and no comma, so the comma in "555, ext. 2" is plain text
        // of the third cell.
        QTest::newRow("\";\"") << QByteArray("Nachname;Vorname;Telefon geschäftlich\r\nSmith;Anna;555, ext. 2\r\n")
                               << QStringList{"last=Smith", "first=Anna", "phone=WORK:555, ext. 2"};
        // The length is given because the bytes hold zeros, and a QByteArray made from the bare
        // pointer would end at the first one, after three bytes. It is 2 for the byte order mark
        // plus 26 characters of two bytes, which makes 54; a change to the text must change it as
        // well.
        QTest::newRow("tabs in UTF-16 (Excel's Unicode text)")
            << QByteArray("\xff\xfeL\0a\0s\0t\0 \0N\0a\0m\0e\0\t\0N\0o\0t\0e\0s\0\r\0\n\0S\0m\0i\0t\0h\0\t\0a\0,\0b\0", 54)
            << QStringList{"last=Smith", "note=a,b"};
        QTest::newRow("sep=;") << QByteArray("sep=;\r\nLast Name;Notes\r\nSmith;a,b\r\n")
                               << QStringList{"last=Smith", "note=a,b"};
        // The code page has to be judged by the second line, as "sep=;" says nothing about it. In
        // Windows-1250 the bytes EA and A3 are ę and Ł; in Windows-1252 they would be ê and £.
        QTest::newRow("sep=; before names in Windows-1250")
            << QByteArray("sep=;\r\nImi\xea;Nazwisko;Telefon kom\xf3rkowy\r\n\xa3ukasz;\xa3ukasiewicz;601 555 010\r\n")
            << QStringList{QStringLiteral(u"last=Łukasiewicz"), QStringLiteral(u"first=Łukasz"), "phone=CELL:601 555 010"};
    }
    void delimiters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, card);
        const Csv::Table table = Csv::Read(bytes, "file");
        QVERIFY2(table.ok, qPrintable(table.error));
        // Exactly one card also means that neither the "sep=" line nor the header was taken for a
        // contact.
        QCOMPARE(table.cards.size(), 1);
        QCOMPARE(Describe(table.cards[0]), card);
    }

    // A table whose columns name nothing this program knows is refused with its columns; text
    // that is no table is not called a CSV file at all.
    void unknownHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Shared tail of the errors that list columns. It starts with the full stop because it
        // follows straight after the last quoted name.
        const QString advice = QStringLiteral(". kro_phon_import reads it with --columns, which names the column of each "
                                              "field (for example --columns last=Nachname,first=Vorname,phone1=Telefon).");
        QTest::newRow("\";\", Windows-1252") << QByteArray("Kunde;Straße;Telefon\r\nMeier;Hauptstr. 1;030 1234\r\n")
                                             << QStringLiteral(u"file is a CSV file whose columns this program does not "
                                                               u"know: \"Kunde\", \"Straße\", \"Telefon\"") + advice;
        // A header with no rows under it is still recognised as a table, so the user gets its
        // columns and the advice.
        QTest::newRow("the first line only") << QByteArray("Kunde,Telefon\r\n")
                                             << "file is a CSV file whose columns this program does not know: "
                                                "\"Kunde\", \"Telefon\"" + advice;
        QTest::newRow("a letter") << QByteArray("Dear Anna,\nhow are you?\n") << "";
        // Commas alone do not make a table: this first line splits into three cells and the second
        // into two.
        QTest::newRow("a sentence with commas") << QByteArray("Hello, Anna, how are you\nfine, thanks\n") << "";
        // These are the first bytes of a PNG picture. The length of 18 is needed for the zeros
        // among them, at which the text would otherwise end. The signature itself holds line
        // breaks, so the reader does get something like lines to look at.
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) << "";
    }
    void unknownHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Csv::Table table = Csv::Read(bytes, "file");
        QVERIFY(!table.ok);
        QCOMPARE(table.error, error);
        QVERIFY(table.cards.isEmpty());
    }

    // The text of --columns: each field named once, a quoted name for one with a comma.
    void parseColumns_data()
    {
        QTest::addColumn<QString>("text");
        // The columns by field ("last=Nachname"), or the error.
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("error");
        // Shared end of three expected errors. The names stand in the order of their Field
        // numbers, last as 0 to notes as 10.
        const QString fields = QStringLiteral("the fields are last, first, company, business, home, class, phone1, "
                                              "phone2, fax, email, notes.");
        // The number before "=" is the value of Field as an int, so a change to the order of that
        // enum changes the expected texts here and in the rows below.
        QTest::newRow("every field")
            << "last=L,first=F,company=C,business=B,home=H,class=K,phone1=P1,phone2=P2,fax=X,email=E,notes=N"
            << QStringList{"0=L", "1=F", "2=C", "3=B", "4=H", "5=K", "6=P1", "7=P2", "8=X", "9=E", "10=N"} << "";
        // Blanks are cut off around the field and around the column but kept inside, as in "Nach
        // name". The case of a field does not matter, while the column's name is passed on as
        // typed.
        QTest::newRow("blanks and case") << " Last = Nach name , FIRST=Vorname"
                                         << QStringList{"0=Nach name", "1=Vorname"} << "";
        // A doubled quote inside a quoted name stands for one quote, as in a CSV cell, and the
        // comma between the quotes does not begin the next field.
        QTest::newRow("a quoted name with a comma and a quote")
            << "business=\"Werkadres, straat\",notes=\"Say \"\"hi\"\"\"" << QStringList{"3=Werkadres, straat", "10=Say \"hi\""}
            << "";
        // The first part, last=A, is valid, yet no columns are expected: one bad part leaves the
        // result empty and not half filled.
        QTest::newRow("an unknown field") << "last=A,phone3=B" << QStringList() << "--columns: \"phone3\" is not a field; " + fields;
        QTest::newRow("no \"=\"") << "last=A,Vorname" << QStringList() << "--columns: \"Vorname\" is not FIELD=COLUMN; " + fields;
        QTest::newRow("a field twice") << "last=A,last=B" << QStringList()
                                       << "--columns: last is named twice; each field takes one column.";
        QTest::newRow("no column") << "last=" << QStringList() << "--columns: last names no column.";
        QTest::newRow("nothing") << " " << QStringList() << "--columns names no field; " + fields;
        // The open quote swallows the comma, so the error is about the quote and not about a part
        // "B" without its "=".
        QTest::newRow("an unclosed quote") << "last=\"A,B" << QStringList() << "--columns: the quote of last's column is not closed.";
        QTest::newRow("text after the quote") << "last=\"A\"B" << QStringList() << "--columns: text follows the quoted column of last.";
    }
    void parseColumns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, columns);
        QFETCH(QString, error);
        Csv::Columns parsed;
        QString told;
        // The return value must agree with the error text: true exactly when the row expects no
        // error.
        QCOMPARE(Csv::ParseColumns(text, &parsed, &told), error.isEmpty());
        QCOMPARE(told, error);
        QStringList have;
        // The container's own order is compared. The rows above name their fields in rising order,
        // so the same texts fit whether it sorts them or keeps them as given.
        for (const auto& [field, column] : parsed)
            have.append(QString::number(int(field)) + u'=' + column);
        QCOMPARE(have, columns);
    }

    // Columns named with --columns fill their fields, the record's as the mapping fits them;
    // every other column is kept under its name, even one this program would know.
    void namedColumns_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QString>("error");
        // Thirteen columns, of which the first row names eleven; Ort and Name are left over to
        // become extras. Two cells are quoted for a reason: one holds a line break, the other the
        // delimiter itself.
        const QByteArray file = "Kunde;Vorname;Firma;Anschrift;Privat;Gruppe;Tel;Tel2;Fax;Mail;Bemerkung;Ort;Name\r\n"
                                "Meier;Hans;Meier GmbH;\"Weg 1\r\nBerlin\";Gasse 2;\"Kunden;Jahr\";030 1;030 2;030 3;h@m.example;"
                                "Hallo;Berlin;Hans Meier\r\n";
        // phone1, phone2 and fax come back as WORK, HOME and FAX, each starred, which marks them
        // as chosen for those fields. The address from "home" is expected before the one from
        // "business", though the file has them the other way round.
        QTest::newRow("every field") << file
            << "last=Kunde,first=Vorname,company=Firma,business=Anschrift,home=Privat,class=Gruppe,phone1=Tel,"
               "phone2=Tel2,fax=Fax,email=Mail,notes=Bemerkung"
            << QStringList{"last=Meier", "first=Hans", "company=Meier GmbH", "address=HOME:Gasse 2",
                           "address=WORK:Weg 1|Berlin", "phone=WORK:030 1 *", "phone=HOME:030 2 *", "phone=FAX:030 3 *",
                           "email=:h@m.example *", "categories=Kunden;Jahr", "note=Hallo", "extra=Ort: Berlin",
                           "extra=Name: Hans Meier"}
            << "";
        // "surname" finds the column "Surname", so case is ignored in the match. Last Name must
        // not compete with it for the field: its X ends up as an extra.
        QTest::newRow("a column this program knows is not read for a field")
            << QByteArray("Last Name,Surname,Mobile Phone\r\nX,Smith,555\r\n") << "last=surname"
            << QStringList{"last=Smith", "extra=Last Name: X", "extra=Mobile Phone: 555"} << "";
        // The user's "Imię" can match the header only when byte EA is read as ę, that is as
        // Windows-1250. Nazwisko is plain ASCII and tells nothing.
        QTest::newRow("the named columns tell the code page")
            << QByteArray("Imi\xea;Nazwisko\r\n\xa3ukasz;\xa3ukasiewicz\r\n") << QStringLiteral(u"last=Nazwisko,first=Imię")
            << QStringList{QStringLiteral(u"last=Łukasiewicz"), QStringLiteral(u"first=Łukasz")} << "";
        // Tel does not pass for Telefon: the whole name has to match. The error quotes the part of
        // --columns that failed and lists the file's thirteen columns to choose from.
        QTest::newRow("a column missing") << file << "last=Kunde,phone1=Telefon" << QStringList()
            << "file has no column \"Telefon\" (--columns phone1=Telefon); its columns are \"Kunde\", \"Vorname\", "
               "\"Firma\", \"Anschrift\", \"Privat\", \"Gruppe\", \"Tel\", \"Tel2\", \"Fax\", \"Mail\", \"Bemerkung\", "
               "\"Ort\", \"Name\".";
    }
    void namedColumns()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, columns);
        QFETCH(QStringList, card);
        QFETCH(QString, error);
        Csv::Columns named;
        QString parseError;
        QVERIFY2(Csv::ParseColumns(columns, &named, &parseError), qPrintable(parseError));
        const Csv::Table table = Csv::Read(bytes, "file", named);
        // The error is compared before ok, so a failure shows the text and not just a wrong true
        // or false.
        QCOMPARE(table.error, error);
        QCOMPARE(table.ok, error.isEmpty());
        // Rows that expect a refusal end here, as a refused table has no card to describe.
        if (table.ok) {
            QCOMPARE(table.cards.size(), 1);
            QCOMPARE(Describe(table.cards[0]), card);
        }
    }

    // "//" parts the company from the address in the Business field: one inside a company,
    // from a CSV file or a vCard, is written "/ /" there and named in the report, so that the
    // company comes back whole instead of its end becoming the address.
    void companyWithSlashes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("message");
        // The header counts as row 1, so the first contact is in row 2. In the field, the first
        // "//" is now the parting one: "AT/ /T Labs" before it, "1 Main St" after it.
        QTest::newRow("CSV") << QByteArray("Last Name,First Name,Company,Business Street\r\nSmith,Anna,AT//T Labs,1 Main St\r\n")
                             << "AT/ /T Labs//1 Main St"
                             << "Row 2 (Smith, Anna): Company \"AT//T Labs\" is \"AT/ /T Labs\" in the Business field, where "
                                "\"//\" parts the company from the address";
        // Replacing "//" once from left to right would give "a/ //b", which still holds a parting
        // "//". Every slash that follows another needs a blank before it, hence "a/ / /b". The
        // "//" at the end is written though there is no address.
        QTest::newRow("three slashes") << QByteArray("Last Name,First Name,Company\r\nSmith,Anna,a///b\r\n") << "a/ / /b//"
                                       << "Row 2 (Smith, Anna): Company \"a///b\" is \"a/ / /b\" in the Business field, where "
                                          "\"//\" parts the company from the address";
        // Contacts of a vCard file are counted as cards from 1, with no header to skip.
        QTest::newRow("vCard") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna\r\nORG:AT//T\r\nEND:VCARD\r\n")
                               << "AT/ /T//"
                               << "Card 1 (Smith, Anna): Company \"AT//T\" is \"AT/ /T\" in the Business field, where \"//\" "
                                  "parts the company from the address";
        // A single slash is left as it is and is not worth a message.
        QTest::newRow("one slash") << QByteArray("Last Name,First Name,Company\r\nSmith,Anna,AC/DC\r\n") << "AC/DC//" << "";
    }
    void companyWithSlashes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, business);
        QFETCH(QString, message);
        const ReadResult read = Interchange::ReadContacts(bytes, "file");
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.contacts.size(), 1);
        const ContactRecord& record = read.contacts[0].record;
        QCOMPARE(record.Trimmed(Field::Business), business);
        // The list must hold exactly the one expected message, or none at all, so an unrelated
        // message fails the row too.
        QCOMPARE(read.fileMessages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The columns reach the record through ReadContacts; without them the file is refused.
    void namedColumnsThroughReadContacts()
    {
        const QByteArray file = "Kunde;Rufname;Tel\r\nMeier;Hans;030 1\r\n";
        // Without this check the test would prove little: it shows that the reader does not know
        // these headers by itself, so the fields below can come only from the named columns.
        QVERIFY(!Interchange::ReadContacts(file, "f.csv").ok);
        ReadOptions options;
        QString error;
        QVERIFY(Csv::ParseColumns("last=Kunde,first=Rufname,phone1=Tel", &options.csvColumns, &error));
        const ReadResult read = Interchange::ReadContacts(file, "f.csv", options);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.contacts.size(), 1);
        QCOMPARE(read.contacts[0].record.Trimmed(Field::LastName), "Meier");
        QCOMPARE(read.contacts[0].record.Trimmed(Field::FirstName), "Hans");
        QCOMPARE(read.contacts[0].record.Trimmed(Field::Phone1), "030 1");
        // A vCard file is read as it is.
        QVERIFY(Interchange::ReadContacts("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zed;Al\r\nEND:VCARD\r\n", "a.vcf", options).ok);
    }
};

// Makes a main with a QCoreApplication, so the test runs without a display. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
