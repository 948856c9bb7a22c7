#include "portwatch.h"

#include "cliio.h"
#include "clock.h"
#include "linkcheck.h"
#include "portupload.h"
#include "serialport.h"
#include "verifiederase.h"

#include <QDateTime>

namespace {

// "2026-12-31T08:41:07 COM1 ORVIX001 500 records -> a.raw, a.csv; erased"
QString eventLine(const PortUpload &run, const QString &outcome)
{
    QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + run.port.given;
    if (!run.verdict.isUpload())
        return line + QStringLiteral(" not uploaded");
    line += QLatin1Char(' ') + (run.machineId.isEmpty() ? QStringLiteral("-") : run.machineId);
    line += QStringLiteral(" %1 records").arg(run.records);
    if (!run.verdict.complete())
        line += QStringLiteral(" (incomplete: %1 of %2)").arg(run.verdict.terminators).arg(run.verdict.headerCount);
    if (!run.written.isEmpty())
        line += QStringLiteral(" -> ") + run.written.join(QStringLiteral(", "));
    if (!outcome.isEmpty())
        line += QStringLiteral("; ") + outcome;
    return line;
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

void PortWatch::run(const std::function<bool()> &stopped)
{
    while (awaitScanner(true, stopped)) {
        collect(stopped);
        // One scanner is uploaded once for each time it is put in the cradle.
        if (!awaitScanner(false, stopped))
            return;
    }
}

bool PortWatch::awaitScanner(bool present, const std::function<bool()> &stopped)
{
    for (;;) {
        if (stopped())
            return false;
        if (answers() == present)
            return true;
        m_clock.waitMs(m_settings.intervalMs);
    }
}

bool PortWatch::answers()
{
    // Quietly: a port that cannot be opened now (an adapter unplugged) is tried again later.
    const LinkCheckResult link =
        LinkCheck(m_line, m_clock).run(m_job.password, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::Close);
    return link.outcome == LinkCheckOutcome::Passed;
}

void PortWatch::collect(const std::function<bool()> &stopped)
{
    PortUpload run;
    run.port = m_target;
    uploadOn(m_line, m_clock, run, m_job, false);
    QString outcome;
    if (m_settings.eraseAfter) {
        // An upload cut short by a stop is never complete, so it is never erased after.
        const EraseAfterUpload erase = stopped() ? EraseAfterUpload{false, QStringLiteral("the watch was stopped")}
                                                 : eraseAfterUpload(m_line, m_clock, run, m_job.password);
        outcome = erase.erased ? QStringLiteral("erased") : QStringLiteral("not erased: ") + erase.whyNot;
    }
    cliio::outLine(eventLine(run, outcome));
}
