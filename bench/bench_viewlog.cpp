// How long does the log viewer take from its creation to its first paint? (a) a 20 MB log of
// ordinary calls, (b) a log holding one 1 MB line, (c) one holding a 256 KB line, the long
// lines without blanks. Each figure stands beside references timed in the same run: the
// viewer on ordinary calls of the same size, a plain QPlainTextEdit in a dialog showing them,
// and a bare QsciScintilla (its defaults: no wrap) in a dialog showing them. Best of three.
// Then, on the 20 MB log: how long closing the viewer takes when nothing was changed (best of
// three), and the process's resident memory before the viewer opens and while it is open,
// measured first, before any other window has been made. `bench_viewlog WORD` runs only the
// paint cases whose name holds WORD. Runs on the display it is given, or offscreen when there
// is none.
#include "bench/Measure.h"
#include "logview/LogBox.h"
#include "logview/ViewLog.h"
#include "look/MessageBox.h"
#include "look/Twips.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

using bench::ResidentMB;

constexpr int kRuns = 3;

const QByteArray kHeader = "   DATE       TIME    MM:SS     PHONE        NAME\r\n";

/// Ordinary calls, a call line and a notes line each, until the text holds size bytes.
QByteArray OrdinaryCalls(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 128);
    for (int i = 0; text.size() < size; ++i) {
        text += "12-01-2026  10:" + QByteArray::number(10 + i % 50) + ":00  01:00  (555) 123-" +
                QByteArray::number(1000 + i % 9000) + "  Smith, Jo\r\n";
        text += "Called about order " + QByteArray::number(100000 + i) + ", ships Friday\r\n";
    }
    return text;
}

/// A log whose one call has a notes line of size characters without a blank, as a pasted
/// blob brings them: the line the box's wrapping at word boundaries took minutes over.
QByteArray LongLineLog(qsizetype size)
{
    QByteArray line(size, 'x');
    for (qsizetype i = 0; i < size; i += 7)
        line[i] = char('a' + i % 26);
    return kHeader + "12-01-2026  10:00:00  01:00  (555) 123-4567  Smith, Jo\r\n" + line + "\r\n";
}

