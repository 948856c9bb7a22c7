/*
 * Cuts each wait into slices of at most 50 ms and asks for a stop before every one, so a long wait
 * ends early without help from the wrapped clock. The port asks the same question before it opens,
 * writes, counts or waits for bytes. On a stop it closes the wrapped port and returns false or 0,
 * so callers see an ordinary line failure with the text "stopped".
 */
#include "stoppableline.h"

#include <algorithm>
#include <cmath>

StoppableClock::StoppableClock(Clock &inner, std::function<bool()> stopped)
    : m_inner(inner)
    , m_stopped(std::move(stopped))
{
}

void StoppableClock::waitMs(int ms)
{
    const qint64 end = msecs() + ms;
    do {
        if (m_stopped())
            return;
        // A wait of 120 ms runs as 50, 50 and 20; the clamp keeps a deadline passed in between
        // from giving a negative slice.
        m_inner.waitMs(int(std::clamp<qint64>(end - msecs(), 0, kSliceMs)));
    } while (msecs() < end);
}

void StoppableClock::waitSeconds(float seconds)
{
    // Rounded, since 0.7f is slightly below 0.7 and would truncate to 699 ms.
    const qint64 end = msecs() + std::llround(double(seconds) * 1000.0);
    while (msecs() < end && !m_stopped())
        m_inner.waitSeconds(float(std::min<qint64>(end - msecs(), kSliceMs)) / 1000.0f);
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
        if (m_stopped())
            return;
        const int slice = int(std::clamp<qint64>(end - msecs(), 0, kSliceMs));
        if (serving)
            m_inner.waitMsForBytes(port, slice);
        else
            m_inner.waitForBytes(port, slice);
        // A closed port can bring no more bytes, so the rest of the time is not waited out.
        if (!port.isOpen() || port.bytesWaiting() > before)
            return;
    } while (msecs() < end);
}

StoppablePort::StoppablePort(SerialPort &inner, std::function<bool()> stopped)
    : m_inner(inner)
    , m_stopped(std::move(stopped))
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
    if (!m_stopped())
        return false;
    if (m_inner.isOpen())
        m_inner.close();
    m_stoppedHere = true;
    return true;
}
