// The list builder: many entries filed into a list at once, in one part or in several.
#include "store/ListBuilder.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace ListRules {

namespace {
constexpr int kChunk = 128;  // a chunk is split in two when it grows past twice this
}  // namespace

ListBuilder::Run::Prefix ListBuilder::Run::PrefixOf(QByteArrayView line, bool upper)
{
    // Past its end a line reads as zero bytes, which sort first, as a shorter line does.
    Prefix p{};
    for (size_t w = 0; w < p.words.size(); ++w) {
        quint64 word = 0;
        for (size_t j = 0; j < 8; ++j) {
            const qsizetype i = qsizetype(w * 8 + j);
            unsigned char c = i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
            if (upper)
                c = UpperByte(c);
            word = (word << 8) | c;
        }
        p.words[w] = word;
    }
    return p;
}

int ListBuilder::Run::CompareLines(const Prefix& pa, QByteArrayView a, const Prefix& pb, QByteArrayView b, bool upper)
{
    if (pa != pb)
        return pa < pb ? -1 : 1;
    return upper ? CompareUpper(a, b) : ListRules::Compare(a, b);
}

const QByteArray& ListBuilder::Run::TopLine(int chunk) const
{
    const Chunk& ch = m_chunks[size_t(chunk)];
    return ch.lines[ch.top];
}

bool ListBuilder::Run::TopLess(const Node& node, const Prefix& keyPrefix, QByteArrayView key) const
{
    if (node.topPrefix != keyPrefix)
        return node.topPrefix < keyPrefix;
    return CompareLines(node.topPrefix, TopLine(node.top), keyPrefix, key, m_upper) < 0;
}

// Of two parts, the one whose largest line is larger (a part without lines is the smaller);
// the first on a tie.
const ListBuilder::Run::Node& ListBuilder::Run::Larger(const Node& a, const Node& b) const
{
    if (a.top < 0 || b.top < 0)
        return a.top < 0 ? b : a;
    return TopLess(a, b.topPrefix, TopLine(b.top)) ? b : a;
}

void ListBuilder::Run::Pull(size_t node)
{
    const Node& l = m_tree[2 * node];
    const Node& r = m_tree[2 * node + 1];
    const Node& larger = Larger(l, r);
    m_tree[node] = Node{l.count + r.count, larger.top, larger.topPrefix};
}

void ListBuilder::Run::SetLeaf(size_t c)
{
    if (c >= m_chunks.size()) {
        m_tree[m_leaves + c] = Node{};
        return;
    }
    // A chunk just made holds no line yet: its leaf is set again once it does.
    const Chunk& chunk = m_chunks[c];
    m_tree[m_leaves + c] = chunk.lines.isEmpty() ? Node{0, int(c)}
                                                 : Node{int(chunk.lines.size()), int(c), chunk.prefixes[size_t(chunk.top)]};
}

void ListBuilder::Run::Rebuild()
{
    m_leaves = 1;
    while (m_leaves < m_chunks.size())
        m_leaves *= 2;
    m_tree.assign(2 * m_leaves, Node{});
    for (size_t c = 0; c < m_chunks.size(); ++c)
        SetLeaf(c);
    for (size_t node = m_leaves - 1; node >= 1; --node)
        Pull(node);
}

// The tree after chunks from `from` on changed or moved: their leaves and the parts above them.
void ListBuilder::Run::Refresh(size_t from)
{
    if (m_chunks.size() > m_leaves) {
        Rebuild();
        return;
    }
    size_t lo = m_leaves + from;
    size_t hi = m_leaves + m_chunks.size() - 1;
    for (size_t c = from; c < m_chunks.size(); ++c)
        SetLeaf(c);
    while (lo > 1) {
        lo /= 2;
        hi /= 2;
        for (size_t node = lo; node <= hi; ++node)
            Pull(node);
    }
}

