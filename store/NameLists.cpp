// Loading, saving and filing the name lists; the work of a re-index is store/Reindex's.
#include "store/NameLists.h"

#include "store/Cp1252.h"
#include "store/FreedMemory.h"
#include "store/ListBuilder.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Reindex.h"
#include "store/SideFile.h"
#include "store/Threads.h"
#include "store/WholeFile.h"

#include <QFileInfo>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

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
// been waited for.
struct Reading {
    std::array<QString, 3> paths;
    std::array<SideFile, 3> files;
    std::array<std::future<void>, 3> done;

    Reading()
    {
        for (int k = 0; k < 3; ++k)
            paths[size_t(k)] = NameLists::SideFilePath(k);
        for (int k = 0; k < 3; ++k)
            done[size_t(k)] = StartThread([this, k] { files[size_t(k)] = LoadSideFile(paths[size_t(k)], k); });
    }
    ~Reading()
    {
        for (std::future<void>& f : done) {
            if (f.valid())
                f.wait();
        }
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
};

std::mutex g_prefetchMutex;
std::unique_ptr<Reading> g_prefetched;

// How the side files stand against the open data file's entries.
enum class Step { InStep, Behind, Unknown };

Step StepOfSideFiles()
{
    std::int64_t changes = 0;
    std::int64_t listsAt = -1;
    if (ListsMark(PosBlock, &changes, &listsAt) != Btr::Success)
        return Step::Unknown;
    if (listsAt != changes)
        return Step::Behind;
    // A side file gone from a book whose entries have changed: the lines it held are missing.
    for (int k = 0; k < 3 && changes > 0; ++k) {
        if (!QFileInfo::exists(NameLists::SideFilePath(k)))
            return Step::Behind;
    }
    return Step::InStep;
}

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
    for (std::future<void>& f : reading->done) {
        if (f.valid())
            f.get();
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
    m_inStep = StepOfSideFiles() == Step::InStep;
    if (!failed.isEmpty() && error != nullptr)
        *error = failed.join(u'\r');
    return failed.isEmpty();
}

bool NameLists::BehindDataFile() const
{
    return StepOfSideFiles() == Step::Behind;
}

bool NameLists::SaveLists(QString* error)
{
    QStringList failed;
    for (int k = 0; k < 3 && ListsChanged; ++k) {
        if (m_unreadable[size_t(k)])
            continue;
        const QString path = SideFilePath(k);
        QString reason;
        if (!ReplaceWholeFile(path, FormatSideFile(Out[size_t(k)].AllLines()), &reason))
            failed.append(QStringLiteral("%1: %2").arg(path, reason));
    }
    if (!failed.isEmpty()) {
        if (error != nullptr)
            *error = failed.join(u'\r');
        return false;
    }
    // The mark goes in after the files: a crash or a full disk between the two leaves lists
    // that pass for behind and are rebuilt, never lists that pass for current and are not.
    const bool allOnFile = std::find(m_unreadable.begin(), m_unreadable.end(), true) == m_unreadable.end();
    std::int64_t changes = 0;
    std::int64_t listsAt = -1;
    if (m_inStep && allOnFile && ListsMark(PosBlock, &changes, &listsAt) == Btr::Success && listsAt != changes)
        MarkListsWritten(PosBlock);
    return true;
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
    std::vector<const ContactRecord*> pointers;
    pointers.reserve(records.size());
    for (const ContactRecord& record : records)
        pointers.push_back(&record);
    AddAllToLists(pointers);
}

void NameLists::AddAllToLists(const std::vector<const ContactRecord*>& records)
{
    constexpr auto kept = ListBuilder::Entries::Kept;
    std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, Out[kNamesList].AllLines(), kept),
                                           ListBuilder(kClassList, Out[kClassList].AllLines(), kept),
                                           ListBuilder(kCompanyList, Out[kCompanyList].AllLines(), kept)};
    for (const ContactRecord* record : records) {
        FileEntry(builders, LinesOf(*record));
    }
    for (size_t k = 0; k < 3; ++k)
        Out[k].SetLines(Packed(builders[k].Take()));
    ListsChanged = true;
}

int NameLists::AddClassHeading(const QByteArray& heading)
{
    NameListModel& classes = Out[kClassList];
    const int j = NewClassHeadingRow(classes.AllLines(), heading);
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

NameLists::Rebuilt NameLists::RebuildLists(NewClasses newClasses)
{
    // The lists are rebuilt in one piece; the views see them again only when it is done.
    std::array<Lines, 3> old;
    for (size_t k = 0; k < 3; ++k)
        old[k] = Out[k].BeginReplace();
    ReindexedLists reindexed = ReindexLists(old, NameListModel::kSpareLines);
    Lines added;
    if (newClasses == NewClasses::Headed && reindexed.status == Btr::EndOfFile && !reindexed.unheadedClasses.empty()) {
        // The headings go in as an import adds them, among the lines as they were, and the
        // entries are filed again under them: a second reading, only when a class lacked one.
        std::array<Lines, 3> headed = old;
        for (const QByteArray& heading : reindexed.unheadedClasses) {
            // A class that looks like an entry line would be taken for one and left out again.
            if (IsEntryLine(heading))
                continue;
            headed[kClassList].insert(NewClassHeadingRow(headed[kClassList], heading), heading);
            added.append(heading);
        }
        if (!added.isEmpty())
            reindexed = ReindexLists(headed, NameListModel::kSpareLines);
    }
    Rebuilt rebuilt;
    rebuilt.filed = reindexed.read;
    Status = rebuilt.status = reindexed.status;
    if (!rebuilt.Complete()) {
        rebuilt.lastName = std::move(reindexed.lastName);
        for (size_t k = 0; k < 3; ++k)
            Out[k].EndReplace(std::move(old[k]));
        return rebuilt;
    }
    for (size_t k = 0; k < 3; ++k)
        Out[k].EndReplace(std::move(reindexed.lines[k]), std::move(reindexed.headingRows[k]));
    old = {};
    // The filing threads freed what they built in their own heaps.
    GiveBackFreedMemory();
    // Every list now holds every entry of the file, whatever its side file held, and the
    // files that could not be read, or are missing, get the rebuilt lists at exit.
    bool repaired = std::find(m_unreadable.begin(), m_unreadable.end(), true) != m_unreadable.end();
    for (int k = 0; k < 3; ++k)
        repaired = repaired || !QFileInfo::exists(SideFilePath(k));
    m_unreadable = {};
    m_inStep = true;
    rebuilt.addedHeadings = std::move(added);
    // Removing the old entry lines is a change too, even when the file holds no record.
    ListsChanged = ListsChanged || reindexed.removedEntries || repaired || rebuilt.filed > 0
                || !rebuilt.addedHeadings.isEmpty();
    return rebuilt;
}
