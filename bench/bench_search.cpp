// How fast is the search with a phone book of 100,000 contacts, and what does its index cost?
// A one-word, a three-word and a 7-digit query (medians), beside a plain scan of every record
// for the same words; building the index from scratch, beside the walk of all records; the data
// file's size with the index, beside the same file without it.
#include "bench/Contacts.h"
#include "bench/Measure.h"
#include "store/ContactSearch.h"
#include "store/NewPhoneBook.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/SearchText.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::Median;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Sql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                 && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// The search without an index: every record walked in key order, its words folded, each
// typed word looked for in them. Returns the count of matches.
int ScanSearch(const QString& typed)
{
    std::vector<std::string> words;
    for (const QString& w : SearchText::Fold(typed).split(u' ', Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    int found = 0;
    for (short s = CallDataFile(Btr::GetFirst); s == Btr::Success; s = CallDataFile(Btr::GetNext)) {
        const std::string text = SearchText::IndexWords(RecordBuffer.Data());
        bool all = true;
        for (const std::string& w : words)
            all = all && text.find(w) != std::string::npos;
        found += all ? 1 : 0;
    }
    return found;
}

}  // namespace

int main()
{
    constexpr int kContacts = 100000;
    constexpr int kRuns = 41;
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    // KRO_BENCH_DIR keeps the filled book between runs.
    const QString kept = qEnvironmentVariable("KRO_BENCH_DIR");
    const QString book = kept.isEmpty() ? dir.filePath(QStringLiteral("indexed")) : kept + QStringLiteral("/search");
    const QString old = dir.filePath(QStringLiteral("old"));
    QDir().mkpath(book);
    QDir().mkpath(old);
    QString error;
    SetProgramDir(book);
    const bool fresh = !QFile::exists(ProgramFile(QStringLiteral("Kro_Phon.dta")));
    if ((fresh && !MakeNewPhoneBook(book, &error)) || !StartRecordManager() || !OpenDataFile()) {
        std::fprintf(stderr, "cannot make a phone book: %s\n", qPrintable(error));
        return 1;
    }
    // Filled as an import fills it: one transaction, the index written with every Insert.
    double fill = -1;
    if (fresh) {
        std::printf("filling a data file with %d contacts...\n", kContacts);
        std::fflush(stdout);
        const auto f0 = Clock::now();
        bool ok = CallDataFile(Btr::BeginTransaction) == Btr::Success;
        bench::BookContacts(kContacts, bench::kSeed, [&](const ContactRecord& r) {
            RecordBuffer = r;
            KeyBuffer = r.Key();
            ok = ok && CallDataFile(Btr::Insert) == Btr::Success;
        });
        ok = ok && CallDataFile(Btr::EndTransaction) == Btr::Success;
        fill = Ms(Clock::now() - f0);
        if (!ok) {
            std::fprintf(stderr, "cannot fill the phone book\n");
            return 1;
        }
    }
    CloseDataFile();
    const QString indexedFile = ProgramFile(QStringLiteral("Kro_Phon.dta"));
    const qint64 withIndex = QFileInfo(indexedFile).size();

    // The same book as it was before the index: its tables and triggers dropped, the file vacuumed.
    const QString oldFile = QDir(old).filePath(QStringLiteral("Kro_Phon.dta"));
    if (!QFile::copy(indexedFile, oldFile)
        || !Sql(oldFile, "DROP TRIGGER kro_search_by_insert; DROP TRIGGER kro_search_by_update;"
                         " DROP TRIGGER kro_search_by_delete; DROP TABLE kro_search; DROP TABLE kro_search_text;"
                         " DROP TABLE kro_search_behind; VACUUM;"))
        return 1;
    const qint64 withoutIndex = QFileInfo(oldFile).size();

    // The index built from scratch at start-up: the open notes every entry, the build files them.
    SetProgramDir(old);
    const auto b0 = Clock::now();
    if (!OpenDataFile())
        return 1;
    const double opened = Ms(Clock::now() - b0);
    if (ContactSearch::BuildIndexWhenBehind() != Btr::Success)
        return 1;
    const double build = Ms(Clock::now() - b0);
    std::int64_t behind = -1;
    SearchIndexBehind(PosBlock, &behind);
    const auto w0 = Clock::now();
    int walked = 0;
    for (short s = CallDataFile(Btr::GetFirst); s == Btr::Success; s = CallDataFile(Btr::GetNext))
        ++walked;
    const double walk = Ms(Clock::now() - w0);
    CloseDataFile();
    const qint64 rebuilt = QFileInfo(oldFile).size();

    SetProgramDir(book);
    if (!OpenDataFile())
        return 1;
    struct Case {
        const char* what;
        const char* typed;
    };
    const Case cases[] = {
        {"one word, a firm", "deloitte"},
        {"three words", "de vries bouw"},
        {"7 digits of a phone", "0012345"},
        {"one common word", "smith"},
        {"one letter", "j"},
    };
    std::printf("contacts                         %d (walked %d, %lld behind after the build)\n", kContacts, walked,
                static_cast<long long>(behind));
    std::printf("%-32s %10s %10s %12s %14s\n", "query", "results", "median ms", "max ms", "plain scan ms");
    for (const Case& c : cases) {
        std::vector<double> times;
        qint64 count = 0;
        for (int i = 0; i < kRuns; ++i) {
            const auto t0 = Clock::now();
            const ContactSearch::Result r = ContactSearch::Find(QString::fromUtf8(c.typed));
            times.push_back(Ms(Clock::now() - t0));
            count = r.count;
        }
        const auto s0 = Clock::now();
        const int scanned = ScanSearch(QString::fromUtf8(c.typed));
        const double scan = Ms(Clock::now() - s0);
        const std::string label = std::string(c.what) + " \"" + c.typed + "\"";
        std::printf("%-32s %10lld %10.2f %12.2f %14.1f%s\n", label.c_str(), static_cast<long long>(count),
                    Median(times), *std::max_element(times.begin(), times.end()), scan,
                    scanned == count || c.typed[1] == '\0' ? "" : "  (scan counts differ)");
    }
    // Each keystroke of a word typed into the box.
    std::vector<double> keys;
    const QString word = QStringLiteral("springfield 4711");
    for (int n = 1; n <= word.size(); ++n) {
        const auto t0 = Clock::now();
        ContactSearch::Find(word.left(n));
        keys.push_back(Ms(Clock::now() - t0));
    }
    CloseDataFile();
    std::printf("typing \"%s\", slowest keystroke  %.2f ms (target 20 ms per query, median)\n", qPrintable(word),
                *std::max_element(keys.begin(), keys.end()));
    std::printf("index built from scratch          %.2f s (target 3 s), of which the open %.2f s;"
                " walk of all records %.2f s\n",
                build / 1000, opened / 1000, walk / 1000);
    std::printf("data file with the index          %.1f MB, %.2f x the %.1f MB without it (target 1.5 x);"
                " built at start-up %.1f MB\n",
                double(withIndex) / 1e6, double(withIndex) / double(withoutIndex), double(withoutIndex) / 1e6,
                double(rebuilt) / 1e6);
    if (fill >= 0)
        std::printf("filled in one transaction         %.2f s, the index written with every Insert\n", fill / 1000);
    return 0;
}
