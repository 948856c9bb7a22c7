#include "systemclock.h"

#include "eventwait.h"
#include "serialport.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

SystemClock::SystemClock()
{
    m_timer.start();
}

qint64 SystemClock::msecs() const
{
    return m_timer.elapsed();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::waitMs(int ms)
{
    if (ms <= 0) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    EventWait(Serving::UserInterface).run(ms);
}

void SystemClock::waitSeconds(float seconds)
{
    const qint64 ms = std::llround(double(seconds) * 1000.0);
    if (ms > 0)
        EventWait(Serving::PaintOnly).run(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void SystemClock::waitMsForBytes(SerialPort &port, int ms)
{
    port.waitForBytes(ms, Serving::UserInterface);
}

void SystemClock::waitForBytes(SerialPort &port, int ms)
{
    port.waitForBytes(ms, Serving::PaintOnly);
}
