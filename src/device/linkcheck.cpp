#include "linkcheck.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"

LinkCheck::LinkCheck(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

LinkCheckResult LinkCheck::run(const QByteArray &password, Waiting waiting, Afterwards afterwards)
{
    if (!reopenLine(m_line))
        return {LinkCheckOutcome::PortError, {}};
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
