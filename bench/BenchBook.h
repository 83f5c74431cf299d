// Phone books for the benchmarks, filled once: KRO_BENCH_DIR keeps them between runs, to
// spare filling them again.
#pragma once

#include "bench/Contacts.h"
#include "store/NameLists.h"
#include "store/NewPhoneBook.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace bench {

constexpr int kContacts = 100000;

/// Where the books lie: in KRO_BENCH_DIR when it is set, else in temp, the run's own scratch.
inline QDir BooksDir(const QTemporaryDir& temp)
{
    return QDir(qEnvironmentVariableIsSet("KRO_BENCH_DIR") ? qEnvironmentVariable("KRO_BENCH_DIR") : temp.path());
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

/// OpenBook with contacts contacts shaped like users' books (BookContacts, kSeed), whose side
/// files a re-index writes when the NAMES list does not hold an entry line for each contact:
/// the book is new, or a benchmark that made it left the side files with their headings only.
/// The data file is left open. Returns false after a message.
inline bool OpenListedBook(const QString& path, int contacts)
{
    const QByteArray what = QByteArray::number(contacts) + " contacts";
    if (!OpenBook(path, what.constData(), [&](const std::function<void(ContactRecord&)>& take) {
            BookContacts(contacts, kSeed, take);
        }))
        return false;
    NameLists lists;
    lists.LoadLists();
    const NameListModel& names = lists.Out[kNamesList];
    if (names.Count() - qsizetype(names.HeadingRows().size()) == contacts)
        return true;
    std::printf("writing the side files of %s...\n", what.constData());
    std::fflush(stdout);
    lists.RebuildLists();
    lists.ListsChanged = true;
    QString error;
    if (!lists.SaveLists(&error)) {
        std::fprintf(stderr, "cannot write the side files in %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

}  // namespace bench
