// How quick and how big is the main window on books shaped like users' books, of 10,000 and
// 100,000 contacts (and 1,000,000 with --million), their side files written by a re-index?
// Start-up to the first painted window and the memory it then takes, each a new process
// timed from before it is started, beside a bare Qt window with the same controls started the
// same way in the same run; a click on an entry line to the filled boxes; the memory before
// and after a Reindex. Runs on the display it is given (Xvfb, say) or offscreen.
// KRO_BENCH_DIR keeps the books between runs, to spare filling them again.
#include "app/AppMain.h"
#include "bench/BenchBook.h"
#include "bench/Measure.h"
#include "look/Fonts.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringListModel>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <time.h>

namespace {

using bench::Median;
using bench::ResidentMB;

qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Ends the program at the first paint of the window named name, printing the moment and
// the memory taken.
struct FirstPaint : QObject {
    QString name;
    // What runs once the first paint is done; the program then ends.
    std::function<void(QWidget*)> then;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == name) {
            // The paint itself runs after this filter: let it finish first.
            auto* window = static_cast<QWidget*>(o);
            QTimer::singleShot(0, [this, window] {
                then(window);
                QCoreApplication::exit(0);
            });
            qApp->removeEventFilter(this);
        }
        return false;
    }
};

void PrintPaintedMoment(QWidget*)
{
    std::printf("%lld %.1f\n", MonotonicNs(), ResidentMB());
    std::fflush(stdout);
}

// The program's own start, as its main runs it, on the phone book in dir, up to the first
// paint of its main window; then does what then does there.
int RunProgram(int argc, char* argv[], const QString& dir, const std::function<void(QWidget*)>& then)
{
    FontConfigurationAhead fonts;
    QApplication app(argc, argv);
    fonts.Wait();
    qputenv("KRO_PHON_DIR", QFile::encodeName(dir));
    MsgBoxSeam::Begin();
    FirstPaint probe;
    probe.name = QStringLiteral("Phone");
    probe.then = then;
    app.installEventFilter(&probe);
    return Main();
}

// The main window's controls, one line each: the index of its parent line (-1 for the window),
// the kind of control, its place, whether it shows, its font and its caption.
QByteArray DescribeControls(const Phone& phone)
{
    QByteArray out;
    QList<const QWidget*> seen = {&phone};
    const auto kind = [](const QWidget* w) -> QByteArray {
        if (qobject_cast<const QListView*>(w))
            return "list";
        if (qobject_cast<const QPushButton*>(w))
            return "button";
        if (qobject_cast<const QLineEdit*>(w))
            return "line";
        if (qobject_cast<const QComboBox*>(w))
            return "combo";
        if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
            return "text";
        if (qobject_cast<const QLabel*>(w))
            return "label";
        return "frame";
    };
    const auto describe = [&](const auto& self, const QWidget* parent) -> void {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w == nullptr || w->isWindow())
                continue;
            const QByteArray k = kind(w);
            const QRect g = w->geometry();
            QString caption;
            if (auto* l = qobject_cast<QLabel*>(w))
                caption = l->text();
            else if (auto* b = qobject_cast<QPushButton*>(w))
                caption = b->text();
            out += QByteArray::number(seen.indexOf(parent) - 1) + '\t' + k + '\t' + QByteArray::number(g.x()) + '\t' +
                   QByteArray::number(g.y()) + '\t' + QByteArray::number(g.width()) + '\t' +
                   QByteArray::number(g.height()) + '\t' + (w->isHidden() ? "0" : "1") + '\t' +
                   w->font().toString().toUtf8() + '\t' + caption.toUtf8().replace('\t', ' ').replace('\n', ' ') + '\n';
            seen.append(w);
            if (k == "frame" || k == "label")
                self(self, w);
        }
    };
    describe(describe, &phone);
    return out;
}

// A bare Qt window with the controls DescribeControls wrote to path: no phone book, no
// drawing of its own, the lists empty.
int BareWindow(int argc, char* argv[], const QString& path)
{
    QApplication app(argc, argv);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QWidget window;
    window.setObjectName(QStringLiteral("Bare"));
    window.setFixedSize(file.readLine().trimmed().toInt(), file.readLine().trimmed().toInt());
    QStringListModel empty;
    QList<QWidget*> made;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().chopped(1).split('\t');
        if (f.size() < 9)
            return 1;
        QWidget* parent = f[0].toInt() < 0 ? &window : made.value(f[0].toInt());
        const QString caption = QString::fromUtf8(f[8]);
        QWidget* w = nullptr;
        if (f[1] == "list") {
            auto* list = new QListView(parent);
            list->setUniformItemSizes(true);
            list->setModel(&empty);
            w = list;
        } else if (f[1] == "button") {
            w = new QPushButton(caption, parent);
        } else if (f[1] == "line") {
            w = new QLineEdit(parent);
        } else if (f[1] == "combo") {
            w = new QComboBox(parent);
        } else if (f[1] == "text") {
            w = new QPlainTextEdit(parent);
        } else if (f[1] == "label") {
            w = new QLabel(caption, parent);
        } else {
            w = new QFrame(parent);
        }
        QFont font;
        font.fromString(QString::fromUtf8(f[7]));
        w->setFont(font);
        w->setGeometry(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        w->setVisible(f[6] == "1");
        made.append(w);
    }
    FirstPaint probe;
    probe.name = window.objectName();
    probe.then = PrintPaintedMoment;
    app.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}

