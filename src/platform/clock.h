// Time as the program sees it: a monotonic tick for waits, and the wall clock.
#pragma once

#include "serving.h"

#include <QDateTime>

class SerialPort;

class Clock
{
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds; never jumps back, also not at midnight.
    virtual qint64 msecs() const = 0;
    virtual QDateTime now() const = 0;

    // Waits while the user interface keeps running; 0 or less makes one pass.
    virtual void waitMs(int ms) = 0;
    // Waits without serving the user interface; the windows still paint.
    virtual void waitSeconds(float seconds) = 0;
    // Wait up to ms like waitMs and like waitSeconds, but end as soon as the line brings bytes it
    // did not hold before (or fails). Zero or less looks at the line once and does not wait.
    virtual void waitMsForBytes(SerialPort &port, int ms) = 0;
    virtual void waitForBytes(SerialPort &port, int ms) = 0;
    // Waits up to ms serving nothing, but ends at once when the descriptor wakeFd can be read (a
    // stop that other threads and signal handlers raise). Simulated time just passes.
    virtual void waitMsOrWake(int ms, int wakeFd)
    {
        (void)wakeFd;
        waitMs(ms);
    }
    // The line's wait as waitMsForBytes or waitForBytes, as serving says, that also ends at once
    // when wakeFd can be read. Simulated time looks at the line every moment, and a line that a
    // stop closes is seen then.
    virtual void waitForBytesOrWake(SerialPort &port, int ms, Serving serving, int wakeFd)
    {
        (void)wakeFd;
        if (serving == Serving::UserInterface)
            waitMsForBytes(port, ms);
        else
            waitForBytes(port, ms);
    }
};
