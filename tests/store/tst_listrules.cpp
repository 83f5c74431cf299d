// The name lists' filing rules, and the fast re-index checked line for line against a plain,
// line-by-line filing written here.
#include "store/ListBuilder.h"
#include "store/ListRules.h"
#include "store/NameLists.h"

#include <QtTest>

#include <random>

using namespace ListRules;

namespace {

// Files contacts into three lists, numbered 0 for names, 1 for classes and 2 for companies, and
// checks where their lines land. Rows written by hand give a list before and after one contact.
// For random input, FilingDifference starts the library's filings and PlainAdd from the same
// lists, feeds them the same contacts in the same order, and returns an empty string on agreement
// or a text naming the list that differs. The generators collect contacts in a map by record key,
// so they come out in key order without duplicates. Seeds are fixed, and a failure message gives
// its round.
ContactRecord Contact(const QByteArray& last, const QByteArray& first, const QByteArray& cls = {},
                      const QByteArray& business = "//")
{
    ContactRecord r;
    const auto put = [&](Field f, const QByteArray& v) {
        const FieldLayout l = LayoutOf(f);
        // A value longer than its field is cut without an error. A shorter one leaves the rest of
        // the field as a new record has it, which PlainAdd takes to be blanks.
        std::memcpy(r.Data() + l.offset, v.constData(), size_t(std::min<qsizetype>(v.size(), l.length)));
    };
    put(Field::LastName, last);
    put(Field::FirstName, first);
    put(Field::Class, cls);
    put(Field::Business, business);
    return r;
}

Lines Split(const QByteArray& joined)
{
    // Splitting an empty QByteArray gives one empty line, not an empty list, so that case is
    // handled apart. A trailing separator does count: "Family|" becomes "Family" and a blank
    // heading.
    return joined.isEmpty() ? Lines() : joined.split('|');
}

// --- The plain filing, one line at a time, as the lists have always been kept -------------

QByteArray At(const Lines& l, qsizetype i)
{
    // A row past the end reads as an empty line, which sorts below every other line, so the loops
    // of PlainAdd can look at row 0 of an empty list.
    return i < l.size() ? l[i] : QByteArray();
}

QByteArray Up(QByteArray s)
{
    // Only ASCII letters change. \xE9 and \xC9 stay different bytes, so a name starting with \xE9
    // does not find a heading \xC9.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

bool Less(const QByteArray& a, const QByteArray& b)
{
    // Bytes are compared as unsigned. Where char is signed, a plain comparison would put accented
    // letters such as \xC9 before "A" instead of after "z".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool Entry(const QByteArray& line)
{
    // Two leading blanks make an entry, although filed lines get four. "  two" is therefore an
    // entry, while " x", with one blank, is a heading.
    return line.startsWith("  ");
}

QByteArray RTrim(QByteArray s)
{
    while (s.endsWith(' '))
        s.chop(1);
    return s;
}

// The heading search; past the end of the list a "?" is added and the search stops on it.
qsizetype Heading(Lines& l, const QByteArray& h)
{
    qsizetype i = 0;
    // A "?" ends the search even if the wanted heading stands below it: in "A|?|Z" a search for
    // "Z" returns row 1.
    while (i < l.size() && l[i] != h && l[i] != "?")
        ++i;
    if (i == l.size())
        l.append("?");
    return i;
}

// This is the yardstick the library's filings are compared with, so its uneven details count as
// rules: the three lists differ in how they treat the last line and upper and lower case. Evening
// them out here would change what the tests demand.
void PlainAdd(std::array<Lines, 3>& lists, const ContactRecord& r)
{
    // These offsets and lengths are written as numbers, while Contact places the fields through
    // LayoutOf. Both must describe the same record layout, or the wrong bytes are filed.
    const QByteArray last = RTrim(QByteArray(r.Data(), 30));
    const QByteArray first = RTrim(QByteArray(r.Data() + 30, 30));
    // The outer trim removes the blank after the comma when there is no first name: "Acme" gives
    // "Acme,". With both names empty a "," remains, so the text is not empty and its first
    // character can serve as the heading to look for.
    const QByteArray n = RTrim(last + ", " + first);
    const QByteArray t = "    " + n;
    {
        Lines& l = lists[0];
        qsizetype i = Heading(l, Up(n.left(1))) + 1;
        const qsizetype count = l.size();
        // The count is taken after Heading, which may have added a "?". When the place below the
        // heading is the last row, nothing is compared and the line goes in front of that row:
        // "Ayers" filed into "A|    Adams, B" has i = 1 and count = 2, and lands above Adams.
        if (i < count - 1) {
            // No test for headings is needed to end the scan at "B" or "?": they sort above the
            // four blanks of an entry. A heading that is empty or a single blank sorts lower and
            // is passed. The comparison is strict, so a new line goes before an equal one.
            while (Less(Up(At(l, i)), Up(t)) && i < count - 1)
                ++i;
            // The loop stops on the last row without passing it, so that row gets its own
            // comparison. Filing "Azure" into "A|    Adams, B|    Ayers, C" stops at row 2, steps
            // to 3 and appends.
            if (Less(Up(At(l, i)), Up(t)))
                ++i;
        }
        l.insert(i, t);
    }
    const QByteArray c = RTrim(QByteArray(r.Data() + 300, 15));
    if (!c.isEmpty()) {
        Lines& l = lists[1];
        const qsizetype count = l.size();
        qsizetype i = 0;
        // A class must match byte for byte, case included, and no heading is added for a missing
        // one. The loop can also stop on the last row without a match, hence the second comparison
        // below.
        while (At(l, i) != c && i < count - 1)
            ++i;
        if (At(l, i) == c) {
            ++i;
            if (i < count) {
                while (Less(Up(At(l, i)), Up(t)) && i < count - 1)
                    ++i;
                // Unlike in the names list, the last row is passed only if it is an entry. With
                // "Family|" and a contact of class Family, row 1 is a blank heading that sorts
                // lower, yet the line goes in before it.
                if (Less(Up(At(l, i)), Up(t)) && Entry(At(l, i)))
                    ++i;
            }
            l.insert(i, t);
        }
    }
    const QByteArray business(r.Data() + 60, 120);
    // No separator gives p = 0 and no line. The limit counts the characters before "//", blanks
    // included: "A//" gives p = 2 and is left out, "Ab//" gives 3 and is filed, and so does "b
    // //", whose company is then trimmed to "b".
    const qsizetype p = business.indexOf("//") + 1;
    if (p >= 3) {
        const QByteArray company = RTrim(business.left(p - 1));
        QByteArray bare = n;
        // Leading blanks of the last name are dropped in the company line only. The names and
        // class lines keep them.
        while (bare.startsWith(' '))
            bare.remove(0, 1);
        const QByteArray u = "    " + company + ": " + bare;
        Lines& l = lists[2];
        qsizetype i = Heading(l, Up(company.left(1))) + 1;
        const qsizetype count = l.size();
        if (i < count) {
            // The scan compares the stored bytes, so upper-case letters come before lower-case
            // ones. The step after it compares in upper case and moves by one row at most. With "
            // acme: Ann," in row 1, "    Acme: Zed," stops there, since "a" is above "A"; then ANN
            // is below ZED and it goes to row 2. A group can thus end up sorted by neither order.
            while (Less(At(l, i), u) && i < count - 1)
                ++i;
            if (Less(Up(At(l, i)), Up(u)))
                ++i;
        }
        l.insert(i, u);
    }
}

void RemoveEntries(Lines& l)
{
    // Row 0 stays even when it looks like an entry. After a removal the index is not advanced,
    // because the next line has moved into that row.
    qsizetype i = 1;
    while (i < l.size()) {
        if (Entry(l[i]))
            l.removeAt(i);
        else
            ++i;
    }
}

// --- Random phone books with every oddity the lists can meet ------------------------------

template <typename T, size_t N>
const T& Pick(std::mt19937& rng, const T (&pool)[N])
{
    return pool[rng() % N];
}

std::array<Lines, 3> RandomLists(std::mt19937& rng)
{
    // The pool breaks the usual shape of a list on purpose: blank and one-blank headings, "?"
    // twice so that it is drawn more often, cases that differ, and "    A, a", which counts as an
    // entry. Lines are drawn in no order and may repeat, and a list may be empty.
    static const char* const headings[] = {"A", "B", "C", "M", "Z", "?", "?", "Reindex", "", " x", "a", "1",
                                           ",", " ", "Friend", "friend", "Work", "\xC9", "    A, a", "Zz"};
    static const char* const entries[] = {"    Stale, One", "  two", "    b, x", "    A: a, b", "    zz"};
    std::array<Lines, 3> lists;
    for (Lines& l : lists) {
        const int n = int(rng() % 14);
        for (int i = 0; i < n; ++i)
            l.append(rng() % 4 == 0 ? Pick(rng, entries) : Pick(rng, headings));
    }
    return lists;
}

std::vector<ContactRecord> RandomContacts(std::mt19937& rng)
{
    static const char* const lasts[] = {"", "a", "A", "ab", "Ab", "AB", "b", "B", " a", "1x", ",", "Ma", "ma",
                                        "Mb", "\xE9t", "\xC9t", "Z", "zz", "A, a", "c"};
    static const char* const firsts[] = {"", "a", "A", "b", "B x", " c", "zz"};
    // "    A, a" is also in the pool of list lines, so a class can match a line that looks like an
    // entry and have contacts filed beneath it.
    static const char* const classes[] = {"", "", "Friend", "friend", "Work", " Work", "    A, a", "Zz", "?"};
    static const char* const businesses[] = {"", "//", "A//x", "Ab//x", "ab//x", "AB//", "Acme//y", "acme//y",
                                             "b //", "  //", "Zed//", "1st//", "? x//", "A//B//C", "Acme",
                                             "a//", "Ma//"};
    std::map<QByteArray, ContactRecord> byKey;
    const int n = int(rng() % 30);
    for (int i = 0; i < n; ++i) {
        const ContactRecord r = Contact(Pick(rng, lasts), Pick(rng, firsts), Pick(rng, classes), Pick(rng, businesses));
        // emplace keeps the first record of a key and drops later ones, so fewer than n contacts
        // may come back.
        byKey.emplace(r.Key(), r);  // unsigned byte order, as the walk reads them
    }
    std::vector<ContactRecord> out;
    for (auto& [key, r] : byKey)
        out.push_back(r);
    return out;
}

// A book shaped like users' books, large enough that the lists' runs split many times: lower-
// and mixed-case names and companies, particles, accented letters, firms without a first name,
// and company groups whose byte order and upper-case order disagree ("Deloitte", "de Vries").
std::vector<ContactRecord> BookContacts(std::mt19937& rng, int n)
{
    // A literal is split where a hex digit follows the escape: "\xD8degaard" in one piece would
    // read "de" as part of the character code.
    static const char* const lasts[] = {"de Vries", "Deloitte", "van Dijk", "Van Dijk", "Dexia", "ibm", "IBM", "eBay",
                                        "McDonald", "mcdonald", "O'Brien", "d'Arcy", "von Trapp", "M\xFCller",
                                        "\xC9mile", "\xE9" "tienne", "\xD8" "degaard", "Smith", "smith", "Zhang"};
    static const char* const firsts[] = {"", "", "Jan", "jan", "Anna", "\xC9lise", "Jos\xE9", "Mary Ann", "de"};
    static const char* const classes[] = {"", "Friend", "Work", "Family", "Doctor", "friend"};
    // "Deloitte" and "de Vries" share the heading "D". As bytes "D" comes before "d", so Deloitte
    // is first; in upper case the blank in "DE VRIES" comes before the "L" in "DELOITTE", so de
    // Vries is first.
    static const char* const companies[] = {"Deloitte", "de Vries", "ibm", "IBM", "eBay", "van Dijk", "Van Dijk",
                                            "Dexia", "\xC9" "lectro", "\xE9" "lectro", "Acme", "acme", "d", "De"};
    // A few companies per book, so that each group grows long.
    std::vector<QByteArray> firms;
    for (int i = 0; i < 3; ++i)
        firms.push_back(Pick(rng, companies));
    std::map<QByteArray, ContactRecord> byKey;
    for (int i = 0; i < n; ++i) {
        QByteArray last = Pick(rng, lasts);
        // The number keeps the book large. Without it, 20 last names and 8 different first names
        // allow at most 160 different names, and the map would drop the rest.
        if (rng() % 2)
            last += (rng() % 2 ? " " : "-") + QByteArray::number(rng() % 400);
        QByteArray business = "//";
        if (rng() % 8 != 0)
            business = firms[rng() % firms.size()] + (rng() % 3 ? "//Main St" : " //");
        const ContactRecord r = Contact(last, Pick(rng, firsts), Pick(rng, classes), business);
        byKey.emplace(r.Key(), r);
    }
    std::vector<ContactRecord> out;
    for (auto& [key, r] : byKey)
        out.push_back(r);
    return out;
}

// Files contacts from lists both ways, fast and plain, and says where they first differ.
QByteArray FilingDifference(const std::array<Lines, 3>& lists, const std::vector<ContactRecord>& contacts,
                            bool alsoOneByOne, ListBuilder::Entries entries = ListBuilder::Entries::Removed)
{
    // The builders get the lists with their entries still in them and are told by the argument
    // whether to drop them. The plain lists have theirs removed below, so both ways start from the
    // same lines.
    std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, lists[0], entries),
                                           ListBuilder(kClassList, lists[1], entries),
                                           ListBuilder(kCompanyList, lists[2], entries)};
    NameLists oneByOne;
    std::array<Lines, 3> plain = lists;
    for (size_t k = 0; k < 3; ++k) {
        if (entries == ListBuilder::Entries::Removed)
            RemoveEntries(plain[k]);
        oneByOne.Out[k].SetLines(plain[k]);
    }
    // Every filing must take the contacts in the same order, because a line goes before one that
    // compares equal: the later of "Adams, B" and "ADAMS, b" ends up on top.
    for (const ContactRecord& r : contacts) {
        PlainAdd(plain, r);
        if (alsoOneByOne)
            oneByOne.AddToLists(r);
        FileEntry(builders, LinesOf(r));
    }
    for (size_t k = 0; k < 3; ++k) {
        const QByteArray where = "list " + QByteArray::number(k) + " from " + lists[k].join('|');
        if (entries == ListBuilder::Entries::Removed) {
            // Filed in parts, as many as the list allows up to a few, the last part first.
            const ListBuilder base(ListIndex(k), lists[k]);
            std::vector<QByteArray> entryLines;
            std::vector<QByteArray> headings;
            std::vector<int> starts;
            for (const ContactRecord& r : contacts) {
                const EntryLines e = LinesOf(r);
                const std::array<std::pair<QByteArray, QByteArray>, 3> of = {
                    std::pair{e.names, e.namesHeading}, {e.classLine, e.classHeading}, {e.companyLine, e.companyHeading}};
                // A contact without a class, or with too short a company, has no line in that
                // list. Skipping it before the three appends keeps the vectors parallel, so that
                // one index means one contact in each.
                if (of[k].first.isEmpty())
                    continue;
                entryLines.push_back(of[k].first);
                headings.push_back(of[k].second);
                starts.push_back(base.StartOf(of[k].second));
            }
            for (const int parts : {3, 8}) {
                PartedFiling parted(base, starts, parts);
                std::vector<QByteArray> lines = entryLines;  // moved into the list
                // The loop asks for the number of parts made, which can be lower than the number
                // requested. Going backwards shows that a part does not depend on those before it
                // having been filed.
                for (int p = parted.Parts() - 1; p >= 0; --p)
                    parted.File(p, lines, headings);
                std::vector<int> headingRows;
                const Lines filed = parted.Take(0, &headingRows);
                // The heading rows returned with the lines must equal those counted afresh from
                // the lines, so a wrong row fails even where the lines agree.
                if (filed != plain[k] || headingRows != HeadingRows(filed))
                    return "re-index in " + QByteArray::number(parts) + " parts, " + where;
            }
        }
        if (builders[k].Take() != plain[k])
            return "re-index, " + where;
        if (alsoOneByOne && oneByOne.Out[k].AllLines() != plain[k])
            return "one by one, " + where;
    }
    return {};
}

}  // namespace

class TestListRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filing_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("cls");
        QTest::addColumn<QByteArray>("business");
        QTest::addColumn<QByteArray>("after");
        const QByteArray letters = "A|B|?|Reindex";
        QTest::newRow("names: under its letter") << 0 << letters << QByteArray("Baker") << QByteArray("Al") << QByteArray()
                                                 << QByteArray("//") << QByteArray("A|B|    Baker, Al|?|Reindex");
        QTest::newRow("names: empty last name under ?")
            << 0 << letters << QByteArray("") << QByteArray("Al") << QByteArray() << QByteArray("//")
            << QByteArray("A|B|?|    , Al|Reindex");
        QTest::newRow("names: digit under ?") << 0 << letters << QByteArray("3M") << QByteArray() << QByteArray()
                                              << QByteArray("//") << QByteArray("A|B|?|    3M,|Reindex");
        // Compared as stored, the "d" of "adler" would sort after the "M" of "AMOS". In upper case
        // ADLER falls between ADAMS and AMOS.
        QTest::newRow("names: lower case among upper")
            << 0 << QByteArray("A|    Adams, B|    AMOS, C|B|?") << QByteArray("adler") << QByteArray() << QByteArray()
            << QByteArray("//") << QByteArray("A|    Adams, B|    adler,|    AMOS, C|B|?");
        QTest::newRow("names: equal line goes first")
            << 0 << QByteArray("A|    Adams, B|B|?") << QByteArray("ADAMS") << QByteArray("b") << QByteArray()
            << QByteArray("//") << QByteArray("A|    ADAMS, b|    Adams, B|B|?");
        QTest::newRow("names: no heading and no ?")
            << 0 << QByteArray("A|B") << QByteArray("Zed") << QByteArray() << QByteArray() << QByteArray("//")
            << QByteArray("A|B|?|    Zed,");
        QTest::newRow("names: empty list") << 0 << QByteArray() << QByteArray("Zed") << QByteArray() << QByteArray()
                                           << QByteArray("//") << QByteArray("?|    Zed,");
        QTest::newRow("class: under its heading")
            << 1 << QByteArray("Family|    Zed, A|Work") << QByteArray("Ann") << QByteArray() << QByteArray("Family")
            << QByteArray("//") << QByteArray("Family|    Ann,|    Zed, A|Work");
        QTest::newRow("class: no heading, not filed")
            << 1 << QByteArray("Family|Work") << QByteArray("Ann") << QByteArray() << QByteArray("Friends")
            << QByteArray("//") << QByteArray("Family|Work");
        QTest::newRow("class: case differs, not filed")
            << 1 << QByteArray("Family") << QByteArray("Ann") << QByteArray() << QByteArray("family")
            << QByteArray("//") << QByteArray("Family");
        QTest::newRow("class: before a last heading that sorts low")
            << 1 << QByteArray("Family|") << QByteArray("Ann") << QByteArray() << QByteArray("Family")
            << QByteArray("//") << QByteArray("Family|    Ann,|");
        QTest::newRow("company: filed with company and name")
            << 2 << letters << QByteArray("Smith") << QByteArray("Jo") << QByteArray() << QByteArray("Acme//Main St")
            << QByteArray("A|    Acme: Smith, Jo|B|?|Reindex");
        QTest::newRow("company: one character, no line")
            << 2 << letters << QByteArray("Smith") << QByteArray("Jo") << QByteArray() << QByteArray("A//Main St")
            << letters;
        QTest::newRow("company: no separator, no line")
            << 2 << letters << QByteArray("Smith") << QByteArray("Jo") << QByteArray() << QByteArray("Acme Main St")
            << letters;
        QTest::newRow("company: lower case scanned as stored")
            << 2 << QByteArray("A|    acme: Zed,|B") << QByteArray("Ann") << QByteArray() << QByteArray()
            << QByteArray("Acme//") << QByteArray("A|    Acme: Ann,|    acme: Zed,|B");
        QTest::newRow("company: last step upper-cased")
            << 2 << QByteArray("A|    acme: Ann,|B") << QByteArray("Zed") << QByteArray() << QByteArray()
            << QByteArray("Acme//") << QByteArray("A|    acme: Ann,|    Acme: Zed,|B");
    }
    void filing()
    {
        QFETCH(int, list);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, cls);
        QFETCH(QByteArray, business);
        QFETCH(QByteArray, after);
        NameLists lists;
        lists.Out[size_t(list)].SetLines(Split(before));
        lists.AddToLists(Contact(last, first, cls, business));
        QCOMPARE(lists.Out[size_t(list)].AllLines(), Split(after));
        // This holds even for rows whose own list stays as it was, because the contact still gets
        // a line in the names list.
        QVERIFY(lists.ListsChanged);
    }

    void nameText_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("both") << QByteArray("Smith") << QByteArray("John") << QByteArray("Smith, John");
        QTest::newRow("no first name") << QByteArray("Acme") << QByteArray() << QByteArray("Acme,");
        QTest::newRow("no last name") << QByteArray() << QByteArray("John") << QByteArray(", John");
        QTest::newRow("neither") << QByteArray() << QByteArray() << QByteArray(",");
        QTest::newRow("leading blanks kept") << QByteArray(" Smith") << QByteArray(" Jo") << QByteArray(" Smith,  Jo");
    }
    void nameText()
    {
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, text);
        QCOMPARE(NameText(Contact(last, first)), text);
    }

    // The keys a list line stands for, the likeliest first.
    void keysOfLine_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<QByteArray>>("first");  // the first keys, as "last|first"
        QTest::newRow("name") << int(kNamesList) << QByteArray("    Smith, Jo") << QList<QByteArray>{"Smith|Jo", " Smith|Jo"};
        // A comma may belong to the last name, so the line can be split at either one. The split
        // at the first comma is expected first.
        QTest::newRow("comma in the last name") << int(kNamesList) << QByteArray("    Smith, Jr., John")
                                                << QList<QByteArray>{"Smith|Jr., John", "Smith, Jr.|John"};
        QTest::newRow("no first name") << int(kNamesList) << QByteArray("    Acme,") << QList<QByteArray>{"Acme|"};
        // Blanks put before an empty last name give the same blank field, so there is no second
        // key. The repeated value tells keysOfLine to skip that check.
        QTest::newRow("no last name") << int(kNamesList) << QByteArray("    , Jo") << QList<QByteArray>{"|Jo", "|Jo"};
        // One blank after the comma is the separator; the other two belong to the first name.
        QTest::newRow("blanks in the first name kept") << int(kClassList) << QByteArray("    Smith,   Jo")
                                                       << QList<QByteArray>{"Smith|  Jo"};
        QTest::newRow("company") << int(kCompanyList) << QByteArray("    Acme: Smith, Jo") << QList<QByteArray>{"Smith|Jo"};
        QTest::newRow("colon in the company") << int(kCompanyList) << QByteArray("    A: B: Smith, Jo")
                                              << QList<QByteArray>{"B: Smith|Jo", "Smith|Jo"};
        QTest::newRow("no comma") << int(kNamesList) << QByteArray("    Acme") << QList<QByteArray>{"Acme|"};
        QTest::newRow("too long a last name") << int(kNamesList) << QByteArray("    " + QByteArray(40, 'x') + ", Jo")
                                              << QList<QByteArray>{QByteArray(30, 'x') + "|Jo"};
    }
    void keysOfLine()
    {
        QFETCH(int, list);
        QFETCH(QByteArray, line);
        QFETCH(QList<QByteArray>, first);
        const std::vector<QByteArray> keys = KeysOfLine(line, list);
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (i == 1 && first[1] == first[0])
                continue;  // only one key there
            const QList<QByteArray> parts = first[i].split('|');
            QVERIFY2(size_t(i) < keys.size(), first[i].constData());
            // With its last argument true, leftJustified also cuts, so the 40 letters of the long
            // name shrink to 30 and the key keeps its 60 bytes.
            QCOMPARE(keys[size_t(i)], parts[0].leftJustified(30, ' ', true) + parts[1].leftJustified(30, ' ', true));
        }
        // Leading blanks of the last name, lost in the side file, are tried up to the field's width.
        for (const QByteArray& key : keys)
            QCOMPARE(key.size(), 60);
        // A search takes the first key found, in this order; the likeliest is made on its own.
        QCOMPARE(KeysOfLine(line, list, 1), std::vector<QByteArray>{keys.front()});
        // The test function accepts two keys, the wanted one and the last. Getting the wanted one
        // back shows that keys are tried in the order of KeysOfLine and that the search stops at
        // the first hit.
        for (const QByteArray& wanted : keys)
            QCOMPARE(FirstKeyOfLine(line, list, [&](const QByteArray& k) { return k == wanted || k == keys.back(); }), wanted);
        QCOMPARE(FirstKeyOfLine(line, list, [](const QByteArray&) { return false; }), QByteArray());
    }

    // The re-index files every record exactly where filing them one by one would have.
    void rebuildMatchesPlainFiling()
    {
        std::mt19937 rng(20261220);
        for (int round = 0; round < 4000; ++round) {
            const std::array<Lines, 3> lists = RandomLists(rng);
            const QByteArray where = FilingDifference(lists, RandomContacts(rng), true);
            QVERIFY2(where.isEmpty(), ("round " + QByteArray::number(round) + ": " + where).constData());
        }
        // Books of thousands, whose runs split and whose company groups fall out of order.
        for (int round = 0; round < 6; ++round) {
            // Even rounds start from the required headings, with both "Friend" and "friend" among
            // the classes, and odd rounds from random lists. Only the first book is also filed one
            // by one.
            const std::array<Lines, 3> lists = round % 2 ? RandomLists(rng)
                                                         : std::array<Lines, 3>{RequiredLines(kNamesList),
                                                                                {"Friend", "Work", "Family", "friend"},
                                                                                RequiredLines(kCompanyList)};
            const QByteArray where = FilingDifference(lists, BookContacts(rng, 2500), round == 0);
            QVERIFY2(where.isEmpty(), ("book " + QByteArray::number(round) + ": " + where).constData());
        }
    }

    // Filed in parts, a list is cut only before headings that end every search for a place: a
    // blank heading, which the search passes, stays with the part before it; a "?" heading the
    // list lacks is appended by the last part.
    void partedFilingAtOddHeadings_data()
    {
        QTest::addColumn<QByteArray>("names");     // the NAMES list's lines, split at "|"
        QTest::addColumn<QByteArray>("companies"); // the Company list's
        QTest::addColumn<QByteArray>("contacts");  // last name and company, "/" between, "|" between contacts
        // Adams shows the passing: after " a" is filed the list starts "A| |     a,|B". The scan
        // from row 1 passes the blank heading and "     a,", which both sort lower, and stops at
        // "B", so Adams stands below the blank heading although it belongs to "A".
        QTest::newRow("blank heading in NAMES") << QByteArray("A| |B|?|Reindex") << QByteArray("?")
                                                << QByteArray(" a/|Adams/|Abe/| b/|Baker/");
        QTest::newRow("blank heading among companies") << QByteArray("?") << QByteArray("D| |E|?")
                                                       << QByteArray("Smith/Deloitte|Kay/ eBay|Jones/de Vries|Lee/ ibm");
        // Zed finds neither "Z" nor "?" among the names, so a "?" is added after "Reindex" and he
        // is filed below it. Among the companies Zeta has its "Z", while 1st and ibm need the
        // added "?".
        QTest::newRow("no ? heading") << QByteArray("A|B|Reindex") << QByteArray("A|Z")
                                      << QByteArray("Adams/Acme|Zed/Zeta|Baker/1st|Abe/Ace|Zoe/ibm|1st/Acme");
    }
    void partedFilingAtOddHeadings()
    {
        QFETCH(QByteArray, names);
        QFETCH(QByteArray, companies);
        QFETCH(QByteArray, contacts);
        std::vector<ContactRecord> records;
        for (const QByteArray& c : contacts.split('|')) {
            const QList<QByteArray> parts = c.split('/');
            // Each contact needs its "/", since parts[1] is read without a check. The contacts are
            // filed as written, not in key order.
            records.push_back(Contact(parts[0], {}, {}, parts[1].isEmpty() ? "//" : parts[1] + "//"));
        }
        const QByteArray where = FilingDifference({names.split('|'), {}, companies.split('|')}, records, false);
        QVERIFY2(where.isEmpty(), where.constData());
    }

    // Many entries filed at once among the entry lines a list holds (an import) give the lists
    // that filing them one by one gives, however the lines stand.
    void filingAmongKeptEntries()
    {
        std::mt19937 rng(20261221);
        const auto kept = ListBuilder::Entries::Kept;
        for (int round = 0; round < 4000; ++round) {
            // With Kept, FilingDifference leaves the old entries in the plain lists too and skips
            // the filing in parts. The entries of a random list stand in no order, so the scans
            // can stop early among them.
            const QByteArray where = FilingDifference(RandomLists(rng), RandomContacts(rng), true, kept);
            QVERIFY2(where.isEmpty(), ("round " + QByteArray::number(round) + ": " + where).constData());
        }
        for (int round = 0; round < 4; ++round) {
            // A book filed one by one, then thousands more filed among its lines.
            NameLists book;
            book.Out[0].SetLines(RequiredLines(kNamesList));
            book.Out[1].SetLines({"Friend", "Work", "Family", "friend"});
            book.Out[2].SetLines(RequiredLines(kCompanyList));
            for (const ContactRecord& r : BookContacts(rng, 1500))
                book.AddToLists(r);
            const std::array<Lines, 3> lists = {book.Out[0].AllLines(), book.Out[1].AllLines(), book.Out[2].AllLines()};
            // The second batch is drawn from the same names as the first, so a new line can meet
            // an equal one already in the book and must go before it.
            const QByteArray where = FilingDifference(lists, BookContacts(rng, 1500), true, kept);
            QVERIFY2(where.isEmpty(), ("book " + QByteArray::number(round) + ": " + where).constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestListRules)
#include "tst_listrules.moc"