// Clicks on entry lines to the filled boxes, and the memory before and after a Reindex, in
// the running program's window.
void UseWindow(QWidget* window)
{
    auto* phone = static_cast<Phone*>(window);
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
            std::exit(1);
        }
    }
    QApplication::processEvents();
    const double before = ResidentMB();
    const int reindex = int(lines.AllLines().indexOf("Reindex"));
    names->setCurrentIndex(lines.index(reindex));
    phone->Out1_Click(kNamesList);
    QApplication::processEvents();
    const double after = ResidentMB();
    const QStringList shown = MsgBoxSeam::TakeShown();
    phone->Lists.ListsChanged = false;

    std::printf("click on a line to its entry  median %.3f ms, max %.3f ms of %zu (target 2 ms)\n", Median(clicks),
                *std::max_element(clicks.begin(), clicks.end()), clicks.size());
    std::printf("resident memory, 100,000      %.0f MB before a Reindex, %.0f MB after = %+.0f %% (target 10 %%)\n",
                before, after, (after / before - 1) * 100);
    if (!shown.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(shown.join(QStringLiteral(" | "))));
    std::fflush(stdout);
}

struct Start {
    double ms = 0;
    double mb = 0;
};

// One start of this program with args, timed from before the process is started.
bool StartOnce(const QStringList& args, Start* start)
{
    QProcess child;
    const qint64 t0 = MonotonicNs();
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::fprintf(stderr, "start-up run failed: %s\n", child.readAllStandardError().constData());
        return false;
    }
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 2)
        return false;
    start->ms = double(out[0].toLongLong() - t0) / 1e6;
    start->mb = out[1].toDouble();
    return true;
}

struct Book {
    QString label;
    QString dir;
    int contacts = 0;
    std::vector<double> ms;
    std::vector<double> mb;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--start-only")
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), PrintPaintedMoment);
    if (argc == 3 && std::string(argv[1]) == "--use")
        return RunProgram(argc, argv, QString::fromLocal8Bit(argv[2]), UseWindow);
    if (argc == 3 && std::string(argv[1]) == "--bare")
        return BareWindow(argc, argv, QString::fromLocal8Bit(argv[2]));

    QApplication app(argc, argv);
    const bool million = app.arguments().contains(QStringLiteral("--million"));
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QDir base = bench::BooksDir(temp);
    std::vector<Book> books(3);
    books[0] = {QStringLiteral("no"), base.filePath(QStringLiteral("book-0")), 0, {}, {}};
    books[1] = {QStringLiteral("10,000"), base.filePath(QStringLiteral("book-10k")), 10000, {}, {}};
    books[2] = {QStringLiteral("100,000"), base.filePath(QStringLiteral("book-100k")), 100000, {}, {}};
    if (million)
        books.push_back({QStringLiteral("1,000,000"), base.filePath(QStringLiteral("book-1m")), 1000000, {}, {}});
    std::printf("books shaped like users' books (seed %u)\n", bench::kSeed);
    for (const Book& book : books) {
        if (!bench::OpenListedBook(book.dir, book.contacts))
            return 1;
        CloseDataFile();
    }

    // The controls of the main window, for the bare window to build.
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    MsgBoxSeam::Begin();
    const QString controls = QDir(temp.path()).filePath(QStringLiteral("controls.txt"));
    {
        SetProgramDir(books[0].dir);
        if (!OpenDataFile())
            return 1;
        Phone phone;
        QFile file(controls);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QByteArray::number(phone.width()) + '\n' + QByteArray::number(phone.height()) + '\n' +
                   DescribeControls(phone));
        phone.Lists.ListsChanged = false;
        CloseDataFile();
    }

    // Start-ups in turns, so that a busy moment of the machine spoils no one figure more than
    // the others; the first round warms the file cache and is not counted.
    Book bare{QStringLiteral("bare Qt window"), {}, 0, {}, {}};
    for (int round = 0; round < 11; ++round) {
        Start s;
        if (!StartOnce({QStringLiteral("--bare"), controls}, &s))
            return 1;
        if (round > 0) {
            bare.ms.push_back(s.ms);
            bare.mb.push_back(s.mb);
        }
        for (Book& book : books) {
            if (!StartOnce({QStringLiteral("--start-only"), book.dir}, &s))
                return 1;
            if (round > 0) {
                book.ms.push_back(s.ms);
                book.mb.push_back(s.mb);
            }
        }
    }
    std::printf("platform                      %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up to first paint, median (best) of %zu, and the memory then taken\n", bare.ms.size());
    const double floor = Median(bare.ms);
    const double floorBest = *std::min_element(bare.ms.begin(), bare.ms.end());
    std::printf("  %-26s  %4.0f (%3.0f) ms                  %4.0f MB\n", qPrintable(bare.label), floor, floorBest,
                Median(bare.mb));
    for (const Book& book : books) {
        const double best = *std::min_element(book.ms.begin(), book.ms.end());
        std::printf("  %-9s contacts          %4.0f (%3.0f) ms = %.2f (%.2f) x  %4.0f MB = bare + %.0f MB\n",
                    qPrintable(book.label), Median(book.ms), best, Median(book.ms) / floor, best / floorBest,
                    Median(book.mb), Median(book.mb) - Median(bare.mb));
    }
    std::printf("  (targets: 100,000 at most 1.3 x and bare + 20 MB; 1,000,000 at most 400 ms and 200 MB)\n");
    std::printf("  against the program on no contacts: 100,000 %.2f x", Median(books[2].ms) / Median(books[0].ms));
    if (million)
        std::printf(", 1,000,000 %.2f x", Median(books[3].ms) / Median(books[0].ms));
    std::printf("\n");

    // Clicks on entry lines and a Reindex, in the running window on the 100,000 book, in a
    // process of their own, which has held no other book.
    QProcess use;
    use.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    use.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--use"), books[2].dir});
    if (!use.waitForFinished(600000) || use.exitCode() != 0)
        return 1;
    std::printf("%s", use.readAllStandardOutput().constData());
    return 0;
}
