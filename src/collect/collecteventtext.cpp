#include "collecteventtext.h"

#include "collectevent.h"
#include "terminaltext.h"

#include <QLocale>

namespace {

using Kind = CollectEvent::Kind;

// What the collection says of a try that lost its line, which a stop does too.
const QString kLostTheLine = QStringLiteral("lost the line");
// The erase's reason when no upload came: the line before has told why none came.
const QString kNothingUploaded = QStringLiteral("nothing was uploaded");
// The port's own error once a stop has closed it.
const QString kClosedByTheStop = QStringLiteral(": stopped");

QString records(qint64 count)
{
    return groupedCount(count) + (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

QString ofCount(const CollectEvent &event)
{
    return QStringLiteral("%1 of %2 records").arg(groupedCount(event.records), groupedCount(event.headerCount));
}

bool hasHeader(const CollectEvent &event)
{
    return event.headerCount > 0 || event.records > 0;
}

// A reason that says "incomplete" again beside counts that say so already.
bool repeatsIncomplete(const QString &reason)
{
    return reason.contains(QStringLiteral("incomplete"), Qt::CaseInsensitive);
}

QString tryEnded(const CollectEvent &event, bool stopAsked)
{
    if (event.complete)
        return {}; // the upload's line tells it
    const QString reason = reasonOf(event);
    const QString tryN = QStringLiteral("try %1").arg(event.tryNumber);
    if (reason == kLostTheLine) {
        const QString what = stopAsked ? QStringLiteral(" stopped") : QStringLiteral(" lost the line");
        return hasHeader(event) ? tryN + what + QStringLiteral(" after ") + ofCount(event) : tryN + what;
    }
    if (!hasHeader(event))
        return reason.isEmpty() ? tryN + QStringLiteral(" brought no upload") : tryN + QLatin1Char(' ') + reason;
    QString line = tryN + QStringLiteral(" incomplete: ") + ofCount(event);
    if (!reason.isEmpty() && !repeatsIncomplete(reason))
        line += QStringLiteral("; ") + reason;
    return line;
}

QString finished(const CollectEvent &event, bool stopAsked)
{
    const QString reason = reasonOf(event);
    if (!event.uploaded && !event.complete && !hasHeader(event)) {
        if (stopAsked)
            return {}; // the port's stop tells it
        // An erase's reason says only that nothing came; the line before says why.
        if (reason.isEmpty() || event.eraseAsked || reason == kNothingUploaded)
            return QStringLiteral("not uploaded");
        return QStringLiteral("not uploaded: ") + reason;
    }
    if (event.empty || (event.complete && !hasHeader(event))) {
        // Left alone: why it was not erased, when an erase was asked, is the whole story.
        if (event.eraseAsked && !reason.isEmpty())
            return QStringLiteral("empty, not erased: ") + reason;
        return QStringLiteral("empty: nothing to upload");
    }
    const QString scanner = event.machineId.isEmpty() ? QString() : event.machineId + QStringLiteral(": ");
    if (event.complete) {
        QString line = scanner + records(event.records) + QStringLiteral(", complete");
        // Erased, the erase's own line says.
        if (!event.erased && !reason.isEmpty())
            line += QStringLiteral("; not erased: ") + reason;
        return line;
    }
    QString line = scanner + ofCount(event) + QStringLiteral(", incomplete; not erased");
    if (!reason.isEmpty() && !repeatsIncomplete(reason))
        line += QStringLiteral(": ") + reason;
    return line;
}

QString kept(const CollectEvent &event)
{
    QString line;
    if (!event.files.isEmpty())
        line = QStringLiteral("kept ") + event.files.join(QStringLiteral(", "));
    if (!event.archive.isEmpty())
        line += (line.isEmpty() ? QStringLiteral("archive copy ") : QStringLiteral("; archive copy ")) + event.archive;
    return line;
}

QString withReason(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what : what + QStringLiteral(": ") + reason;
}

QString whatHappened(const CollectEvent &event, bool stopAsked)
{
    switch (event.kind) {
    case Kind::Watching:
        return event.device.isEmpty() || event.device == event.port ? QStringLiteral("watching")
                                                                    : QStringLiteral("watching ") + event.device;
    case Kind::PortUnavailable:
        return withReason(QStringLiteral("unavailable"), reasonOf(event)) + QStringLiteral("; trying again");
    case Kind::ScannerDocked:
        return QStringLiteral("scanner docked");
    case Kind::UploadStarted:
        // A later try's start follows the line that says it is tried again.
        return event.tryNumber <= 1 ? QStringLiteral("upload started") : QString();
    case Kind::UploadProgress:
        return {};
    case Kind::TryEnded:
        return tryEnded(event, stopAsked);
    case Kind::Retrying:
        return QStringLiteral("trying again (try %1)").arg(event.tryNumber);
    case Kind::Kept:
        return kept(event);
    case Kind::Erasing:
        return QStringLiteral("erasing");
    case Kind::Finished:
        return finished(event, stopAsked);
    case Kind::ScannerRemoved:
        return QStringLiteral("scanner removed");
    case Kind::Failed:
        return withReason(QStringLiteral("failed"), reasonOf(event));
    case Kind::Stopped:
        return withReason(QStringLiteral("stopped"), reasonOf(event));
    case Kind::Problem: {
        const QString reason = reasonOf(event);
        // A port that the stop closed could not be opened: the stop's own doing, told as stopped.
        if (stopAsked && reason.endsWith(kClosedByTheStop))
            return {};
        return reason;
    }
    case Kind::Erased:
        return QStringLiteral("erased");
    }
    return {};
}

} // namespace

QString groupedCount(qint64 count)
{
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(count);
}

QString reasonOf(const CollectEvent &event)
{
    QString reason = event.reason;
    // The longest name first, so that "COM3 (/dev/ttyUSB2)" goes whole rather than "COM3" alone.
    QStringList names;
    if (!event.port.isEmpty() && !event.device.isEmpty() && event.port != event.device)
        names << QStringLiteral("%1 (%2)").arg(event.port, event.device);
    names << event.port << event.device;
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty())
            continue;
        if (reason.startsWith(name + QStringLiteral(": ")))
            reason.remove(0, name.size() + 2);
        reason.replace(QLatin1Char(' ') + name + QLatin1Char(':'), QStringLiteral(":"));
    }
    return terminalText(reason);
}

QString describeCollectEvent(const CollectEvent &event, bool stopAsked)
{
    const QString what = whatHappened(event, stopAsked);
    if (what.isEmpty())
        return {};
    return event.time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char(' ')
           + terminalText(event.port + QLatin1Char(' ') + what);
}
