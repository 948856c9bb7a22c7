/*
 * Elapsed time counts from the constructor, where the timer starts, so it does not follow changes
 * to the system date. Waits for bytes go to the port and plain waits to EventWait, while
 * waitMsOrWake blocks in poll and serves no events.
 */
#include "systemclock.h"

#include "eventwait.h"
#include "serialport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <poll.h>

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
    // Rounded to the nearest millisecond: 0.0004 s gives 0 and returns at once.
    const qint64 ms = std::llround(double(seconds) * 1000.0);
    if (ms > 0)
        EventWait(Serving::PaintOnly).run(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void SystemClock::waitMsForBytes(SerialPort &port, int ms)
{
    port.waitForBytes(ms, Serving::UserInterface, -1);
}

void SystemClock::waitForBytes(SerialPort &port, int ms)
{
    port.waitForBytes(ms, Serving::PaintOnly, -1);
}

void SystemClock::waitForBytesOrWake(SerialPort &port, int ms, Serving serving, int wakeFd)
{
    port.waitForBytes(ms, serving, wakeFd);
}

void SystemClock::waitMsOrWake(int ms, int wakeFd)
{
    // One sleep in the kernel, not a loop of short ones: a stop wakes it.
    const QDeadlineTimer deadline(std::max(ms, 0));
    for (;;) {
        pollfd wake = {wakeFd, POLLIN, 0};
        const int left = int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
        const int ready = ::poll(&wake, 1, std::max(left, 0));
        // A signal (EINTR) starts the poll again with the time that is left; a timeout, a ready
        // descriptor or another error ends the wait. With wakeFd -1, poll ignores the entry and
        // simply sleeps.
        if (ready != 0 || left <= 0 || deadline.hasExpired()) {
            if (ready >= 0 || errno != EINTR)
                return;
        }
    }
}
