#include "collecteventtext.h"

#include "collectevent.h"

#include <QLocale>

namespace {

QString uploadLine(const CollectEvent &event)
{
    if (event.records == 0 && event.headerCount == 0 && !event.complete)
        return event.reason.isEmpty() ? QStringLiteral("not uploaded")
                                      : QStringLiteral("not uploaded: ") + event.reason;
    QString line = event.machineId.isEmpty() ? QStringLiteral("-") : event.machineId;
    line += QStringLiteral(" %1 records").arg(event.records);
    if (!event.complete)
        line += QStringLiteral(" (incomplete: %1 of %2)").arg(event.records).arg(event.headerCount);
    if (!event.files.isEmpty())
        line += QStringLiteral(" -> ") + event.files.join(QStringLiteral(", "));
    if (event.erased)
        line += QStringLiteral("; erased");
    else if (!event.reason.isEmpty())
        line += QStringLiteral("; not erased: ") + event.reason;
    return line;
}

QString withReason(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what : what + QStringLiteral(": ") + reason;
}

QString whatHappened(const CollectEvent &event)
{
    switch (event.kind) {
    case CollectEvent::Kind::Watching:
        return QStringLiteral("watching ") + event.device;
    case CollectEvent::Kind::PortUnavailable:
        return withReason(QStringLiteral("port unavailable"), event.reason);
    case CollectEvent::Kind::ScannerDocked:
        return QStringLiteral("scanner docked");
    case CollectEvent::Kind::UploadStarted:
        return QStringLiteral("upload try %1").arg(event.tryNumber);
    case CollectEvent::Kind::UploadProgress:
        return {};
    case CollectEvent::Kind::TryEnded:
        if (event.complete)
            return QStringLiteral("try %1 complete: %2 records").arg(event.tryNumber).arg(event.records);
        return withReason(QStringLiteral("try %1 incomplete: %2 of %3 records")
                              .arg(event.tryNumber)
                              .arg(event.records)
                              .arg(event.headerCount),
                          event.reason);
    case CollectEvent::Kind::Retrying:
        return QStringLiteral("trying again (try %1)").arg(event.tryNumber);
    case CollectEvent::Kind::Kept: {
        QStringList kept = event.files;
        if (!event.archive.isEmpty())
            kept.append(event.archive);
        return QStringLiteral("kept ") + kept.join(QStringLiteral(", "));
    }
    case CollectEvent::Kind::Erasing:
        return QStringLiteral("erasing");
    case CollectEvent::Kind::Finished:
        return uploadLine(event);
    case CollectEvent::Kind::ScannerRemoved:
        return QStringLiteral("scanner removed");
    case CollectEvent::Kind::Failed:
        return withReason(QStringLiteral("failed"), event.reason);
    case CollectEvent::Kind::Stopped:
        return withReason(QStringLiteral("stopped"), event.reason);
    case CollectEvent::Kind::Problem:
        return event.reason;
    case CollectEvent::Kind::Erased:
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

QString describeCollectEvent(const CollectEvent &event)
{
    const QString what = whatHappened(event);
    if (what.isEmpty())
        return {};
    return event.time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char(' ') + event.port
           + QLatin1Char(' ') + what;
}
