/*
 * Keeps what one port's tile shows as a small state machine fed by the port's collection events.
 * Events move it between three states: busy with a scanner, an idle line, or a verdict on an
 * upload. A verdict stays as the sentence while later idle lines go to the note beneath it, until
 * the next busy state takes it away. A stop asked for and the last problem told are remembered on
 * the way, because they decide how an upload that brought nothing is worded.
 */
#include "portstatus.h"

#include "collectevent.h"
#include "collecteventtext.h"
#include "terminaltext.h"

namespace {

QString ofCount(int records, int headerCount)
{
    return QStringLiteral("%1 of %2 records").arg(groupedCount(records), groupedCount(headerCount));
}

// A header that counts 0 records, with none received, reads as no header; finish() tells such an
// upload as empty when it is complete.
bool hasHeader(const CollectEvent &event)
{
    return event.headerCount > 0 || event.records > 0;
}

} // namespace

void PortStatus::busy(Icon icon, const QString &sentence)
{
    // m_now may keep an old text here: note() hides it while no verdict is shown, and verdict()
    // clears it before showing one.
    m_verdictShown = false;
    m_icon = icon;
    m_tone = Tone::Busy;
    m_sentence = sentence;
    m_hasBar = false;
}

// After a "Done" verdict, a Watching event leaves the sentence alone and only makes the note
// "Waiting for a scanner"; with no verdict the same text becomes the sentence.
void PortStatus::now(Icon icon, Tone tone, const QString &what)
{
    m_now = what;
    m_nowTone = tone;
    m_hasBar = false;
    if (m_verdictShown)
        return;
    m_icon = icon;
    m_tone = tone;
    m_sentence = what;
}

void PortStatus::verdict(Icon icon, Tone tone, const QString &sentence)
{
    m_verdictShown = true;
    m_icon = icon;
    m_tone = tone;
    m_sentence = sentence;
    m_now.clear();
    m_nowTone = Tone::Neutral;
    m_hasBar = false;
}

void PortStatus::showBar(int value, int maximum)
{
    m_hasBar = true;
    m_barValue = value;
    m_barMaximum = maximum;
}

void PortStatus::stopAsked()
{
    // Remembered until started(), because the Finished event of an upload cut short can come after
    // the stop was asked for, and finish() must tell it from a failure.
    m_stopAsked = true;
}

void PortStatus::started()
{
    m_stopAsked = false;
}

void PortStatus::apply(const CollectEvent &event)
{
    using Kind = CollectEvent::Kind;
    switch (event.kind) {
    // Goes through now(), so taking the scanner away leaves the verdict on its upload readable.
    case Kind::Watching:
    case Kind::ScannerRemoved:
        now(Icon::Waiting, Tone::Neutral, QStringLiteral("Waiting for a scanner"));
        break;
    case Kind::PortUnavailable: {
        const QString reason = reasonOf(event);
        now(Icon::Unavailable, Tone::Warning,
            reason.isEmpty() ? QStringLiteral("Port unavailable; trying again")
                             : QStringLiteral("Port unavailable: %1; trying again").arg(reason));
        break;
    }
    // A second or later try belongs to the same upload and keeps the problem; a docking always
    // begins a new one.
    case Kind::ScannerDocked:
    case Kind::UploadStarted:
        // The port's next upload: the verdict on the one before goes.
        if (event.kind == Kind::ScannerDocked || event.tryNumber <= 1)
            m_problem.clear();
        busy(Icon::Uploading, QStringLiteral("Uploading"));
        showBar(0, 0);
        break;
    case Kind::UploadProgress:
    case Kind::TryEnded:
        // Without a header count there is nothing to measure against, so the sentence and the
        // moving bar stay. showBar() has to follow busy(), which takes the bar away.
        if (event.headerCount > 0) {
            busy(Icon::Uploading, QStringLiteral("Uploading ") + ofCount(event.records, event.headerCount));
            // With 120 records against a header count of 100 the bar stops at 100, while the
            // sentence still says 120.
            showBar(qMin(event.records, event.headerCount), event.headerCount);
        }
        break;
    case Kind::Retrying:
        busy(Icon::Uploading, QStringLiteral("Incomplete; trying again (try %1)").arg(event.tryNumber));
        showBar(0, 0);
        break;
    case Kind::Kept:
        m_lastFiles = event.files;
        break;
    case Kind::Erasing:
        busy(Icon::Erasing, QStringLiteral("Erasing"));
        break;
    case Kind::Finished:
        finish(event);
        break;
    // An earlier verdict stays here too, with the failure as the note beneath it.
    case Kind::Failed:
        now(Icon::Failed, Tone::Bad, QStringLiteral("Failed: ") + reasonOf(event));
        break;
    case Kind::Stopped: {
        const QString reason = reasonOf(event);
        now(Icon::Idle, Tone::Neutral,
            reason.isEmpty() ? QStringLiteral("Stopped") : QStringLiteral("Stopped: ") + reason);
        break;
    }
    case Kind::Problem:
        // Said in the event list; the tile tells it when the upload ends without one.
        m_problem = reasonOf(event);
        break;
    case Kind::Erased:
        // Said in the event list; the upload's outcome comes with Finished.
        break;
    }
}

