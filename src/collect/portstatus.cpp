#include "portstatus.h"

#include "collectevent.h"
#include "collecteventtext.h"

namespace {

QString ofCount(int records, int headerCount)
{
    return QStringLiteral("%1 of %2 records").arg(groupedCount(records), groupedCount(headerCount));
}

} // namespace

void PortStatus::show(Icon icon, Tone tone, const QString &sentence)
{
    m_icon = icon;
    m_tone = tone;
    m_sentence = sentence;
    m_hasBar = false;
}

void PortStatus::showBar(int value, int maximum)
{
    m_hasBar = true;
    m_barValue = value;
    m_barMaximum = maximum;
}

void PortStatus::apply(const CollectEvent &event)
{
    using Kind = CollectEvent::Kind;
    switch (event.kind) {
    case Kind::Watching:
    case Kind::ScannerRemoved:
        show(Icon::Waiting, Tone::Neutral, QStringLiteral("Waiting for a scanner"));
        break;
    case Kind::PortUnavailable:
        show(Icon::Unavailable, Tone::Warning,
             event.reason.isEmpty() ? QStringLiteral("Port unavailable; trying again")
                                    : QStringLiteral("Port unavailable: %1; trying again").arg(event.reason));
        break;
    case Kind::ScannerDocked:
    case Kind::UploadStarted:
        show(Icon::Uploading, Tone::Busy, QStringLiteral("Uploading"));
        showBar(0, 0);
        break;
    case Kind::UploadProgress:
    case Kind::TryEnded:
        if (event.headerCount > 0) {
            show(Icon::Uploading, Tone::Busy, QStringLiteral("Uploading ") + ofCount(event.records, event.headerCount));
            showBar(qMin(event.records, event.headerCount), event.headerCount);
        }
        break;
    case Kind::Retrying:
        show(Icon::Uploading, Tone::Busy, QStringLiteral("Incomplete; trying again (try %1)").arg(event.tryNumber));
        showBar(0, 0);
        break;
    case Kind::Kept:
        m_lastFiles = event.files;
        break;
    case Kind::Erasing:
        show(Icon::Erasing, Tone::Busy, QStringLiteral("Erasing"));
        break;
    case Kind::Finished:
        finish(event);
        break;
    case Kind::Failed:
        show(Icon::Failed, Tone::Bad, QStringLiteral("Failed: ") + event.reason);
        break;
    case Kind::Stopped:
        show(Icon::Idle, Tone::Neutral,
             event.reason.isEmpty() ? QStringLiteral("Stopped") : QStringLiteral("Stopped: ") + event.reason);
        break;
    case Kind::Problem:
    case Kind::Erased:
        // Said in the event list; the upload's outcome comes with Finished.
        break;
    }
}

void PortStatus::finish(const CollectEvent &event)
{
    if (!event.files.isEmpty())
        m_lastFiles = event.files;
    count(event);
    if (event.complete) {
        QString sentence = QStringLiteral("Done: %1 records at %2")
                               .arg(groupedCount(event.records), event.time.toString(QStringLiteral("HH:mm")));
        if (!event.machineId.isEmpty())
            sentence += QStringLiteral(" from ") + event.machineId;
        if (event.erased)
            sentence += QStringLiteral(" (erased)");
        else if (event.reason.isEmpty())
            sentence += QStringLiteral(" (not erased)");
        else
            sentence += QStringLiteral(" (not erased: %1)").arg(event.reason);
        show(Icon::Done, Tone::Good, sentence);
    } else if (event.headerCount > 0) {
        // Never erased: the scanner still holds everything, and a fresh docking uploads it again.
        show(Icon::Incomplete, Tone::Warning,
             QStringLiteral("Incomplete: ") + ofCount(event.records, event.headerCount)
                 + QStringLiteral("; not erased; take it out and put it back"));
    } else {
        show(Icon::Failed, Tone::Bad,
             QStringLiteral("Failed: ") + (event.reason.isEmpty() ? QStringLiteral("no upload came") : event.reason));
    }
}

void PortStatus::count(const CollectEvent &event)
{
    if (event.records == 0 && event.headerCount == 0 && !event.complete)
        return;
    const QDate day = event.time.date();
    if (day != m_countDay) {
        m_countDay = day;
        m_uploads = 0;
        m_records = 0;
    }
    ++m_uploads;
    m_records += event.records;
}
