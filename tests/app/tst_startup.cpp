// Start-up: a data file that is missing or not ours ends the program before any window,
// with its messages and the file untouched; a good one shows the main window. Where the
// phone book lives (KRO_PHON_DIR) while the help stays beside the executable; no display.
#include "app/AppMain.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QProcess>
#include <QTimer>
#include <QtTest>

// Notes whether any window was shown while it exists.
struct ShowWatch : QObject {
    // Stays true once set, so a window that was shown and closed again before the check still
    // counts.
    bool shown = false;
    // Installed on the application object, the filter sees the events of every object in the main
    // thread, so a watch needs a running QApplication. It must be made before the call to Main it
    // watches; Qt drops the filter when the watch is destroyed.
    ShowWatch() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Windows other than widgets get Show events too, hence the type test. Returning false
        // lets the event go on to its receiver, so that watching changes nothing.
        shown |= e->type() == QEvent::Show && o->isWidgetType();
        return false;
    }
};

/// Every entry of a directory below it, with its content ("<dir>" for a directory).
QMap<QString, QByteArray> Snapshot(const QString& dir)
{
    // A map is ordered by path, so two snapshots compare equal whatever order the directory gives
    // its entries in.
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile f(info.filePath());
        // A file that can't be opened gets a marker instead of empty bytes, so losing its read
        // permission shows as a difference from an empty file.
        out.insert(info.filePath(), info.isDir()                    ? QByteArray("<dir>")
                                    : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                  : QByteArray("<unreadable>"));
    }
    return out;
}

