// Setting the scanner's clock to the PC's time and reading it back to confirm.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

class Clock;
class HeldLine;
class SerialPort;

enum class ClockSyncOutcome {
    Confirmed,       // the scanner took the time and read back the date it was given with a time in range
    NotConfirmed,    // the read-back did not match (the time was sent again)
    NotAcknowledged, // the time-set frame got an answer other than ACK
    NoAnswer,        // fewer than two characters came back to the time-set frame
    NoReadBack,      // fewer than ten bytes came back to the read-back frame within 3 s
    PortError,       // the port could not be opened; the port's errorString() says why
};

struct ClockSyncResult
{
    ClockSyncOutcome outcome = ClockSyncOutcome::PortError;
    // The answer to the time-set frame; from the read-back on, the read-back answer and what
    // came back to a second time-set frame after it.
    QByteArray answer;
};

enum class ClockReadOutcome {
    Read,       // the answer holds the scanner's date and time
    NoReadBack, // fewer than ten bytes came back to the read-back frame within 3 s
    NotATime,   // the answer's fields make no valid date and time
    PortError,  // the port could not be opened; the port's errorString() says why
};

struct ClockReading
{
    ClockReadOutcome outcome = ClockReadOutcome::PortError;
    QDateTime time; // the scanner's, when read
    QByteArray answer;
};

// One clock sync over a port and a clock; the port is closed whatever the outcome. The listening
// after each time-set frame serves the event loop, so callers must keep a second run from
// starting; the pause before the read-back and the wait for it do not.
class ClockSync
{
public:
    static constexpr int kListens = 10;
    static constexpr int kListenMs = 50;
    static constexpr int kShortestReply = 2;
    // A little over a second, so that the scanner's clock has ticked at least once.
    static constexpr float kReadBackPauseSeconds = 1.1f;
    static constexpr int kReadBackTimeoutMs = 3000;
    static constexpr int kReadBackLength = 10;

    ClockSync(HeldLine &line, Clock &clock);

    // time: the PC's time when the user asked; both frames carry it.
    ClockSyncResult run(const QByteArray &password, const QDateTime &time);
    // The scanner's clock as it stands, from the read-back frame alone; nothing is set. pcTime:
    // the PC's time, which the frame carries. The port is closed afterwards; the wait does not
    // serve the event loop.
    ClockReading readClock(const QByteArray &password, const QDateTime &pcTime);

private:
    ClockSyncResult exchange(const QByteArray &password, const QDateTime &time);
    // false when the port could not be opened.
    bool sendTimeSet(const QByteArray &frame, QByteArray &answer);
    bool awaitReadBack();

    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
};

// Characters 2 to 7 of a read-back answer are the scanner's year, month, day, hour, minute and
// second, each as the value + 16. They confirm the clock when the date is the one sent (so a
// read-back past midnight does not) and the hour is at most 24, the minute and the second at most 60.
bool readBackConfirms(const QByteArray &answer, const QDate &dateSent);

// The scanner's date and time in a read-back answer, the year counted from 2000; nothing when the
// answer is too short or its fields make no valid date and time.
std::optional<QDateTime> readBackTime(const QByteArray &answer);
