#include "jsonsummary.h"

#include "cliio.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonValue orNull(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(isoTime(time)) : QJsonValue(QJsonValue::Null);
}

template <typename T>
QJsonValue orNull(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString statusWord(ExitStatus status)
{
    switch (status) {
    case ExitStatus::Done:
        return QStringLiteral("done");
    case ExitStatus::Refused:
        return QStringLiteral("refused");
    case ExitStatus::Usage:
        return QStringLiteral("usage");
    case ExitStatus::NoAnswer:
        return QStringLiteral("no-answer");
    case ExitStatus::PortError:
        return QStringLiteral("port-error");
    case ExitStatus::Incomplete:
        return QStringLiteral("incomplete");
    case ExitStatus::OutputError:
        return QStringLiteral("output-error");
    case ExitStatus::Stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

QString isoTime(const QDateTime &time)
{
    // Fixed to its own offset, so that the text always carries it.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject toJson(const JsonSummary &summary)
{
    return QJsonObject{
        {QStringLiteral("command"), summary.command},
        {QStringLiteral("event"), orNull(summary.event)},
        {QStringLiteral("port"), summary.port},
        {QStringLiteral("device"), summary.device},
        {QStringLiteral("machineId"), orNull(summary.machineId)},
        {QStringLiteral("status"), statusWord(summary.status)},
        {QStringLiteral("exitStatus"), exitCode(summary.status)},
        {QStringLiteral("time"), orNull(summary.time)},
        {QStringLiteral("records"), orNull(summary.records)},
        {QStringLiteral("headerCount"), orNull(summary.headerCount)},
        {QStringLiteral("files"),
         summary.files ? QJsonValue(QJsonArray::fromStringList(*summary.files)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("archive"), orNull(summary.archive)},
        {QStringLiteral("stored"), orNull(summary.stored)},
        {QStringLiteral("try"), orNull(summary.tryNumber)},
        {QStringLiteral("erased"), orNull(summary.erased)},
        {QStringLiteral("notErased"), orNull(summary.notErased)},
        {QStringLiteral("driftSeconds"), orNull(summary.driftSeconds)},
        {QStringLiteral("scannerTime"), orNull(summary.scannerTime)},
        {QStringLiteral("computerTime"), orNull(summary.computerTime)},
        {QStringLiteral("reason"), orNull(summary.reason)},
    };
}

JsonSummary summaryOn(const QString &command, const PortTarget &target)
{
    JsonSummary summary;
    summary.command = command;
    summary.port = portLabel(target);
    summary.device = target.device;
    return summary;
}

QByteArray jsonLine(const JsonSummary &summary)
{
    return QJsonDocument(toJson(summary)).toJson(QJsonDocument::Compact) + '\n';
}

void printFinalSummary(JsonSummary summary, ExitStatus status)
{
    summary.status = status;
    summary.time = QDateTime::currentDateTime();
    if (summary.reason.isEmpty() && cliio::ErrorCapture::current())
        summary.reason = cliio::ErrorCapture::current()->text();
    cliio::out(jsonLine(summary));
}
