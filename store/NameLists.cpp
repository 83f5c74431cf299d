// Loading, saving, filing and re-indexing the name lists.
#include "store/NameLists.h"

#include "store/Cp1252.h"
#include "store/FreedMemory.h"
#include "store/ListBuilder.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/SideFile.h"
#include "store/Threads.h"
#include "store/WholeFile.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace ListRules;

QString NameLists::SideFilePath(int k)
{
    return ProgramFile(QStringLiteral("Kro_Phon.%1").arg(k));
}

namespace {

// A side file read and parsed.
struct SideFile {
    Lines lines;
    std::vector<int> headingRows;
    Lines unmarked;
    bool unreadable = false;
    QString reason;
};

SideFile LoadSideFile(const QString& path, int k)
{
    SideFile file;
    QByteArray bytes;
    file.unreadable = QFileInfo::exists(path) && !ReadWholeFile(path, &bytes, &file.reason);
    Lines* const unmarked = k == kClassList ? &file.unmarked : nullptr;
    if (file.unreadable) {
        // What came before the error, without a last line that may be cut short.
        bytes.truncate(std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r')) + 1);
        file.lines = WithRequiredLines(ParseSideFile(bytes, unmarked, NameListModel::kSpareLines), k);
    } else {
        file.lines = ParseSideFile(bytes, unmarked, NameListModel::kSpareLines);
    }
    file.headingRows = HeadingRows(file.lines);
    return file;
}

// The three side files, each read in a thread of its own; files[k] is ready once done[k] has
// been joined.
struct Reading {
    std::array<QString, 3> paths;
    std::array<SideFile, 3> files;
    std::array<std::thread, 3> done;

    Reading()
    {
        for (int k = 0; k < 3; ++k)
            paths[size_t(k)] = NameLists::SideFilePath(k);
        for (int k = 0; k < 3; ++k)
            done[size_t(k)] = StartThread([this, k] { files[size_t(k)] = LoadSideFile(paths[size_t(k)], k); });
    }
    ~Reading()
    {
        for (std::thread& t : done) {
            if (t.joinable())
                t.join();
        }
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
};

std::mutex g_prefetchMutex;
std::unique_ptr<Reading> g_prefetched;

}  // namespace

void NameLists::Prefetch()
{
    std::lock_guard lock(g_prefetchMutex);
    g_prefetched = std::make_unique<Reading>();
}

bool NameLists::LoadLists(QString* error)
{
    std::unique_ptr<Reading> reading;
    {
        std::lock_guard lock(g_prefetchMutex);
        reading = std::move(g_prefetched);
    }
    const std::array<QString, 3> paths = {SideFilePath(0), SideFilePath(1), SideFilePath(2)};
    // A prefetch is taken by the first load after it, and only for the files it read.
    if (reading == nullptr || reading->paths != paths)
        reading = std::make_unique<Reading>();
    for (std::thread& t : reading->done) {
        if (t.joinable())
            t.join();
    }

    QStringList failed;
    for (int k = 0; k < 3; ++k) {
        SideFile& file = reading->files[size_t(k)];
        m_unreadable[size_t(k)] = file.unreadable;
        if (file.unreadable)
            failed.append(QStringLiteral("%1: %2").arg(paths[size_t(k)], file.reason));
        Out[size_t(k)].SetLines(std::move(file.lines), std::move(file.headingRows));
    }
    ClassHeadings = std::move(reading->files[kClassList].unmarked);
    if (!failed.isEmpty() && error != nullptr)
        *error = failed.join(u'\r');
    return failed.isEmpty();
}

bool NameLists::BehindDataFile() const
{
    // The file system stamps a file from a clock that runs up to a tick (some milliseconds)
    // behind the one the change is timed by: side files written right after a change (a save,
    // then Exit; an import) may carry a time before it.
    constexpr std::int64_t kClockSlackMs = 100;
    std::int64_t changed = 0;
    if (LastChange(PosBlock, &changed) != Btr::Success || changed == 0)
        return false;
    for (int k = 0; k < 3; ++k) {
        const QFileInfo info(SideFilePath(k));
        if (info.exists() && info.lastModified().toMSecsSinceEpoch() + kClockSlackMs < changed)
            return true;
    }
    return false;
}

bool NameLists::SaveLists(QString* error)
{
    if (!ListsChanged)
        return true;
    QStringList failed;
    for (int k = 0; k < 3; ++k) {
        if (m_unreadable[size_t(k)])
            continue;
        const QString path = SideFilePath(k);
        QString reason;
        if (!ReplaceWholeFile(path, FormatSideFile(Out[size_t(k)].AllLines()), &reason))
            failed.append(QStringLiteral("%1: %2").arg(path, reason));
    }
    if (!failed.isEmpty() && error != nullptr)
        *error = failed.join(u'\r');
    return failed.isEmpty();
}

void NameLists::AddToLists(const ContactRecord& record)
{
    const EntryLines e = LinesOf(record);
    const auto file = [](NameListModel& list, Placement p, const QByteArray& line) {
        if (p.appendHeading)
            list.Append("?");
        if (p.position >= 0)
            list.Insert(p.position, line);
    };
    NameListModel& names = Out[kNamesList];
    file(names, PlaceInNames(names.AllLines(), names.HeadingRows(), e.names, e.namesHeading), e.names);
    if (!e.classLine.isEmpty()) {
        NameListModel& classes = Out[kClassList];
        file(classes, PlaceInClass(classes.AllLines(), classes.HeadingRows(), e.classLine, e.classHeading), e.classLine);
    }
    if (!e.companyLine.isEmpty()) {
        NameListModel& companies = Out[kCompanyList];
        file(companies, PlaceInCompany(companies.AllLines(), companies.HeadingRows(), e.companyLine, e.companyHeading), e.companyLine);
    }
    ListsChanged = true;
}

void NameLists::AddAllToLists(const std::vector<ContactRecord>& records)
{
    constexpr auto kept = ListBuilder::Entries::Kept;
    std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, Out[kNamesList].AllLines(), kept),
                                           ListBuilder(kClassList, Out[kClassList].AllLines(), kept),
                                           ListBuilder(kCompanyList, Out[kCompanyList].AllLines(), kept)};
    for (const ContactRecord& record : records) {
        FileEntry(builders, LinesOf(record));
    }
    for (size_t k = 0; k < 3; ++k)
        Out[k].SetLines(Packed(builders[k].Take()));
    ListsChanged = true;
}

