#include "linkcheck.h"

#include "clock.h"
#include "frames.h"
#include "serialport.h"

LinkCheck::LinkCheck(SerialPort &port, Clock &clock)
    : m_port(port)
    , m_clock(clock)
{
}

LinkCheckResult LinkCheck::run(int portNumber, const QByteArray &password, Waiting waiting, Afterwards afterwards)
{
    if (m_port.isOpen())
        m_port.close();
    if (!m_port.open(portNumber)) {
        m_port.close();
        return {LinkCheckOutcome::PortError, {}};
    }
    if (waiting == Waiting::Discard)
        m_port.readAll();

    // A frame that cannot be written gets no reply, which is how it is told.
    m_port.write(frames::linkCheckFrame(password));
    QByteArray reply;
    for (int listen = 0; listen < kListens; ++listen) {
        reply += m_port.readAll();
        m_clock.waitMs(kListenMs);
    }
    if (afterwards == Afterwards::Close)
        m_port.close();

    const LinkCheckOutcome outcome =
        reply.size() < kShortestReply ? LinkCheckOutcome::NoReply : LinkCheckOutcome::Passed;
    return {outcome, reply};
}
