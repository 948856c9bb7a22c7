// Time as the program sees it: a monotonic tick for waits, and the wall clock.
#pragma once

#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds; never jumps back, also not at midnight.
    virtual qint64 msecs() const = 0;
    virtual QDateTime now() const = 0;
    int secondsSinceMidnight() const { return now().time().msecsSinceStartOfDay() / 1000; }

    // Waits while the user interface keeps running; 0 or less makes one pass.
    virtual void waitMs(int ms) = 0;
    // Waits without serving the user interface.
    virtual void waitSeconds(float seconds) = 0;
    // One short pause (kPollStepMs) without serving the user interface, for loops that poll
    // the line and must not let anything else run meanwhile.
    virtual void pollStep() = 0;

    static constexpr int kPollStepMs = 1;
};