int NameLists::AddClassHeading(const QByteArray& heading)
{
    NameListModel& classes = Out[kClassList];
    int j = 0;
    while (j < classes.Count() && (Compare(classes.Line(j), heading) < 0 || IsEntryLine(classes.Line(j))))
        ++j;
    classes.Insert(j, heading);
    ListsChanged = true;
    return j;
}

int NameLists::OwnRow(int k, const ContactRecord& record) const
{
    const auto bare = [](QByteArrayView line) {
        while (!line.isEmpty() && line.front() == ' ')
            line = line.sliced(1);
        return line;
    };
    const EntryLines e = LinesOf(record);
    const QByteArray& own = k == kCompanyList ? e.companyLine : e.names;
    if (own.isEmpty())
        return -1;
    const Lines& lines = Out[size_t(k)].AllLines();
    const QByteArrayView wanted = bare(own);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsEntryLine(lines[i]) && bare(lines[i]) == wanted)
            return int(i);
    }
    return -1;
}

bool NameLists::RemoveFromLists(const ContactRecord& record)
{
    bool removed = false;
    for (int k = 0; k < 3; ++k) {
        if (const int row = OwnRow(k, record); row >= 0) {
            Out[size_t(k)].Remove(row);
            removed = true;
        }
    }
    return removed;
}