// The chunk of line i and the index in it (0 <= i < Size()).
std::pair<size_t, int> ListBuilder::Run::Locate(int i) const
{
    size_t node = 1;
    while (node < m_leaves) {
        const int left = m_tree[2 * node].count;
        if (i < left) {
            node = 2 * node;
        } else {
            i -= left;
            node = 2 * node + 1;
        }
    }
    return {node - m_leaves, i};
}

// How many lines stand in the chunks before chunk c.
int ListBuilder::Run::OffsetOf(size_t c) const
{
    int offset = 0;
    for (size_t node = m_leaves + c; node > 1; node /= 2) {
        if (node % 2 == 1)
            offset += m_tree[node - 1].count;
    }
    return offset;
}

// The first chunk from `from` on within the part [lo, hi) at node whose largest line is not
// less than key, or m_chunks.size().
size_t ListBuilder::Run::FirstChunkNotLess(size_t node, size_t lo, size_t hi, size_t from, const Prefix& keyPrefix,
                                           QByteArrayView key) const
{
    if (hi <= from || m_tree[node].top < 0 || (lo >= from && TopLess(m_tree[node], keyPrefix, key)))
        return m_chunks.size();
    if (node >= m_leaves)
        return lo;
    const size_t mid = (lo + hi) / 2;
    const size_t left = FirstChunkNotLess(2 * node, lo, mid, from, keyPrefix, key);
    return left < m_chunks.size() ? left : FirstChunkNotLess(2 * node + 1, mid, hi, from, keyPrefix, key);
}

const QByteArray& ListBuilder::Run::At(int i) const
{
    const auto [c, j] = Locate(i);
    return m_chunks[c].lines[j];
}

bool ListBuilder::Run::Insert(int i, QByteArray line, bool upper)
{
    m_upper = upper;
    size_t c = 0;
    if (m_chunks.empty()) {
        m_chunks.emplace_back();
        Rebuild();
    } else if (i == m_size) {
        c = m_chunks.size() - 1;
        i = int(m_chunks[c].lines.size());
    } else {
        std::tie(c, i) = Locate(i);
    }
    Chunk& chunk = m_chunks[c];
    const Prefix prefix = PrefixOf(line, upper);
    chunk.lines.insert(i, std::move(line));
    chunk.prefixes.insert(chunk.prefixes.begin() + i, prefix);
    if (chunk.lines.size() == 1)
        chunk.top = 0;
    else if (i <= chunk.top)
        ++chunk.top;
    if (CompareLines(prefix, chunk.lines[i], chunk.prefixes[size_t(chunk.top)], chunk.lines[chunk.top], upper) > 0)
        chunk.top = i;
    ++m_size;

    // In order still when the neighbours, in this chunk or the next and previous ones, allow it.
    bool inOrder = true;
    const auto notAfter = [&](const Chunk& ca, qsizetype ia, const Chunk& cb, qsizetype ib) {
        return CompareLines(ca.prefixes[size_t(ia)], ca.lines[ia], cb.prefixes[size_t(ib)], cb.lines[ib], upper) <= 0;
    };
    if (i > 0)
        inOrder = notAfter(chunk, i - 1, chunk, i);
    else if (c > 0)
        inOrder = notAfter(m_chunks[c - 1], m_chunks[c - 1].lines.size() - 1, chunk, i);
    if (inOrder && i + 1 < chunk.lines.size())
        inOrder = notAfter(chunk, i, chunk, i + 1);
    else if (inOrder && c + 1 < m_chunks.size())
        inOrder = notAfter(chunk, i, m_chunks[c + 1], 0);

    if (chunk.lines.size() <= 2 * kChunk) {
        // Every part above the chunk holds one line more. Its largest line changes only where
        // the new line is larger still, and from the first part where it is not, above none.
        SetLeaf(c);
        const Node& leaf = m_tree[m_leaves + c];
        bool larger = chunk.top == i;
        for (size_t node = (m_leaves + c) / 2; node >= 1; node /= 2) {
            Node& part = m_tree[node];
            ++part.count;
            larger = larger && (part.top == int(c) || TopLess(part, leaf.topPrefix, TopLine(int(c))));
            if (larger) {
                part.top = int(c);
                part.topPrefix = leaf.topPrefix;
            }
        }
        return inOrder;
    }
    // The lines move to the new chunk: copies would touch each line's block, which lines of
    // other lists filed in other threads share.
    Chunk tail{{}, std::vector<Prefix>(chunk.prefixes.begin() + kChunk, chunk.prefixes.end())};
    tail.lines.reserve(chunk.lines.size() - kChunk);
    for (qsizetype j = kChunk; j < chunk.lines.size(); ++j)
        tail.lines.append(std::move(chunk.lines[j]));
    chunk.lines.resize(kChunk);
    chunk.prefixes.resize(kChunk);
    // The largest line of each half, found again.
    for (Chunk* half : {&chunk, &tail}) {
        half->top = 0;
        for (qsizetype j = 1; j < half->lines.size(); ++j) {
            if (CompareLines(half->prefixes[size_t(j)], half->lines[j], half->prefixes[size_t(half->top)],
                             half->lines[half->top], upper) > 0)
                half->top = int(j);
        }
    }
    m_chunks.insert(m_chunks.begin() + qsizetype(c) + 1, std::move(tail));
    Refresh(c);
    return inOrder;
}

