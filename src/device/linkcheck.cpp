#include "linkcheck.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "portopen.h"
#include "serialport.h"

LinkCheck::LinkCheck(HeldLine &line, Clock &clock, Use use)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
    , m_use(use)
{
}

LinkCheckResult LinkCheck::run(const QByteArray &password, Waiting waiting, Afterwards afterwards)
{
    if (!openLine())
        return {LinkCheckOutcome::PortError, {}};
    if (waiting == Waiting::Discard)
        m_port.readAll();

    // A frame that cannot be written gets no reply, which is how it is told. A watch's next check
    // then opens the line afresh.
    if (!m_port.write(frames::linkCheckFrame(password)) && m_use == Use::Unattended)
        m_port.close();
    const QByteArray reply = listen();
    if (afterwards == Afterwards::Close)
        m_port.close();

    const LinkCheckOutcome outcome =
        reply.size() < kShortestReply ? LinkCheckOutcome::NoReply : LinkCheckOutcome::Passed;
    return {outcome, reply};
}

bool LinkCheck::openLine()
{
    if (m_use == Use::Unattended && m_port.isOpen()) {
        // A device that went away (an adapter unplugged, perhaps back at the same path by now)
        // closes its line at the first look, and is opened again like a closed one.
        m_port.bytesWaiting();
        if (m_port.isOpen())
            return true;
    }
    return reopenLine(m_line);
}

QByteArray LinkCheck::listen()
{
    QByteArray reply;
    if (m_use == Use::Unattended) {
        // What the five looks would gather is what has come by the fifth; the line holds it.
        m_clock.waitMs(kListenMs * (kListens - 1));
        reply = m_port.readAll();
        m_clock.waitMs(kListenMs);
        return reply;
    }
    for (int look = 0; look < kListens; ++look) {
        reply += m_port.readAll();
        m_clock.waitMs(kListenMs);
    }
    return reply;
}
