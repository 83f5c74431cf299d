// The builder that files many entries into a list at once, as a re-index and an import do,
// and its filing in parts that can run at the same time.
#pragma once

#include "store/ListRules.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <array>
#include <optional>
#include <vector>

namespace ListRules {

/// Files many entries into a list at once, with exactly the result of placing them one by
/// one, but without scanning the whole list for each: the list is held as its fixed lines
/// (line 0 and the headings) with the entries between them kept in runs. A run is searched
/// by halving while it is known to be in order, and through the largest line of each of its
/// chunks when it is not (a Company-list heading holding "Deloitte" and "de Vries": the scan
/// compares as stored, the last step upper-cased), so that filing stays quick either way. Its
/// rule is that of PlaceInNames, PlaceInClass and PlaceInCompany, which place one entry for a
/// Save; store/ListRules.h says why there are two.
class ListBuilder {
public:
    /// What the start does with the entry lines of the list it is given.
    enum class Entries { Removed, Kept };
    /// Starts from lines with every entry line after line 0 removed, as a re-index does, or
    /// with all of them kept, to file more entries among them as one by one.
    ListBuilder(ListIndex list, const Lines& lines, Entries entries = Entries::Removed);

    /// Files one entry line under heading, as the list's placing rule does.
    void Add(const QByteArray& line, const QByteArray& heading);

    /// StartOf for an entry that is not filed: a class the Class list lacks.
    static constexpr int kNotFiled = -1;
    /// StartOf for a class that may equal an entry line, whose place depends on the entries.
    static constexpr int kAmongEntries = -2;
    /// The fixed line from which Add searches for the place of an entry filed under heading;
    /// the number of fixed lines for one that goes under a "?" heading Add first appends.
    int StartOf(const QByteArray& heading) const;
    /// Files one entry line as Add files it under a heading whose StartOf is start (neither
    /// kNotFiled nor kAmongEntries).
    void AddFrom(int start, QByteArray line);

    /// The lines in list order, with room for spare lines more.
    Lines Take(qsizetype spare = 0);

    /// How many entry lines the start removed.
    int Removed() const { return m_removed; }

private:
    // The entry lines between two fixed lines, held in chunks so that an insert moves few of them.
    // A tree over the chunks keeps each part's count of lines and its largest line, so that an
    // index is found and the first line not less than a key is searched in few steps whether
    // the run is in order or not.
    class Run {
    public:
        int Size() const { return m_size; }
        const QByteArray& At(int i) const;
        /// Inserts line before index i; returns whether it stands in order between its
        /// neighbours, compared upper-cased or as stored. A run compares one way only: upper
        /// is the same on every call.
        bool Insert(int i, QByteArray line, bool upper);
        /// The first index from `from` on whose line is not less than key, or Size(). Chunks
        /// whose largest line is less are skipped; inside a chunk an ordered run is searched
        /// by halving, any other line by line.
        int FirstNotLess(int from, QByteArrayView key, bool ordered, bool upper) const;
        /// The index of the first line equal to line, or -1.
        int IndexOf(const QByteArray& line) const;
        void MoveInto(Lines& lines);

    private:
        // The first bytes of a line packed into integers, so that most comparisons are
        // decided without reaching for the line itself.
        struct Prefix {
            std::array<quint64, 3> words;
            friend auto operator<=>(const Prefix&, const Prefix&) = default;
        };
        struct Chunk {
            QList<QByteArray> lines;
            std::vector<Prefix> prefixes;
            int top = 0;  // the index of its largest line
        };
        // A part of the run in the tree: its count of lines, the chunk holding its largest
        // line (-1 for a part past the last chunk) and that line's prefix, so that a search
        // down the tree reaches for a chunk only when the prefixes tie.
        struct Node {
            int count = 0;
            int top = -1;
            Prefix topPrefix{};
        };
        static Prefix PrefixOf(QByteArrayView line, bool upper);
        static int CompareLines(const Prefix& pa, QByteArrayView a, const Prefix& pb, QByteArrayView b, bool upper);

        const QByteArray& TopLine(int chunk) const;
        bool TopLess(const Node& node, const Prefix& keyPrefix, QByteArrayView key) const;
        const Node& Larger(const Node& a, const Node& b) const;
        void Pull(size_t node);
        void SetLeaf(size_t c);
        void Rebuild();
        void Refresh(size_t from);
        std::pair<size_t, int> Locate(int i) const;
        int OffsetOf(size_t c) const;
        size_t FirstChunkNotLess(size_t node, size_t lo, size_t hi, size_t from, const Prefix& keyPrefix,
                                 QByteArrayView key) const;

