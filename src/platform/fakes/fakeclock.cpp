/*
 * Simulated time is the start date plus a millisecond count that moves only through advance(). The
 * waits bump their own counter, advance the time and end in waited(), which clears the spin
 * counter and runs the hook. Reads of the time go through timeRead(), which raises that counter
 * until the limit is reached.
 */
#include "fakeclock.h"

#include "serialport.h"

#include <cmath>

namespace {
constexpr const char *kSpinMessage =
    "FakeClock: the time was read many thousands of times without a wait; a loop is spinning "
    "without waiting and would never end on the fake clock";
}

FakeClock::FakeClock(const QDateTime &start)
    : m_start(start)
{
}

qint64 FakeClock::msecs() const
{
    timeRead();
    return m_msecs;
}

QDateTime FakeClock::now() const
{
    timeRead();
    return m_start.addMSecs(m_msecs);
}

void FakeClock::timeRead() const
{
    if (++m_readsWithoutWait < kSpinLimit)
        return;
    // Reset before the handler runs, so that one that returns gets another full run of reads
    // before the next call.
    m_readsWithoutWait = 0;
    if (onSpin)
        onSpin(kSpinMessage);
    else
        qFatal("%s", kSpinMessage);
}

void FakeClock::advance(qint64 ms)
{
    if (ms > 0)
        m_msecs += ms;
}

void FakeClock::waited(qint64 ms)
{
    // A wait of no time does not help a loop that waits for the time to pass.
    if (ms > 0)
        m_readsWithoutWait = 0;
    if (onWait)
        onWait();
}

void FakeClock::waitMs(int ms)
{
    ++msWaits;
    advance(ms);
    waited(ms);
}

void FakeClock::waitSeconds(float seconds)
{
    ++secondsWaits;
    // Rounded, not cut off: 0.7f is just below 0.7 and would otherwise give 699 ms instead of 700.
    const qint64 ms = std::llround(double(seconds) * 1000.0);
    advance(ms);
    waited(ms);
}

void FakeClock::waitMsForBytes(SerialPort &port, int ms)
{
    ++msLineWaits;
    lineWait(port, ms);
}

void FakeClock::waitForBytes(SerialPort &port, int ms)
{
    ++lineWaits;
    lineWait(port, ms);
}

void FakeClock::lineWait(SerialPort &port, int ms)
{
    const qint64 before = port.bytesWaiting();
    if (ms <= 0) {
        // The hook still runs once, but the spin counter goes on.
        waited(0);
        return;
    }
    for (int passed = 0; passed < ms; ++passed) {
        advance(1);
        waited(1);
        if (!port.isOpen() || port.bytesWaiting() > before)
            return;
    }
}