int ListBuilder::Run::FirstNotLess(int from, QByteArrayView key, bool ordered, bool upper) const
{
    if (from >= m_size)
        return m_size;
    const Prefix keyPrefix = PrefixOf(key, upper);
    const auto less = [&](const Chunk& chunk, qsizetype i) {
        return CompareLines(chunk.prefixes[size_t(i)], chunk.lines[i], keyPrefix, key, upper) < 0;
    };
    // Entries mostly come in the order of their lines: a line past the last is common.
    if (ordered && less(m_chunks.back(), m_chunks.back().lines.size() - 1))
        return m_size;
    size_t c = 0;
    if (from > 0) {
        // The chunk that `from` falls in is searched from there on, line by line.
        const auto [at, j] = Locate(from);
        const Chunk& chunk = m_chunks[at];
        for (qsizetype i = j; i < chunk.lines.size(); ++i) {
            if (!less(chunk, i))
                return OffsetOf(at) + int(i);
        }
        c = at + 1;
    }
    // A chunk whose largest line is less than key holds no line that is not less.
    c = FirstChunkNotLess(1, 0, m_leaves, c, keyPrefix, key);
    if (c == m_chunks.size())
        return m_size;
    const Chunk& found = m_chunks[c];
    qsizetype lo = 0;
    if (ordered) {
        qsizetype hi = found.lines.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi) / 2;
            if (less(found, mid))
                lo = mid + 1;
            else
                hi = mid;
        }
    } else {
        while (less(found, lo))
            ++lo;
    }
    return OffsetOf(c) + int(lo);
}

int ListBuilder::Run::IndexOf(const QByteArray& line) const
{
    int offset = 0;
    for (const Chunk& chunk : m_chunks) {
        if (const qsizetype i = chunk.lines.indexOf(line); i >= 0)
            return offset + int(i);
        offset += int(chunk.lines.size());
    }
    return -1;
}

void ListBuilder::Run::MoveInto(Lines& lines)
{
    for (Chunk& chunk : m_chunks) {
        for (QByteArray& line : chunk.lines)
            lines.append(std::move(line));
    }
    m_chunks.clear();
    m_tree.clear();
    m_leaves = 0;
    m_size = 0;
}