namespace {

// How far one thread has got through a count of items (records read, entries made), for the
// threads that wait for them.
class Progress {
public:
    /// Items up to count are done; finished: there will be no more.
    void Tell(qsizetype count, bool finished = false)
    {
        {
            std::lock_guard lock(m_mutex);
            m_count = count;
            m_finished = finished;
        }
        m_changed.notify_all();
    }
    /// Waits until at least wanted items are done or there will be no more; returns how many
    /// are done. What the telling thread wrote before it told of them is seen after.
    qsizetype WaitFor(qsizetype wanted)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count >= wanted || m_finished; });
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_count = 0;
    bool m_finished = false;
};

// The first bytes of a record, as the reading hands them to the filing: made without clearing
// them, as they are copied over at once.
constexpr size_t kHeadBytes = (size_t(kListedBytes) + 63) / 64 * 64;
static_assert(kHeadBytes <= size_t(Btr::kRecordSize));
struct alignas(64) Head {
    Head() {}
    char bytes[kHeadBytes];
};

// Copies a record's first bytes past the caches where the processor can: at 1,000,000 entries
// the copies, a third of a gigabyte, would crowd the data file's pages out of the shared cache.
void CopyHead(Head* to, const char* record)
{
#ifdef __SSE2__
    auto* out = reinterpret_cast<__m128i*>(to->bytes);
    const auto* in = reinterpret_cast<const __m128i*>(record);
    for (size_t i = 0; i < kHeadBytes / sizeof(__m128i); ++i)
        _mm_stream_si128(out + i, _mm_loadu_si128(in + i));
#else
    std::memcpy(to->bytes, record, kHeadBytes);
#endif
}

// Makes the copies visible to the other threads before they read them.
void FinishCopies()
{
#ifdef __SSE2__
    _mm_sfence();
#endif
}

// What a re-index holds between the builders it starts from and the lists it ends with. The
// records' first bytes are read as the file stores them, each with its place in key order, in
// the thread that reads; meanwhile the threads of `making` make each entry's line and find where
// its filing starts, in slices of the file's order as the reading passes them. Lines are kept
// in key order; the line bytes of each slice share blocks of their own.
struct Rebuilding {
    explicit Rebuilding(const std::array<ListBuilder, 3>& from) : builders(from) {}

    // Told by the reading how many records come and whether the file stores them in key order:
    // starts making the lines, and for a file in key order the filing too.
    void Start(qsizetype count, bool inKeyOrder);
    // Takes the next record read.
    void Take(const char* record, qsizetype rank);
    // After the reading: gives the file's map back and waits for the threads.
    void Finish();
    // Returns false when the reading stopped before the slice's end: nothing of it is kept.
    bool MakeSlice(size_t slice, qsizetype count);
    // Files each list in parts at once, unless it was filed during the reading.
    void FileInParts();

    static constexpr qsizetype kSlice = 1 << 14;
    static constexpr qsizetype kBlock = 1 << 16;
    // Eight parts a list give the threads enough to share when one letter holds many entries.
    static constexpr int kParts = 8;

    const std::array<ListBuilder, 3>& builders;
    std::unique_ptr<Head[]> heads;
    std::unique_ptr<int[]> ranks;
    qsizetype read = 0;
    Progress progress;  // records read
    std::array<std::vector<QByteArray>, 3> lines;
    std::array<std::vector<int>, 3> starts;
    std::vector<QByteArray> classHeadings;  // only for classes that may equal an entry line
    // A file that stores its records in key order (as after an import of a sorted list) has its
    // slices made one after the other, and each list filed in one part, in a thread of its own,
    // as far as the slices are made: the filing then goes on during the reading.
    bool along = false;
    Progress made;  // entries whose lines are made, in key order
    std::vector<std::unique_ptr<PartedFiling>> filings;
    std::thread filingAlong;
    std::thread making;
    // The work of those two when the system gave no thread for it, for Finish, in this order.
    std::vector<std::function<void()>> later;
};

