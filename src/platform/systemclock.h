// The real clock: a monotonic timer for waits, the system's date and time.
#pragma once

#include "clock.h"

#include <QElapsedTimer>

class SystemClock : public Clock
{
public:
    SystemClock();

    qint64 msecs() const override;
    QDateTime now() const override;
    void waitMs(int ms) override;
    void waitSeconds(float seconds) override;
    void waitMsForBytes(SerialPort &port, int ms) override;
    void waitForBytes(SerialPort &port, int ms) override;
    void waitMsOrWake(int ms, int wakeFd) override;
    void waitForBytesOrWake(SerialPort &port, int ms, Serving serving, int wakeFd) override;

private:
    QElapsedTimer m_timer;
};
