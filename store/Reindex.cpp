// The work of a re-index: the records read, their lines made and the lists filed in parts.
#include "store/Reindex.h"

#include "store/ListBuilder.h"
#include "store/RecordManager.h"
#include "store/SideFile.h"
#include "store/Store.h"
#include "store/Threads.h"

#include <QSet>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>

using namespace ListRules;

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
    std::vector<QSet<QByteArray>> unheaded;  // by slice: the classes the Class list has no heading for
    // A file that stores its records in key order (as after an import of a sorted list) has its
    // slices made one after the other, and each list filed in one part, in a thread of its own,
    // as far as the slices are made: the filing then goes on during the reading.
    bool along = false;
    Progress made;  // entries whose lines are made, in key order
    std::vector<std::unique_ptr<PartedFiling>> filings;
    // Where the system gave no thread for these two, Finish does their work.
    std::future<void> filingAlong;
    std::future<void> making;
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
        unheaded.resize(slices);
        if (!along) {
            RunTasks(slices, [&](size_t slice) { MakeSlice(slice, count); });
            return;
        }
        qsizetype ready = 0;
        for (size_t slice = 0; slice < slices && MakeSlice(slice, count); ++slice)
            made.Tell(ready = std::min(count, qsizetype(slice + 1) * kSlice));
        made.Tell(ready, true);
    }, WithoutThread::Later);
    if (!along)
        return;
    for (size_t k = 0; k < 3; ++k)
        filings.push_back(std::make_unique<PartedFiling>(builders[k], starts[k], 1));
    filingAlong = StartThread([this] {
        RunTasks(3, [&](size_t k) {
            for (qsizetype done = 0, ready; (ready = made.WaitFor(done + 1)) > done; done = ready)
                filings[k]->File(0, lines[k], classHeadings, size_t(done), size_t(ready));
        });
    }, WithoutThread::Later);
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
    if (making.valid())
        making.get();
    if (filingAlong.valid())
        filingAlong.get();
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
        if (start == ListBuilder::kNotFiled) {
            unheaded[slice].insert(heading);
            return;
        }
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

ReindexedLists ReindexLists(const std::array<Lines, 3>& from, qsizetype spare)
{
    const std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, from[0]), ListBuilder(kClassList, from[1]),
                                                 ListBuilder(kCompanyList, from[2])};
    ReindexedLists reindexed;
    for (const ListBuilder& b : builders)
        reindexed.removedEntries = reindexed.removedEntries || b.Removed() > 0;

    // The lines made and filed by Rebuilding, each list then taken out of its parts with its
    // headings found.
    Rebuilding rebuilding(builders);
    MapWholeFile(PosBlock, true);
    const short status = ReadAllRecordsRanked(
        PosBlock, [&](std::int64_t count, bool inKeyOrder) { rebuilding.Start(qsizetype(count), inKeyOrder); },
        [&](const char* record, std::int64_t rank) { rebuilding.Take(record, qsizetype(rank)); });
    rebuilding.Finish();
    reindexed.read = rebuilding.read;
    // The walk ends as Get Next ends it, at the end of the file.
    reindexed.status = status == Btr::Success ? Btr::EndOfFile : status;
    if (reindexed.status != Btr::EndOfFile) {
        if (rebuilding.read > 0) {
            ContactRecord last;  // the last record read, for the message
            std::memcpy(last.Data(), rebuilding.heads[size_t(rebuilding.read - 1)].bytes, kListedBytes);
            reindexed.lastName = NameText(last);
        }
        return reindexed;
    }
    rebuilding.heads.reset();
    rebuilding.FileInParts();
    RunTasks(3, [&](size_t k) { reindexed.lines[k] = rebuilding.filings[k]->Take(spare, &reindexed.headingRows[k]); });
    QSet<QByteArray> unheaded;
    for (const QSet<QByteArray>& slice : rebuilding.unheaded)
        unheaded.unite(slice);
    reindexed.unheadedClasses.assign(unheaded.begin(), unheaded.end());
    std::sort(reindexed.unheadedClasses.begin(), reindexed.unheadedClasses.end());
    return reindexed;
}
