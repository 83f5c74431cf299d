// How long does a tel: link take to find its entry in 100,000 contacts shaped like users'
// books? The walk of EntriesWithNumber over the phones and fax of every entry, beside the bare
// walk of the data file (Get First, then Get Next to the end) in the same run: the floor that
// any look through every entry stands on. KRO_BENCH_DIR keeps the book between runs.
#include "bench/BenchBook.h"
#include "bench/Measure.h"
#include "calls/NumberMatch.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr double kTargetMs = 500;  // a click on a link answers at once

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QDir base = bench::BooksDir(temp);
    std::printf("a book of 100,000 contacts shaped like users' books (seed %u)\n", bench::kSeed);
    if (!bench::OpenListedBook(base.filePath(QStringLiteral("book-100k")), bench::kContacts))
        return 1;

    // The two walks take turns, so that neither has the warmer cache or the quieter machine.
    // The entry filed as the 50,000th has the first phone "(555) 0050000".
    qsizetype found = 0;
    int walked = 0;
    std::vector<double> matchTimes;
    std::vector<double> walkTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        QList<NumberOwner> owners;
        if (EntriesWithNumber(QStringLiteral("+15550050000"), &owners) != Btr::Success)
            std::fprintf(stderr, "the walk failed\n");
        found = owners.size();
        matchTimes.push_back(Ms(t));
        t.restart();
        walked = 0;
        KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
        for (short s = CallDataFile(Btr::GetFirst); s == Btr::Success; s = CallDataFile(Btr::GetNext))
            ++walked;
        walkTimes.push_back(Ms(t));
    }
    const double match = bench::Median(matchTimes);
    const double walk = bench::Median(walkTimes);
    std::printf("  tel: link to its entry          %6.0f ms, %lld found (target %.0f ms; median of %d)\n", match,
                qlonglong(found), kTargetMs, kRuns);
    std::printf("  reference: bare walk of %d     %6.0f ms (the link's walk: %.2f x)\n", walked, walk, match / walk);
    std::printf("  resident memory                 %6.0f MB\n", bench::ResidentMB());
    CloseDataFile();
    return found == 1 && match <= kTargetMs ? 0 : 1;
}
