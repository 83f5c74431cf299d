// The whole card's model: its property helpers, the 4.0 text the data file keeps (written and
// read back unchanged), and the 3.0 text written for older programs.
#include "card/VCardData.h"

#include <QtTest>

using Vcf::FullCard;
using Vcf::Param;
using Vcf::Property;

// Lets QtTest carry cards and properties in table columns, as addColumn and QFETCH need. The macro
// has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Vcf::FullCard)
Q_DECLARE_METATYPE(Vcf::Property)

namespace {

// Takes name and value first and leaves parameters and group optional, while Property itself is
// filled in the order group, name, params, value.
Property P(const char* name, const QString& value, QList<Param> params = {}, const char* group = "")
{
    return Property{group, name, std::move(params), value};
}

// A card's text from its lines, CR LF after each.
QByteArray Lines(const QStringList& lines)
{
    // join puts line ends only between the lines, so the last one is added by hand.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Puts the expected body between the lines that open and close a card: {"FN:A"} with "4.0" becomes
// BEGIN:VCARD, VERSION:4.0, FN:A, END:VCARD, each ended by CR LF. The write tests compare with
// this, so they also fix the place of VERSION.
QByteArray Framed(const char* version, const QStringList& body)
{
    return Lines(QStringList{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:") + QLatin1String(version)}
                 + body + QStringList{QStringLiteral("END:VCARD")});
}

}  // namespace

// Goes from the small to the whole: first the helpers of a single property and of a card, then the
// exact text of Write40, then Read40 both against that writer and on text from other writers, and
// last Write30. The round trip alone would not notice an error that writer and reader share, which
// is why the tables with literal text stand beside it.
class TestVCardData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void components_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<QString>("text");

        // The semicolon at the end opens a fifth, empty component, so positions in N stay fixed
        // even when the last ones are blank.
        QTest::newRow("N") << "Smith;Anna;;Dr.;" << QStringList{"Smith", "Anna", "", "Dr.", ""} << "Smith;Anna;;Dr.;";
        // The value is split before its escapes are removed. Text() joins the parts without
        // escaping, so in its result a semicolon from the data looks like a separator.
        QTest::newRow("escaped ; and , stay in their component") << "Acme\\; Sons\\, Ltd;Sales"
            << QStringList{"Acme; Sons, Ltd", "Sales"} << "Acme; Sons, Ltd;Sales";
        // The value is a\\;b with two backslashes. The first escapes the second, which leaves the
        // semicolon free to separate; looking only at the character before it would give one
        // component.
        QTest::newRow("an escaped backslash before ; does not escape it") << "a\\\\;b"
            << QStringList{"a\\", "b"} << "a\\;b";
        QTest::newRow("\\n and \\N are CR LF") << "one\\ntwo\\Nthree" << QStringList{"one\r\ntwo\r\nthree"}
            << "one\r\ntwo\r\nthree";
        QTest::newRow("a lone backslash at the end stays") << "a;b\\" << QStringList{"a", "b\\"} << "a;b\\";
        // An empty value has one empty component, not an empty list.
        QTest::newRow("empty") << "" << QStringList{""} << "";
    }
    void components()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, components);
        QFETCH(QString, text);
        const Property p = P("N", value);
        QCOMPARE(p.Components(), components);
        QCOMPARE(p.Text(), text);
    }

    // Setting from text and reading back gives the text, line ends as CR LF.
    void setValue_data()
    {
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << QStringList{"Smith", "Anna"} << "Smith;Anna";
        // Only the semicolon between the two components stays bare; those inside, the comma and
        // the backslash each get a backslash in front.
        QTest::newRow("specials") << QStringList{"a;b", "c,d\\e"} << "a\\;b;c\\,d\\\\e";
        // CR LF counts as one line end, so the value holds three \n and not four.
        QTest::newRow("line ends of any kind") << QStringList{"1\r\n2\n3\r4"} << "1\\n2\\n3\\n4";
        QTest::newRow("non-Latin") << QStringList{"Петров", "李娜"} << "Петров;李娜";
    }
    void setValue()
    {
        QFETCH(QStringList, components);
        QFETCH(QString, value);
        Property p = P("N", QString());
        p.SetComponents(components);
        QCOMPARE(p.value, value);
        QStringList back = p.Components();
        // Components() gives line ends as CR LF while the input mixes three kinds, so both sides
        // are brought to LF before they are compared.
        for (QString& c : back)
            c.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList given = components;
        // CR LF has to be replaced before the single CR, or each pair would turn into two line
        // ends.
        for (QString& c : given)
            c.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        QCOMPARE(back, given);

        // SetText takes the whole string as one component, so the semicolons joined in here get
        // escaped: Smith;Anna is stored as Smith\;Anna. Escaping Text() again must give that same
        // stored value.
        p.SetText(components.join(u';'));
        QCOMPARE(p.Components().size(), 1);
        QCOMPARE(Vcf::Escape(p.Text()), p.value);
    }

    void types_data()
    {
        QTest::addColumn<Property>("property");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("has");

        QTest::newRow("a list") << P("TEL", "1", {{"TYPE", {"work", "voice"}}}) << "voice" << true;
        QTest::newRow("repeated TYPE") << P("TEL", "1", {{"TYPE", {"work"}}, {"TYPE", {"cell"}}}) << "cell" << true;
        QTest::newRow("case") << P("TEL", "1", {{"TYPE", {"CELL"}}}) << "Cell" << true;
        // One parameter value may itself hold a comma-separated list, as when a writer quoted the
        // whole of it; each item in it counts as a type.
        QTest::newRow("a list as one value") << P("TEL", "1", {{"TYPE", {"work,fax"}}}) << "fax" << true;
        QTest::newRow("lower-case parameter name") << P("TEL", "1", {{"type", {"home"}}}) << "home" << true;
        QTest::newRow("absent") << P("TEL", "1", {{"TYPE", {"work"}}}) << "home" << false;
        QTest::newRow("not a type") << P("TEL", "1", {{"VALUE", {"cell"}}}) << "cell" << false;
        // Items are compared whole, so "cellular" does not count as "cell".
        QTest::newRow("a part, not the whole") << P("TEL", "1", {{"TYPE", {"cellular"}}}) << "cell" << false;
    }
    void types()
    {
        QFETCH(Property, property);
        QFETCH(QString, type);
        QFETCH(bool, has);
        QCOMPARE(property.HasType(type.toUtf8().constData()), has);
    }

    void setParam()
    {
        // TYPE stands twice, in different case and with PREF between, so the steps below show
        // which of the two places survives.
        Property p = P("TEL", "1", {{"TYPE", {"work"}}, {"PREF", {"1"}}, {"type", {"cell"}}});
        QCOMPARE(p.ParamValues("Type"), (QStringList{"work", "cell"}));
        // The new values go into the first TYPE, which keeps its place and spelling, and the later
        // one is removed. A parameter not yet there is added at the end, as LABEL is below.
        p.SetParam("type", {"home", "voice"});
        QCOMPARE(p.params, (QList<Param>{{"TYPE", {"home", "voice"}}, {"PREF", {"1"}}}));
        p.SetParam("LABEL", {"x"});
        QCOMPARE(p.params.last(), (Param{"LABEL", {"x"}}));
        // An empty list of values removes the parameter instead of leaving a bare name.
        p.SetParam("TYPE", {});
        QCOMPARE(p.params, (QList<Param>{{"PREF", {"1"}}, {"LABEL", {"x"}}}));
        QVERIFY(p.ParamValues("TYPE").isEmpty());
    }

    void fullCard()
    {
        // The second number is spelled "tel": All and RemoveAll have to match names in any case to
        // reach the count of 2.
        FullCard card{{P("TEL", "1"), P("EMAIL", "a@b"), P("tel", "2")}};
        QCOMPARE(card.All("TEL").size(), 2);
        QCOMPARE(card.First("EMAIL")->value, QStringLiteral("a@b"));
        QVERIFY(!card.First("NOTE"));
        QCOMPARE(card.RemoveAll("TEL"), 2);
        QCOMPARE(card.properties.size(), 1);
    }

    // What Write40 writes, byte for byte.
    void write40_data()
    {
        QTest::addColumn<FullCard>("card");
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("group, list, order kept")
            << FullCard{{P("FN", "Anna"), P("TEL", "+1", {{"TYPE", {"cell", "voice"}}}, "item1"),
                         P("X-ABLABEL", "Boat", {}, "item1")}}
            << Framed("4.0", {"FN:Anna", "item1.TEL;TYPE=cell,voice:+1", "item1.X-ABLABEL:Boat"});
        // Quotes are decided for each value and not for the list: "a:b" and "c;d" get them while
        // "plain" in the same parameter does not.
        QTest::newRow("parameter values quoted where they hold : ; ,")
            << FullCard{{P("FN", "A"), P("ADR", ";;1 Main St;Town;;;", {{"LABEL", {"1 Main St, Town"}}, {"TYPE", {"home"}}}),
                         P("X-A", "", {{"X-P", {"a:b", "c;d", "plain"}}})}}
            << Framed("4.0", {"FN:A", "ADR;LABEL=\"1 Main St, Town\";TYPE=home:;;1 Main St;Town;;;",
                              "X-A;X-P=\"a:b\",\"c;d\",plain:"});
        // A quote becomes ^', a caret ^^ and a line end ^n, so the caret followed by a line end is
        // written as ^^^n. Nothing here holds a colon, semicolon or comma, so no quotes go around
        // the value.
        QTest::newRow("quotes, carets and line ends in a parameter value")
            << FullCard{{P("FN", "A"), P("ADR", ";;x;;;;", {{"LABEL", {"say \"hi\"^\nthere"}}})}}
            << Framed("4.0", {"FN:A", "ADR;LABEL=say ^'hi^'^^^nthere:;;x;;;;"});
        // An empty list and a list with one empty string are different: the first writes the bare
        // name CELL, the second writes X-E with its equals sign.
        QTest::newRow("a parameter without value, one with an empty value")
            << FullCard{{P("FN", "A"), P("TEL", "1", {{"CELL", {}}, {"X-E", {""}}})}}
            << Framed("4.0", {"FN:A", "TEL;CELL;X-E=:1"});
        QTest::newRow("a raw line end in a value is written escaped")
            << FullCard{{P("FN", "A"), P("NOTE", "one\r\ntwo\nthree")}}
            << Framed("4.0", {"FN:A", "NOTE:one\\ntwo\\nthree"});
        QTest::newRow("a NUL (a CSV field's) is left out, the rest of the card kept")
            << FullCard{{P("FN", "A"), P("TEL", QStringLiteral("+353") + QChar(0) + QStringLiteral(" 87")), P("NOTE", "b")}}
            << Framed("4.0", {"FN:A", "TEL:+353 87", "NOTE:b"});
        // N is stored as family, given, middle, prefix, suffix; FN is put together as prefix,
        // given, middle, family, suffix, and written ahead of N.
        QTest::newRow("no FN: made from N") << FullCard{{P("N", "Smith;Anna;B.;Dr.;Jr.")}}
            << Framed("4.0", {"FN:Dr. Anna B. Smith Jr.", "N:Smith;Anna;B.;Dr.;Jr."});
        // An N of nothing but separators counts as no name. Only the first component of ORG is
        // used, and its comma stays escaped because FN is an escaped value too.
        QTest::newRow("no FN, empty N: made from ORG") << FullCard{{P("N", ";;;;"), P("ORG", "Acme\\, Inc;Sales")}}
            << Framed("4.0", {"FN:Acme\\, Inc", "N:;;;;", "ORG:Acme\\, Inc;Sales"});
        QTest::newRow("BEGIN, END and VERSION among the properties are not written")
            << FullCard{{P("FN", "A"), P("VERSION", "3.0"), P("END", "VCARD")}} << Framed("4.0", {"FN:A"});
        // A bad property name or group drops the whole property, but a bad parameter name drops
        // just that parameter: the number 5 stays, with its TYPE.
        QTest::newRow("names no reader could take are left out")
            << FullCard{{P("FN", "A"), P("X-A:B", "1"), P("X-A.B", "2"), P("", "3"), P("TEL", "4", {}, "g;h"),
                         P("TEL", "5", {{"X=P", {"x"}}, {"", {"y"}}, {"TYPE", {"cell"}}})}}
            << Framed("4.0", {"FN:A", "TEL;TYPE=cell:5"});
        // "NOTE:" takes 5 octets, so 70 letters fill the line to 75 and the other 10 follow after
        // the blank that marks a continuation.
        QTest::newRow("folded at 75 octets")
            << FullCard{{P("FN", "A"), P("NOTE", QString(80, u'a'))}}
            << Framed("4.0", {"FN:A", "NOTE:" + QString(70, u'a'), " " + QString(10, u'a')});
        // "NOTE:" and 69 letters make 74 octets. The next character takes two and would end at 76,
        // so the line stops at 74 and both octets move on together.
        QTest::newRow("the fold moves before a character that would be cut")
            << FullCard{{P("FN", "A"), P("NOTE", QString(69, u'a') + "жж")}}
            << Framed("4.0", {"FN:A", "NOTE:" + QString(69, u'a'), " жж"});
    }
    void write40()
    {
        QFETCH(FullCard, card);
        QFETCH(QByteArray, text);
        QCOMPARE(Vcf::Write40(card), text);
    }

    // Read40(Write40(card)) == card; every line of the text at most 75 octets, each a whole
    // UTF-8 text of its own, ended by CR LF.
    void roundTrip_data()
    {
        QTest::addColumn<FullCard>("card");

        const QString mixed = QStringLiteral("Пётр Петров, 李娜 and 😀 at Żółta 5; ") .repeated(9);
        // 3000 letters without a blank, so the photo row is folded many times with no natural
        // place to break.
        QString base64;
        for (int i = 0; i < 3000; ++i)
            base64 += QChar(u'A' + i % 26);

        QTest::newRow("plain") << FullCard{{P("FN", "Anna Smith"), P("N", "Smith;Anna;;;"),
                                            P("TEL", "+1 905 555 1234", {{"TYPE", {"work", "voice"}}})}};
        QTest::newRow("non-Latin") << FullCard{{P("FN", "Пётр Петров"), P("N", "Петров;Пётр;;;"),
                                                P("NOTE", "李娜\\nΚαλημέρα"), P("ORG", "株式会社")}};
        for (int shift = 0; shift < 4; ++shift) {
            // Each shift moves the fold points across the two-, three- and four-octet
            // characters.
            QTest::addRow("long, folded across characters, shift %d", shift)
                << FullCard{{P("FN", "x"), P("NOTE", QString(shift, u'.') + Vcf::Escape(mixed))}};
        }
        // Every continuation line starts with the fold's blank followed by blanks of the value.
        // The reader must take off exactly one, and the blank at the very end has to survive as
        // well.
        QTest::newRow("a fold at a blank") << FullCard{{P("FN", "x"), P("NOTE", QString(300, u' ') + "end ")}};
        // "a^nb" is a real caret and letter n. Its caret has to be doubled when written, or it
        // would come back as a line end like the one in "line\nend".
        QTest::newRow("quoted parameters")
            << FullCard{{P("FN", "x"), P("ADR", ";;Calle Mayor 1;Madrid;;28013;España",
                                            {{"LABEL", {"Calle Mayor 1, Madrid: 2º; left"}}, {"TYPE", {"home"}}}),
                         P("X-P", "v", {{"X-Q", {"\"quoted\"", "^caret^", "a^nb", "line\nend", "ünï:cødé"}}})}};
        // Structure has to survive along with the values: two TYPE parameters are not merged, an
        // empty value differs from none, and empty items at the start and end of a list are kept.
        QTest::newRow("parameter lists and empties")
            << FullCard{{P("FN", "x"), P("TEL", "1", {{"TYPE", {"a"}}, {"TYPE", {"b", "c"}}, {"X-E", {""}}, {"X-N", {}},
                                                      {"X-L", {"", "z", ""}}})}};
        // An FN that is there but empty must come back empty; only a missing one is made up from
        // other properties.
        QTest::newRow("empty values") << FullCard{{P("FN", ""), P("N", ";;;;"), P("NOTE", ""), P("X-EMPTY", "")}};
        // "Mixed.Case" has a dot inside the group, so the reader has to split group from name at
        // the last dot. That is unambiguous because names holding a dot are not written.
        QTest::newRow("groups")
            << FullCard{{P("FN", "x"), P("TEL", "+1", {{"TYPE", {"cell"}}}, "item1"), P("X-ABLABEL", "_$!<Mobile>!$_", {}, "item1"),
                         P("EMAIL", "a@b.c", {}, "home-2"), P("X-G", "v", {}, "Mixed.Case")}};
        // The value is kept in its escaped form and neither escaped again nor unescaped. Only the
        // first colon outside quotes ends the name, so those in the address belong to the value.
        QTest::newRow("escapes and colons in the value")
            << FullCard{{P("FN", "x"), P("NOTE", "a\\nb\\,c\\;d\\\\e:f"), P("URL", "http://example.com:8080/a;b,c?d=e")}};
        QTest::newRow("a photo") << FullCard{{P("FN", "x"), P("PHOTO", "data:image/jpeg;base64," + base64)}};
        QTest::newRow("a long parameter value")
            << FullCard{{P("FN", "x"), P("ADR", ";;;;;;", {{"LABEL", {QStringLiteral("Улица Ленина, дом ").repeated(8)}}})}};
        QTest::newRow("no properties but FN") << FullCard{{P("FN", "x")}};

    }
    void roundTrip()
    {
        QFETCH(FullCard, card);
        const QByteArray text = Vcf::Write40(card);
        // Splitting at LF leaves the CR on each piece and one empty piece after the last line end,
        // which is skipped.
        for (const QByteArray& line : text.split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY2(line.endsWith('\r'), line.constData());
            // The CR is still on the line and does not count towards the 75 octets.
            QVERIFY2(line.size() - 1 <= 75, line.constData());
            // A fold inside a character would leave broken UTF-8 on both sides of it, so checking
            // each line alone finds a misplaced fold.
            QVERIFY2(QByteArrayView(line).isValidUtf8(), line.constData());
            QVERIFY(!line.chopped(1).contains('\r'));
        }
        const std::optional<FullCard> read = Vcf::Read40(text);
        QVERIFY(read);
        QCOMPARE(Vcf::Write40(*read), text);
        QVERIFY(*read == card);
    }

    // A group of bytes that are no UTF-8 has no place to fold between characters: folded
    // anyway, and read back.
    void foldNoUtf8()
    {
        // The octet 0x80 only ever continues a character in UTF-8. A writer that steps back to a
        // character's start finds none in these 100, and must cut somewhere all the same instead
        // of looping or writing an empty line.
        const FullCard card{{P("FN", "x"), P("NOTE", "y", {}, QByteArray(100, '\x80').constData())}};
        const std::optional<FullCard> read = Vcf::Read40(Vcf::Write40(card));
        QVERIFY(read);
        QVERIFY(*read == card);
    }

    void read40_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<FullCard>("card");

        // The first letter is D0 9F and the fold falls between the two, so lines have to be joined
        // as bytes before they are decoded.
        QTest::newRow("another writer's fold inside a character, with a tab")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xD0\r\n\t\x9F\xD1\x91\r\nEND:VCARD\r\n") << true
            << FullCard{{P("FN", "Пё")}};
        QTest::newRow("LF line ends, LF folds")
            << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:An\n na\nEND:VCARD\n") << true << FullCard{{P("FN", "Anna")}};
        // Property and parameter names are brought to upper case, while the group and the value
        // "cell" keep their spelling. VERSION is read but does not become a property.
        QTest::newRow("names in upper case, the group as written")
            << QByteArray("begin:vcard\r\nversion:4.0\r\nItem1.tel;type=cell:1\r\nend:vcard\r\n") << true
            << FullCard{{P("TEL", "1", {{"TYPE", {"cell"}}}, "Item1")}};
        // Inside the quotes the colon does not end the parameters and the semicolon does not start
        // another; the comma after the closing quote still separates two values. A card without a
        // VERSION line is accepted.
        QTest::newRow("a colon and a semicolon inside quotes")
            << QByteArray("BEGIN:VCARD\r\nADR;LABEL=\"a:b;c\",d;TYPE=home:;;x\r\nEND:VCARD\r\n") << true
            << FullCard{{P("ADR", ";;x", {{"LABEL", {"a:b;c", "d"}}, {"TYPE", {"home"}}})}};
        QTest::newRow("blank lines and a last line without its end")
            << QByteArray("\r\nBEGIN:VCARD\r\n\r\nFN:x\r\nEND:VCARD") << true << FullCard{{P("FN", "x")}};
        // Valid but without properties: the optional holds an empty card, unlike the rows below,
        // where it holds nothing.
        QTest::newRow("no properties") << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n") << true << FullCard{};
        QTest::newRow("empty") << QByteArray() << false << FullCard{};
        QTest::newRow("no END") << QByteArray("BEGIN:VCARD\r\nFN:x\r\n") << false << FullCard{};
        QTest::newRow("a second card") << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n") << false
                                       << FullCard{};
        QTest::newRow("a card inside") << QByteArray("BEGIN:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n")
                                       << false << FullCard{};
        QTest::newRow("text before BEGIN") << QByteArray("FN:x\r\nBEGIN:VCARD\r\nEND:VCARD\r\n") << false << FullCard{};
        QTest::newRow("a line without a colon") << QByteArray("BEGIN:VCARD\r\nFN x\r\nEND:VCARD\r\n") << false
                                                << FullCard{};
        // The only colon on the line lies inside the open quote, so no colon is left to start the
        // value.
        QTest::newRow("a quote left open")
            << QByteArray("BEGIN:VCARD\r\nADR;LABEL=\"a:b\r\nEND:VCARD\r\n") << false << FullCard{};
        QTest::newRow("a parameter without a colon after it")
            << QByteArray("BEGIN:VCARD\r\nTEL;TYPE=cell\r\nEND:VCARD\r\n") << false << FullCard{};
    }
    void read40()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(FullCard, card);
        const std::optional<FullCard> read = Vcf::Read40(text);
        // A wrong verdict stops the test here. For the invalid rows the card column is only a
        // filler and is not compared.
        QCOMPARE(bool(read), valid);
        if (read) {
            QCOMPARE(Vcf::Write40(*read), Vcf::Write40(card));
            QVERIFY(*read == card);
        }
    }

    // What Write30 writes for each 4.0 form that 3.0 spells otherwise.
    void write30_data()
    {
        QTest::addColumn<FullCard>("card");
        QTest::addColumn<QStringList>("lines");

        // The rows that test something else carry both FN and N, so that Write30 has no reason to
        // add one of its own to the expected lines.
        const Property fn = P("FN", "A");
        const Property n = P("N", ";A;;;");
        // The preference turns into one more item of the TYPE list, after the types already there,
        // and the PREF parameter itself goes.
        QTest::newRow("TYPE values in upper case, PREF=1 as TYPE=PREF")
            << FullCard{{fn, n, P("TEL", "+1", {{"TYPE", {"cell"}}, {"PREF", {"1"}}}, "item1")}}
            << QStringList{"FN:A", "N:;A;;;", "item1.TEL;TYPE=CELL,PREF:+1"};
        QTest::newRow("another PREF, PID and ALTID dropped")
            << FullCard{{fn, n, P("EMAIL", "a@b", {{"PREF", {"2"}}, {"PID", {"1.1"}}, {"ALTID", {"1"}}, {"TYPE", {"work"}}})}}
            << QStringList{"FN:A", "N:;A;;;", "EMAIL;TYPE=WORK:a@b"};
        // The link loses its scheme and VALUE=uri, since what is left is plain text, and the
        // extension is spelled out after the number.
        QTest::newRow("a tel: link as the number")
            << FullCard{{fn, n, P("TEL", "tel:+1-555-0100;ext=12", {{"VALUE", {"uri"}}, {"TYPE", {"work", "voice"}}})}}
            << QStringList{"FN:A", "N:;A;;;", "TEL;TYPE=WORK,VOICE:+1-555-0100 ext. 12"};
        QTest::newRow("a tel: link without VALUE") << FullCard{{fn, n, P("TEL", "tel:+33155550102")}}
                                                    << QStringList{"FN:A", "N:;A;;;", "TEL:+33155550102"};
        // The media type moves from the value into TYPE, as the upper-case part after the slash,
        // and only the base64 text behind the comma stays as the value.
        QTest::newRow("a data: photo as ENCODING=b")
            << FullCard{{fn, n, P("PHOTO", "data:image/jpeg;base64,/9j/4AAQ")}}
            << QStringList{"FN:A", "N:;A;;;", "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ"};
        QTest::newRow("a linked logo as VALUE=uri")
            << FullCard{{fn, n, P("LOGO", "http://example.com/a.png", {{"MEDIATYPE", {"image/png"}}})}}
            << QStringList{"FN:A", "N:;A;;;", "LOGO;VALUE=uri;TYPE=PNG:http://example.com/a.png"};
        // KIND gets a longer name of its own; the others just take X- in front. Their parameters
        // go through the same changes as elsewhere, so spouse becomes SPOUSE.
        QTest::newRow("4.0's own properties as X-properties")
            << FullCard{{fn, n, P("ANNIVERSARY", "20090808"), P("KIND", "individual"),
                         P("RELATED", "urn:uuid:03a0e51f", {{"TYPE", {"spouse"}}}), P("GENDER", "F")}}
            << QStringList{"FN:A", "N:;A;;;", "X-ANNIVERSARY:20090808", "X-ADDRESSBOOKSERVER-KIND:individual",
                           "X-RELATED;TYPE=SPOUSE:urn:uuid:03a0e51f", "X-GENDER:F"};
        QTest::newRow("geo: as latitude;longitude") << FullCard{{fn, n, P("GEO", "geo:37.386013,-122.082932")}}
                                                     << QStringList{"FN:A", "N:;A;;;", "GEO:37.386013;-122.082932"};
        // The LABEL property takes over the group and TYPE of its address, which keeps the two
        // connected. The line end, raw in the parameter, is escaped now that it stands in a value.
        QTest::newRow("an address's label as a LABEL of its own")
            << FullCard{{fn, n, P("ADR", ";;1 Main St;Town;;;", {{"TYPE", {"home"}}, {"LABEL", {"1 Main St\nTown"}}}, "g")}}
            << QStringList{"FN:A", "N:;A;;;", "g.ADR;TYPE=HOME:;;1 Main St;Town;;;", "g.LABEL;TYPE=HOME:1 Main St\\nTown"};
        // FN and N are written first even when they are made up, and FN takes only the first
        // component of ORG.
        QTest::newRow("no N: an empty one; no FN: one from ORG")
            << FullCard{{P("ORG", "Acme;Sales")}} << QStringList{"FN:Acme", "N:;;;;", "ORG:Acme;Sales"};
        QTest::newRow("no FN: one from N") << FullCard{{P("N", "Petrov;Petr;;;"), P("TEL", "1")}}
                                            << QStringList{"FN:Petr Petrov", "N:Petrov;Petr;;;", "TEL:1"};
        QTest::newRow("the rest as it is, non-Latin text too")
            << FullCard{{P("FN", "李娜"), P("N", "李;娜;;;"), P("NOTE", "a\\nb"), P("X-FOO", "bar", {{"X-P", {"a,b"}}})}}
            << QStringList{"FN:李娜", "N:李;娜;;;", "NOTE:a\\nb", "X-FOO;X-P=\"a,b\":bar"};
    }
    void write30()
    {
        QFETCH(FullCard, card);
        QFETCH(QStringList, lines);
        QCOMPARE(Vcf::Write30(card), Framed("3.0", lines));
    }
};

QTEST_GUILESS_MAIN(TestVCardData)
#include "tst_vcarddata.moc"
