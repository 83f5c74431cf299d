// How fast are the name lists with 100,000 contacts and side files of 100,000 entry lines?
// Re-index against a plain key-order read of the same file, loading the side files, filing
// one entry, writing the side files back, and the memory it all takes.
#include "BenchBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double ResidentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double KeyOrderRead()
{
    const auto t0 = Clock::now();
    KeyBuffer = QByteArray(60, ' ');
    unsigned short length = 2000;
    int n = 0;
    for (Status = btrcall(Btr::GetFirst, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0);
         Status == 0; Status = btrcall(Btr::GetNext, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0))
        ++n;
    return Seconds(Clock::now() - t0);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    if (bench::OpenBenchBook(temp.path()).isEmpty())
        return 1;
    QString error;

    NameLists lists;
    const auto l0 = Clock::now();
    lists.LoadLists();
    const double load = Seconds(Clock::now() - l0);
    // The best of three of each, taken in turns, so that a busy moment of the machine spoils
    // neither figure.
    double plain = 1e9;
    double rebuild = 1e9;
    for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, KeyOrderRead());
        const auto r0 = Clock::now();
        lists.RebuildLists();
        rebuild = std::min(rebuild, Seconds(Clock::now() - r0));
    }

    const auto s0 = Clock::now();
    lists.SaveLists(&error);
    const double save = Seconds(Clock::now() - s0);
    // Entries filed below are in no record: the lists are not written back after them.
    std::vector<double> adds;
    std::vector<ContactRecord> extra = bench::Contacts(200);
    for (ContactRecord& r : extra) {
        r.Set(Field::FirstName, r.Trimmed(Field::FirstName) + QStringLiteral(" Jr"));
        const auto t0 = Clock::now();
        lists.AddToLists(r);
        adds.push_back(Seconds(Clock::now() - t0) * 1000);
    }
    std::nth_element(adds.begin(), adds.begin() + adds.size() / 2, adds.end());
    const double addMedian = adds[adds.size() / 2];
    const double addMax = *std::max_element(adds.begin(), adds.end());
    CloseDataFile();

    std::printf("lines in the lists            %d, %d, %d\n", lists.Out[0].Count(), lists.Out[1].Count(),
                lists.Out[2].Count());
    std::printf("plain key-order read, best of 3 %.3f s\n", plain);
    std::printf("RebuildLists, best of 3       %.3f s = %.2f x the read (targets 0.6 s, 2 x)\n", rebuild,
                rebuild / plain);
    std::printf("LoadLists                     %.3f s\n", load);
    std::printf("AddToLists, median / max      %.3f / %.3f ms (target 2 ms)\n", addMedian, addMax);
    std::printf("SaveLists                     %.3f s\n", save);
    std::printf("resident memory               %.0f MB\n", ResidentMB());
    return 0;
}
