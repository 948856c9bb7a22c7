// orvixctl erase: the scanner's stored records erased, as the upload page's erase does it.
#include "commandtable.h"

#include "cliio.h"
#include "confirmation.h"
#include "eraseexchange.h"
#include "erasereport.h"
#include "jsonsummary.h"
#include "passwordinput.h"
#include "scannerline.h"
#include "terminalprogress.h"

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl erase --port P [--yes] [--password-file FILE]\n"
                   "Erases the records stored in the scanner. The scanner takes about ten seconds for it.\n"
                   "\n")
    + kScannerOptionsHelp
    + QStringLiteral("  --yes                 erase without asking first; required when standard input is not\n"
                     "                        a terminal\n");

// Asks unless told yes, then erases; summary learns whether it did, and why not.
ExitStatus erase(const PortTarget &target, const QByteArray &password, bool yes, JsonSummary *summary)
{
    if (!yes && !confirmed(QStringLiteral("Erase all records stored in the scanner on %1? ").arg(describe(target)))) {
        cliio::note(portLabel(target) + QStringLiteral(": nothing erased"));
        summary->notErased = QStringLiteral("not confirmed");
        return ExitStatus::Done;
    }
    ScannerLine scanner;
    const ExitStatus opened = openScannerLine(target, password, scanner);
    if (opened != ExitStatus::Done) {
        summary->notErased = QStringLiteral("not logged in; nothing was sent");
        return opened;
    }
    // The erase counts tenths of a second; the bar shows whole seconds.
    TerminalProgress bar(QStringLiteral("erase"), QStringLiteral("s"));
    EraseExchange exchange(*scanner.held, scanner.clock);
    exchange.progress.onStep = [&bar](qint64 done, qint64 total) {
        bar.show(qint64(float(done) * EraseExchange::kStepSeconds), int(done * 100 / total));
    };
    const EraseOutcome outcome = exchange.run(scanner.password).outcome;
    bar.finish();
    const EraseReport report = eraseReport(outcome, scanner.target, *scanner.port);
    summary->erased = outcome == EraseOutcome::Erased;
    if (outcome == EraseOutcome::Erased) {
        cliio::summaryNote(report.message);
    } else {
        cliio::error(report.message);
        summary->notErased = report.message;
    }
    return report.status;
}

} // namespace

ExitStatus runErase(const QStringList &arguments, UserStore &store)
{
    // The errors said become the JSON summary's reason.
    const cliio::ErrorCapture said;
    CommandLine line(QStringLiteral("erase"), kHelp);
    const ScannerOptions options;
    options.addTo(line);
    const QCommandLineOption yes(QStringLiteral("yes"));
    line.add(yes);
    ExitStatus status = ExitStatus::Done;
    const std::optional<PortTarget> target = parseOnePort(line, options, arguments, 0, store, &status);
    if (!target)
        return status;

    if (!line.isSet(yes) && !cliio::stdinIsTerminal())
        return line.usageError(needsYes(QStringLiteral("erase")));
    // The password before the question, so that a password typed ahead is never the answer.
    PasswordInput passwords(line.value(options.passwordFile));
    const std::optional<QByteArray> password = askScannerPassword(passwords);
    if (!password)
        return ExitStatus::Usage;

    JsonSummary summary = summaryOn(QStringLiteral("erase"), *target);
    summary.erased = false;
    status = erase(*target, *password, line.isSet(yes), &summary);
    if (line.isSet(options.json))
        printFinalSummary(summary, status);
    return status;
}
