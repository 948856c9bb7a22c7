// A clock for tests: every wait advances simulated time at once.
#pragma once

#include "clock.h"

#include <functional>

class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2024, 5, 17), QTime(12, 34, 56)));

    qint64 msecs() const override { return m_msecs; }
    QDateTime now() const override { return m_start.addMSecs(m_msecs); }
    void waitMs(int ms) override;
    void waitSeconds(float seconds) override;

    void advance(qint64 ms);

    int msWaits = 0;      // calls of waitMs
    int secondsWaits = 0; // calls of waitSeconds
    // Runs after every wait, when the new time has come (a test's hook into a running exchange).
    std::function<void()> onWait;

private:
    QDateTime m_start;
    qint64 m_msecs = 0;
};