void Rebuilding::Start(qsizetype count, bool inKeyOrder)
{
    heads.reset(new Head[size_t(count)]);
    ranks.reset(new int[size_t(count)]);
    along = inKeyOrder;
    making = StartThread([this, count] {
        for (size_t k = 0; k < 3; ++k) {
            lines[k].resize(size_t(count));
            starts[k].assign(size_t(count), ListBuilder::kNotFiled);
        }
        classHeadings.resize(size_t(count));
        const size_t slices = size_t((count + kSlice - 1) / kSlice);
        if (!along) {
            RunTasks(slices, [&](size_t slice) { MakeSlice(slice, count); });
            return;
        }
        qsizetype ready = 0;
        for (size_t slice = 0; slice < slices && MakeSlice(slice, count); ++slice)
            made.Tell(ready = std::min(count, qsizetype(slice + 1) * kSlice));
        made.Tell(ready, true);
    }, &later);
    if (!along)
        return;
    for (size_t k = 0; k < 3; ++k)
        filings.push_back(std::make_unique<PartedFiling>(builders[k], starts[k], 1));
    filingAlong = StartThread([this] {
        RunTasks(3, [&](size_t k) {
            for (qsizetype done = 0, ready; (ready = made.WaitFor(done + 1)) > done; done = ready)
                filings[k]->File(0, lines[k], classHeadings, size_t(done), size_t(ready));
        });
    }, &later);
}

void Rebuilding::Take(const char* record, qsizetype rank)
{
    CopyHead(&heads[size_t(read)], record);
    ranks[size_t(read++)] = int(rank);
    if (read % kSlice == 0) {
        FinishCopies();
        progress.Tell(read);
    }
}

void Rebuilding::Finish()
{
    FinishCopies();
    progress.Tell(read, true);
    // The map goes back at once, while the last slices are made: giving it back holds up every
    // thread that faults a page in or allocates, so it is not left until the filing runs.
    MapWholeFile(PosBlock, false);
    ReleaseCache(PosBlock);
    for (const std::function<void()>& work : later)
        work();
    if (making.joinable())
        making.join();
    if (filingAlong.joinable())
        filingAlong.join();
    ranks.reset();
}

bool Rebuilding::MakeSlice(size_t slice, qsizetype count)
{
    const qsizetype first = qsizetype(slice) * kSlice;
    const qsizetype end = std::min(count, first + kSlice);
    if (progress.WaitFor(end) < end)
        return false;
    std::array<LineBlock, 3> blocks = {LineBlock(kBlock, kBlock), LineBlock(kBlock, kBlock), LineBlock(kBlock, kBlock)};
    const auto file = [&](size_t k, size_t r, const QByteArray& line, const QByteArray& heading) {
        const int start = builders[k].StartOf(heading);
        if (start == ListBuilder::kNotFiled)
            return;
        if (start == ListBuilder::kAmongEntries)
            classHeadings[r] = heading;
        starts[k][r] = start;
        lines[k][r] = blocks[k].Add({}, line);
    };
    for (qsizetype i = first; i < end; ++i) {
        const EntryLines e = LinesOf(heads[size_t(i)].bytes);
        const size_t r = size_t(ranks[size_t(i)]);
        file(kNamesList, r, e.names, e.namesHeading);
        if (!e.classLine.isEmpty())
            file(kClassList, r, e.classLine, e.classHeading);
        if (!e.companyLine.isEmpty())
            file(kCompanyList, r, e.companyLine, e.companyHeading);
    }
    return true;
}