ListBuilder::ListBuilder(ListIndex list, const Lines& lines, Entries entries)
    : m_list(list)
{
    // Kept entry lines go into the run after the fixed line before them, as they stand.
    std::vector<std::vector<QByteArray>> kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && IsEntryLine(lines[i])) {
            if (entries == Entries::Kept)
                kept.back().push_back(lines[i]);
            else
                ++m_removed;
        } else {
            // A copy of its own: a line of a side file holds the whole file's block.
            m_fixed.emplace_back(lines[i].constData(), lines[i].size());
            kept.emplace_back();
        }
    }
    m_firstLetter.fill(-1);
    for (int k = int(m_fixed.size()) - 1; k >= 0; --k) {
        const QByteArray& line = m_fixed[size_t(k)];
        m_firstFixed.insert(line, k);
        if (line.size() == 1)
            m_firstLetter[static_cast<unsigned char>(line[0])] = k;
    }
    m_firstCatchAll = m_firstLetter[static_cast<unsigned char>('?')];
    m_runs.resize(m_fixed.size());
    m_ordered.assign(m_fixed.size(), 1);
    for (size_t k = 0; k < kept.size(); ++k) {
        for (const QByteArray& line : kept[k])
            InsertAt({int(k), m_runs[k].Size()}, line);
    }
}

// The scan of the Company list compares the lines as stored, the others their upper-case forms.
int (*ListBuilder::ScanCompare() const)(QByteArrayView, QByteArrayView)
{
    return m_list == kCompanyList ? &ListRules::Compare : &CompareUpper;
}

int ListBuilder::Compare(QByteArrayView a, QByteArrayView b) const
{
    return ScanCompare()(a, b);
}

std::optional<int> ListBuilder::FixedHeading(const QByteArray& heading) const
{
    const auto it = m_firstFixed.constFind(heading);
    return it == m_firstFixed.cend() ? std::nullopt : std::optional<int>(*it);
}

int ListBuilder::StartOf(const QByteArray& heading) const
{
    if (m_list == kClassList) {
        // Entry lines filed here begin with four blanks; only a class that does too can equal one.
        if (heading.startsWith(kIndent))
            return kAmongEntries;
        return FixedHeading(heading).value_or(kNotFiled);
    }
    const int letter = heading.size() == 1 ? m_firstLetter[static_cast<unsigned char>(heading[0])]
                                           : FixedHeading(heading).value_or(-1);
    if (letter >= 0 && m_firstCatchAll >= 0)
        return std::min(letter, m_firstCatchAll);
    if (letter >= 0 || m_firstCatchAll >= 0)
        return std::max(letter, m_firstCatchAll);
    return int(m_fixed.size());
}

int ListBuilder::FindLetterHeading(const QByteArray& heading)
{
    if (const int start = StartOf(heading); start < int(m_fixed.size()))
        return start;
    m_fixed.push_back(kCatchAll.toByteArray());
    m_runs.emplace_back();
    m_ordered.push_back(1);
    m_firstCatchAll = int(m_fixed.size()) - 1;
    m_firstLetter[static_cast<unsigned char>('?')] = m_firstCatchAll;
    m_firstFixed.insert(kCatchAll.toByteArray(), m_firstCatchAll);
    return m_firstCatchAll;
}

std::optional<ListBuilder::Spot> ListBuilder::FindClassHeading(const QByteArray& heading) const
{
    if (const int start = StartOf(heading); start != kAmongEntries)
        return start == kNotFiled ? std::nullopt : std::optional<Spot>(Spot{start, 0});
    for (int k = 0; k < int(m_fixed.size()); ++k) {
        if (m_fixed[size_t(k)] == heading)
            return Spot{k, 0};
        if (const int i = m_runs[size_t(k)].IndexOf(heading); i >= 0)
            return Spot{k, i + 1};
    }
    return std::nullopt;
}

// Whether at least atLeast lines stand from start (a place between lines) to the end.
bool ListBuilder::LinesFrom(Spot start, int atLeast) const
{
    qsizetype count = m_runs[size_t(start.gap)].Size() - start.offset;
    for (size_t k = size_t(start.gap) + 1; k < m_fixed.size() && count < atLeast; ++k)
        count += 1 + m_runs[k].Size();
    return count >= atLeast;
}

