#include "fakeclock.h"

#include <cmath>

FakeClock::FakeClock(const QDateTime &start)
    : m_start(start)
{
}

void FakeClock::advance(qint64 ms)
{
    if (ms > 0)
        m_msecs += ms;
}

void FakeClock::waitMs(int ms)
{
    ++msWaits;
    advance(ms);
    if (onWait)
        onWait();
}

void FakeClock::waitSeconds(float seconds)
{
    ++secondsWaits;
    advance(std::llround(double(seconds) * 1000.0));
    if (onWait)
        onWait();
}
