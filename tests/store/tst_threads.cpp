// Work in threads of their own: StartThread where the system gives threads and where it gives
// none, and the work shared out by RunTasks and RunInParts.
#include "store/Threads.h"
#include "tests/support/Unprivileged.h"

#include <QtTest>

#include <atomic>
#include <sys/resource.h>
#include <thread>

namespace {

// The results of the child's checks: 0 when all hold.
enum Failure { kLimitRefused = 2, kLimitDoesNotHold, kDoneTooEarly, kNotDone, kWrongResult, kElsewhere, kEnded };

// Runs checks in a child that may run one process, itself, as a user of its own: the system
// then gives it no more threads.
int WithoutThreads(const std::function<int()>& checks)
{
    return RunUnprivileged([&] {
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0)
            return int(kLimitRefused);
        try {
            std::thread([] {}).join();
            return int(kLimitDoesNotHold);
        } catch (const std::system_error&) {
        }
        try {
            return checks();
        } catch (...) {
            return int(kEnded);  // the program would end here
        }
    });
}

// Each of count tasks run once, through RunTasks; returns how many were not.
int RunEachOnce(size_t count)
{
    std::vector<std::atomic<int>> runs(count);
    RunTasks(count, [&](size_t i) { ++runs[i]; });
    return int(std::count_if(runs.begin(), runs.end(), [](const std::atomic<int>& n) { return n != 1; }));
}

// The parts RunInParts cuts [0, count) into, as begin and end.
std::vector<std::pair<qsizetype, qsizetype>> Parts(qsizetype count, qsizetype minimumPart)
{
    return RunInParts<std::pair<qsizetype, qsizetype>>(
        count, [](qsizetype begin, qsizetype end) { return std::pair{begin, end}; }, minimumPart);
}

}  // namespace

class TestThreads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Where the system gives a thread, the work runs in it, whatever was asked for without one.
    void startThread_data()
    {
        QTest::addColumn<int>("without");
        QTest::newRow("here") << int(WithoutThread::Here);
        QTest::newRow("later") << int(WithoutThread::Later);
        QTest::newRow("never") << int(WithoutThread::Never);
    }
    void startThread()
    {
        QFETCH(int, without);
        const std::thread::id caller = std::this_thread::get_id();
        std::future<std::thread::id> ran = StartThread([] { return std::this_thread::get_id(); }, WithoutThread(without));
        QVERIFY(ran.valid());
        QVERIFY(ran.get() != caller);
    }

    // Without threads, the work is done here at once, here when it is waited for, or not at all.
    void startThreadWithoutThreads_data()
    {
        QTest::addColumn<int>("without");
        QTest::addColumn<bool>("doneAtOnce");
        QTest::addColumn<bool>("doneWhenWaited");
        QTest::newRow("here") << int(WithoutThread::Here) << true << true;
        QTest::newRow("later") << int(WithoutThread::Later) << false << true;
        QTest::newRow("never") << int(WithoutThread::Never) << false << false;
    }
    void startThreadWithoutThreads()
    {
        QFETCH(int, without);
        QFETCH(bool, doneAtOnce);
        QFETCH(bool, doneWhenWaited);
        QCOMPARE(WithoutThreads([&] {
                     const std::thread::id caller = std::this_thread::get_id();
                     bool done = false;
                     std::thread::id ranIn;
                     std::future<int> result = StartThread([&] {
                         done = true;
                         ranIn = std::this_thread::get_id();
                         return 42;
                     }, WithoutThread(without));
                     if (done != doneAtOnce)
                         return done ? int(kDoneTooEarly) : int(kNotDone);
                     if (result.valid() != doneWhenWaited)
                         return int(kNotDone);
                     if (result.valid() && result.get() != 42)
                         return int(kWrongResult);
                     if (done != doneWhenWaited)
                         return int(kNotDone);
                     return done && ranIn != caller ? int(kElsewhere) : 0;
                 }),
                 0);
    }

    // Every task runs once, with threads and without.
    void runTasks_data()
    {
        QTest::addColumn<int>("count");
        for (const int count : {0, 1, 7, 1000})
            QTest::addRow("%d tasks", count) << count;
    }
    void runTasks()
    {
        QFETCH(int, count);
        QCOMPARE(RunEachOnce(size_t(count)), 0);
        QCOMPARE(WithoutThreads([&] { return RunEachOnce(size_t(count)) == 0 ? 0 : int(kNotDone); }), 0);
    }

    // The parts follow one another from 0 to the count, as many as the count allows up to the
    // limit, each about as long as the others; without threads the parts are the same.
    void runInParts_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("minimumPart");
        QTest::newRow("nothing") << qsizetype(0) << qsizetype(512);
        QTest::newRow("less than a part") << qsizetype(511) << qsizetype(512);
        QTest::newRow("three parts") << qsizetype(3 * 64 + 10) << qsizetype(64);
        QTest::newRow("more than the limit") << qsizetype(100000) << qsizetype(64);
        QTest::newRow("no minimum") << qsizetype(5) << qsizetype(0);
    }
    void runInParts()
    {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, minimumPart);
        const auto parts = Parts(count, minimumPart);
        const qsizetype expected = std::clamp<qsizetype>(count / std::max<qsizetype>(minimumPart, 1), 1, ThreadLimit());
        QCOMPARE(qsizetype(parts.size()), expected);
        qsizetype at = 0;
        for (const auto& [begin, end] : parts) {
            QCOMPARE(begin, at);
            QVERIFY(end - begin <= count / expected + 1);
            QVERIFY(parts.size() == 1 || end - begin >= minimumPart);
            at = end;
        }
        QCOMPARE(at, count);
        QVERIFY(ThreadLimit() >= 1 && ThreadLimit() <= 12);
        QCOMPARE(WithoutThreads([&] { return Parts(count, minimumPart) == parts ? 0 : int(kWrongResult); }), 0);
    }
};

QTEST_GUILESS_MAIN(TestThreads)
#include "tst_threads.moc"
