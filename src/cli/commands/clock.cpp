// orvixctl clock: the scanner's clock read, then set to this computer's and read back, as the
// real-time clock dialog's sync does it.
#include "commandtable.h"

#include "cliio.h"
#include "clocksync.h"
#include "jsonsummary.h"
#include "passwordinput.h"
#include "portholding.h"
#include "scannerline.h"

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl clock --port P [--password-file FILE]\n"
                   "Reads the scanner's clock, sets it to this computer's time and reads it back. Prints the\n"
                   "scanner's time before the setting, this computer's time, and the drift between them.\n"
                   "\n")
    + kScannerOptionsHelp;

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime wholeSecond(const QDateTime &time)
{
    // Takes off the milliseconds: 08:41:07.650 less 650 ms is 08:41:07.000.
    return time.addMSecs(-time.time().msec());
}

// Positive seconds mean the scanner's clock is ahead. 3 gives "+3 s (scanner ahead)"; -3 brings
// its own minus sign and gives "-3 s (scanner behind)".
QString drift(qint64 seconds)
{
    if (seconds == 0)
        return QStringLiteral("0 s");
    if (seconds > 0)
        return QStringLiteral("+%1 s (scanner ahead)").arg(seconds);
    return QStringLiteral("%1 s (scanner behind)").arg(seconds);
}

// Prints the scanner's time against the PC's, and puts them in summary; Done when the scanner
// told its time.
ExitStatus showReading(const ClockReading &reading, const QDateTime &pcTime, const ScannerLine &line,
                       JsonSummary *summary)
{
    const QString port = portLabel(line.target);
    // Set before the outcome is looked at, so the summary has this computer's time even when the
    // reading failed.
    summary->computerTime = wholeSecond(pcTime);
    switch (reading.outcome) {
    case ClockReadOutcome::Read: {
        // The scanner counts whole seconds.
        const QDateTime pcSecond = wholeSecond(pcTime);
        summary->scannerTime = reading.time;
        // Counted from the PC to the scanner: 08:41:07 against 08:41:10 gives 3. Had the PC's time
        // kept its .650, the 2.35 s between them would be cut to 2.
        summary->driftSeconds = pcSecond.secsTo(reading.time);
        cliio::summaryLine(QStringLiteral("scanner time: ") + reading.time.toString(kTimeFormat));
        cliio::summaryLine(QStringLiteral("PC time:      ") + pcSecond.toString(kTimeFormat));
        cliio::summaryLine(QStringLiteral("drift:        ") + drift(pcSecond.secsTo(reading.time)));
        return ExitStatus::Done;
    }
    case ClockReadOutcome::NoReadBack:
        // This can promise that the clock was not set, because setClock() stops at any status but
        // Done and sends no time.
        cliio::error(port + QStringLiteral(": no answer to the clock read-back within 3 s; the clock was not set"));
        return ExitStatus::NoAnswer;
    // Done lets setClock() go on to the setting. The summary gets no scanner time and no drift, as
    // there is nothing to compare.
    case ClockReadOutcome::NotATime:
        // That scanner needs its clock set most of all.
        cliio::summaryLine(QStringLiteral("scanner time: not valid"));
        cliio::summaryLine(QStringLiteral("PC time:      ") + wholeSecond(pcTime).toString(kTimeFormat));
        return ExitStatus::Done;
    case ClockReadOutcome::PortError:
        break;
    }
    return portCannotOpen(line.target, *line.port);
}

// Translates the outcome of the setting into messages and an exit status. A scanner that answered,
// but not with the expected confirmation, ends as Refused; silence at either step ends as
// NoAnswer.
ExitStatus report(ClockSyncOutcome outcome, const ScannerLine &line)
{
    const QString port = portLabel(line.target);
    switch (outcome) {
    case ClockSyncOutcome::Confirmed:
        cliio::summaryLine(QStringLiteral("clock set and confirmed"));
        return ExitStatus::Done;
    case ClockSyncOutcome::NotConfirmed:
        // The time was taken but read back differently, so the result says it was set while the
        // error and the status still mark a failure.
        cliio::summaryLine(QStringLiteral("clock set, not confirmed"));
        cliio::error(port + QStringLiteral(": the scanner read back another time"));
        return ExitStatus::Refused;
    case ClockSyncOutcome::NotAcknowledged:
        cliio::error(port + QStringLiteral(": the scanner did not acknowledge the time; the clock was not set"));
        return ExitStatus::Refused;
    case ClockSyncOutcome::NoAnswer:
        cliio::error(port + QStringLiteral(": no answer to the time setting"));
        return ExitStatus::NoAnswer;
    // Unlike a failed first reading, the time has gone out here, so the message does not claim
    // that the clock is unchanged.
    case ClockSyncOutcome::NoReadBack:
        cliio::error(port + QStringLiteral(": the time was sent, but no read-back came within 3 s"));
        return ExitStatus::NoAnswer;
    case ClockSyncOutcome::PortError:
        break;
    }
    return portCannotOpen(line.target, *line.port);
}

// Opens the line, reads the clock, then sets it, and each step runs only if the one before ended
// as Done. The reading comes first because the setting would wipe out the drift it is meant to
// show.
ExitStatus setClock(const PortTarget &target, PasswordInput &passwords, JsonSummary *summary)
{
    ScannerLine scanner;
    const ExitStatus opened = openScannerLine(target, passwords, scanner);
    if (opened != ExitStatus::Done)
        return opened;
    // Works on the port that scanner holds, so it is declared after scanner and destroyed before
    // it.
    ClockSync sync(*scanner.held, scanner.clock);
    // One instant serves both the reading and the printed comparison, so the two cannot disagree.
    const QDateTime before = scanner.clock.now();
    const ExitStatus read = showReading(sync.readClock(scanner.password, before), before, scanner, summary);
    if (read != ExitStatus::Done)
        return read;
    // The time is taken afresh: the reading may have lasted seconds, and sending the earlier
    // instant would set the scanner late by that much.
    return report(sync.run(scanner.password, scanner.clock.now()).outcome, scanner);
}

} // namespace

ExitStatus runClock(const QStringList &arguments, UserStore &store)
{
    // The errors said become the JSON summary's reason.
    const cliio::ErrorCapture said;
    CommandLine line(QStringLiteral("clock"), kHelp);
    const ScannerOptions options;
    options.addTo(line);
    ExitStatus status = ExitStatus::Done;
    // Without a target, status already holds what to return, for the help as well as for a usage
    // error, and no JSON summary is printed.
    const std::optional<PortTarget> target = parseOnePort(line, options, arguments, 0, store, &status);
    if (!target)
        return status;

    PasswordInput passwords(line.value(options.passwordFile));
    JsonSummary summary = summaryOn(QStringLiteral("clock"), *target);
    status = setClock(*target, passwords, &summary);
    // Printed for failures as well as success, and while the capture at the top still lives, so
    // its errors can be given as the reason.
    if (line.isSet(options.json))
        printFinalSummary(summary, status);
    return status;
}
