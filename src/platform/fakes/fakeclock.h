// A clock for tests: every wait advances simulated time at once.
#pragma once

#include "clock.h"

#include <functional>

class FakeClock : public Clock
{
public:
    // Reads of the time in a row, with no wait between, that count as a loop spinning
    // without waiting: on the fake clock such a loop would never end.
    static constexpr int kSpinLimit = 200000;

    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2024, 5, 17), QTime(12, 34, 56)));

    qint64 msecs() const override;
    QDateTime now() const override;
    void waitMs(int ms) override;
    void waitSeconds(float seconds) override;
    // Simulated time goes on a millisecond at a time, the port looked at after each, so bytes that a
    // simulated scanner or a test's onWait delivers end the wait in the very millisecond they come.
    void waitMsForBytes(SerialPort &port, int ms) override;
    void waitForBytes(SerialPort &port, int ms) override;

    void advance(qint64 ms);

    int msWaits = 0;      // calls of waitMs
    int secondsWaits = 0; // calls of waitSeconds
    int msLineWaits = 0;  // calls of waitMsForBytes
    int lineWaits = 0;    // calls of waitForBytes
    // Runs after every wait, when the new time has come (a test's hook into a running exchange).
    std::function<void()> onWait;
    // Called with a message once the time has been read kSpinLimit times without a wait;
    // by default the test ends there with that message rather than hang until its time-out.
    std::function<void(const char *message)> onSpin;

private:
    void timeRead() const;
    void waited(qint64 ms);
    void lineWait(SerialPort &port, int ms);

    QDateTime m_start;
    qint64 m_msecs = 0;
    mutable int m_readsWithoutWait = 0;
};