// Most tests call Main inside this process and then check its exit code, the message texts taken
// from MsgBoxSeam and the directory left behind. Only noDisplay runs the built program, as it
// needs an environment without a display from the start.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    // Qt Test runs this before each data row, so every row begins with an empty directory of its
    // own.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        // A phone book the caller's environment names plays no part here.
        qunsetenv("KRO_PHON_DIR");
        MsgBoxSeam::Begin();
    }
    // Runs after a failed check as well, so the directory setting and the variable a row has
    // changed don't reach the next row.
    void cleanup()
    {
        MsgBoxSeam::End();
        SetProgramDir({});
        qunsetenv("KRO_PHON_DIR");
    }

    // KRO_PHON_DIR names the phone book's directory; unset or empty, the executable's serves.
    // The help file and its viewer stay beside the executable wherever the book is. A name
    // that is not a directory ends the start-up with a message, before anything is opened.
    void phoneBookDir_data()
    {
        // The markers stand for paths under m_dir, which can't be written in the rows: Qt Test
        // calls the data function before init makes the row's directory.
        QTest::addColumn<QString>("variable");  // null: unset; "<dir>", "<missing>", "<file>": made here
        QTest::addColumn<QString>("refusal");   // empty when the directory serves
        QTest::newRow("unset") << QString() << QString();
        // An empty literal is not null, so this row sets the variable to nothing, while the null
        // string above leaves it unset.
        QTest::newRow("empty") << QStringLiteral("") << QString();
        QTest::newRow("a directory") << QStringLiteral("<dir>") << QString();
        QTest::newRow("missing") << QStringLiteral("<missing>") << QStringLiteral("does not exist");
        QTest::newRow("not a directory") << QStringLiteral("<file>") << QStringLiteral("is not a directory");
    }
    void phoneBookDir()
    {
        QFETCH(QString, variable);
        QFETCH(QString, refusal);
        const QString exeDir = QCoreApplication::applicationDirPath();
        QString book = variable;
        if (variable == QStringLiteral("<dir>"))
            book = m_dir->filePath(QStringLiteral("book"));
        else if (variable == QStringLiteral("<missing>"))
            book = m_dir->filePath(QStringLiteral("no such dir"));
        else if (variable == QStringLiteral("<file>"))
            book = m_dir->filePath(QStringLiteral("Kro_Phon.dta"));
        // Each of these two checks does its work only for its own row: for other rows the left
        // side is true and nothing is made. The file row's temporary QFile leaves an empty file,
        // closed at once.
        QVERIFY(variable != QStringLiteral("<dir>") || QDir().mkdir(book));
        QVERIFY(variable != QStringLiteral("<file>") || QFile(book).open(QIODevice::WriteOnly));
        // Takes back the directory init has set, so that the variable, or without it the
        // executable's directory, decides.
        SetProgramDir({});
        if (variable.isNull())
            qunsetenv("KRO_PHON_DIR");
        else
            qputenv("KRO_PHON_DIR", QFile::encodeName(book));

        QString error;
        QCOMPARE(CheckPhoneBookDir(&error), refusal.isEmpty());
        QCOMPARE(ExecutableDir(), exeDir);
        QCOMPARE(HelpFilePath(), exeDir + QStringLiteral("/KRO_PHON.HLP"));
        QCOMPARE(HelpViewerPath(), exeDir + QStringLiteral("/WinHelp"));
        if (refusal.isEmpty()) {
            // Null and empty both count as empty here, so the first two rows expect the
            // executable's directory.
            const QString dir = book.isEmpty() ? exeDir : book;
            QCOMPARE(ProgramDir(), dir);
            QCOMPARE(ProgramFile(QStringLiteral("Kro_Phon.log")), dir + QStringLiteral("/Kro_Phon.log"));
            return;
        }
        // The message has to name the variable, the path and the reason, so that the user can tell
        // what to correct.
        QVERIFY2(error.contains(book) && error.contains(refusal) && error.contains(QStringLiteral("KRO_PHON_DIR")),
                 qPrintable(error));
        const QMap<QString, QByteArray> before = Snapshot(m_dir->path());
        ShowWatch watch;
        QCOMPARE(Main(), 1);
        // Main must show the very text CheckPhoneBookDir gave, once and with no other message
        // after it.
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{error});
        QVERIFY(!watch.shown);
        QCOMPARE(Snapshot(m_dir->path()), before);
    }

    void graphicalDisplay_data()
    {
        // In these three columns a null array means the variable is unset, and an empty one that
        // it is set to nothing.
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("has");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("empty DISPLAY") << QByteArray("") << QByteArray() << QByteArray() << false;
        QTest::newRow("DISPLAY") << QByteArray(":0") << QByteArray() << QByteArray() << true;
        QTest::newRow("WAYLAND_DISPLAY") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true;
        QTest::newRow("offscreen") << QByteArray() << QByteArray() << QByteArray("offscreen") << true;
        QTest::newRow("platform with options") << QByteArray() << QByteArray() << QByteArray("vnc:size=800x600") << true;
        QTest::newRow("xcb without DISPLAY") << QByteArray() << QByteArray() << QByteArray("xcb") << false;
        // The platform variable may list several names, split by semicolons. Both of these need a
        // display, so the answer is no; in the next row offscreen needs none, and one such name is
        // enough.
        QTest::newRow("wayland, then xcb") << QByteArray() << QByteArray() << QByteArray("wayland-egl;xcb") << false;
        QTest::newRow("xcb, then offscreen") << QByteArray() << QByteArray() << QByteArray("xcb;offscreen") << true;
    }
    void graphicalDisplay()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, has);
        const QByteArray names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const QByteArray values[] = {display, wayland, platform};
        QByteArray saved[3];
        for (int i = 0; i < 3; ++i) {
            // qgetenv gives a null array for an unset variable, which lets the loop below tell
            // unset from empty when it puts the values back.
            saved[i] = qgetenv(names[i].constData());
            if (values[i].isNull())
                qunsetenv(names[i].constData());
            else
                qputenv(names[i].constData(), values[i]);
        }
        const bool result = HasGraphicalDisplay();
        // The environment is restored before the comparison, because a failing QCOMPARE returns
        // from the function at once and would leave the changed values to later tests.
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i].constData());
            else
                qputenv(names[i].constData(), saved[i]);
        }
        QCOMPARE(result, has);
    }

    // The built program, started where no display is, says so in one line instead of
    // aborting in Qt's platform plugin.
    void noDisplay()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../KRO_PHON/KRO_PHON");
        QVERIFY2(QFileInfo(program).isExecutable(), "build KRO_PHON first");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KRO_PHON_DIR"})
            env.remove(QString::fromLatin1(name));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir->path());
        process.start(program, {});
        QVERIFY2(process.waitForFinished(60000), "KRO_PHON did not end");
        // An abort in the platform plugin would be reported as a crash exit, so this check tells a
        // refusal from an abort.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // Compared whole: one line and its line feed, so any extra output from Qt fails the test
        // too.
        QCOMPARE(process.readAllStandardError(), QByteArray(kNoDisplayText) + '\n');
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("shown");
        // Null content means that no file is made. The notice about the missing file comes first,
        // then the status of the failed open.
        QTest::newRow("missing") << QByteArray() << QStringList{"Error trying to access KRO_PHON.DTA file.",
                                                                "Btrieve Error  12"};
        QTest::newRow("text file") << QByteArray("Smith;555-1234\r\n") << QStringList{"Btrieve Error  30"};
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, shown);
        const QString path = m_dir->filePath(QStringLiteral("Kro_Phon.dta"));
        // The block closes the file, and so writes out its bytes, before Main opens it.
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ShowWatch watch;
        QCOMPARE(Main(), 1);
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        QVERIFY(!watch.shown);
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // A bad command line is told before anything is opened, and nothing is dialed: no
    // window, no file touched, also with a good data file.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("shown");
        const QString one = QStringLiteral("KRO_PHON takes one argument at most, a tel: link such as tel:+1-555-123-4567.");
        QTest::newRow("letters") << QStringList{"tel:555-CALL"}
                                 << "The tel: link \"tel:555-CALL\" holds letters; a phone number has digits only. "
                                    "Nothing was dialed.";
        QTest::newRow("empty number") << QStringList{"tel:"}
                                      << "The tel: link \"tel:\" holds no phone number. Nothing was dialed.";
        // The link has 204 characters, of which the message quotes the first 40: "tel:" and 36
        // digits, then three dots. The 200 it reports counts the number without "tel:".
        QTest::newRow("200 characters") << QStringList{"tel:" + QString(200, u'1')}
                                        << "The number of the tel: link \"tel:" + QString(36, u'1')
                                               + "...\" has 200 characters; a phone box holds 15. Nothing was dialed.";
        QTest::newRow("no tel: link") << QStringList{"Kro_Phon.dta"}
                                      << "\"Kro_Phon.dta\" is no tel: link (such as tel:+1-555-123-4567). Nothing "
                                         "was dialed.";
        QTest::newRow("two links") << QStringList{"tel:1", "tel:2"} << one;
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, shown);
        // An empty data file is one Main accepts, as goodDataFileShowsTheWindow shows, so the
        // refusal here can only come from the arguments.
        QFile f(m_dir->filePath(QStringLiteral("Kro_Phon.dta")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QMap<QString, QByteArray> before = Snapshot(m_dir->path());
        ShowWatch watch;
        QCOMPARE(Main(arguments), 1);
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{shown});
        QVERIFY(!watch.shown);
        QCOMPARE(Snapshot(m_dir->path()), before);
    }

    // ... and removes what a crash left of a file being replaced, and nothing else.
    void goodDataFileShowsTheWindow()
    {
        // Written in capitals, unlike the Kro_Phon.dta of the other tests: the file must be found
        // whatever the case of its name.
        QFile f(m_dir->filePath(QStringLiteral("KRO_PHON.DTA")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // "Ab12Cd" has the six letters or digits of a temporary file's ending, so the file is
        // removed; "backup1" has seven, so that one must stay.
        const QString leftover = m_dir->filePath(QStringLiteral("Kro_Phon.log.Ab12Cd"));
        const QString kept = m_dir->filePath(QStringLiteral("Kro_Phon.log.backup1"));
        for (const QString& path : {leftover, kept}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString title;
        // Main returns only after its window is closed, so the closing is queued beforehand and
        // runs once Main's event loop does. The title is read first, while the window still
        // exists.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    title = w->windowTitle();
                    w->close();
                }
            }
        });
        ShowWatch watch;
        QCOMPARE(Main(), 0);
        QVERIFY(watch.shown);
        QCOMPARE(title, QStringLiteral("Kro Phone Book"));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(kept));
        unsigned short length = 2000;
        char record[2000];
        char key[60];
        // Main has ended, so a read through the program-wide position block must find no open
        // file: this proves that the data file was closed on the way out.
        QCOMPARE(btrcall(Btr::GetFirst, PosBlock, record, &length, key, 60, 0), Btr::FileNotOpen);
    }
};

// Makes the QApplication that ShowWatch, the timer and the widgets need; Main runs within it.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
