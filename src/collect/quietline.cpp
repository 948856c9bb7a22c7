/*
 * Makes sure the line is silent before a command uses it. A short look decides whether anything is
 * arriving; only then is the caller told and the longer drain run, both through the same loop with
 * different limits. The port is closed at the end and true returned even if the long wait ran out
 * with bytes still coming.
 */
#include "quietline.h"

#include "clock.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"

#include <algorithm>

namespace quietline {

namespace {

// Drops what arrives until the line has been quiet for quietMs or the wait has lasted longestMs;
// true when anything came.
bool dropUntilQuiet(SerialPort &port, Clock &clock, int quietMs, int longestMs)
{
    const qint64 start = clock.msecs();
    qint64 lastByteMs = start;
    bool anything = false;
    for (;;) {
        const qint64 now = clock.msecs();
        if (port.bytesWaiting() > 0) {
            port.readAll();
            lastByteMs = now;
            anything = true;
        }
        if (!port.isOpen() || now - lastByteMs >= quietMs || now - start >= longestMs)
            return anything;
        // Sleeps to the nearer deadline: last byte at 400, start 0, now 500 and quietMs 1000 give
        // min(1400, 150000) - 500 = 900 ms.
        clock.waitForBytes(port, int(std::min(lastByteMs + quietMs, start + longestMs) - now));
    }
}

} // namespace

bool waitForQuietLine(HeldLine &line, Clock &clock, const std::function<void(const QString &)> &tell)
{
    if (!openPort(line))
        return false;
    SerialPort &port = line.port();
    if (dropUntilQuiet(port, clock, kLookMs, kLookMs)) {
        if (tell)
            tell(QStringLiteral("the scanner is still sending an earlier upload; waiting"));
        dropUntilQuiet(port, clock, kQuietMs, kLongestWaitMs);
    }
    port.close();
    return true;
}

} // namespace quietline
