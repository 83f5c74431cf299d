// What does keeping the whole card behind each entry cost? 100,000 cards shaped like a phone's
// export (two addresses, three phones, an e-mail, a category, a note; a tenth with a 20 KB
// photo) imported by kro_phon_import into a new phone book and exported by kro_phon_export as
// vCard 4.0, each tool timed as a process of its own with its peak memory; beside them, in the
// same run, the same tools of the program from before it kept cards (KRO_BENCH_BEFORE names
// their directory: `git worktree add ../before 686a3e5`, built there), which keep the records
// alone; and the data file's size with cards and without, for the cards without photos.
#include "bench/CardFile.h"
#include "store/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCards = 100000;
constexpr int kPhotoEvery = 10;
constexpr int kPhotoBytes = 20 * 1024;

struct Run {
    bool ok = false;
    double ms = 0;
    double peakMB = 0;
};

// Runs a program with arguments, its output thrown away, and waits for it: its wall time and
// its own peak resident memory (wait4 tells the child's alone).
Run Measure(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (FILE* null = std::freopen("/dev/null", "w", stdout); null == nullptr)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = double(t.nsecsElapsed()) / 1e6;
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok)
        std::fprintf(stderr, "%s failed (status %d)\n", qPrintable(program), status);
    return run;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Tools {
    QString dir;
    QString Tool(const char* name) const { return QDir(dir).filePath(QString::fromLatin1(name)); }
};

// A new phone book in dir, file imported into it: the import's run, and the data file's size.
Run Import(const Tools& tools, const QString& dir, const QString& file, qint64* dataFileBytes)
{
    if (!QDir().mkpath(dir) || !Measure(tools.Tool("kro_phon_new"), {dir}).ok)
        return {};
    const Run run = Measure(tools.Tool("kro_phon_import"), {dir, file});
    *dataFileBytes = QFileInfo(QDir(dir).filePath(QStringLiteral("Kro_Phon.dta"))).size();
    return run;
}

void Print(const char* what, const Run& now, const Run& before, const char* target)
{
    if (before.ok)
        std::printf("  %-28s %6.0f ms, peak %4.0f MB; before cards %6.0f ms, peak %4.0f MB: %.2fx (%s)\n", what,
                    now.ms, now.peakMB, before.ms, before.peakMB, now.ms / before.ms, target);
    else
        std::printf("  %-28s %6.0f ms, peak %4.0f MB (%s; no reference: KRO_BENCH_BEFORE unset)\n", what, now.ms,
                    now.peakMB, target);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Tools now{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../KRO_PHON"))};
    const Tools before{qEnvironmentVariable("KRO_BENCH_BEFORE")};
    const bool compare = !before.dir.isEmpty() && QFileInfo(before.Tool("kro_phon_import")).isExecutable();

    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QDir dir(temp.path());
    const QString photos = dir.filePath(QStringLiteral("photos.vcf"));
    const QString plain = dir.filePath(QStringLiteral("plain.vcf"));
    if (!WriteFile(photos, bench::CardFile(kCards, bench::kSeed, kPhotoEvery, kPhotoBytes))
        || !WriteFile(plain, bench::CardFile(kCards, bench::kSeed, 0, 0)))
        return 1;
    std::printf("100,000 cards shaped like a phone's export (seed %u): %.0f MB with a 20 KB photo on every "
                "%dth card, %.0f MB without photos\n",
                bench::kSeed, QFileInfo(photos).size() / 1e6, kPhotoEvery, QFileInfo(plain).size() / 1e6);
    std::fflush(stdout);

    const auto book = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    qint64 sizeNow = 0, sizeBefore = 0, plainNow = 0, plainBefore = 0;
    const Run importNow = Import(now, book("now"), photos, &sizeNow);
    const Run importBefore = compare ? Import(before, book("before"), photos, &sizeBefore) : Run{};
    const Run plainImportNow = Import(now, book("plain-now"), plain, &plainNow);
    const Run plainImportBefore = compare ? Import(before, book("plain-before"), plain, &plainBefore) : Run{};
    const QStringList exportArgs{QStringLiteral("--format"), QStringLiteral("vcard4"), QStringLiteral("-o")};
    const Run exportNow = Measure(now.Tool("kro_phon_export"), exportArgs + QStringList{dir.filePath(QStringLiteral("now.vcf")), book("now")});
    const Run exportBefore = compare ? Measure(before.Tool("kro_phon_export"), exportArgs + QStringList{dir.filePath(QStringLiteral("before.vcf")), book("before")}) : Run{};
    // The floors beside the export: the same export to standard output (thrown away), which
    // is reading the entries and making the text; and writing its 328 MB alone, as the export
    // replaces its file, on the same disk at the same moment.
    const Run exportNoFile = Measure(now.Tool("kro_phon_export"), {QStringLiteral("--format"), QStringLiteral("vcard4"), book("now")});
    QByteArray exported;
    QString error;
    double writeMs = -1;
    if (ReadWholeFile(dir.filePath(QStringLiteral("now.vcf")), &exported, &error)) {
        QElapsedTimer t;
        t.start();
        if (ReplaceWholeFile(dir.filePath(QStringLiteral("floor.vcf")), exported, &error))
            writeMs = double(t.nsecsElapsed()) / 1e6;
    }
    exported = QByteArray();
    if (!importNow.ok || !plainImportNow.ok || !exportNow.ok)
        return 1;

    Print("import, photos", importNow, importBefore, "targets 1.3x, 300 MB");
    Print("import, no photos", plainImportNow, plainImportBefore, "target 1.3x");
    Print("export as vCard 4.0, photos", exportNow, exportBefore, "target 1000 ms");
    std::printf("  floors: the export to standard output %.0f ms, peak %.0f MB; writing its file alone %.0f ms\n",
                exportNoFile.ms, exportNoFile.peakMB, writeMs);
    std::printf("  exported: %.0f MB now, %.0f MB before cards\n",
                QFileInfo(dir.filePath(QStringLiteral("now.vcf"))).size() / 1e6,
                QFileInfo(dir.filePath(QStringLiteral("before.vcf"))).size() / 1e6);
    if (compare)
        std::printf("  data file, no photos         %6.1f MB; before cards %6.1f MB: %.2fx (target 1.3x)\n", plainNow / 1e6,
                    plainBefore / 1e6, double(plainNow) / double(plainBefore));
    std::printf("  data file, photos            %6.1f MB; before cards %6.1f MB\n", sizeNow / 1e6, sizeBefore / 1e6);
    return 0;
}
