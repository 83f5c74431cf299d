// Loading, saving, filing and re-indexing the name lists.
#include "NameLists.h"

#include "Cp1252.h"
#include "FreedMemory.h"
#include "ProgramDir.h"
#include "RecordManager.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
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
            done[size_t(k)] = std::thread([this, k] { files[size_t(k)] = LoadSideFile(paths[size_t(k)], k); });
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
    for (std::thread& t : reading->done)
        t.join();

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

// Batches handed from one thread to the next. A few at most wait in the queue: the reader
// is quicker than the filers, and would otherwise hold the whole file in batches.
template <typename T>
class BatchQueue {
public:
    void Push(std::vector<T>&& batch)
    {
        {
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [&] { return m_batches.size() < kWaiting; });
            m_batches.push_back(std::move(batch));
        }
        m_ready.notify_one();
        batch.clear();
    }
    void Close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
    }
    /// The next batch; false once the queue is closed and empty.
    bool Pop(std::vector<T>* batch)
    {
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] { return !m_batches.empty() || m_closed; });
            if (m_batches.empty())
                return false;
            *batch = std::move(m_batches.front());
            m_batches.pop_front();
        }
        m_room.notify_one();
        return true;
    }

private:
    static constexpr size_t kWaiting = 4;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<std::vector<T>> m_batches;
    bool m_closed = false;
};

constexpr size_t kBatch = 1024;

// The first bytes of a record, as the reading thread hands them to the filing ones: made
// without clearing them, as they are copied over at once.
constexpr size_t kHeadBytes = (size_t(kListedBytes) + 63) / 64 * 64;
static_assert(kHeadBytes <= size_t(Btr::kRecordSize));
struct alignas(64) Head {
    Head() {}
    char bytes[kHeadBytes];
};

// Copies a record's first bytes past the caches where the processor can: at 1,000,000 entries
// the batches, a third of a gigabyte, crowded out of the shared cache the data file's pages that
// the reading seeks through for every record, and the reading took a tenth longer.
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

// Makes the copies visible to the other threads before a batch goes to them.
void FinishCopies()
{
#ifdef __SSE2__
    _mm_sfence();
#endif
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
    std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, old[0]), ListBuilder(kClassList, old[1]),
                                           ListBuilder(kCompanyList, old[2])};
    bool changed = false;
    for (const ListBuilder& b : builders)
        changed |= b.Removed() > 0;

    // Four threads: this one reads the data file; the next makes the entries' lines and files
    // them in the NAMES list; the last two file them in the Class list and the Company list.
    // Each list's builder is touched by one thread only, the list models by none of them. Each
    // filing thread takes its list out of its builder and finds its headings when done, while
    // this one gives the file's map back (a tenth of a second at 1,000,000 entries).
    using Filed = std::pair<QByteArray, QByteArray>;  // line, heading
    BatchQueue<Head> heads;
    std::array<BatchQueue<Filed>, 2> forwarded;  // to the Class list and the Company list
    std::array<Lines, 3> lines;
    std::array<std::vector<int>, 3> headingRows;
    const auto take = [&](size_t k) {
        lines[k] = builders[k].Take(NameListModel::kSpareLines);
        headingRows[k] = HeadingRows(lines[k]);
    };
    std::thread names([&] {
        std::vector<Head> batch;
        std::array<std::vector<Filed>, 2> forward;
        // The lines of each list share big blocks of their own, which go whole with the list.
        std::array<LineBlock, 3> blocks = {LineBlock(1 << 20), LineBlock(1 << 20), LineBlock(1 << 20)};
        while (heads.Pop(&batch)) {
            for (const Head& head : batch) {
                EntryLines e = LinesOf(head.bytes);
                builders[kNamesList].Add(blocks[kNamesList].Add({}, e.names), e.namesHeading);
                if (!e.classLine.isEmpty())
                    forward[0].emplace_back(blocks[kClassList].Add({}, e.classLine), std::move(e.classHeading));
                if (!e.companyLine.isEmpty())
                    forward[1].emplace_back(blocks[kCompanyList].Add({}, e.companyLine), std::move(e.companyHeading));
            }
            for (size_t q = 0; q < 2; ++q)
                forwarded[q].Push(std::move(forward[q]));
        }
        for (BatchQueue<Filed>& queue : forwarded)
            queue.Close();
        take(kNamesList);
    });
    std::array<std::thread, 2> filers;
    for (size_t q = 0; q < 2; ++q) {
        filers[q] = std::thread([&, q] {
            const size_t k = q == 0 ? kClassList : kCompanyList;
            std::vector<Filed> batch;
            while (forwarded[q].Pop(&batch)) {
                for (const auto& [line, heading] : batch)
                    builders[k].Add(line, heading);
            }
            take(k);
        });
    }

    Rebuilt rebuilt;
    std::vector<Head> batch;
    batch.reserve(kBatch);
    ContactRecord last;  // the last record read, for the message when the reading stops
    MapWholeFile(PosBlock, true);
    const short status = ReadAllRecords(
        PosBlock,
        [&](const char* record) {
            CopyHead(&batch.emplace_back(), record);
            if (batch.size() == kBatch) {
                std::memcpy(last.Data(), batch.back().bytes, kListedBytes);
                FinishCopies();
                heads.Push(std::move(batch));
                batch.reserve(kBatch);
            }
            ++rebuilt.filed;
        },
        RecordOrder::Key);
    // The walk ends as Get Next ends it, at the end of the file.
    Status = rebuilt.status = status == Btr::Success ? Btr::EndOfFile : status;
    if (!batch.empty())
        std::memcpy(last.Data(), batch.back().bytes, kListedBytes);
    FinishCopies();
    heads.Push(std::move(batch));
    heads.Close();
    MapWholeFile(PosBlock, false);
    ReleaseCache(PosBlock);
    names.join();
    for (std::thread& t : filers)
        t.join();

    if (!rebuilt.Complete()) {
        if (rebuilt.filed > 0)
            rebuilt.lastName = NameText(last);
        for (size_t k = 0; k < 3; ++k)
            Out[k].EndReplace(std::move(old[k]));
        return rebuilt;
    }
    for (size_t k = 0; k < 3; ++k)
        Out[k].EndReplace(std::move(lines[k]), std::move(headingRows[k]));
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
