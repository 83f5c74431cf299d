// How fast is the record manager with a phone book of 100,000 contacts?
// Durable Insert (median), the whole key-order walk, Get Equal (median), and the file's size.
#include "bench/Contacts.h"
#include "bench/Measure.h"
#include "store/RecordManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

// Fractions of a microsecond survive because the target duration counts in double: 1,500 ns gives
// 1.5, not 1.
double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main()
{
    constexpr int kContacts = 100000;
    constexpr int kLookups = 10000;
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QString path = dir.filePath(QStringLiteral("Kro_Phon.dta"));
    // The temporary QFile creates the file empty and closes it as the statement ends, so it
    // already exists when Open is called.
    QFile(path).open(QIODevice::WriteOnly);

    // This position block ties each later call to the open file, so the same array must go to all
    // of them until Close.
    char pos[Btr::kPosBlockSize] = {};
    ContactRecord buffer;
    unsigned short length = Btr::kRecordSize;
    QByteArray key = QFile::encodeName(path);
    WBtrvInit("/m:48 /p:4096 /b:16 /f:20 /l:20 /n:12");
    if (btrcall(Btr::Open, pos, buffer.Data(), &length, key.data(), short(key.size()), 0) != Btr::Success) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }

    // The contacts are built before any timing starts, and kept because the lookups further down
    // draw their keys from them.
    std::vector<ContactRecord> contacts;
    bench::BookContacts(kContacts, bench::kSeed, [&](const ContactRecord& r) { contacts.push_back(r); });
    std::vector<double> inserts;
    inserts.reserve(kContacts);
    for (ContactRecord& r : contacts) {
        // The key is made before the clock is read, so the measured time covers the Insert call
        // alone.
        QByteArray k = r.Key();
        const auto t0 = Clock::now();
        const short s = btrcall(Btr::Insert, pos, r.Data(), &length, k.data(), 60, 0);
        inserts.push_back(Micros(Clock::now() - t0));
        if (s != Btr::Success) {
            std::fprintf(stderr, "insert failed: %d\n", s);
            return 1;
        }
    }

    // Reopen, so the walk starts as the program's would after a start.
    btrcall(Btr::Close, pos, buffer.Data(), &length, key.data(), 60, 0);
    // Open takes the path in the key buffer, which Close was just handed as writable memory, so it
    // is filled afresh.
    key = QFile::encodeName(path);
    btrcall(Btr::Open, pos, buffer.Data(), &length, key.data(), short(key.size()), 0);

    QByteArray k(60, ' ');
    int walked = 0;
    const auto w0 = Clock::now();
    // Any status but Success ends the walk, an error as much as the end of the file; a walked
    // figure below 100000 in the report means it stopped early.
    for (short s = btrcall(Btr::GetFirst, pos, buffer.Data(), &length, k.data(), 60, 0); s == Btr::Success;
         s = btrcall(Btr::GetNext, pos, buffer.Data(), &length, k.data(), 60, 0))
        ++walked;
    const double walk = Micros(Clock::now() - w0);

    // The fixed seed makes each run look up the same sequence of contacts, and a contact may come
    // up more than once.
    std::mt19937 rng(7);
    std::vector<double> gets;
    for (int i = 0; i < kLookups; ++i) {
        QByteArray want = contacts[rng() % contacts.size()].Key();
        const auto t0 = Clock::now();
        const short s = btrcall(Btr::GetEqual, pos, buffer.Data(), &length, want.data(), 60, 0);
        gets.push_back(Micros(Clock::now() - t0));
        if (s != Btr::Success) {
            std::fprintf(stderr, "get equal failed: %d\n", s);
            return 1;
        }
    }
    btrcall(Btr::Close, pos, buffer.Data(), &length, k.data(), 60, 0);
    const double size = double(QFileInfo(path).size());

    std::printf("contacts                      %d (walked %d)\n", kContacts, walked);
    // The samples are in microseconds, so a median of 1,500 prints as 1.500 ms.
    std::printf("durable Insert, median        %.3f ms (target 2 ms)\n", Median(inserts) / 1000);
    std::printf("Get First + Get Next, all     %.3f s (target 0.4 s)\n", walk / 1e6);
    std::printf("Get Equal, median of %d    %.1f us (target 50 us)\n", kLookups, Median(gets));
    std::printf("file size                     %.1f MB, %.2f x the data\n", size / 1e6,
                size / (double(kContacts) * Btr::kRecordSize));
    return 0;
}