        std::vector<Chunk> m_chunks;
        std::vector<Node> m_tree;  // node 1 is the root, leaf m_leaves + c stands for chunk c
        size_t m_leaves = 0;
        int m_size = 0;
        bool m_upper = false;
    };

    struct Spot {
        int gap;     // the run after fixed line `gap`
        int offset;  // index inside the run; for a fixed line, -1
    };
    friend class PartedFiling;

    int Compare(QByteArrayView a, QByteArrayView b) const;
    int (*ScanCompare() const)(QByteArrayView, QByteArrayView);
    bool EndsEverySearch(int fixed) const;
    void Place(Spot start, QByteArray line);
    std::optional<int> FixedHeading(const QByteArray& heading) const;
    int FindLetterHeading(const QByteArray& heading);
    std::optional<Spot> FindClassHeading(const QByteArray& heading) const;
    bool LinesFrom(Spot start, int atLeast) const;
    std::optional<Spot> FirstAtLeast(Spot start, QByteArrayView key) const;
    const QByteArray& LineAt(Spot spot) const;
    Spot LastLine() const;
    Spot Before(Spot line) const;
    Spot After(Spot line) const;
    Spot End() const;
    void InsertAt(Spot at, QByteArray line);

    ListIndex m_list;
    std::vector<QByteArray> m_fixed;
    std::vector<Run> m_runs;                      // m_runs[k] follows m_fixed[k]
    std::vector<char> m_ordered;                  // m_runs[k] is in the order of the scan's comparison
    QHash<QByteArray, int> m_firstFixed;
    std::array<int, 256> m_firstLetter;  // the first fixed line of one character, by that character; -1 when none
    int m_firstCatchAll = -1;            // the first fixed "?"
    int m_removed = 0;
};

/// Files many entries into one list as ListBuilder::Add files them one after the other, in
/// parts that can be filed at the same time. The list is cut before fixed lines that end every
/// search for a place (a heading greater than any entry line); each part's entries are filed in
/// their order by a builder of the part's own, which holds every fixed line but only the part's
/// entries. It finds the places one builder finds, since nothing the placing rules look at
/// reaches across a cut: no search passes it, and a "?" heading is appended only in the last
/// part. (Where the NAMES list's rule counts the lines to the end, a part that counts fewer
/// than two has nothing between the entry's heading and the cut, and both ways the entry goes
/// there.)
class PartedFiling {
public:
    /// starts: for each entry, in filing order, base.StartOf its heading, kept by reference
    /// until the last File; base holds no entry lines. At most parts parts, cut so that each
    /// has about as many entries; one part when an entry's start is kAmongEntries. With one
    /// part wanted, starts is not looked at until File, and may still be filled meanwhile.
    PartedFiling(const ListBuilder& base, const std::vector<int>& starts, int parts);
    int Parts() const { return int(m_parts.size()); }
    /// How many entries part p files; not counted when one part was wanted.
    qsizetype Entries(int p) const { return m_entries[size_t(p)]; }
    /// Files the entries of part p among starts in their order, entry i's line being lines[i],
    /// which is moved into the list; headings[i] is looked at only for a start of kAmongEntries.
    /// One thread files one part; different parts may be filed at the same time, since each
    /// moves only its own entries' lines.
    void File(int p, std::vector<QByteArray>& lines, const std::vector<QByteArray>& headings);
    /// File for the entries from begin to end only, the next ones after those filed before.
    void File(int p, std::vector<QByteArray>& lines, const std::vector<QByteArray>& headings, size_t begin,
              size_t end);
    /// The list's lines in order, as ListBuilder::Take gives them, and the rows of its heading
    /// lines (HeadingRows) when headingRows is given.
    Lines Take(qsizetype spare = 0, std::vector<int>* headingRows = nullptr);

private:
    int PartOf(int start) const;

    const std::vector<int>& m_starts;
    std::vector<int> m_cuts;  // the first fixed line of each part
    std::vector<ListBuilder> m_parts;
    std::vector<qsizetype> m_entries;
};

/// Files an entry's lines in the NAMES, Class and Company lists' builders, as AddToLists files
/// them in the lists: the Class and Company lines only when the entry has them.
void FileEntry(std::array<ListBuilder, 3>& builders, const EntryLines& e);

}  // namespace ListRules
