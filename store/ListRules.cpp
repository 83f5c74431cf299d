// Line texts, comparisons and the placing rules of the name lists.
#include "ListRules.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace ListRules {

namespace {

constexpr QByteArrayView kCatchAll = "?";
constexpr QByteArrayView kIndent = "    ";

inline unsigned char Up(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

QByteArray UpperFirst(QByteArrayView text)
{
    return text.isEmpty() ? QByteArray() : QByteArray(1, char(Up(static_cast<unsigned char>(text.front()))));
}

QByteArrayView TrimBoth(QByteArrayView text)
{
    text = TrimTrailing(text);
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return text;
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

// The first line equal to the heading or to "?". Without either, a "?" is to be added.
Placement LetterHeading(const Lines& lines, QByteArrayView heading)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == heading || lines[i] == kCatchAll)
            return {int(i), false};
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
        const unsigned char x = Up(static_cast<unsigned char>(a[i]));
        const unsigned char y = Up(static_cast<unsigned char>(b[i]));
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
    QByteArray name = TrimTrailing(QByteArrayView(bytes, 30)).toByteArray();
    name += ", ";
    name += TrimTrailing(QByteArrayView(bytes + 30, 30));
    return TrimTrailing(name).toByteArray();
}

EntryLines LinesOf(const ContactRecord& record)
{
    EntryLines e;
    const QByteArray name = NameText(record);
    e.names = kIndent.toByteArray() + name;
    e.namesHeading = UpperFirst(name);

    const FieldLayout cls = LayoutOf(Field::Class);
    e.classHeading = TrimTrailing(QByteArrayView(record.Data() + cls.offset, cls.length)).toByteArray();
    if (!e.classHeading.isEmpty())
        e.classLine = e.names;

    // A company of at least two characters before the first "//" gets a line.
    const FieldLayout biz = LayoutOf(Field::Business);
    const QByteArrayView business(record.Data() + biz.offset, biz.length);
    const qsizetype separator = business.indexOf("//");
    if (separator >= 2) {
        const QByteArrayView company = TrimTrailing(business.first(separator));
        QByteArrayView bare = name;
        while (!bare.isEmpty() && bare.front() == ' ')
            bare = bare.sliced(1);
        e.companyLine = kIndent.toByteArray() + company.toByteArray() + ": " + bare.toByteArray();
        e.companyHeading = UpperFirst(company);
    }
    return e;
}

Placement PlaceInNames(const Lines& lines, QByteArrayView line, QByteArrayView heading)
{
    Placement p = LetterHeading(lines, heading);
    const qsizetype n = lines.size() + (p.appendHeading ? 1 : 0);
    qsizetype i = p.position + 1;
    if (i < n - 1)
        i = FirstAtLeast(lines, i, line, CompareUpper);
    p.position = int(i);
    return p;
}

Placement PlaceInClass(const Lines& lines, QByteArrayView line, QByteArrayView heading)
{
    const qsizetype n = lines.size();
    qsizetype i = 0;
    while (LineAt(lines, i) != heading && i < n - 1)
        ++i;
    if (LineAt(lines, i) != heading)
        return {};
    ++i;
    if (i < n) {
        i = FirstAtLeast(lines, i, line, CompareUpper);
        // Nothing as great: the scan stops on the last line, and goes past it only if it is an entry.
        if (i == n)
            i = IsEntryLine(lines[n - 1]) ? n : n - 1;
    }
    return {int(i), false};
}

Placement PlaceInCompany(const Lines& lines, QByteArrayView line, QByteArrayView heading)
{
    Placement p = LetterHeading(lines, heading);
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

Lines ParseSideFile(QByteArrayView bytes)
{
    Lines lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (line.startsWith('-'))
            lines.append(kIndent.toByteArray() + line.sliced(1).toByteArray());
        else
            lines.append(line.toByteArray());
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

QByteArray FormatSideFile(const Lines& lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 3;
    out.reserve(size);
    for (const QByteArray& line : lines) {
        if (IsEntryLine(line))
            out += '-';
        out += TrimBoth(line);
        out += "\r\n";
    }
    return out;
}

// --- ListBuilder ---------------------------------------------------------------------------

ListBuilder::ListBuilder(ListIndex list, const Lines& lines)
    : m_list(list)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && IsEntryLine(lines[i]))
            ++m_removed;
        else
            m_fixed.push_back(lines[i]);
    }
    for (int k = int(m_fixed.size()) - 1; k >= 0; --k)
        m_firstFixed.insert(m_fixed[size_t(k)], k);
    m_runs.resize(m_fixed.size());
    m_ordered.assign(m_fixed.size(), 1);
}

int ListBuilder::Compare(QByteArrayView a, QByteArrayView b) const
{
    return m_list == kCompanyList ? ListRules::Compare(a, b) : CompareUpper(a, b);
}

std::optional<int> ListBuilder::FixedHeading(const QByteArray& heading) const
{
    const auto it = m_firstFixed.constFind(heading);
    return it == m_firstFixed.cend() ? std::nullopt : std::optional<int>(*it);
}

int ListBuilder::FindLetterHeading(const QByteArray& heading)
{
    const std::optional<int> letter = FixedHeading(heading);
    const std::optional<int> any = FixedHeading(kCatchAll.toByteArray());
    if (letter && any)
        return std::min(*letter, *any);
    if (letter || any)
        return letter ? *letter : *any;
    m_firstFixed.insert(kCatchAll.toByteArray(), int(m_fixed.size()));
    m_fixed.push_back(kCatchAll.toByteArray());
    m_runs.emplace_back();
    m_ordered.push_back(1);
    return int(m_fixed.size()) - 1;
}