// Quits the event loop once the first paint of widget has run, keeping the time it took.
struct FirstPaint : QObject {
    QWidget* widget = nullptr;
    QElapsedTimer* clock = nullptr;
    qint64 ns = -1;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == widget && e->type() == QEvent::Paint && ns < 0) {
            // The paint itself runs after this filter: let it finish first.
            QTimer::singleShot(0, this, [this] {
                ns = clock->nsecsElapsed();
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

/// Quits the event loop once widget has been painted for the first time.
void WaitForFirstPaint(QWidget* widget)
{
    QElapsedTimer clock;
    clock.start();
    FirstPaint probe;
    probe.clock = &clock;
    probe.widget = widget;
    widget->installEventFilter(&probe);
    QApplication::exec();
    widget->removeEventFilter(&probe);
}

bool WriteLog(const QByteArray& bytes)
{
    QFile file(ProgramFile(QStringLiteral("Kro_Phon.log")));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

/// Milliseconds from the start of make(), which builds a window and names the widget its
/// text is painted on, to the end of that widget's first paint. The best of kRuns.
double TimeToPaint(const std::function<std::pair<std::unique_ptr<QWidget>, QWidget*>()>& make)
{
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        FirstPaint probe;
        probe.clock = &clock;
        clock.start();
        auto [window, box] = make();
        probe.widget = box;
        box->installEventFilter(&probe);
        window->show();
        QApplication::exec();
        const double ms = double(probe.ns) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
        window.reset();
        QApplication::processEvents();
    }
    return best;
}

/// The viewer on a log holding bytes.
double ViewerToPaint(const QByteArray& bytes)
{
    if (!WriteLog(bytes))
        return -1;
    return TimeToPaint([] {
        auto view = std::make_unique<ViewLog>(nullptr);
        QWidget* box = view->Text1->viewport();
        return std::pair<std::unique_ptr<QWidget>, QWidget*>(std::move(view), box);
    });
}

/// A plain QPlainTextEdit in a dialog, as large as the viewer's box, showing bytes as text.
double PlainToPaint(const QByteArray& bytes)
{
    const QString text = QString::fromLatin1(bytes);
    return TimeToPaint([&] {
        auto dialog = std::make_unique<QDialog>();
        dialog->resize(Px(8700), Px(4320));
        auto* edit = new QPlainTextEdit(dialog.get());
        edit->setGeometry(TwipsRect(150, 195, 8340, 3480));
        edit->setPlainText(text);
        return std::pair<std::unique_ptr<QWidget>, QWidget*>(std::move(dialog), edit->viewport());
    });
}

/// A bare QsciScintilla in a dialog, as large as the viewer's box, showing bytes as text (in
/// UTF-8, as the viewer's box holds it).
double ScintillaToPaint(const QByteArray& bytes)
{
    const QString text = Cp1252::Decode(bytes);
    return TimeToPaint([&] {
        auto dialog = std::make_unique<QDialog>();
        dialog->resize(Px(8700), Px(4320));
        auto* edit = new QsciScintilla(dialog.get());
        edit->setGeometry(TwipsRect(150, 195, 8340, 3480));
        edit->setUtf8(true);
        edit->setText(text);
        return std::pair<std::unique_ptr<QWidget>, QWidget*>(std::move(dialog), edit->viewport());
    });
}

/// Milliseconds that closing the viewer on the log (unchanged) takes, best of kRuns; the
/// window is shown and painted first.
double CloseUnchanged()
{
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        ViewLog view(nullptr);
        view.show();
        WaitForFirstPaint(view.Text1->viewport());
        QElapsedTimer clock;
        clock.start();
        view.close();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    SetProgramDir(dir.path());
    MsgBoxSeam::Begin();

    struct Case {
        const char* name;
        QByteArray log;
    };
    const QByteArray big = kHeader + OrdinaryCalls(20 * 1000 * 1000);
    // Memory first, while the process holds nothing of an earlier window.
    if (!WriteLog(big)) {
        std::fprintf(stderr, "the log could not be written\n");
        return 1;
    }
    const double before = ResidentMB();
    double open = -1;
    {
        ViewLog view(nullptr);
        view.show();
        WaitForFirstPaint(view.Text1->viewport());
        open = ResidentMB();
    }
    const double close = CloseUnchanged();

    const Case cases[] = {
        {"20 MB of ordinary calls", big},
        {"one 1 MB line", LongLineLog(1024 * 1024)},
        {"one 256 KB line", LongLineLog(256 * 1024)},
    };

    std::printf("platform  %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("20 MB log: resident %.0f MB before the viewer opens, %.0f MB while it is open\n", before, open);
    std::printf("20 MB log: closing unchanged %.1f ms, best of %d\n\n", close, kRuns);
    std::printf("creation to first paint, best of %d\n", kRuns);
    std::printf("%-24s %10s %22s %22s %22s\n", "log", "viewer", "viewer, ordinary calls", "plain QPlainTextEdit",
                "bare QsciScintilla");
    std::printf("%-24s %10s %22s %22s %22s\n", "", "", "of the same size", "ordinary, same size", "ordinary, same size");
    // A word on the command line picks the cases whose name holds it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Case& c : cases) {
        if (!QString::fromLatin1(c.name).contains(only))
            continue;
        const QByteArray ordinary = kHeader + OrdinaryCalls(c.log.size() - kHeader.size());
        const double viewer = ViewerToPaint(c.log);
        const double viewerOrdinary = c.log == ordinary ? viewer : ViewerToPaint(ordinary);
        const double plain = PlainToPaint(ordinary);
        const double scintilla = ScintillaToPaint(ordinary);
        if (viewer < 0 || viewerOrdinary < 0) {
            std::fprintf(stderr, "%s: the log could not be written\n", c.name);
            return 1;
        }
        std::printf("%-24s %7.0f ms %19.0f ms %19.0f ms %19.0f ms\n", c.name, viewer, viewerOrdinary, plain, scintilla);
    }
    const QStringList shown = MsgBoxSeam::TakeShown();
    MsgBoxSeam::End();
    if (!shown.isEmpty()) {
        std::fprintf(stderr, "the viewer showed: %s\n", qPrintable(shown.join(u'\n')));
        return 1;
    }
    return 0;
}
