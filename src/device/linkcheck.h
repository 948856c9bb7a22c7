// The link check that every device action of the upload page starts with: one frame, a short listen.
#pragma once

#include <QByteArray>

class Clock;
class HeldLine;
class SerialPort;

enum class LinkCheckOutcome {
    Passed,    // two or more characters came back; what they are is not looked at
    NoReply,   // fewer than two characters came back
    PortError, // the port could not be opened; the port's errorString() says why
};

struct LinkCheckResult
{
    LinkCheckOutcome outcome = LinkCheckOutcome::PortError;
    QByteArray reply;
};

// Sends the link check frame and listens five times 50 ms, serving the event loop meanwhile,
// so callers must keep a second run from starting.
class LinkCheck
{
public:
    // Who checks. The utility opens the line afresh and serves its event loop in each of the five
    // listens. A watch has no windows and checks again and again: it sleeps through the listen,
    // looking once where the fifth look falls (the same bytes count), and goes on over the line
    // the last check left open while that line is good, since every open costs a lock file on
    // disk and the line settings.
    enum class Use {
        Interactive,
        Unattended
    };

    static constexpr int kListens = 5;
    static constexpr int kListenMs = 50;
    // A NAK frame passes as well as an ACK frame: anything this long shows that the scanner is there.
    static constexpr int kShortestReply = 2;

    // Only an upload throws away what was waiting before it; the maintenance actions keep it.
    enum class Waiting {
        Discard,
        Keep
    };
    // The erase goes on with its own command on the same open port.
    enum class Afterwards {
        Close,
        KeepOpen
    };

    LinkCheck(HeldLine &line, Clock &clock, Use use = Use::Interactive);

    LinkCheckResult run(const QByteArray &password, Waiting waiting, Afterwards afterwards);

private:
    bool openLine();
    QByteArray listen();

    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
    Use m_use;
};
