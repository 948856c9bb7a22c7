/*
 * Turns each event of a collection into a step of the bar, a line of text or a JSON object.
 * collectEvent() chooses by the event's kind, portLine() and watchLine() compose the text, and
 * json() fills a JsonSummary and writes it as one line. Start and upload lines pass through the
 * calls that --quiet silences, while JSON goes straight to standard output and is written
 * regardless.
 */
#include "collectprinter.h"

#include "cliio.h"
#include "jsonsummary.h"
#include "terminaltext.h"

CollectPrinter::CollectPrinter(Lines lines, Bar bar, Form form)
    : m_lines(lines)
    , m_form(form)
{
    // m_bar stays null for a hidden bar, and collectEvent() tests that before each use.
    if (bar == Bar::Shown)
        m_bar = std::make_unique<TerminalProgress>(QStringLiteral("upload"), QStringLiteral("bytes"));
}

void CollectPrinter::collectEvent(const CollectEvent &event)
{
    using Kind = CollectEvent::Kind;
    switch (event.kind) {
    case Kind::UploadProgress:
        if (m_bar)
            m_bar->show(event.bytes, event.percent);
        return;
    case Kind::TryEnded:
        // The object is kept after this, so the progress of a further try is shown on the same
        // bar.
        if (m_bar)
            m_bar->finish();
        return;
    case Kind::Problem:
    case Kind::Retrying:
        // Going through error(), these are said under --quiet too and reach any ErrorCapture on
        // this thread.
        cliio::error(event.reason);
        return;
    case Kind::Erased:
        cliio::summaryNote(event.reason);
        return;
    case Kind::Watching:
        if (m_lines == Lines::PerUpload)
            cliio::summaryNote(portLine(event, QStringLiteral("watching")));
        json(event, QStringLiteral("watching"));
        return;
    case Kind::PortUnavailable:
        // Uses note(), not summaryNote(), so that --quiet does not hide a port that cannot be
        // watched; no ErrorCapture gathers it.
        cliio::note(portLine(event, event.reason));
        json(event, QStringLiteral("unavailable"));
        return;
    case Kind::Failed:
        cliio::error(event.port + QStringLiteral(": ") + event.reason
                     + QStringLiteral("; the port is no longer watched"));
        json(event, QStringLiteral("failed"));
        return;
    case Kind::Finished:
        if (m_lines == Lines::PerUpload)
            cliio::summaryLine(watchLine(event));
        json(event, QStringLiteral("upload"));
        return;
    default:
        return;
    }
}

void CollectPrinter::json(const CollectEvent &event, const QString &what) const
{
    // An upload's events produce no JSON here, even in the Json form, because its Lines value is
    // None.
    if (m_form != Form::Json || m_lines != Lines::PerUpload)
        return;
    JsonSummary summary;
    summary.command = QStringLiteral("watch");
    summary.event = what;
    summary.port = event.port;
    summary.device = event.device;
    summary.time = event.time;
    switch (event.kind) {
    // The status is fixed here and not taken from the event, unlike in the two cases below.
    case CollectEvent::Kind::PortUnavailable:
        summary.status = ExitStatus::PortError;
        summary.reason = event.reason;
        break;
    case CollectEvent::Kind::Failed:
        summary.status = event.status;
        summary.reason = event.reason;
        break;
    case CollectEvent::Kind::Finished:
        // The same outcome, and so the same status, as orvixctl upload's.
        summary.status = event.status;
        summary.reason = event.statusReason;
        summary.stored = event.stored;
        // Without an upload these fields keep the summary's own defaults, so nothing from the
        // event passes for a result.
        if (event.uploaded) {
            summary.machineId = event.machineId;
            summary.records = event.records;
            summary.headerCount = event.headerCount;
            summary.files = event.files;
            summary.archive = event.archive;
            summary.tryNumber = event.tryNumber;
        }
        // A finished event carries two reasons: statusReason explains the status, and reason tells
        // why the erase did not happen.
        if (event.eraseAsked) {
            summary.erased = event.erased;
            summary.notErased = event.reason;
        }
        break;
    default:
        break;
    }
    cliio::out(jsonLine(summary));
}

QString portLine(const CollectEvent &event, const QString &what)
{
    return event.port + QLatin1Char(' ') + event.device + QLatin1Char(' ') + what;
}

QString watchLine(const CollectEvent &finished)
{
    QString line = finished.time.toString(Qt::ISODate) + QLatin1Char(' ') + finished.port;
    if (!finished.uploaded)
        return line + QStringLiteral(" not uploaded")
               + (finished.eraseAsked ? QStringLiteral("; not erased: ") + finished.reason : QString());
    // The ID is the scanner's: nothing of it reaches the terminal or the journal as a control sequence.
    line += QLatin1Char(' ') + (finished.machineId.isEmpty() ? QStringLiteral("-") : terminalText(finished.machineId));
    // Returns before the erase is considered, so an empty scanner's line says nothing about
    // erasing.
    if (finished.empty)
        return line + QStringLiteral(" empty: nothing to upload");
    line += QStringLiteral(" %1 records").arg(finished.recordsShown);
    // With 480 records received and 500 announced, this adds " (incomplete: 480 of 500)".
    if (!finished.complete)
        line += QStringLiteral(" (incomplete: %1 of %2)").arg(finished.records).arg(finished.headerCount);
    if (!finished.files.isEmpty())
        line += QStringLiteral(" -> ") + finished.files.join(QStringLiteral(", "));
    // The reason belongs to the second branch only, as + binds tighter than the conditional.
    if (finished.eraseAsked)
        line += finished.erased ? QStringLiteral("; erased") : QStringLiteral("; not erased: ") + finished.reason;
    return line;
}
