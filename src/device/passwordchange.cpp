#include "passwordchange.h"

#include "clock.h"
#include "frames.h"
#include "portopen.h"
#include "serialport.h"

PasswordChangeExchange::PasswordChangeExchange(SerialPort &port, Clock &clock)
    : m_port(port)
    , m_clock(clock)
{
}

PasswordChangeResult PasswordChangeExchange::run(const QByteArray &currentPassword, const QByteArray &newPassword)
{
    if (!reopenLine(m_port))
        return {PasswordChangeOutcome::PortError, {}};
    m_port.write(frames::passwordChangeFrame(currentPassword, newPassword));
    QByteArray reply;
    for (int listen = 0; listen < kListens; ++listen) {
        reply += m_port.readAll();
        m_clock.waitMs(kListenMs);
    }
    m_port.close();

    if (reply.size() < kShortestReply)
        return {PasswordChangeOutcome::NoAnswer, reply};
    if (frames::isAck(reply))
        return {PasswordChangeOutcome::Changed, reply};
    if (frames::isNak(reply))
        return {PasswordChangeOutcome::Refused, reply};
    return {PasswordChangeOutcome::OtherAnswer, reply};
}
