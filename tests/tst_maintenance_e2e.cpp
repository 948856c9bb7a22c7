// The clock sync with orvix-scanner-sim over a pseudo-terminal, with the real serial port and clock.
#include "clocksync.h"
#include "heldport.h"
#include "qtserialport.h"
#include "simprocess.h"
#include "systemclock.h"
#include "testframes.h"

#include <QtTest>

namespace {

// Between two clocks read a moment apart on a busy machine; the offset under test is an hour.
constexpr qint64 kClockSlackSecs = 15;

// Seconds the scanner's clock runs ahead of the PC's, read without setting it.
qint64 scannerAheadSecs(HeldLine &held, Clock &clock)
{
    const QDateTime pcTime = clock.now();
    const ClockReading reading = ClockSync(held, clock).readClock(kBlanks, pcTime);
    return reading.outcome == ClockReadOutcome::Read ? pcTime.secsTo(reading.time) : -99999;
}

} // namespace

class TestMaintenanceE2e : public QObject
{
    Q_OBJECT

private slots:
    // A scanner an hour ahead is set to the PC's time and confirms it; about two real seconds.
    void clockSync()
    {
        SimProcess sim({"--clock-offset", "3600", "--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        HeldLine held = heldLine(port);
        SystemClock clock;

        const qint64 before = scannerAheadSecs(held, clock);
        QVERIFY2(qAbs(before - 3600) <= kClockSlackSecs, qPrintable(QString::number(before)));

        // Just before midnight the date the scanner reads back may no longer be the one sent.
        const QDateTime pressed = clock.now();
        if (pressed.time() > QTime(23, 59, 55))
            QSKIP("too close to midnight");
        const ClockSyncResult result = ClockSync(held, clock).run(kBlanks, pressed);
        QCOMPARE(result.outcome, ClockSyncOutcome::Confirmed);
        QVERIFY(!port.isOpen());

        const qint64 after = scannerAheadSecs(held, clock);
        QVERIFY2(qAbs(after) <= kClockSlackSecs, qPrintable(QString::number(after)));
        QCOMPARE(sim.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceE2e)
#include "tst_maintenance_e2e.moc"
