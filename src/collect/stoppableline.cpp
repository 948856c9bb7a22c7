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
    waitMs(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

void StoppableClock::waitMsForBytes(SerialPort &port, int ms)
{
    sliceLineWait(port, ms, true);
}

void StoppableClock::waitForBytes(SerialPort &port, int ms)
{
    sliceLineWait(port, ms, false);
}

void StoppableClock::sliceLineWait(SerialPort &port, int ms, bool serving)
{
    const qint64 end = msecs() + ms;
    // Bytes that come between two slices end the wait as well as those that come within one.
    const qint64 before = port.bytesWaiting();
    do {
        if (m_stop.requested())
            return;
        const int slice = int(std::clamp<qint64>(end - msecs(), 0, kLineSliceMs));
        if (serving)
            m_inner.waitMsForBytes(port, slice);
        else
            m_inner.waitForBytes(port, slice);
        if (!port.isOpen() || port.bytesWaiting() > before)
            return;
    } while (msecs() < end);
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

bool StoppablePort::waitForBytes(int ms, Serving serving)
{
    return !stopping() && m_inner.waitForBytes(ms, serving);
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
    m_stoppedHere = true;
    return true;
}
