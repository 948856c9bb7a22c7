// The waits: on the fake clock with its spin guard, and the real clock's short cases.
#include "eventwait.h"
#include "fakeclock.h"
#include "fakeserialport.h"
#include "systemclock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <stdexcept>

Q_DECLARE_METATYPE(Serving)

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void fakeClockAdvancesOnEveryWait()
    {
        FakeClock clock(QDateTime(QDate(2024, 5, 17), QTime(23, 59, 59)));
        clock.waitMs(500);
        clock.waitSeconds(0.1f);
        clock.waitMs(0);
        clock.waitMs(-5);
        FakeSerialPort port;
        port.open();
        clock.waitForBytes(port, 1);
        QCOMPARE(clock.msecs(), 601);
        QCOMPARE(clock.msWaits, 3);
        QCOMPARE(clock.secondsWaits, 1);
        QCOMPARE(clock.lineWaits, 1);
        // A wait across midnight still ends on time: the tick keeps counting up.
        clock.waitSeconds(1.499f);
        QCOMPARE(clock.msecs(), 2100);
        QCOMPARE(clock.now(), QDateTime(QDate(2024, 5, 18), QTime(0, 0, 1, 100)));
    }

    void fakeClockHookRunsAfterTheNewTime()
    {
        FakeClock clock;
        QList<qint64> seen;
        clock.onWait = [&] { seen << clock.msecs(); };
        clock.waitMs(50);
        clock.waitSeconds(2.0f);
        FakeSerialPort port;
        port.open();
        clock.waitForBytes(port, 3);
        QCOMPARE(seen, (QList<qint64>{50, 2050, 2051, 2052, 2053}));
    }

    // A wait on the line ends in the millisecond new bytes come, at its time without them, at once
    // when the line fails; bytes that were already waiting do not end it.
    void fakeLineWaits_data()
    {
        QTest::addColumn<bool>("serving");
        QTest::addColumn<QByteArray>("waitingBefore");
        QTest::addColumn<int>("byteAtMs"); // -1: none
        QTest::addColumn<int>("failAtMs"); // -1: never
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("elapsed");
        for (const bool serving : {false, true}) {
            const char *kind = serving ? "serving: " : "blocking: ";
            QTest::addRow("%sa byte", kind) << serving << QByteArray() << 7 << -1 << 100 << 7;
            QTest::addRow("%sa byte at the last moment", kind) << serving << QByteArray() << 100 << -1 << 100 << 100;
            QTest::addRow("%sa byte too late", kind) << serving << QByteArray() << 101 << -1 << 100 << 100;
            QTest::addRow("%ssilence", kind) << serving << QByteArray() << -1 << -1 << 250 << 250;
            QTest::addRow("%sold bytes do not end it", kind) << serving << QByteArray("old") << 40 << -1 << 100 << 40;
            QTest::addRow("%sthe line fails", kind) << serving << QByteArray() << -1 << 12 << 100 << 12;
            QTest::addRow("%sno time", kind) << serving << QByteArray() << 0 << -1 << 0 << 0;
        }
    }
    void fakeLineWaits()
    {
        QFETCH(bool, serving);
        QFETCH(QByteArray, waitingBefore);
        QFETCH(int, byteAtMs);
        QFETCH(int, failAtMs);
        QFETCH(int, ms);
        QFETCH(int, elapsed);
        FakeClock clock;
        FakeSerialPort port;
        port.open();
        port.deliver(waitingBefore);
        clock.onWait = [&] {
            if (clock.msecs() == byteAtMs)
                port.deliver("x");
            if (clock.msecs() == failAtMs)
                port.fail();
        };
        if (serving)
            clock.waitMsForBytes(port, ms);
        else
            clock.waitForBytes(port, ms);
        QCOMPARE(clock.msecs(), qint64(elapsed));
        QCOMPARE(clock.msLineWaits, serving ? 1 : 0);
        QCOMPARE(clock.lineWaits, serving ? 0 : 1);
        QCOMPARE(clock.msWaits + clock.secondsWaits, 0);
    }

    // A loop that reads the time and never waits would hang on the fake clock; the clock ends it.
    void spinningLoopIsCaught()
    {
        FakeClock clock;
        QByteArray message;
        clock.onSpin = [&](const char *text) {
            message = text;
            throw std::runtime_error(text);
        };
        qint64 reads = 0;
        try {
            while (clock.msecs() < 10)
                ++reads;
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(reads, qint64(FakeClock::kSpinLimit - 1));
        QVERIFY(message.contains("without a wait"));

        // A loop that waits is no spin, however long it runs; a wait of no time does not count.
        message.clear();
        FakeSerialPort port;
        port.open();
        for (int n = 0; n < 3 * FakeClock::kSpinLimit; ++n) {
            clock.msecs();
            if (n % 1000 == 0)
                clock.waitForBytes(port, 1);
        }
        QVERIFY(message.isEmpty());
        bool caught = false;
        try {
            while (clock.msecs() < 1000000)
                clock.waitMs(0);
        } catch (const std::runtime_error &) {
            caught = true;
        }
        QVERIFY(caught);
        // Nor does a wait on the line of no time.
        caught = false;
        try {
            while (clock.msecs() < 1000000)
                clock.waitForBytes(port, 0);
        } catch (const std::runtime_error &) {
            caught = true;
        }
        QVERIFY(caught);
    }

    // The real waits, only in their zero-length forms: no test sleeps.
    void systemWaitsOfZero()
    {
        SystemClock clock;
        int ran = 0;
        QTimer::singleShot(0, [&] { ++ran; });
        clock.waitSeconds(0.0f);
        FakeSerialPort port;
        port.open();
        clock.waitForBytes(port, 0);
        // Neither serves the event loop.
        QCOMPARE(ran, 0);
        clock.waitMs(0);
        QCOMPARE(ran, 1);
        // A negative wait still makes its one pass.
        QTimer::singleShot(0, [&] { ++ran; });
        clock.waitMs(-1);
        QCOMPARE(ran, 2);
    }

    // A wait that holds back the user's input still runs the timers (and paints); quit() ends it.
    // The timer ends the wait long before its ten seconds, so nothing sleeps here.
    void eventWaitRunsTimers_data()
    {
        QTest::addColumn<Serving>("serving");
        QTest::newRow("paint only") << Serving::PaintOnly;
        QTest::newRow("user interface") << Serving::UserInterface;
    }
    void eventWaitRunsTimers()
    {
        QFETCH(Serving, serving);
        EventWait wait(serving);
        int ran = 0;
        QTimer::singleShot(0, [&] {
            ++ran;
            wait.quit();
        });
        QElapsedTimer timer;
        timer.start();
        wait.run(10000);
        QCOMPARE(ran, 1);
        QVERIFY(timer.elapsed() < 5000);
        // Once quit, it stays over.
        wait.run(10000);
        QVERIFY(timer.elapsed() < 5000);
    }

    // Where no loop will run again (a thread or an application that is quitting), the wait does not
    // spin on a loop that ends at once: it hands the rest of its time to its fallback.
    void eventWaitFallsBackWhenNoLoopRuns()
    {
        int fellBack = -1;
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QThread> thread(QThread::create([&] {
            QThread::currentThread()->exit(0);
            EventWait wait(Serving::UserInterface, [&](int ms) { fellBack = ms; });
            wait.run(5000);
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QVERIFY2(fellBack > 0 && fellBack <= 5000, qPrintable(QString::number(fellBack)));
        QVERIFY(timer.elapsed() < 4000);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
