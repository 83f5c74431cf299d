// Line texts, comparisons and the placing rules of the name lists.
#include "store/ListRules.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace ListRules {

namespace {

// The upper-cased first character of a text, shared from a table: filing many entries
// allocates nothing for their headings.
QByteArray UpperFirst(QByteArrayView text)
{
    // Each one character and its NUL, lent out as bytes of no one's: copies made in many threads
    // at once then share no count.
    static const std::array<char, 512> kOne = [] {
        std::array<char, 512> one{};
        for (int c = 0; c < 256; ++c)
            one[size_t(2 * c)] = char(UpperByte(static_cast<unsigned char>(c)));
        return one;
    }();
    return text.isEmpty() ? QByteArray()
                          : QByteArray::fromRawData(&kOne[2 * size_t(static_cast<unsigned char>(text.front()))], 1);
}

// A class text, shared with the earlier entries of the same class.
QByteArray SharedClass(QByteArrayView text)
{
    thread_local QSet<QByteArray> known;
    const QByteArray probe = QByteArray::fromRawData(text.data(), text.size());
    if (const auto it = known.constFind(probe); it != known.cend())
        return *it;
    const QByteArray copy = text.toByteArray();
    if (known.size() < 4096)
        known.insert(copy);
    return copy;
}

// The line at i, or the empty text past the end.
QByteArrayView LineAt(const Lines& lines, qsizetype i)
{
    return i < lines.size() ? QByteArrayView(lines[i]) : QByteArrayView();
}

// The first i in [from, n) with cmp(line i, key) >= 0, or n.
template <typename Cmp>
qsizetype FirstAtLeast(const Lines& lines, qsizetype from, QByteArrayView key, Cmp cmp)
{
    const qsizetype n = lines.size();
    while (from < n && cmp(lines[from], key) < 0)
        ++from;
    return from;
}

// The first line equal to the heading or to "?". Only heading lines can be: both are one
// character or none. Without either, a "?" is to be added.
Placement LetterHeading(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView heading)
{
    for (const int i : headingRows) {
        if (lines[i] == heading || lines[i] == kCatchAll)
            return {i, false};
    }
    return {int(lines.size()), true};
}

}  // namespace

