// The clock sync with orvix-scanner-sim over a pseudo-terminal, with the real serial port and clock.
#include "clocksync.h"
#include "frames.h"
#include "qtserialport.h"
#include "simprocess.h"
#include "systemclock.h"

#include <QtTest>

namespace {

// The scanner's clock as its read-back answer gives it, read on a port of its own.
QDateTime scannerClock(SerialPort &port, Clock &clock)
{
    if (!port.open(1))
        return {};
    port.write(frames::timeReadBackFrame(frames::filledPassword({}), frames::timeChars(clock.now())));
    const qint64 start = clock.msecs();
    while (port.bytesWaiting() < ClockSync::kReadBackLength && clock.msecs() - start < 3000)
        clock.pollStep();
    const QByteArray answer = port.readAll();
    port.close();
    if (answer.size() < ClockSync::kReadBackLength)
        return {};
    auto field = [&](int n) { return quint8(answer.at(1 + n)) - 16; };
    return {QDate(2000 + field(0), field(1), field(2)), QTime(field(3), field(4), field(5))};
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
        SystemClock clock;

        const qint64 before = clock.now().secsTo(scannerClock(port, clock));
        QVERIFY2(qAbs(before - 3600) <= 2, qPrintable(QString::number(before)));

        // Just before midnight the date the scanner reads back may no longer be the one sent.
        const QDateTime pressed = clock.now();
        if (pressed.time() > QTime(23, 59, 55))
            QSKIP("too close to midnight");
        const ClockSyncResult result = ClockSync(port, clock).run(1, frames::filledPassword({}), pressed);
        QCOMPARE(result.outcome, ClockSyncOutcome::Confirmed);
        QVERIFY(!port.isOpen());

        const qint64 after = clock.now().secsTo(scannerClock(port, clock));
        QVERIFY2(qAbs(after) <= 2, qPrintable(QString::number(after)));
        QCOMPARE(sim.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceE2e)
#include "tst_maintenance_e2e.moc"
