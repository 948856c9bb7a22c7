// Sending the settings image to the scanner: erase first, then the settings frame.
#pragma once

#include "progress.h"

#include <QByteArray>
#include <functional>

class Clock;
class HeldLine;
class SerialPort;
class SettingsImage;

enum class TransmitOutcome {
    Accepted,      // the scanner answered the settings frame with ACK
    PortError,     // the port could not be opened
    NoEraseAnswer, // nothing came back to the erase frame within 10 s
    NotAccepted,   // the final answer was something other than ACK
    NoFinalAnswer, // nothing came back to the settings frame within 6 s
    LineFailed,    // the port went away after it was opened
};

// One transmission over a port and a clock; the port is closed whatever the outcome.
// Every wait serves the event loop, so callers must keep a second run from starting meanwhile.
class TransmitExchange
{
public:
    static constexpr int kProgressMaximum = 130;
    static constexpr int kEraseAnswerTimeoutMs = 10000;
    static constexpr int kSettleMs = 2000;
    static constexpr int kFinalAnswerTimeoutMs = 6000;
    // An answer counts once more than this many bytes are waiting.
    static constexpr int kAnswerThreshold = 4;

    TransmitExchange(HeldLine &line, Clock &clock);

    // true while the answer to the erase frame is awaited, false once that wait is over.
    std::function<void(bool awaiting)> onEraseAnswerAwaited;
    // The erase has been answered and has settled; the settings frame goes out next.
    std::function<void()> onSending;
    // Steps of kProgressMaximum: 0 to 128 before each cell, 129 before the ETX, 130 once it is sent.
    Progress progress;

    // Fills the image's trailer cells on the way; the data bytes are left alone.
    TransmitOutcome run(const QByteArray &password, SettingsImage &image);

private:
    enum class Wait {
        Answered,
        TimedOut,
        LineFailed
    };

    TransmitOutcome exchange(const QByteArray &password, SettingsImage &image);
    Wait awaitAnswer(int timeoutMs);
    bool send(const QByteArray &bytes);
    void eraseAnswerAwaited(bool awaiting);

    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
};
