// orvixctl transmit: the settings file's image to the scanner, as the transmit page sends it.
#include "commandtable.h"

#include "cliio.h"
#include "confirmation.h"
#include "jsonsummary.h"
#include "passwordinput.h"
#include "portholding.h"
#include "scannerline.h"
#include "settingsfile.h"
#include "settingsfileinput.h"
#include "sidebyside.h"
#include "terminalprogress.h"
#include "transmitexchange.h"
#include "transmitmessage.h"
#include "userstore.h"

#include <QScopeGuard>

#include <memory>
#include <vector>

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl transmit FILE --port P [--port P ...] [--yes] [--password-file FILE]\n"
                   "Sends the settings image of FILE (a settings file of 408 characters, such as Default.mag or\n"
                   "a .msr file; - for standard input, with --password-file) to the scanner. The scanner erases\n"
                   "its stored records first: upload them before. On a terminal it asks first, as the utility\n"
                   "does; otherwise it needs --yes. With several --port, every scanner named gets the same\n"
                   "settings at the same time, one summary line per port is printed, and the exit status is\n"
                   "the worst of them all. All the scanners share the one password.\n"
                   "\n")
    + kScannerOptionsHelp
    + QStringLiteral("  --yes                 transmit without asking first; required when standard input is\n"
                     "                        not a terminal\n");

// alone: the only port; with several, the summary line says that a port's transmission went well.
ExitStatus report(TransmitOutcome outcome, const ScannerLine &line, bool alone)
{
    const QString port = portLabel(line.target);
    switch (outcome) {
    case TransmitOutcome::Accepted:
        if (alone)
            cliio::summaryNote(port + QStringLiteral(": settings transmitted"));
        return ExitStatus::Done;
    case TransmitOutcome::PortError:
        return portCannotOpen(line.target, *line.port);
    case TransmitOutcome::NoEraseAnswer:
        cliio::error(port + QStringLiteral(": no answer to the erase command within 10 s"));
        return ExitStatus::NoAnswer;
    case TransmitOutcome::NotAccepted:
        cliio::error(port + QStringLiteral(": the scanner did not accept the settings"));
        return ExitStatus::Refused;
    case TransmitOutcome::NoFinalAnswer:
        cliio::error(port + QStringLiteral(": no answer to the settings within 6 s"));
        return ExitStatus::NoAnswer;
    case TransmitOutcome::LineFailed:
        break;
    }
    cliio::error(QStringLiteral("%1: the line failed: %2").arg(port, line.port->errorString()));
    return ExitStatus::NoAnswer;
}

// One port's transmission and what became of it.
struct PortRun
{
    PortTarget target;
    ExitStatus status = ExitStatus::Done;
    QDateTime ended;
    QString reason; // the errors said for it
};

// The image by value: the exchange fills its trailer for the line.
void transmitTo(PortRun &run, const QByteArray &password, SettingsImage image, bool alone)
{
    // On the port's own thread: its errors only.
    const cliio::ErrorCapture said;
    const auto noteReason = qScopeGuard([&] { run.reason = said.text(); });
    ScannerLine scanner;
    run.status = openScannerLine(run.target, password, scanner);
    if (run.status != ExitStatus::Done)
        return;
    TerminalProgress bar(QStringLiteral("transmit"), QStringLiteral("cells"));
    TransmitExchange exchange(*scanner.held, scanner.clock);
    if (alone)
        exchange.progress = bar.progress();
    const TransmitOutcome outcome = exchange.run(scanner.password, image);
    bar.finish();
    run.status = report(outcome, scanner, alone);
    run.ended = QDateTime::currentDateTime();
}

JsonSummary jsonSummary(const PortRun &run)
{
    JsonSummary summary = summaryOn(QStringLiteral("transmit"), run.target);
    summary.status = run.status;
    summary.time = run.ended.isValid() ? run.ended : QDateTime::currentDateTime();
    summary.reason = run.reason;
    return summary;
}

QString summary(const PortRun &run)
{
    return portLabel(run.target)
           + (run.status == ExitStatus::Done
                  ? QStringLiteral(": settings transmitted")
                  : QStringLiteral(": not transmitted (exit status %1)").arg(exitCode(run.status)));
}

} // namespace

ExitStatus runTransmit(const QStringList &arguments, UserStore &store)
{
    CommandLine line(QStringLiteral("transmit"), kHelp);
    const ScannerOptions options;
    options.addTo(line);
    const QCommandLineOption yes(QStringLiteral("yes"));
    line.add(yes);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 1, 1))
        return *early;
    ExitStatus status = ExitStatus::Done;
    const std::optional<QList<PortTarget>> targets = resolvePorts(line, options, store, &status);
    if (!targets)
        return status;
    // The scanner's records go first, as in the utility: never without a word.
    if (!line.isSet(yes) && !cliio::stdinIsTerminal())
        return line.usageError(needsYes(QStringLiteral("transmit (the scanner's records are erased first)")));
    QList<PortRun> runs;
    for (const PortTarget &target : *targets)
        runs.append(PortRun{target, ExitStatus::Done, {}});

    const QString file = line.positional().first();
    // Standard input cannot hold both the settings file and the password.
    const QString passwordFile = line.value(options.passwordFile);
    if (file == QLatin1String("-") && (passwordFile.isEmpty() || passwordFile == QLatin1String("-")))
        return line.usageError(QStringLiteral("with the settings file on standard input, give the password with "
                                              "--password-file"));
    SettingsImage image;
    if (const std::optional<ExitStatus> unread = readSettingsFile(file, image))
        return *unread;

    PasswordInput passwords(passwordFile);
    const std::optional<QByteArray> password = askScannerPassword(passwords);
    if (!password)
        return ExitStatus::Usage;
    // The password before the question, so that a password typed ahead is never the answer.
    if (!line.isSet(yes) && !confirmed(kTransmitQuestion)) {
        cliio::note(QStringLiteral("nothing was sent"));
        return ExitStatus::Done;
    }

    if (runs.size() == 1)
        transmitTo(runs.first(), *password, image, true);
    else
        sideBySide(runs, [&password, &image](PortRun &run) { transmitTo(run, *password, image, false); });
    for (const PortRun &run : runs) {
        if (line.isSet(options.json))
            cliio::out(jsonLine(jsonSummary(run)));
        else if (runs.size() > 1)
            cliio::summaryLine(summary(run));
        status = worse(status, run.status);
    }
    return status;
}
