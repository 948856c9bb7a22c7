#include "systemclock.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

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
    const qint64 start = msecs();
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 elapsed = msecs() - start;
        if (elapsed >= ms || elapsed < 0)
            return;
        // Poll gently rather than burn a core.
        QThread::msleep(std::min<qint64>(2, ms - elapsed));
    }
}

void SystemClock::waitSeconds(float seconds)
{
    const qint64 start = msecs();
    const qint64 ms = std::llround(double(seconds) * 1000.0);
    for (;;) {
        const qint64 elapsed = msecs() - start;
        if (elapsed >= ms)
            return;
        QThread::msleep(std::min<qint64>(2, ms - elapsed));
    }
}

void SystemClock::pollStep()
{
    QThread::msleep(kPollStepMs);
}
