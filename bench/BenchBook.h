// A phone book of 100,000 contacts shaped like users' books for the benchmarks, with side files of 100,000 entry
// lines each. KRO_BENCH_DIR keeps it between runs, to spare filling it again.
#pragma once

#include "Contacts.h"
#include "NameLists.h"
#include "NewPhoneBook.h"
#include "ProgramDir.h"
#include "RecordManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace bench {

constexpr int kContacts = 100000;

/// Makes dir (or KRO_BENCH_DIR) the program directory and fills it when it holds no phone
/// book yet; the data file is left open. Returns the directory, or an empty text.
inline QString OpenBenchBook(const QString& dir)
{
    const QString path = qEnvironmentVariableIsSet("KRO_BENCH_DIR") ? qEnvironmentVariable("KRO_BENCH_DIR") : dir;
    QDir().mkpath(path);
    SetProgramDir(path);
    QString error;
    const bool fill = !QFile::exists(ProgramFile(QStringLiteral("Kro_Phon.dta")));
    if ((fill && !MakeNewPhoneBook(path, &error)) || !StartRecordManager() || !OpenDataFile()) {
        std::fprintf(stderr, "cannot make a phone book in %s: %s\n", qPrintable(path), qPrintable(error));
        return {};
    }
    if (!fill)
        return path;
    std::printf("filling the data file with %d contacts...\n", kContacts);
    std::fflush(stdout);
    bool ok = true;
    BookContacts(kContacts, kSeed, [&](ContactRecord& r) {
        QByteArray key = r.Key();
        unsigned short length = 2000;
        ok = ok && btrcall(Btr::Insert, PosBlock, r.Data(), &length, key.data(), 60, 0) == 0;
    });
    if (!ok)
        return {};
    NameLists lists;
    lists.LoadLists();
    lists.RebuildLists();
    if (!lists.SaveLists(&error))
        return {};
    CloseDataFile();
    OpenDataFile();
    return path;
}

/// Makes path the program directory and, when it holds no phone book yet, a new one filled
/// with the contacts fill hands on (each through the record manager's Insert); the side files
/// keep only their headings. The data file is left open. Returns false after a message.
inline bool OpenBook(const QString& path, const char* what,
                     const std::function<void(const std::function<void(ContactRecord&)>&)>& fill)
{
    CloseDataFile();
    QDir().mkpath(path);
    SetProgramDir(path);
    QString error;
    const bool empty = !QFile::exists(ProgramFile(QStringLiteral("Kro_Phon.dta")));
    if ((empty && !MakeNewPhoneBook(path, &error)) || !StartRecordManager() || !OpenDataFile()) {
        std::fprintf(stderr, "cannot make a phone book in %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    if (!empty)
        return true;
    std::printf("filling a data file with %s...\n", what);
    std::fflush(stdout);
    bool ok = true;
    fill([&](ContactRecord& r) {
        QByteArray key = r.Key();
        unsigned short length = 2000;
        ok = ok && btrcall(Btr::Insert, PosBlock, r.Data(), &length, key.data(), 60, 0) == 0;
    });
    if (!ok)
        std::fprintf(stderr, "cannot fill the phone book in %s\n", qPrintable(path));
    return ok;
}

}  // namespace bench
