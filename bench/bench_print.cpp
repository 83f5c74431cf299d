// How fast does a phone list of 100,000 contacts shaped like users' books go to PDF? The NAMES
// and Company lists read from the data file and painted into a PDF file, and kro_phon_print
// doing the same as a process, each beside the plain key-order read of the same entries in
// the same run. KRO_BENCH_DIR keeps the book between runs.
#include "bench/BenchBook.h"
#include "bench/Measure.h"
#include "exchange/PhoneBookTransfer.h"
#include "print/PhoneListPrint.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>

namespace {

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QDir base = bench::BooksDir(temp);
    const QString book = base.filePath(QStringLiteral("book-100k"));
    std::printf("a book of 100,000 contacts shaped like users' books (seed %u)\n", bench::kSeed);
    if (!bench::OpenListedBook(book, 100000))
        return 1;

    // The reference: every entry read in key order, as the export reads them.
    QElapsedTimer t;
    t.start();
    QList<ContactRecord> records;
    if (PhoneBookTransfer::ExportRecords(&records) != Btr::Success)
        return 1;
    const double plainRead = Ms(t);
    records = {};

    NameLists lists;
    if (!lists.LoadLists())
        return 1;
    for (const int k : {int(kNamesList), int(kCompanyList)}) {
        const QString pdf = QDir(temp.path()).filePath(QStringLiteral("list%1.pdf").arg(k));
        t.start();
        const PhoneList::Text text = PhoneList::Read(lists.Out[size_t(k)].AllLines(), k);
        const double read = Ms(t);
        QString error;
        if (text.status != 0 || !PhoneListPrint::WritePdf(pdf, text, PhoneListPrint::DefaultPageLayout(), &error)) {
            std::fprintf(stderr, "the print failed: %s\n", qPrintable(error));
            return 1;
        }
        const double all = Ms(t);
        std::printf("  %-8s list to PDF         %6.0f ms, %lld entries, %.1f MB (target 5000 ms)\n",
                    qPrintable(PhoneList::ListName(k)), all, static_cast<long long>(text.entries),
                    QFileInfo(pdf).size() / 1e6);
        std::printf("    of which reading the entries %6.0f ms (the plain key-order read: %.0f ms, %.2f x)\n", read,
                    plainRead, read / plainRead);
    }
    std::printf("  memory after the prints        %6.0f MB\n", bench::ResidentMB());
    CloseDataFile();

    // The tool as a user runs it: start, lists, entries, pages, file.
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../KRO_PHON/kro_phon_print"));
    QProcess process;
    t.start();
    process.start(tool, {book, QStringLiteral("-o"), QDir(temp.path()).filePath(QStringLiteral("tool.pdf"))});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "kro_phon_print failed: %s\n", process.readAllStandardError().constData());
        return 1;
    }
    std::printf("  kro_phon_print, NAMES          %6.0f ms as a process (target 5000 ms; the plain read: %.0f ms)\n",
                Ms(t), plainRead);
    return 0;
}
