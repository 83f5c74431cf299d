// How fast is the call log with 100,000 calls (about 10 MB)? Renaming one contact's call
// lines (median of 10), and appending one call (median of 1,000) at 1,000 and at 100,000
// calls, which should cost the same.
#include "bench/Contacts.h"
#include "bench/Measure.h"
#include "calls/CallLog.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

// Fewer contacts than calls, so each name recurs: call i belongs to contact i % 2000, which gives
// 50 calls apiece in a log of 100,000.
constexpr int kContacts = 2000;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

QString LastName(int contact)
{
    // The number after the hyphen keeps last names distinct once the pool starts over: contact
    // 1234 takes pool entry 15 and becomes "Moore-1234".
    return QString::fromUtf8(bench::kLast[contact % std::size(bench::kLast)]) + QStringLiteral("-%1").arg(contact);
}

QString FirstName(int contact)
{
    return QString::fromUtf8(bench::kFirst[contact % std::size(bench::kFirst)]);
}

QString Name(int contact)
{
    // The same "Last, First" form that main builds for RenameInLog and looks for when it counts
    // the contact's lines; the three must agree.
    return LastName(contact) + QStringLiteral(", ") + FirstName(contact);
}

/// A call line as the calling window writes it.
QString CallLine(int i)
{
    // Every field is derived from i, so a log comes out the same on each run. Days stop at 28 to
    // be valid in any month. Call 1234 gives "11-03-2026  10:34:58  10:54  (555) 234-1234
    // Moore-1234, Susan".
    return QStringLiteral("%1-%2-2026  %3:%4:%5  %6:%7  (555) %8  %9")
        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 24, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i * 7 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 17, 2, 10, QLatin1Char('0'))
        .arg(i % 59, 2, 10, QLatin1Char('0'))
        .arg(QStringLiteral("%1-%2").arg(i % 1000, 3, 10, QLatin1Char('0')).arg(i % 9973, 4, 10, QLatin1Char('0')))
        .arg(Name(i % kContacts));
}

QString NotesLine(int i)
{
    // One in five is empty; WriteLog still writes its line, so a call always takes two lines.
    static const char* const notes[] = {"Asked about the March invoice; call back Tuesday", "No answer", "",
                                        "Left a message with the office", "Order 4711 confirmed, ships Friday"};
    return QString::fromLatin1(notes[i % std::size(notes)]);
}

/// Writes a log of the given number of calls; each contact has one call in kContacts.
bool WriteLog(int calls)
{
    QByteArray bytes = "   DATE       TIME    MM:SS     PHONE        NAME\r\n";
    for (int i = 0; i < calls; ++i)
        bytes += Cp1252::Encode(CallLine(i)) + "\r\n" + Cp1252::Encode(NotesLine(i)) + "\r\n";
    // WriteOnly truncates: the second log replaces the first together with the calls appended to
    // it.
    QFile file(LogPath());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Median time of one AppendCallEntry, in milliseconds, or -1 when one fails.
double TimeAppends(int count)
{
    // The count must be at least 1, since Median reads an element of the list.
    std::vector<double> times;
    QString error;
    for (int i = 0; i < count; ++i) {
        const QString call = CallLine(i);
        const QString notes = NotesLine(i);
        // The lines are built before the clock starts, so only the append is timed. The log grows
        // as it is measured, from 1,000 to 2,000 calls in the small case.
        const auto t0 = Clock::now();
        const bool ok = AppendCallEntry(call, notes, &error);
        times.push_back(Millis(Clock::now() - t0));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return -1;
        }
    }
    return Median(times);
}

}  // namespace

int main()
{
    constexpr int kCalls = 100000;
    constexpr int kRenames = 10;
    constexpr int kAppends = 1000;
    // Made under the current directory, so the times are those of the file system the benchmark is
    // started on.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    SetProgramDir(dir.path());

    if (!WriteLog(1000)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(LogPath()));
        return 1;
    }
    const double appendSmall = TimeAppends(kAppends);

    if (!WriteLog(kCalls)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(LogPath()));
        return 1;
    }
    const double size = double(QFileInfo(LogPath()).size());

    // Back and forth between two names, so that every run changes the contact's lines.
    const int contact = 1234;
    const QString names[2][2] = {{LastName(contact), FirstName(contact)}, {QStringLiteral("Renamed"), FirstName(contact)}};
    std::vector<double> renames;
    QString error;
    for (int i = 0; i < kRenames; ++i) {
        // Even runs go from the real name to "Renamed", odd ones back. kRenames must stay even, or
        // the count below would look for a name no longer in the log.
        const QString (&from)[2] = names[i % 2];
        const QString (&to)[2] = names[(i + 1) % 2];
        const auto t0 = Clock::now();
        const bool ok = RenameInLog(from[0] + QStringLiteral(", ") + from[1], to[0], to[1], &error);
        renames.push_back(Millis(Clock::now() - t0));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    // Read before the second round of appends, so the printed total leaves those calls out.
    const LogContents contents = ReadLogEntries();
    // The two spaces before the name make it match as a whole field, not as the tail of a longer
    // one. 50 lines are expected.
    const auto changed = std::count_if(contents.entries.begin(), contents.entries.end(),
                                       [&](const LogEntry& e) { return e.callLine.endsWith(QStringLiteral("  ") + Name(contact)); });

    const double appendLarge = TimeAppends(kAppends);
    // TimeAppends has already printed the reason for a -1.
    if (appendSmall < 0 || appendLarge < 0)
        return 1;

    std::printf("calls in the log              %lld (%.1f MB)\n", static_cast<long long>(contents.entries.size()),
                size / 1e6);
    // The target is only printed; missing it does not change the exit code.
    std::printf("RenameInLog, median of %d     %.1f ms (target 150 ms), %lld call lines of the contact\n", kRenames,
                Median(renames), static_cast<long long>(changed));
    std::printf("AppendCallEntry, median of %d\n", kAppends);
    std::printf("  at 1,000 calls              %.3f ms\n", appendSmall);
    std::printf("  at 100,000 calls            %.3f ms\n", appendLarge);
    return 0;
}
