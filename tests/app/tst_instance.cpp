// One window per phone book, with the built program as real processes (offscreen): a second
// start on an open book hands its tel: link over and ends with 0 while the first dials the
// number on the fake modem; a socket left by a program killed with SIGKILL does not block the
// next start; two starts at once end with one program; two books run side by side.
#include "app/SingleInstance.h"
#include "tests/support/FakeModem.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

class TestInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    std::unique_ptr<FakeModem> m_modem;

    QString Bin(const QString& name) const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../KRO_PHON/") + name;
    }

    // A new phone book in the test's directory.
    QString NewBook(const QString& name)
    {
        const QString book = m_dir->filePath(name);
        if (!QDir().mkpath(book))
            return {};
        QProcess make;
        make.start(Bin(QStringLiteral("kro_phon_new")), {book});
        return make.waitForFinished(30000) && make.exitCode() == 0 ? book : QString();
    }

    // Starts KRO_PHON on book with arguments; the process runs until the test ends it.
    QProcess* Start(const QString& book, const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KRO_PHON_DIR"), book);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("KRO_PHON_COM1"), m_modem->Device());
        env.insert(QStringLiteral("KRO_PHON_COM2"), m_dir->filePath(QStringLiteral("no-such-port")));
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            env.insert(QString::fromLatin1(name), m_dir->filePath(QStringLiteral("no-desktop")));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(Bin(QStringLiteral("KRO_PHON")), arguments);
        m_programs.push_back(std::move(process));
        return m_programs.back().get();
    }

    // Whether a program listens for book: a connection is taken (and dropped, saying nothing).
    static bool Listening(const QString& book)
    {
        QLocalSocket socket;
        socket.connectToServer(InstanceSocketName(book));
        return socket.waitForConnected(1000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFileInfo(Bin(QStringLiteral("KRO_PHON"))).isExecutable(), "build KRO_PHON first"); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("run"))));
        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The test names the sockets as the programs do.
        qputenv("XDG_RUNTIME_DIR", m_dir->filePath(QStringLiteral("run")).toLocal8Bit());
        m_modem = std::make_unique<FakeModem>();
        QVERIFY(m_modem->Open());
    }
    void cleanup()
    {
        for (const auto& process : m_programs) {
            process->kill();
            process->waitForFinished(10000);
        }
        m_programs.clear();
        m_modem.reset();
        m_dir.reset();
    }

    void secondStartHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArrayList>("dialed");
        QTest::newRow("a tel: link") << QStringList{"tel:+1-555-222-3333"} << QByteArrayList{"ATDT+15552223333;"};
        QTest::newRow("none: only come to the front") << QStringList{} << QByteArrayList{};
    }
    void secondStartHandsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArrayList, dialed);
        const QString book = NewBook(QStringLiteral("book"));
        QVERIFY(!book.isEmpty());
        QProcess* first = Start(book);
        QTRY_VERIFY_WITH_TIMEOUT(Listening(book), 20000);
        QProcess* second = Start(book, arguments);
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        if (dialed.isEmpty()) {
            // A message after it has come back through the first program's event loop, which
            // had acted on the hand-over by then: a dial would have probed the modem.
            QVERIFY(HandToRunningInstance(InstanceSocketName(book), QString()));
            QCoreApplication::processEvents();
            QVERIFY(m_modem->received.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_modem->Dials(), dialed, 20000);
        }
        QCOMPARE(first->state(), QProcess::Running);
    }

    // The socket of a program killed with SIGKILL stays behind; the next start clears it and
    // listens in its place, and a start after that hands over to it.
    void killedProgramLeavesNoBlock()
    {
        const QString book = NewBook(QStringLiteral("book"));
        QVERIFY(!book.isEmpty());
        QProcess* first = Start(book);
        QTRY_VERIFY_WITH_TIMEOUT(Listening(book), 20000);
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        QVERIFY2(QFile::exists(InstanceSocketName(book)), "SIGKILL left no socket behind");
        QVERIFY(!Listening(book));

        QProcess* next = Start(book);
        QTRY_VERIFY_WITH_TIMEOUT(Listening(book), 20000);
        QProcess* third = Start(book, {QStringLiteral("tel:5550123")});
        QVERIFY(third->waitForFinished(20000));
        QCOMPARE(third->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_modem->Dials(), QByteArrayList{"ATDT5550123;"}, 20000);
        QCOMPARE(next->state(), QProcess::Running);
    }

    // Two starts at once on a book whose socket a killed program left: the data file's lock
    // lets one open the book, and the other hands over to it once it listens.
    void twoStartsAtOnce()
    {
        const QString book = NewBook(QStringLiteral("book"));
        QVERIFY(!book.isEmpty());
        QProcess* killed = Start(book);
        QTRY_VERIFY_WITH_TIMEOUT(Listening(book), 20000);
        killed->kill();
        QVERIFY(killed->waitForFinished(10000));

        QProcess* a = Start(book);
        QProcess* b = Start(book);
        QTRY_VERIFY_WITH_TIMEOUT(a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, 20000);
        QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
        QProcess* running = ended == a ? b : a;
        QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended->exitCode(), 0);
        QVERIFY(Listening(book));
        QCOMPARE(running->state(), QProcess::Running);
    }

    void twoBooksSideBySide()
    {
        const QString one = NewBook(QStringLiteral("one"));
        const QString two = NewBook(QStringLiteral("two"));
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        QVERIFY(InstanceSocketName(one) != InstanceSocketName(two));
        QProcess* first = Start(one);
        QTRY_VERIFY_WITH_TIMEOUT(Listening(one), 20000);
        QProcess* second = Start(two);
        QTRY_VERIFY_WITH_TIMEOUT(Listening(two), 20000);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(second->state(), QProcess::Running);
        // Another spelling of the same directory is the same book.
        QCOMPARE(InstanceSocketName(one + QStringLiteral("/../one/")), InstanceSocketName(one));
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