void Rebuilding::FileInParts()
{
    if (!along) {
        // The largest parts first.
        std::vector<std::pair<size_t, int>> parts;  // list, part
        for (size_t k = 0; k < 3; ++k) {
            filings.push_back(std::make_unique<PartedFiling>(builders[k], starts[k], kParts));
            for (int p = 0; p < filings[k]->Parts(); ++p)
                parts.emplace_back(k, p);
        }
        std::stable_sort(parts.begin(), parts.end(), [&](const auto& a, const auto& b) {
            return filings[a.first]->Entries(a.second) > filings[b.first]->Entries(b.second);
        });
        RunTasks(parts.size(), [&](size_t i) {
            const auto [k, p] = parts[i];
            filings[k]->File(p, lines[k], classHeadings);
        });
    }
    lines = {};
    starts = {};
    classHeadings = {};
}

}  // namespace

bool NameLists::Rebuilt::Complete() const
{
    return status == Btr::EndOfFile;
}

QString NameLists::Rebuilt::StoppedText() const
{
    QString text = QStringLiteral("Reindexing stopped after %1 entries").arg(filed);
    if (!lastName.isEmpty())
        text += QStringLiteral(" (the last one read: %1)").arg(Cp1252::Decode(lastName));
    return text + QStringLiteral(": the data file is damaged (%1).\rThe lists are kept as they were.").arg(StatusText(status));
}

NameLists::Rebuilt NameLists::RebuildLists()
{
    // The lists are rebuilt in one piece; the views see them again only when it is done.
    std::array<Lines, 3> old;
    for (size_t k = 0; k < 3; ++k)
        old[k] = Out[k].BeginReplace();
    const std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, old[0]), ListBuilder(kClassList, old[1]),
                                                 ListBuilder(kCompanyList, old[2])};
    bool changed = false;
    for (const ListBuilder& b : builders)
        changed |= b.Removed() > 0;

    // The lines made and filed by Rebuilding, each list then taken out of its parts with its
    // headings found.
    Rebuilt rebuilt;
    Rebuilding rebuilding(builders);
    MapWholeFile(PosBlock, true);
    const short status = ReadAllRecordsRanked(
        PosBlock, [&](std::int64_t count, bool inKeyOrder) { rebuilding.Start(qsizetype(count), inKeyOrder); },
        [&](const char* record, std::int64_t rank) { rebuilding.Take(record, qsizetype(rank)); });
    rebuilding.Finish();
    rebuilt.filed = rebuilding.read;
    // The walk ends as Get Next ends it, at the end of the file.
    Status = rebuilt.status = status == Btr::Success ? Btr::EndOfFile : status;
    if (!rebuilt.Complete()) {
        if (rebuilding.read > 0) {
            ContactRecord last;  // the last record read, for the message
            std::memcpy(last.Data(), rebuilding.heads[size_t(rebuilding.read - 1)].bytes, kListedBytes);
            rebuilt.lastName = NameText(last);
        }
        for (size_t k = 0; k < 3; ++k)
            Out[k].EndReplace(std::move(old[k]));
        return rebuilt;
    }
    rebuilding.heads.reset();
    rebuilding.FileInParts();
    std::array<Lines, 3> rebuiltLines;
    std::array<std::vector<int>, 3> headingRows;
    RunTasks(3, [&](size_t k) { rebuiltLines[k] = rebuilding.filings[k]->Take(NameListModel::kSpareLines, &headingRows[k]); });

    for (size_t k = 0; k < 3; ++k)
        Out[k].EndReplace(std::move(rebuiltLines[k]), std::move(headingRows[k]));
    old = {};
    // The filing threads freed what they built in their own heaps.
    GiveBackFreedMemory();
    // Every list now holds every entry of the file, whatever its side file held, and the
    // files that could not be read get the rebuilt lists at exit.
    const bool repaired = std::find(m_unreadable.begin(), m_unreadable.end(), true) != m_unreadable.end();
    m_unreadable = {};
    // Removing the old entry lines is a change too, even when the file holds no record.
    ListsChanged = ListsChanged || changed || repaired || rebuilt.filed > 0;
    return rebuilt;
}
