#include "eraseexchange.h"

#include "clock.h"
#include "frames.h"
#include "heldline.h"
#include "linkcheck.h"
#include "serialport.h"

EraseExchange::EraseExchange(HeldLine &line, Clock &clock)
    : m_line(line)
    , m_port(line.port())
    , m_clock(clock)
{
}

EraseResult EraseExchange::run(const QByteArray &password)
{
    // The link check leaves the port open for the erase frame, with nothing thrown away before it.
    const LinkCheckResult link =
        LinkCheck(m_line, m_clock).run(password, LinkCheck::Waiting::Keep, LinkCheck::Afterwards::KeepOpen);
    if (link.outcome == LinkCheckOutcome::PortError)
        return {EraseOutcome::PortError, {}};
    if (link.outcome == LinkCheckOutcome::NoReply) {
        m_port.close();
        return {EraseOutcome::NoLink, link.reply};
    }

    m_port.write(frames::eraseFrame(password));
    // The scanner takes its time to erase; the whole wait runs however early it answers.
    QByteArray reply;
    progress.step(0, kSteps);
    for (int step = 1; step <= kSteps; ++step) {
        reply += m_port.readAll();
        m_clock.waitSeconds(kStepSeconds);
        progress.step(step, kSteps);
    }
    m_port.close();

    if (reply.size() < LinkCheck::kShortestReply)
        return {EraseOutcome::NoAnswer, reply};
    return {frames::isAck(reply) ? EraseOutcome::Erased : EraseOutcome::OtherAnswer, reply};
}
