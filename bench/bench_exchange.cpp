// How fast do 100,000 contacts shaped like users' books go out and come in? The book's
// entries exported to vCard 3.0 and to CSV, and that vCard file imported into a new, empty
// phone book (the lists filed and the side files written), each beside Debian's abook
// converting the same contacts between vCard and its own format in the same run, and the import
// beside the same records inserted through the record manager alone, the floor under it.
// KRO_BENCH_DIR keeps the book between runs.
#include "bench/BenchBook.h"
#include "exchange/Interchange.h"
#include "exchange/PhoneBookTransfer.h"
#include "store/NewPhoneBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <functional>

namespace {

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// abook --convert from one format to the other; the milliseconds it took, or -1.
double Abook(const QString& in, const char* inFormat, const QString& out, const char* outFormat)
{
    QProcess abook;
    QElapsedTimer t;
    t.start();
    abook.start(QStringLiteral("abook"), {QStringLiteral("--convert"), QStringLiteral("--informat"),
                                          QString::fromLatin1(inFormat), QStringLiteral("--infile"), in,
                                          QStringLiteral("--outformat"), QString::fromLatin1(outFormat),
                                          QStringLiteral("--outfile"), out});
    if (!abook.waitForFinished(600000) || abook.exitCode() != 0)
        return -1;
    return Ms(t);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QDir base = bench::BooksDir(temp);
    std::printf("a book of 100,000 contacts shaped like users' books (seed %u)\n", bench::kSeed);
    if (!bench::OpenListedBook(base.filePath(QStringLiteral("book-100k")), 100000))
        return 1;

    // Each export as the tool does it: the entries read in key order, then written.
    const auto exported = [](QByteArray* out, const std::function<QByteArray(const QList<ContactRecord>&)>& write) {
        QElapsedTimer t;
        t.start();
        QList<ContactRecord> records;
        if (PhoneBookTransfer::ExportRecords(&records) != Btr::Success)
            return -1.0;
        *out = write(records);
        return Ms(t);
    };
    QByteArray vcard;
    QByteArray csv;
    const double toVCard = exported(&vcard, [](const QList<ContactRecord>& r) { return Interchange::WriteVCard(r, 3); });
    const double toCsv = exported(&csv, [](const QList<ContactRecord>& r) { return Interchange::WriteCsv(r); });
    if (toVCard < 0 || toCsv < 0)
        return 1;
    QList<ContactRecord> records;
    if (PhoneBookTransfer::ExportRecords(&records) != Btr::Success)
        return 1;
    CloseDataFile();
    const QString vcf = QDir(temp.path()).filePath(QStringLiteral("all.vcf"));
    if (!WriteFile(vcf, vcard))
        return 1;

    // The import into a new phone book, as kro_phon_import does it.
    const QString fresh = QDir(temp.path()).filePath(QStringLiteral("new"));
    QDir().mkpath(fresh);
    QString error;
    if (!MakeNewPhoneBook(fresh, &error))
        return 1;
    SetProgramDir(fresh);
    if (!OpenDataFile())
        return 1;
    QElapsedTimer t;
    t.start();
    NameLists lists;
    lists.LoadLists();
    const PhoneBookTransfer::ImportReport report =
        PhoneBookTransfer::Import({{vcf, Interchange::ReadContacts(vcard, vcf)}}, lists);
    const bool saved = lists.SaveLists(&error);
    const double import = Ms(t);
    t.restart();
    CloseDataFile();
    const double close = Ms(t);

    // The floor under the import: the same records inserted into another new data file in one
    // transaction through the record manager alone, without reading, fitting or filing.
    const QString floorDir = QDir(temp.path()).filePath(QStringLiteral("floor"));
    QDir().mkpath(floorDir);
    if (!MakeNewPhoneBook(floorDir, &error))
        return 1;
    SetProgramDir(floorDir);
    if (!OpenDataFile())
        return 1;
    t.restart();
    bool inserted = CallDataFile(Btr::BeginTransaction) == Btr::Success;
    for (const ContactRecord& record : std::as_const(records)) {
        RecordBuffer = record;
        KeyBuffer = record.Key();
        inserted = inserted && CallDataFile(Btr::Insert) == Btr::Success;
    }
    inserted = inserted && CallDataFile(Btr::EndTransaction) == Btr::Success;
    const double floor = Ms(t);
    CloseDataFile();
    if (!inserted)
        return 1;
    if (!report.ok || !saved) {
        std::fprintf(stderr, "the import failed: %s %s\n", qPrintable(report.error), qPrintable(error));
        return 1;
    }

    std::printf("  export to vCard 3.0            %6.0f ms (%.1f MB; target 1000 ms)\n", toVCard, vcard.size() / 1e6);
    std::printf("  export to CSV                  %6.0f ms (%.1f MB; target 1000 ms)\n", toCsv, csv.size() / 1e6);
    std::printf("  import of the vCard file       %6.0f ms, %lld taken (target 3000 ms)\n", import,
                static_cast<long long>(report.taken.size()));
    std::printf("  its data file closed after it  %6.0f ms\n", close);
    std::printf("  the records inserted alone     %6.0f ms (one transaction through the record manager: the floor)\n",
                floor);
    if (QStandardPaths::findExecutable(QStringLiteral("abook")).isEmpty()) {
        std::printf("  abook is not installed: no reference\n");
        return 0;
    }
    const QString own = QDir(temp.path()).filePath(QStringLiteral("all.abook"));
    const double abookIn = Abook(vcf, "vcard", own, "abook");
    const double abookOut = Abook(own, "abook", QDir(temp.path()).filePath(QStringLiteral("back.vcf")), "vcard");
    std::printf("  abook --convert vCard to abook %6.0f ms (our import: %.2f x)\n", abookIn, import / abookIn);
    std::printf("  abook --convert abook to vCard %6.0f ms (our export: %.2f x)\n", abookOut, toVCard / abookOut);
    return 0;
}
