#include "portwatch.h"

#include "clock.h"
#include "collectevent.h"
#include "heldline.h"
#include "linkcheck.h"
#include "serialport.h"
#include "uploadsession.h"

namespace {

CollectEvent event(CollectEvent::Kind kind, const Clock &clock)
{
    CollectEvent made;
    made.kind = kind;
    made.time = clock.now();
    return made;
}

} // namespace

PortWatch::PortWatch(HeldLine &line, Clock &clock, const PortTarget &target, UploadJob &job, WatchSettings settings)
    : m_line(line)
    , m_clock(clock)
    , m_target(target)
    , m_job(job)
    , m_settings(settings)
{
}

ExitStatus PortWatch::run()
{
    while (awaitScanner(true)) {
        m_job.tell(event(CollectEvent::Kind::ScannerDocked, m_clock), m_target);
        if (const std::optional<QString> failed = collect()) {
            CollectEvent told = event(CollectEvent::Kind::Failed, m_clock);
            told.status = ExitStatus::OutputError;
            told.reason = *failed;
            m_job.tell(told, m_target);
            m_line->close();
            return ExitStatus::OutputError;
        }
        // One scanner is uploaded once for each time it is put in the cradle.
        if (!awaitScanner(false))
            break;
        m_job.tell(event(CollectEvent::Kind::ScannerRemoved, m_clock), m_target);
    }
    m_line->close();
    m_job.tell(event(CollectEvent::Kind::Stopped, m_clock), m_target);
    return ExitStatus::Done;
}

bool PortWatch::awaitScanner(bool present)
{
    for (;;) {
        if (m_job.stopped())
            return false;
        if (answers() == present)
            return true;
        m_clock.waitMs(m_settings.intervalMs);
    }
}

bool PortWatch::answers()
{
    // Quietly: a port that cannot be opened now (an adapter unplugged) is tried again later, and
    // said again only when the reason changes; the first open, and each one after, says watching.
    // The line stays open from one check to the next; the upload opens it afresh for its own.
    const LinkCheckResult link = LinkCheck(m_line, m_clock, LinkCheck::Use::Unattended)
                                     .run(m_job.password, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::KeepOpen);
    if (link.outcome == LinkCheckOutcome::PortError) {
        const QString reason = m_line.port().errorString();
        if (!m_job.stopped() && (!m_unavailable || reason != m_unavailableReason)) {
            CollectEvent told = event(CollectEvent::Kind::PortUnavailable, m_clock);
            told.reason = reason;
            m_job.tell(told, m_target);
            m_unavailable = true;
            m_unavailableReason = reason;
        }
    } else if (m_unavailable || !m_watching) {
        m_job.tell(event(CollectEvent::Kind::Watching, m_clock), m_target);
        m_unavailable = false;
        m_watching = true;
    }
    return link.outcome == LinkCheckOutcome::Passed;
}

std::optional<QString> PortWatch::collect()
{
    const SessionResult result = UploadSession(m_line, m_clock, UploadRequest{m_target, {}}, m_job).run();
    // Every later upload would fail the same way: the port is given up, and the watch ends with it.
    if (result.folderFailure.isEmpty())
        return std::nullopt;
    return result.folderFailure;
}