int Compare(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    if (const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(n)); c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareUpper(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = UpperByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = UpperByte(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool IsEntryLine(QByteArrayView line)
{
    return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

QByteArrayView TrimTrailing(QByteArrayView text)
{
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

QByteArray NameText(const ContactRecord& record)
{
    const char* bytes = record.Data();
    return NameTextBytes(QByteArrayView(bytes, 30), QByteArrayView(bytes + 30, 30));
}

EntryLines LinesOf(const ContactRecord& record)
{
    return LinesOf(record.Data());
}

EntryLines LinesOf(const char* bytes)
{
    EntryLines e;
    e.names = NameTextBytes(QByteArrayView(bytes, 30), QByteArrayView(bytes + 30, 30), kIndent);
    const QByteArrayView name = QByteArrayView(e.names).sliced(kIndent.size());
    e.namesHeading = UpperFirst(name);

    const FieldLayout cls = LayoutOf(Field::Class);
    const QByteArrayView classText = TrimTrailing(QByteArrayView(bytes + cls.offset, cls.length));
    if (!classText.isEmpty()) {
        e.classHeading = SharedClass(classText);
        e.classLine = e.names;
    }

    // A company of at least two characters before the first "//" gets a line.
    const FieldLayout biz = LayoutOf(Field::Business);
    const BusinessBytes business = SplitBusiness(QByteArrayView(bytes + biz.offset, biz.length));
    if (business.separator >= 2) {
        const QByteArrayView company = business.Company();
        QByteArrayView bare = name;
        while (!bare.isEmpty() && bare.front() == ' ')
            bare = bare.sliced(1);
        e.companyLine.reserve(kIndent.size() + company.size() + 2 + bare.size());
        e.companyLine.append(kIndent).append(company).append(": ").append(bare);
        e.companyHeading = UpperFirst(company);
    }
    return e;
}

std::vector<int> HeadingRows(const Lines& lines)
{
    std::vector<int> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsEntryLine(lines[i]))
            rows.push_back(int(i));
    }
    return rows;
}

int NewClassHeadingRow(const Lines& lines, QByteArrayView heading)
{
    qsizetype j = 0;
    while (j < lines.size() && (Compare(lines[j], heading) < 0 || IsEntryLine(lines[j])))
        ++j;
    return int(j);
}

Placement PlaceInNames(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                       QByteArrayView heading)
{
    Placement p = LetterHeading(lines, headingRows, heading);
    const qsizetype n = lines.size() + (p.appendHeading ? 1 : 0);
    qsizetype i = p.position + 1;
    if (i < n - 1)
        i = FirstAtLeast(lines, i, line, CompareUpper);
    p.position = int(i);
    return p;
}

Placement PlaceInClass(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                       QByteArrayView heading)
{
    const qsizetype n = lines.size();
    qsizetype i = 0;
    if (IsEntryLine(heading)) {
        // A class that looks like an entry line may equal one: every line is searched.
        while (LineAt(lines, i) != heading && i < n - 1)
            ++i;
        if (LineAt(lines, i) != heading)
            return {};
    } else {
        const auto found = std::find_if(headingRows.begin(), headingRows.end(), [&](int r) { return lines[r] == heading; });
        if (found == headingRows.end())
            return {};
        i = *found;
    }
    ++i;
    if (i < n) {
        i = FirstAtLeast(lines, i, line, CompareUpper);
        // Nothing as great: the scan stops on the last line, and goes past it only if it is an entry.
        if (i == n)
            i = IsEntryLine(lines[n - 1]) ? n : n - 1;
    }
    return {int(i), false};
}

Placement PlaceInCompany(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                         QByteArrayView heading)
{
    Placement p = LetterHeading(lines, headingRows, heading);
    const qsizetype n = lines.size() + (p.appendHeading ? 1 : 0);
    qsizetype i = p.position + 1;
    if (i < n) {
        // The scan compares the lines as stored, the last step their upper-case forms.
        i = std::min(FirstAtLeast(lines, i, line, Compare), n - 1);
        if (CompareUpper(lines[i], line) < 0)
            ++i;
    }
    p.position = int(i);
    return p;
}

std::vector<QByteArray> KeysOfLine(QByteArrayView line, int list, qsizetype atMost)
{
    static constexpr qsizetype kHalf = ContactRecord::kKeySize / 2;
    const auto padded = [](QByteArrayView text) { return text.first(std::min(text.size(), kHalf)).toByteArray().leftJustified(kHalf, ' '); };
    QByteArrayView entry = line.size() > 4 ? line.sliced(4) : QByteArrayView();
    // The name texts the line may end with: after each ": " of a Company line, or the whole.
    std::vector<QByteArrayView> names;
    if (list == kCompanyList) {
        for (qsizetype at = entry.indexOf(": "); at >= 0; at = entry.indexOf(": ", at + 1))
            names.push_back(entry.sliced(at + 2));
    }
    if (names.empty())
        names.push_back(entry);

    // Each as last and first name: split at a ", ", or at a comma that ends the text (an
    // entry without first name).
    std::vector<std::pair<QByteArrayView, QByteArrayView>> splits;
    for (QByteArrayView name : names) {
        for (qsizetype at = name.indexOf(','); at >= 0; at = name.indexOf(',', at + 1)) {
            if (at + 1 == name.size())
                splits.emplace_back(name.first(at), QByteArrayView());
            else if (name[at + 1] == ' ')
                splits.emplace_back(name.first(at), name.sliced(at + 2));
        }
        if (name.indexOf(',') < 0)
            splits.emplace_back(name, QByteArrayView());
    }

    std::vector<QByteArray> keys;
    for (qsizetype blanks = 0; blanks < kHalf; ++blanks) {
        for (const auto& [last, first] : splits) {
            if (blanks > 0 && (last.size() + blanks > kHalf || last.isEmpty()))
                continue;
            QByteArray key = padded(QByteArray(blanks, ' ') + last.toByteArray()) + padded(first);
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
            if (atMost >= 0 && qsizetype(keys.size()) >= atMost)
                return keys;
        }
    }
    return keys;
}

QByteArray FirstKeyOfLine(QByteArrayView line, int list, const std::function<bool(const QByteArray& key)>& found)
{
    // Nearly every line stands for its likeliest key: the others, some dozens for a long last
    // name, are made only when it is not found.
    std::vector<QByteArray> keys = KeysOfLine(line, list, 1);
    if (!keys.empty() && found(keys.front()))
        return keys.front();
    keys = KeysOfLine(line, list);
    for (size_t i = 1; i < keys.size(); ++i) {
        if (found(keys[i]))
            return keys[i];
    }
    return {};
}

Lines RequiredLines(int list)
{
    Lines lines;
    if (list == kClassList)
        return lines;
    for (char c = 'A'; c <= 'Z'; ++c)
        lines.append(QByteArray(1, c));
    lines.append("?");
    if (list == kNamesList)
        lines.append("Reindex");
    return lines;
}

Lines WithRequiredLines(Lines lines, int list)
{
    const Lines required = RequiredLines(list);
    for (const QByteArray& line : required) {
        if (!lines.contains(line))
            lines.append(line);
    }
    return lines;
}

}  // namespace ListRules