void PortStatus::finish(const CollectEvent &event)
{
    // An event without files leaves the list of the upload before.
    if (!event.files.isEmpty())
        m_lastFiles = event.files;
    const QString reason = reasonOf(event);
    // Only an upload that brought nothing can be told as stopped or failed here; one cut short
    // with records in hand goes on to the incomplete verdict.
    if (!event.uploaded && !event.complete && !hasHeader(event)) {
        if (m_stopAsked) {
            // Nothing came before the stop: no verdict, the port's stop says the rest.
            m_verdictShown = false;
            now(Icon::Idle, Tone::Neutral, QStringLiteral("Stopped"));
            return;
        }
        // What went wrong on the way tells more than the erase's reason for not erasing.
        const QString why = !m_problem.isEmpty() ? m_problem
                            : !reason.isEmpty()  ? reason
                                                 : QStringLiteral("no upload came");
        verdict(Icon::Failed, Tone::Bad, QStringLiteral("Failed: ") + why);
        return;
    }
    // Comes before the Done case, since an empty upload can be complete too and would read as done
    // with 0 records.
    if (event.empty || (event.complete && !hasHeader(event))) {
        verdict(Icon::Empty, Tone::Neutral, QStringLiteral("Empty: nothing to upload"));
        return;
    }
    if (event.complete) {
        QString sentence = QStringLiteral("Done: %1 records at %2")
                               .arg(groupedCount(event.records), event.time.toString(QStringLiteral("HH:mm")));
        if (!event.machineId.isEmpty())
            sentence += QStringLiteral(" from ") + terminalText(event.machineId);
        if (event.erased)
            sentence += QStringLiteral(" (erased)");
        else if (reason.isEmpty())
            sentence += QStringLiteral(" (not erased)");
        else
            sentence += QStringLiteral(" (not erased: %1)").arg(reason);
        verdict(Icon::Done, Tone::Good, sentence);
        return;
    }
    // Never erased: the scanner still holds everything, and a fresh docking uploads it again.
    verdict(Icon::Incomplete, Tone::Warning,
            QStringLiteral("Incomplete: ") + ofCount(event.records, event.headerCount)
                + QStringLiteral(", not erased: put it back to upload the rest"));
}

// Counts read yesterday come back as zeros for today. Counts not read yet, or with a failure, go
// out as they are, so that this state is not hidden behind zeros.
DayCounts PortStatus::countsOn(const QDate &day) const
{
    // Read before midnight, and read again after each upload: nothing of the new day yet.
    if (m_counts.day.isValid() && m_counts.day < day && m_counts.failure.isEmpty())
        return DayCounts{day, 0, 0, 0, {}};
    return m_counts;
}
