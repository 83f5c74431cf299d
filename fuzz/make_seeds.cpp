// kro_fuzz_seeds DIR: writes the data-file seeds of fuzz_datafile into DIR, made by the
// program's own code: a new phone book, one with three entries, the same with small pages
// (records spill into overflow pages), and twice the files an interrupted writer leaves
// behind (its entry only in the write-ahead log). Each seed is the target's input: the data file's
// length (four bytes, little-endian), the data file, the -wal file.
#include "store/ContactRecord.h"
#include "store/NewPhoneBook.h"
#include "store/RecordManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteSeed(const QString& path, const QByteArray& dta, const QByteArray& wal)
{
    QByteArray seed(4, '\0');
    const quint32 n = quint32(dta.size());
    for (int i = 0; i < 4; ++i)
        seed[i] = char((n >> (8 * i)) & 0xFF);
    seed += dta + wal;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(seed) == seed.size() && f.flush();
}

short Call(short op, char* posBlock, char* record, const QByteArray& path)
{
    QByteArray key = path;
    unsigned short length = Btr::kRecordSize;
    return btrcall(op, posBlock, record, &length, key.data(), short(key.size()), 0);
}

struct Entry {
    const char* last;
    const char* first;
    const char* business;
    const char* cls;
};
const Entry kEntries[] = {{"Smith", "Anna", "Acme Tools//12 Main St", "Customer"},
                          {"Meyer", "Jo", "//", "Friend"},
                          {"\xc4rger", "B\xe9la", "Caf\xe9 M\xfcller//", ""},
                          {"Zimmer", "Paul", "Zimmer & Sons//", "Supplier"}};

// Opens the data file and inserts entries [from, to); Close too when close is set.
bool Insert(const QByteArray& path, int from, int to, bool close)
{
    char posBlock[Btr::kPosBlockSize] = {};
    char record[Btr::kRecordSize];
    if (Call(Btr::Open, posBlock, record, path) != Btr::Success)
        return false;
    for (int i = from; i < to; ++i) {
        ContactRecord r;
        r.Set(Field::LastName, QString::fromLatin1(kEntries[i].last));
        r.Set(Field::FirstName, QString::fromLatin1(kEntries[i].first));
        r.Set(Field::Business, QString::fromLatin1(kEntries[i].business));
        r.Set(Field::Class, QString::fromLatin1(kEntries[i].cls));
        r.Set(Field::Phone1, QStringLiteral("(555) 123-4567"));
        if (Call(Btr::Insert, posBlock, r.Data(), path) != Btr::Success)
            return false;
    }
    return !close || Call(Btr::Close, posBlock, record, path) == Btr::Success;
}

// Inserts entry i in a child that ends without Close, as a program killed mid-session does:
// the entry is only in the write-ahead log. Writes the seed, then opens and closes the file,
// which takes the log into it.
bool Interrupted(const QByteArray& path, int i, const QString& seed)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(Insert(path, i, i + 1, false) ? 0 : 1);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const QString dta = QFile::decodeName(path);
    const QByteArray wal = ReadAll(dta + QStringLiteral("-wal"));
    return !wal.isEmpty() && WriteSeed(seed, ReadAll(dta), wal) && Insert(path, 0, 0, true);
}

bool SmallPages(const QByteArray& path)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK
                 && sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 512; VACUUM;", nullptr, nullptr,
                                 nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kro_fuzz_seeds DIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    QString error;
    if (!work.isValid() || !MakeNewPhoneBook(work.path(), &error)) {
        err << "kro_fuzz_seeds: " << error << "\n";
        return 1;
    }
    const QString dta = work.filePath(QStringLiteral("Kro_Phon.dta"));
    const QByteArray path = QFile::encodeName(dta);
    const bool ok = WriteSeed(out.filePath(QStringLiteral("new-phone-book")), ReadAll(dta), {})
                 && WBtrvInit("") == Btr::Success
                 && Interrupted(path, 0, out.filePath(QStringLiteral("interrupted-writer-wal")))
                 && Insert(path, 1, 3, true)
                 && WriteSeed(out.filePath(QStringLiteral("three-entries")), ReadAll(dta), {})
                 && SmallPages(path)
                 && WriteSeed(out.filePath(QStringLiteral("three-entries-512-byte-pages")), ReadAll(dta), {})
                 && Interrupted(path, 3, out.filePath(QStringLiteral("interrupted-writer-wal-512-byte-pages")));
    if (!ok) {
        err << "kro_fuzz_seeds: could not make the seeds\n";
        return 1;
    }
    return 0;
}