// The first line from start on that is not less than key, or none.
std::optional<ListBuilder::Spot> ListBuilder::FirstAtLeast(Spot start, QByteArrayView key) const
{
    for (size_t k = size_t(start.gap); k < m_fixed.size(); ++k) {
        const Run& run = m_runs[k];
        const int from = k == size_t(start.gap) ? start.offset : 0;
        if (const int i = run.FirstNotLess(from, key, m_ordered[k], m_list != kCompanyList); i < run.Size())
            return Spot{int(k), i};
        if (k + 1 < m_fixed.size() && Compare(m_fixed[k + 1], key) >= 0)
            return Spot{int(k + 1), -1};
    }
    return std::nullopt;
}

const QByteArray& ListBuilder::LineAt(Spot spot) const
{
    return spot.offset < 0 ? m_fixed[size_t(spot.gap)] : m_runs[size_t(spot.gap)].At(spot.offset);
}

ListBuilder::Spot ListBuilder::LastLine() const
{
    const int k = int(m_fixed.size()) - 1;
    const Run& run = m_runs[size_t(k)];
    return run.Size() == 0 ? Spot{k, -1} : Spot{k, run.Size() - 1};
}

// The places just before and just after a line.
ListBuilder::Spot ListBuilder::Before(Spot line) const
{
    if (line.offset >= 0)
        return line;
    return Spot{line.gap - 1, m_runs[size_t(line.gap - 1)].Size()};
}

ListBuilder::Spot ListBuilder::After(Spot line) const
{
    return line.offset >= 0 ? Spot{line.gap, line.offset + 1} : Spot{line.gap, 0};
}

ListBuilder::Spot ListBuilder::End() const
{
    const int k = int(m_fixed.size()) - 1;
    return Spot{k, m_runs[size_t(k)].Size()};
}

void ListBuilder::InsertAt(Spot at, QByteArray line)
{
    // A run stays known to be in order only while each line is at least its predecessor.
    if (!m_runs[size_t(at.gap)].Insert(at.offset, std::move(line), m_list != kCompanyList))
        m_ordered[size_t(at.gap)] = 0;
}

void ListBuilder::Add(const QByteArray& line, const QByteArray& heading)
{
    if (m_list == kClassList) {
        if (const std::optional<Spot> start = FindClassHeading(heading))
            Place(*start, line);
        return;
    }
    Place({FindLetterHeading(heading), 0}, line);
}

void ListBuilder::AddFrom(int start, QByteArray line)
{
    // The first entry under a "?" heading the list lacks appends it.
    if (start >= int(m_fixed.size()))
        start = FindLetterHeading(kCatchAll.toByteArray());
    Place({start, 0}, std::move(line));
}

void ListBuilder::Place(Spot start, QByteArray line)
{
    Spot at = start;
    if (m_list == kClassList) {
        if (LinesFrom(start, 1)) {
            const std::optional<Spot> found = FirstAtLeast(start, line);
            if (found)
                at = Before(*found);
            else
                at = IsEntryLine(LineAt(LastLine())) ? End() : Before(LastLine());
        }
    } else if (m_list == kNamesList) {
        if (LinesFrom(start, 2)) {
            const std::optional<Spot> found = FirstAtLeast(start, line);
            at = found ? Before(*found) : End();
        }
    } else if (LinesFrom(start, 1)) {
        const Spot stop = FirstAtLeast(start, line).value_or(LastLine());
        at = CompareUpper(LineAt(stop), line) < 0 ? After(stop) : Before(stop);
    }
    InsertAt(at, std::move(line));
}

// Whether fixed line k is greater than every entry line the list files, in the search's
// comparison and upper-cased, so that every search for a place ends there at the latest. Those
// lines begin with four blanks: what decides is the first other character among the first four.
bool ListBuilder::EndsEverySearch(int k) const
{
    const QByteArray& line = m_fixed[size_t(k)];
    for (qsizetype i = 0; i < std::min(line.size(), kIndent.size()); ++i) {
        if (line[i] != ' ')
            return static_cast<unsigned char>(line[i]) > ' ';
    }
    return false;
}

