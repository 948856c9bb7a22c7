#include "portwatch.h"

#include "clock.h"
#include "collectevent.h"
#include "heldline.h"
#include "linkcheck.h"
#include "portupload.h"
#include "serialport.h"
#include "verifiederase.h"

#include <QFileInfo>

namespace {

CollectEvent event(CollectEvent::Kind kind, const Clock &clock)
{
    CollectEvent made;
    made.kind = kind;
    made.time = clock.now();
    return made;
}

bool folderWritable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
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
        const ExitStatus failed = collect();
        if (failed != ExitStatus::Done) {
            CollectEvent told = event(CollectEvent::Kind::Failed, m_clock);
            told.reason = QStringLiteral("%1 cannot be written").arg(m_job.folderOutputs.folder);
            m_job.tell(told, m_target);
            return failed;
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

ExitStatus PortWatch::collect()
{
    const PortUploadResult result = uploadOn(m_line, m_clock, UploadRequest{m_target, {}}, m_job);
    CollectEvent finished = event(CollectEvent::Kind::Finished, m_clock);
    describeUpload(finished, result);
    finished.uploaded = result.verdict.isUpload();
    finished.eraseAsked = m_settings.eraseAfter;
    if (m_settings.eraseAfter) {
        // An upload cut short by a stop is never complete, so it is never erased after.
        const EraseAfterUpload erase = eraseAfterUpload(m_line, m_clock, m_target, result.grounds, m_job);
        finished.erased = erase.erased;
        finished.reason = erase.whyNot;
    }
    m_job.tell(finished, m_target);
    if (finished.uploaded && !result.grounds.targetsWritten && !m_job.folderOutputs.folder.isEmpty()
        && !folderWritable(m_job.folderOutputs.folder))
        return ExitStatus::Usage;
    return ExitStatus::Done;
}
