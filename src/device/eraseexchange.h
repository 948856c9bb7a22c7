// Erasing the scanner's data: the link check, the erase frame, and a fixed ten seconds for the answer.
#pragma once

#include "progress.h"

#include <QByteArray>

class Clock;
class HeldLine;
class SerialPort;

enum class EraseOutcome {
    Erased,      // the answer was exactly the ACK frame
    NoLink,      // the link check got fewer than two characters back
    NoAnswer,    // fewer than two characters came back to the erase frame
    OtherAnswer, // the NAK frame, or anything else of two characters or more
    PortError,   // the port could not be opened; the port's errorString() says why
};

struct EraseResult
{
    EraseOutcome outcome = EraseOutcome::PortError;
    // What came back to the erase frame (to the link check for NoLink).
    QByteArray reply;
};

// One erase over a port and a clock; the port is closed whatever the outcome. The link check
// serves the event loop, so callers must keep a second run from starting; the ten seconds after
// the erase frame do not.
class EraseExchange
{
public:
    static constexpr int kSteps = 100;
    static constexpr float kStepSeconds = 0.1f;

    EraseExchange(HeldLine &line, Clock &clock);

    // 0 of kSteps once the erase frame is out, then one step a tenth of a second. Nothing is
    // served meanwhile, so a window must repaint its bar itself.
    Progress progress;

    EraseResult run(const QByteArray &password);

private:
    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
};