Lines ListBuilder::Take(qsizetype spare)
{
    Lines lines;
    qsizetype size = qsizetype(m_fixed.size());
    for (const Run& run : m_runs)
        size += run.Size();
    lines.reserve(size + spare);
    for (size_t k = 0; k < m_fixed.size(); ++k) {
        lines.append(std::move(m_fixed[k]));
        m_runs[k].MoveInto(lines);
    }
    m_fixed.clear();
    m_runs.clear();
    m_ordered.clear();
    m_firstFixed.clear();
    return lines;
}

PartedFiling::PartedFiling(const ListBuilder& base, const std::vector<int>& starts, int parts)
    : m_starts(starts), m_cuts{0}, m_entries{0}
{
    if (parts <= 1) {
        m_parts.assign(1, base);
        return;
    }
    const int fixed = int(base.m_fixed.size());
    // How many entries start at each fixed line; the last count, those under an appended "?".
    std::vector<qsizetype> from(size_t(fixed) + 1);
    qsizetype total = 0;
    bool amongEntries = false;
    for (const int start : starts) {
        if (start == ListBuilder::kAmongEntries)
            amongEntries = true;
        else if (start != ListBuilder::kNotFiled)
            ++from[size_t(start)], ++total;
    }
    const qsizetype even = total / parts + 1;
    for (int k = 0; k <= fixed; ++k) {
        if (!amongEntries && k > 0 && k < fixed && m_entries.back() >= even && int(m_cuts.size()) < parts
            && base.EndsEverySearch(k)) {
            m_cuts.push_back(k);
            m_entries.push_back(0);
        }
        m_entries.back() += from[size_t(k)];
    }
    m_parts.assign(m_cuts.size(), base);
}

int PartedFiling::PartOf(int start) const
{
    return int(std::upper_bound(m_cuts.begin(), m_cuts.end(), start) - m_cuts.begin()) - 1;
}

void PartedFiling::File(int p, std::vector<QByteArray>& lines, const std::vector<QByteArray>& headings)
{
    File(p, lines, headings, 0, m_starts.size());
}

void PartedFiling::File(int p, std::vector<QByteArray>& lines, const std::vector<QByteArray>& headings,
                        size_t begin, size_t end)
{
    ListBuilder& part = m_parts[size_t(p)];
    const int first = m_cuts[size_t(p)];
    const int last = size_t(p) + 1 < m_cuts.size() ? m_cuts[size_t(p) + 1] : std::numeric_limits<int>::max();
    for (size_t i = begin; i < end; ++i) {
        const int start = m_starts[i];
        if (start == ListBuilder::kAmongEntries)
            part.Add(lines[i], headings[i]);  // the list is one part then
        else if (start >= first && start < last)
            part.AddFrom(start, std::move(lines[i]));
    }
}

Lines PartedFiling::Take(qsizetype spare, std::vector<int>* headingRows)
{
    // Every part holds the same fixed lines; the last may have appended a "?".
    ListBuilder& last = m_parts.back();
    qsizetype size = qsizetype(last.m_fixed.size());
    for (const ListBuilder& part : m_parts) {
        for (const ListBuilder::Run& run : part.m_runs)
            size += run.Size();
    }
    Lines lines;
    lines.reserve(size + spare);
    if (headingRows != nullptr)
        headingRows->clear();
    for (size_t k = 0; k < last.m_fixed.size(); ++k) {
        // Only fixed lines can be heading lines: the entries' lines are entry lines.
        if (headingRows != nullptr && !IsEntryLine(last.m_fixed[k]))
            headingRows->push_back(int(lines.size()));
        lines.append(std::move(last.m_fixed[k]));
        m_parts[size_t(PartOf(int(k)))].m_runs[k].MoveInto(lines);
    }
    m_parts.clear();
    return lines;
}

void FileEntry(std::array<ListBuilder, 3>& builders, const EntryLines& e)
{
    builders[kNamesList].Add(e.names, e.namesHeading);
    if (!e.classLine.isEmpty())
        builders[kClassList].Add(e.classLine, e.classHeading);
    if (!e.companyLine.isEmpty())
        builders[kCompanyList].Add(e.companyLine, e.companyHeading);
}

}  // namespace ListRules
