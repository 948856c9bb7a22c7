/*
 * Reopens the line, sends one frame, gathers what comes back over a fixed number of listens and
 * sorts the reply by length, then by content. The port is closed before the reply is judged.
 */
#include "passwordchange.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"

PasswordChangeExchange::PasswordChangeExchange(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

PasswordChangeResult PasswordChangeExchange::run(const QByteArray &currentPassword, const QByteArray &newPassword)
{
    if (!reopenLine(m_line))
        return {PasswordChangeOutcome::PortError, {}};
    m_port.write(frames::passwordChangeFrame(currentPassword, newPassword));
    QByteArray reply;
    for (int listen = 0; listen < kListens; ++listen) {
        // The pieces are joined because a reply may arrive split over several listens.
        reply += m_port.readAll();
        m_clock.waitMs(kListenMs);
    }
    m_port.close();

    // Tested first, so a single stray byte counts as no answer.
    if (reply.size() < kShortestReply)
        return {PasswordChangeOutcome::NoAnswer, reply};
    if (frames::isAck(reply))
        return {PasswordChangeOutcome::Changed, reply};
    if (frames::isNak(reply))
        return {PasswordChangeOutcome::Refused, reply};
    return {PasswordChangeOutcome::OtherAnswer, reply};
}
