/*
 * Wraps a clock and a port so that a requested stop ends whatever exchange is using them. The
 * clock skips new waits and hands the stop's wake descriptor to the inner ones; the port checks
 * the stop before opening, writing, counting or waiting, and closes the inner line when it finds
 * one.
 */
#include "stoppableline.h"

#include "collectionstop.h"

#include <algorithm>
#include <cmath>
#include <limits>

StoppableClock::StoppableClock(Clock &inner, const CollectionStop &stop)
    : m_inner(inner)
    , m_stop(stop)
{
}

void StoppableClock::waitMs(int ms)
{
    if (!m_stop.requested())
        m_inner.waitMsOrWake(ms, m_stop.wakeFd());
}

void StoppableClock::waitSeconds(float seconds)
{
    const qint64 ms = std::llround(double(seconds) * 1000.0);
    // 2.5 seconds become 2500 ms; a negative time becomes 0, and one too long for an int is held
    // at its maximum.
    waitMs(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

void StoppableClock::waitMsForBytes(SerialPort &port, int ms)
{
    lineWait(port, ms, Serving::UserInterface);
}

void StoppableClock::waitForBytes(SerialPort &port, int ms)
{
    lineWait(port, ms, Serving::PaintOnly);
}

void StoppableClock::lineWait(SerialPort &port, int ms, Serving serving)
{
    if (!m_stop.requested())
        m_inner.waitForBytesOrWake(port, ms, serving, m_stop.wakeFd());
}

StoppablePort::StoppablePort(SerialPort &inner, const CollectionStop &stop)
    : m_inner(inner)
    , m_stop(stop)
{
}

bool StoppablePort::open()
{
    return !stopping() && m_inner.open();
}

bool StoppablePort::write(const QByteArray &bytes)
{
    return !stopping() && m_inner.write(bytes);
}

qint64 StoppablePort::bytesWaiting()
{
    // Looked at before the count, which is where a failing port closes itself.
    return stopping() ? 0 : m_inner.bytesWaiting();
}

bool StoppablePort::waitForBytes(int ms, Serving serving, int wakeFd)
{
    return !stopping() && m_inner.waitForBytes(ms, serving, wakeFd);
}

QString StoppablePort::errorString() const
{
    return m_stoppedHere ? QStringLiteral("stopped") : m_inner.errorString();
}

bool StoppablePort::stopping()
{
    if (!m_stop.requested())
        return false;
    if (m_inner.isOpen())
        m_inner.close();
    // Set even when the line was already closed or never opened, so that the error reads "stopped"
    // and not the inner port's last one.
    m_stoppedHere = true;
    return true;
}
