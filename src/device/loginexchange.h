// Logging in: the login frame sent up to three times until the scanner acknowledges it.
#pragma once

#include <QByteArray>

class Clock;
class HeldLine;
class SerialPort;

enum class LoginOutcome {
    Accepted,    // the last try read the ACK frame
    Refused,     // the last try read the NAK frame
    NoAnswer,    // the last try read one byte or nothing
    OtherAnswer, // two or more bytes that are neither reply frame
    PortError,   // the port could not be opened, or failed while in use
};

struct LoginReply
{
    LoginOutcome outcome = LoginOutcome::PortError;
    QByteArray text; // what the last try read
};

// One login over a port and a clock; the port is closed whatever the outcome.
// The waits spin without serving the event loop, so nothing can run in between.
class LoginExchange
{
public:
    static constexpr int kTries = 3;
    static constexpr float kReplyWaitSeconds = 0.5f;

    LoginExchange(HeldLine &line, Clock &clock);

    // The password is filled with blanks to 8 characters; a longer one goes out whole.
    LoginReply run(const QByteArray &password);

private:
    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
};
