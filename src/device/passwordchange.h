// Changing the scanner's password: one frame with the current and the new password, a second to listen.
#pragma once

#include <QByteArray>

class Clock;
class HeldLine;
class SerialPort;

enum class PasswordChangeOutcome {
    Changed,     // exactly the ACK frame: the scanner asks for the new password from now on
    Refused,     // exactly the NAK frame
    NoAnswer,    // fewer than two characters came back
    OtherAnswer, // anything else, the ACK frame with more after it among them
    PortError,   // the port could not be opened; the port's errorString() says why
};

struct PasswordChangeResult
{
    PasswordChangeOutcome outcome = PasswordChangeOutcome::PortError;
    QByteArray reply;
};

// One password change over a port and a clock; the port is closed whatever the outcome. The
// listening serves the event loop, so callers must keep a second run from starting.
class PasswordChangeExchange
{
public:
    static constexpr int kListens = 10;
    static constexpr int kListenMs = 100;
    static constexpr int kShortestReply = 2;

    PasswordChangeExchange(HeldLine &line, Clock &clock);

    // Both passwords are filled with blanks to 8 characters; what was waiting is not thrown away.
    PasswordChangeResult run(const QByteArray &currentPassword, const QByteArray &newPassword);

private:
    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
};