std::optional<ListBuilder::Spot> ListBuilder::FindClassHeading(const QByteArray& heading) const
{
    // Entry lines filed here begin with four blanks; only a class that does too can equal one.
    if (!heading.startsWith(kIndent)) {
        const std::optional<int> k = FixedHeading(heading);
        return k ? std::optional<Spot>(Spot{*k, 0}) : std::nullopt;
    }
    for (int k = 0; k < int(m_fixed.size()); ++k) {
        if (m_fixed[size_t(k)] == heading)
            return Spot{k, 0};
        const auto& run = m_runs[size_t(k)];
        const auto it = std::find(run.begin(), run.end(), heading);
        if (it != run.end())
            return Spot{k, int(it - run.begin()) + 1};
    }
    return std::nullopt;
}

// Whether at least atLeast lines stand from start (a place between lines) to the end.
bool ListBuilder::LinesFrom(Spot start, int atLeast) const
{
    qsizetype count = qsizetype(m_runs[size_t(start.gap)].size()) - start.offset;
    for (size_t k = size_t(start.gap) + 1; k < m_fixed.size() && count < atLeast; ++k)
        count += 1 + qsizetype(m_runs[k].size());
    return count >= atLeast;
}

// The first line from start on that is not less than key, or none.
std::optional<ListBuilder::Spot> ListBuilder::FirstAtLeast(Spot start, QByteArrayView key) const
{
    const auto less = [this](const QByteArray& line, QByteArrayView k) { return Compare(line, k) < 0; };
    for (size_t k = size_t(start.gap); k < m_fixed.size(); ++k) {
        const auto& run = m_runs[k];
        const auto from = run.begin() + (k == size_t(start.gap) ? start.offset : 0);
        const auto it = m_ordered[k] ? std::lower_bound(from, run.end(), key, less)
                                     : std::find_if(from, run.end(), [&](const QByteArray& l) { return !less(l, key); });
        if (it != run.end())
            return Spot{int(k), int(it - run.begin())};
        if (k + 1 < m_fixed.size() && !less(m_fixed[k + 1], key))
            return Spot{int(k + 1), -1};
    }
    return std::nullopt;
}

const QByteArray& ListBuilder::LineAt(Spot spot) const
{
    return spot.offset < 0 ? m_fixed[size_t(spot.gap)] : m_runs[size_t(spot.gap)][size_t(spot.offset)];
}

ListBuilder::Spot ListBuilder::LastLine() const
{
    const int k = int(m_fixed.size()) - 1;
    const auto& run = m_runs[size_t(k)];
    return run.empty() ? Spot{k, -1} : Spot{k, int(run.size()) - 1};
}

// The places just before and just after a line.
ListBuilder::Spot ListBuilder::Before(Spot line) const
{
    if (line.offset >= 0)
        return line;
    return Spot{line.gap - 1, int(m_runs[size_t(line.gap - 1)].size())};
}

ListBuilder::Spot ListBuilder::After(Spot line) const
{
    return line.offset >= 0 ? Spot{line.gap, line.offset + 1} : Spot{line.gap, 0};
}

ListBuilder::Spot ListBuilder::End() const
{
    const int k = int(m_fixed.size()) - 1;
    return Spot{k, int(m_runs[size_t(k)].size())};
}

void ListBuilder::InsertAt(Spot at, const QByteArray& line)
{
    auto& run = m_runs[size_t(at.gap)];
    run.insert(run.begin() + at.offset, line);
    // A run stays known to be in order only while each line is at least its predecessor.
    const size_t o = size_t(at.offset);
    if (m_ordered[size_t(at.gap)]
        && ((o > 0 && Compare(run[o - 1], line) > 0) || (o + 1 < run.size() && Compare(line, run[o + 1]) > 0)))
        m_ordered[size_t(at.gap)] = 0;
}

void ListBuilder::Add(const QByteArray& line, const QByteArray& heading)
{
    if (m_list == kClassList) {
        const std::optional<Spot> start = FindClassHeading(heading);
        if (!start)
            return;
        Spot at = *start;
        if (LinesFrom(*start, 1)) {
            const std::optional<Spot> found = FirstAtLeast(*start, line);
            if (found)
                at = Before(*found);
            else
                at = IsEntryLine(LineAt(LastLine())) ? End() : Before(LastLine());
        }
        InsertAt(at, line);
        return;
    }

    const Spot start{FindLetterHeading(heading), 0};
    Spot at = start;
    if (m_list == kNamesList) {
        if (LinesFrom(start, 2)) {
            const std::optional<Spot> found = FirstAtLeast(start, line);
            at = found ? Before(*found) : End();
        }
    } else if (LinesFrom(start, 1)) {
        const Spot stop = FirstAtLeast(start, line).value_or(LastLine());
        at = CompareUpper(LineAt(stop), line) < 0 ? After(stop) : Before(stop);
    }
    InsertAt(at, line);
}

Lines ListBuilder::Take()
{
    Lines lines;
    qsizetype size = qsizetype(m_fixed.size());
    for (const auto& run : m_runs)
        size += qsizetype(run.size());
    lines.reserve(size);
    for (size_t k = 0; k < m_fixed.size(); ++k) {
        lines.append(std::move(m_fixed[k]));
        for (QByteArray& line : m_runs[k])
            lines.append(std::move(line));
    }
    m_fixed.clear();
    m_runs.clear();
    m_ordered.clear();
    m_firstFixed.clear();
    return lines;
}

}  // namespace ListRules
