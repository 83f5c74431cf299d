// How fast are the name lists of books shaped like users' books, of 100,000 contacts (and of
// 1,000,000 with --million)? Re-index against the program's own key-order read of the same file,
// both measured in this run; a company heading whose names disagree in byte order and upper-case
// order ("Deloitte" beside "de Vries", in turns); loading the side files, filing one entry,
// writing the side files back, and the memory it all takes. KRO_BENCH_DIR keeps the books
// between runs, to spare filling them again.
#include "bench/BenchBook.h"
#include "bench/Measure.h"
#include "store/FreedMemory.h"
#include "store/ListBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using bench::ResidentMB;

using Clock = std::chrono::steady_clock;
using Take = std::function<void(ContactRecord&)>;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The walk in key order through the record manager, as the program reads the file; mapped,
// as a re-index maps it (MapWholeFile).
double KeyOrderRead(bool mapped = false)
{
    if (mapped)
        MapWholeFile(PosBlock, true);
    const auto t0 = Clock::now();
    KeyBuffer = QByteArray(60, ' ');
    unsigned short length = 2000;
    int n = 0;
    for (Status = btrcall(Btr::GetFirst, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0);
         Status == 0; Status = btrcall(Btr::GetNext, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0))
        ++n;
    const double seconds = Seconds(Clock::now() - t0);
    if (mapped)
        MapWholeFile(PosBlock, false);
    return seconds;
}

// The lists' own share of a re-index: every record's listed bytes read into memory first,
// then filed into the three lists in one thread, as RebuildLists files them in parts at once; and the
// parts of it one by one: the entries' lines made, then filed in each list alone.
struct Filing {
    double total = 0;
    double lines = 0;
    std::array<double, 3> list{};
};

Filing FilingAlone(const NameLists& lists)
{
    using Head = std::array<char, ListRules::kListedBytes>;
    std::vector<Head> heads;
    KeyBuffer = QByteArray(60, ' ');
    unsigned short length = 2000;
    for (Status = btrcall(Btr::GetFirst, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0);
         Status == 0; Status = btrcall(Btr::GetNext, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0)) {
        heads.emplace_back();
        std::memcpy(heads.back().data(), RecordBuffer.Data(), heads.back().size());
    }
    const auto builder = [&](int k) { return ListRules::ListBuilder(ListIndex(k), lists.Out[size_t(k)].AllLines()); };
    Filing f;
    auto t0 = Clock::now();
    {
        std::array<ListRules::ListBuilder, 3> builders = {builder(0), builder(1), builder(2)};
        for (const Head& head : heads) {
            ListRules::FileEntry(builders, ListRules::LinesOf(head.data()));
        }
        for (ListRules::ListBuilder& b : builders)
            b.Take();
    }
    f.total = Seconds(Clock::now() - t0);

    t0 = Clock::now();
    std::vector<ListRules::EntryLines> entries;
    entries.reserve(heads.size());
    for (const Head& head : heads)
        entries.push_back(ListRules::LinesOf(head.data()));
    f.lines = Seconds(Clock::now() - t0);
    for (int k = 0; k < 3; ++k) {
        t0 = Clock::now();
        ListRules::ListBuilder b = builder(k);
        for (const ListRules::EntryLines& e : entries) {
            if (k == kNamesList)
                b.Add(e.names, e.namesHeading);
            else if (k == kClassList && !e.classLine.isEmpty())
                b.Add(e.classLine, e.classHeading);
            else if (k == kCompanyList && !e.companyLine.isEmpty())
                b.Add(e.companyLine, e.companyHeading);
        }
        b.Take();
        f.list[size_t(k)] = Seconds(Clock::now() - t0);
    }
    return f;
}

struct Reindex {
    double read = 1e9;
    double mapped = 1e9;
    double rebuild = 1e9;
    Filing filing;
};

// The best of three of each, taken in turns, so that a busy moment of the machine spoils
// neither figure.
Reindex MeasureReindex(NameLists& lists)
{
    Reindex r;
    for (int round = 0; round < 3; ++round) {
        r.read = std::min(r.read, KeyOrderRead());
        r.mapped = std::min(r.mapped, KeyOrderRead(true));
        const auto t0 = Clock::now();
        lists.RebuildLists();
        r.rebuild = std::min(r.rebuild, Seconds(Clock::now() - t0));
    }
    r.filing = FilingAlone(lists);
    return r;
}

