/*
 * Logs in to the scanner by sending one frame up to a fixed number of times until an ACK comes
 * back. A line that fails is told apart from a scanner that stays silent or refuses.
 */
#include "loginexchange.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"

namespace {

LoginOutcome judgeReply(const QByteArray &text)
{
    if (text.size() <= 1)
        return LoginOutcome::NoAnswer;
    if (frames::isAck(text))
        return LoginOutcome::Accepted;
    if (frames::isNak(text))
        return LoginOutcome::Refused;
    return LoginOutcome::OtherAnswer;
}

} // namespace

LoginExchange::LoginExchange(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

LoginReply LoginExchange::run(const QByteArray &password)
{
    if (!openPort(m_line))
        return {};

    const QByteArray frame = frames::loginFrame(password);
    QByteArray text;
    bool lineFailed = false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Otherwise a late reply to the previous attempt could be taken for the answer to this
        // one.
        m_port.clearReceiveBuffer();
        if (!m_port.write(frame)) {
            lineFailed = true;
            break;
        }
        m_clock.waitSeconds(kReplyWaitSeconds);
        text = m_port.readAll();
        // Only an ACK ends the tries early; after a NAK the frame is sent again, and the last
        // attempt's text is what gets judged.
        if (frames::isAck(text))
            break;
        // A port that went away reads as silence; that is the line's fault, not the scanner's.
        if (!m_port.isOpen()) {
            lineFailed = true;
            break;
        }
    }
    m_port.close();

    if (lineFailed)
        return {LoginOutcome::PortError, text};
    return {judgeReply(text), text};
}
