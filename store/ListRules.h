// The lines of the three name lists and the rules that file an entry among them.
//
// Lines are kept as the Windows-1252 bytes of the side files and the record; they are
// turned into text only to be shown.
#pragma once

#include "store/ContactRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

using Lines = QList<QByteArray>;

enum ListIndex { kNamesList = 0, kClassList = 1, kCompanyList = 2 };

namespace ListRules {

/// The four blanks an entry line begins with, written as "-" in a side file.
constexpr QByteArrayView kIndent = "    ";
/// The heading an entry goes under when the list lacks the heading of its letter.
constexpr QByteArrayView kCatchAll = "?";

/// a..z as A..Z, every other byte as it is: the upper case the lists compare in.
inline unsigned char UpperByte(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

/// Compares as the lists compare: by byte value; a text that begins a longer one is less.
int Compare(QByteArrayView a, QByteArrayView b);
/// Compare after turning a..z into A..Z on both sides.
int CompareUpper(QByteArrayView a, QByteArrayView b);

/// An entry line begins with two blanks; every other line is a heading line.
bool IsEntryLine(QByteArrayView line);

/// Removes trailing blanks (code 32).
QByteArrayView TrimTrailing(QByteArrayView text);

/// The name text: last name and first name without trailing blanks, joined by ", ",
/// trailing blanks of the whole removed.
QByteArray NameText(const ContactRecord& record);

/// The lines an entry gets in the three lists, and the headings they are filed under.
struct EntryLines {
    QByteArray names;          // four blanks and the name text
    QByteArray namesHeading;   // the upper-cased first character of the name text
    QByteArray classLine;      // empty when the entry has no class
    QByteArray classHeading;   // the class without trailing blanks
    QByteArray companyLine;    // empty when the company has fewer than two characters
    QByteArray companyHeading; // the upper-cased first character of the company
};
EntryLines LinesOf(const ContactRecord& record);
/// The bytes of a record that its lines are made of: the names, the business field, the class.
constexpr int kListedBytes = 315;
/// LinesOf for the first kListedBytes bytes of a record.
EntryLines LinesOf(const char* recordStart);

/// Where an entry line goes in a list. When the list holds neither the entry's letter
/// heading nor a "?" line, a "?" heading is added at its end first (appendHeading), and the
/// entry goes under it; without that the search for a heading would never end.
struct Placement {
    int position = -1;  // -1: the entry is not filed in this list
    bool appendHeading = false;
};
/// headingRows: the positions of the heading lines of lines, ascending; the headings are
/// searched there instead of through every line.
Placement PlaceInNames(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                       QByteArrayView heading);
Placement PlaceInClass(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                       QByteArrayView heading);
Placement PlaceInCompany(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                         QByteArrayView heading);

/// The positions of the heading lines, ascending.
std::vector<int> HeadingRows(const Lines& lines);

/// Makes lines that share blocks of bytes, a whole list's lines in one allocation instead of one
/// each. Each line is an ordinary QByteArray that holds its block (a change to one copies that
/// line first), ended by a NUL as every QByteArray is; a block goes when its last line does.
class LineBlock {
public:
    /// The first block holds bytes bytes, the lines' prefixes and ends included; when it is
    /// full, the next ones hold at least grow bytes.
    explicit LineBlock(qsizetype bytes, qsizetype grow = 1 << 20);
    /// prefix and text as one line in the block.
    QByteArray Add(QByteArrayView prefix, QByteArrayView text);

private:
    void Start(qsizetype bytes);

    QByteArray m_block;
    char* m_base = nullptr;  // the block's bytes, taken before any line shares them
    qsizetype m_used = 0;
    qsizetype m_grow = 0;
};

/// lines again, all in one block (LineBlock).
Lines Packed(const Lines& lines);

/// The lines of a side file, in one block (LineBlock): lines end with CR LF, LF or CR; a line
/// beginning with "-" is an entry line of four blanks and the rest, every other line is taken
/// as it stands and is also added to *unmarked when given. The list has room for room more
/// lines.
Lines ParseSideFile(QByteArrayView bytes, Lines* unmarked = nullptr, qsizetype room = 0);
/// The keys an entry line may stand for, the likeliest first: the line's name text (after the
/// company and ": " in the Company list) split into last and first name at a ", ", each padded
/// to 30 bytes. A last name that holds ", " itself ("Smith, Jr.") and a company that holds
/// ": " give the other splits, tried after the first one; and since side files keep no
/// leading blanks, the last name with 1, 2, ... leading blanks follows, up to its 30 bytes.
/// A line without comma gives the text as last name alone. With atMost not negative, only
/// the first atMost keys.
std::vector<QByteArray> KeysOfLine(QByteArrayView line, int list, qsizetype atMost = -1);
/// The key of the entry a line of list k stands for: the first of KeysOfLine's keys for which
/// found holds (the data file, or the entries read from it, has the key), tried in their order;
/// an empty key when found holds for none. A pick and a print find a line's entry alike.
QByteArray FirstKeyOfLine(QByteArrayView line, int list, const std::function<bool(const QByteArray& key)>& found);

/// The side file of a list: entry lines as "-" and their text without leading and trailing
/// blanks, other lines without leading and trailing blanks; every line ends with CR LF. A CR
/// or LF inside a line (a name written by another program may hold one) becomes a blank, so
/// that every line reads back as one.
QByteArray FormatSideFile(const Lines& lines);

/// The heading lines list k cannot do without, in their order, as a new phone book's side file
/// holds them: "A" to "Z" and "?" in the NAMES and Company lists, then "Reindex" (the only
/// way to a re-index) in the NAMES list; none in the Class list.
Lines RequiredLines(int list);

/// lines with the required lines of list k that it lacks appended in their order, for a list
/// whose side file could be read only in part.
Lines WithRequiredLines(Lines lines, int list);

/// Files many entries into a list at once, with exactly the result of placing them one by
/// one, but without scanning the whole list for each: the list is held as its fixed lines
/// (line 0 and the headings) with the entries between them kept in runs. A run is searched
/// by halving while it is known to be in order, and through the largest line of each of its
/// chunks when it is not (a Company-list heading holding "Deloitte" and "de Vries": the scan
/// compares as stored, the last step upper-cased), so that filing stays quick either way.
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