void PrintReindex(const NameLists& lists, const Reindex& r)
{
    std::printf("  lines in the lists              %d, %d, %d\n", lists.Out[0].Count(), lists.Out[1].Count(),
                lists.Out[2].Count());
    std::printf("  key-order read, best of 3       %.3f s\n", r.read);
    std::printf("  the same read, mapped           %.3f s (as RebuildLists maps the file)\n", r.mapped);
    std::printf("  RebuildLists, best of 3         %.3f s = %.2f x the read (target 1.5 x), %.2f x the mapped read\n",
                r.rebuild, r.rebuild / r.read, r.rebuild / r.mapped);
    std::printf("  filing alone, one thread        %.3f s (the records' bytes read into memory first)\n", r.filing.total);
    std::printf("    its parts: lines made %.3f s, filed in NAMES %.3f s, Class %.3f s, Company %.3f s\n", r.filing.lines,
                r.filing.list[0], r.filing.list[1], r.filing.list[2]);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    MapBigBlocksAlone();  // as the program does
    const bool million = app.arguments().contains(QStringLiteral("--million"));
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QDir base = bench::BooksDir(temp);
    QString error;

    std::printf("a book of 100,000 contacts shaped like users' books (seed %u)\n", bench::kSeed);
    if (!bench::OpenListedBook(base.filePath(QStringLiteral("book-100k")), 100000))
        return 1;
    Reindex small;
    {
        NameLists lists;
        lists.LoadLists();
        small = MeasureReindex(lists);
        PrintReindex(lists, small);

        const auto s0 = Clock::now();
        lists.ListsChanged = true;
        lists.SaveLists(&error);
        const double save = Seconds(Clock::now() - s0);
        const auto l0 = Clock::now();
        lists.LoadLists();
        const double load = Seconds(Clock::now() - l0);
        // Entries filed below are in no record: the lists are not written back after them.
        std::vector<ContactRecord> extra;
        bench::BookContacts(200, bench::kSeed + 1, [&](ContactRecord& r) { extra.push_back(r); });
        std::vector<double> adds;
        for (ContactRecord& r : extra) {
            r.Set(Field::FirstName, r.Trimmed(Field::FirstName) + QStringLiteral(" Jr"));
            const auto t0 = Clock::now();
            lists.AddToLists(r);
            adds.push_back(Seconds(Clock::now() - t0) * 1000);
        }
        std::nth_element(adds.begin(), adds.begin() + adds.size() / 2, adds.end());
        std::printf("  LoadLists                       %.3f s\n", load);
        std::printf("  AddToLists, median / max        %.3f / %.3f ms (target 2 ms)\n", adds[adds.size() / 2],
                    *std::max_element(adds.begin(), adds.end()));
        std::printf("  SaveLists                       %.3f s\n", save);
        std::printf("  resident memory                 %.0f MB\n", ResidentMB());
    }

    if (million) {
        std::printf("a book of 1,000,000 contacts shaped like users' books (seed %u)\n", bench::kSeed);
        if (!bench::OpenListedBook(base.filePath(QStringLiteral("book-1m")), 1000000))
            return 1;
        NameLists big;
        big.LoadLists();
        const Reindex large = MeasureReindex(big);
        PrintReindex(big, large);
        std::printf("  against the 100,000 book: read %.1f x, mapped read %.1f x, RebuildLists %.1f x (target 12 x), "
                    "filing alone %.1f x\n",
                    large.read / small.read, large.mapped / small.mapped, large.rebuild / small.rebuild,
                    large.filing.total / small.filing.total);
        std::printf("  resident memory                 %.0f MB\n", ResidentMB());
    }

    std::printf("100,000 contacts of one company heading, \"Deloitte\" and \"de Vries\" in turns\n");
    if (!bench::OpenBook(base.filePath(QStringLiteral("alternating-100k")), "100,000 contacts",
                         [&](const Take& take) { bench::AlternatingCompanyContacts(100000, take); }))
        return 1;
    NameLists alternating;
    alternating.LoadLists();
    PrintReindex(alternating, MeasureReindex(alternating));
    CloseDataFile();
    return 0;
}
