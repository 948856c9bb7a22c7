// The waits: on the fake clock with its spin guard, and the real clock's short cases.
#include "fakeclock.h"
#include "systemclock.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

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
        clock.pollStep();
        QCOMPARE(clock.msecs(), 601);
        QCOMPARE(clock.msWaits, 3);
        QCOMPARE(clock.secondsWaits, 1);
        QCOMPARE(clock.pollSteps, 1);
        // A wait across midnight still ends on time: the tick keeps counting up.
        clock.waitSeconds(1.499f);
        QCOMPARE(clock.msecs(), 2100);
        QCOMPARE(clock.now(), QDateTime(QDate(2024, 5, 18), QTime(0, 0, 1, 100)));
        QCOMPARE(clock.secondsSinceMidnight(), 1);
    }

    void fakeClockHookRunsAfterTheNewTime()
    {
        FakeClock clock;
        QList<qint64> seen;
        clock.onWait = [&] { seen << clock.msecs(); };
        clock.waitMs(50);
        clock.waitSeconds(2.0f);
        clock.pollStep();
        QCOMPARE(seen, (QList<qint64>{50, 2050, 2051}));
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
        for (int n = 0; n < 3 * FakeClock::kSpinLimit; ++n) {
            clock.msecs();
            if (n % 1000 == 0)
                clock.pollStep();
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
    }

    // The real waits, only in their zero-length forms: no test sleeps.
    void systemWaitsOfZero()
    {
        SystemClock clock;
        int ran = 0;
        QTimer::singleShot(0, [&] { ++ran; });
        clock.waitSeconds(0.0f);
        clock.pollStep();
        // Neither serves the event loop.
        QCOMPARE(ran, 0);
        clock.waitMs(0);
        QCOMPARE(ran, 1);
        // A negative wait still makes its one pass.
        QTimer::singleShot(0, [&] { ++ran; });
        clock.waitMs(-1);
        QCOMPARE(ran, 2);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
