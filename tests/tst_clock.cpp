// The two waits: on the fake clock, and the real clock's short cases.
#include "fakeclock.h"
#include "systemclock.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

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
        QCOMPARE(clock.msecs(), 600);
        QCOMPARE(clock.msWaits, 3);
        QCOMPARE(clock.secondsWaits, 1);
        // A wait across midnight still ends on time: the tick keeps counting up.
        clock.waitSeconds(1.5f);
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
        QCOMPARE(seen, (QList<qint64>{50, 2050}));
    }

    // The real waits, only in their zero-length forms: no test sleeps.
    void systemWaitsOfZero()
    {
        SystemClock clock;
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        clock.waitSeconds(0.0f);
        QVERIFY(!ran);
        clock.waitMs(0);
        QVERIFY(ran);
        clock.waitMs(-1);
        QVERIFY(clock.msecs() >= 0);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
