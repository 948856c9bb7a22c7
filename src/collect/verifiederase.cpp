/*
 * Carries an erase decision through to at most one erase exchange and sums up what came of it. A
 * refusal returns before an exchange exists and tells the listener nothing. Otherwise progress
 * notes whether the frame went out, and that note later decides how a stop is reported.
 */
#include "verifiederase.h"

#include "erasereport.h"
#include "heldline.h"
#include "portlogin.h"
#include "uploadsession.h"

EraseAfterUpload eraseAfterUpload(HeldLine &line, Clock &clock, const PortTarget &target, const EraseDecision &decision,
                                  const UploadJob &job)
{
    if (!decision.mayErase())
        return {false, decision.reason, ExitStatus::Done, {}};
    EraseExchange exchange(line, clock);
    bool frameSent = false;
    // The first step with zero done counts as the frame having gone out; the flag keeps Erasing
    // from being told twice.
    exchange.progress.onStep = [&](qint64 done, qint64) {
        if (done != 0 || frameSent)
            return;
        frameSent = true;
        CollectEvent erasing;
        erasing.kind = CollectEvent::Kind::Erasing;
        job.tell(erasing, target);
    };
    const EraseResult result = exchange.run(job.password);
    CollectEvent told;
    // The outcome is tested first, so a confirmed erase is reported as erased even when a stop
    // arrived meanwhile.
    if (result.outcome != EraseOutcome::Erased && job.stopped()) {
        // The stop ended the wait for the answer: whether the scanner erased is not known.
        const QString why = frameSent ? kStoppedDuringErase : QStringLiteral("the collection was stopped");
        told.kind = CollectEvent::Kind::Problem;
        told.reason = portLabel(target) + QStringLiteral(": ") + why;
        job.tell(told, target);
        // A stop before the frame leaves the status at Done; after it, the missing answer counts
        // as NoAnswer.
        return {false, why, frameSent ? ExitStatus::NoAnswer : ExitStatus::Done, told.reason};
    }
    const EraseReport report = eraseReport(result.outcome, target, line.port());
    if (result.outcome == EraseOutcome::Erased) {
        told.kind = CollectEvent::Kind::Erased;
        told.erased = true;
        told.reason = report.message;
        job.tell(told, target);
        return {true, {}, report.status, {}};
    }
    told.kind = CollectEvent::Kind::Problem;
    told.reason = report.message;
    job.tell(told, target);
    return {false, QStringLiteral("the erase failed"), report.status, report.message};
}
