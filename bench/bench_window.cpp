// How quick is the main window with a phone book of 100,000 contacts and side files of
// 100,000 entry lines? Start-up to the first painted window (a new process each time, timed
// from before it is started), a click on an entry line to the filled boxes, and the memory
// the running program takes. Runs on the display it is given (Xvfb, say) or offscreen.
#include "BenchBook.h"
#include "MessageBox.h"
#include "Phone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <time.h>

namespace {

qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ends the program at the main window's first paint, printing the moment.
struct FirstPaint : QObject {
    QWidget* window = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == window && e->type() == QEvent::Paint) {
            // The paint itself runs after this filter: let it finish first.
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", MonotonicNs());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
            window->removeEventFilter(this);
        }
        return false;
    }
};

// The program's start, up to its first paint, in the given program directory.
int StartOnly(int argc, char* argv[], const QString& dir)
{
    QApplication app(argc, argv);
    SetProgramDir(dir);
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    if (!StartRecordManager() || !OpenDataFile())
        return 1;
    Phone phone;
    FirstPaint probe;
    probe.window = &phone;
    phone.installEventFilter(&probe);
    phone.show();
    const int rc = QApplication::exec();
    phone.Lists.ListsChanged = false;
    return rc;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--start-only")
        return StartOnly(argc, argv, QString::fromLocal8Bit(argv[2]));

    QApplication app(argc, argv);
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QString dir = bench::OpenBenchBook(temp.path());
    if (dir.isEmpty())
        return 1;
    CloseDataFile();

    // Start-up, each time in a new process, after one run that warms the file cache.
    std::vector<double> starts;
    for (int run = 0; run < 6; ++run) {
        QProcess child;
        const qint64 t0 = MonotonicNs();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-only"), dir});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "start-up run failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        const qint64 painted = child.readAllStandardOutput().trimmed().toLongLong();
        if (run > 0)
            starts.push_back(double(painted - t0) / 1e6);
    }

    // Clicks on entry lines, in the running window.
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    if (!OpenDataFile())
        return 1;
    MsgBoxSeam::Begin();
    auto phone = std::make_unique<Phone>();
    phone->show();
    QApplication::processEvents();
    QListView* names = phone->Out1[0];
    const NameListModel& lines = phone->Lists.Out[0];
    std::mt19937 rng(5);
    std::vector<double> clicks;
    for (int i = 0; i < 500; ++i) {
        const int row = int(rng() % uint32_t(lines.Count()));
        if (!ListRules::IsEntryLine(lines.Line(row)))
            continue;
        QElapsedTimer t;
        t.start();
        names->setCurrentIndex(lines.index(row));
        clicks.push_back(double(t.nsecsElapsed()) / 1e6);
        if (phone->tLName->text().isEmpty()) {
            std::fprintf(stderr, "line %d did not show its entry\n", row);
            return 1;
        }
    }
    QApplication::processEvents();
    const double resident = ResidentMB();
    const QStringList shown = MsgBoxSeam::TakeShown();
    phone->Lists.ListsChanged = false;
    phone.reset();

    std::printf("platform                      %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up to first paint       median %.0f ms, best %.0f ms of %zu (target 250 ms)\n", Median(starts),
                *std::min_element(starts.begin(), starts.end()), starts.size());
    std::printf("click on a line to its entry  median %.3f ms, max %.3f ms of %zu (target 2 ms)\n", Median(clicks),
                *std::max_element(clicks.begin(), clicks.end()), clicks.size());
    std::printf("resident memory, running      %.0f MB (target 120 MB)\n", resident);
    if (!shown.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(shown.join(QStringLiteral(" | "))));
    return 0;
}
