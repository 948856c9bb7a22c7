// orvixctl transmit: the settings file's image to the scanner, as the transmit page sends it.
#include "commands.h"

#include "cliio.h"
#include "passwordinput.h"
#include "scannerline.h"
#include "scannerlogin.h"
#include "settingsfile.h"
#include "terminalprogress.h"
#include "transmitexchange.h"
#include "userstore.h"

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl transmit FILE --port P [--password-file FILE]\n"
                   "Sends the settings image of FILE (a settings file of 408 characters, such as Default.mag or\n"
                   "a .msr file) to the scanner. The scanner erases its stored data first.\n"
                   "\n")
    + kScannerOptionsHelp;

// Turns the outcome into one message and an exit status. A lost line leaves the switch for the
// shared ending, which adds the port's own error text; the switch has no default, so a compiler
// can warn about an outcome that is not handled.
ExitStatus report(TransmitOutcome outcome, const ScannerLine &line)
{
    const QString port = line.target.given;
    switch (outcome) {
    case TransmitOutcome::Accepted:
        cliio::note(port + QStringLiteral(": settings transmitted"));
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

} // namespace

// The port argument and the settings file are checked before the password is handled and the line
// opened, so a bad file never reaches the scanner, which erases its data first.
ExitStatus runTransmit(const QStringList &arguments, UserStore &store)
{
    CommandLine line(QStringLiteral("transmit"), kHelp);
    const ScannerOptions options;
    options.addTo(line);
    ExitStatus status = ExitStatus::Done;
    const std::optional<PortTarget> target = parseOnePort(line, options, arguments, 1, store, &status);
    if (!target)
        return status;

    const QString file = line.positional().first();
    SettingsImage image;
    // A value here means that reading failed, and it is the exit status to end with; an empty
    // optional means image is filled.
    if (const std::optional<ExitStatus> unread = readSettingsFile(file, image))
        return *unread;

    PasswordInput passwords(line.value(options.passwordFile));
    ScannerLine scanner;
    status = openScannerLine(*target, passwords, scanner);
    if (status != ExitStatus::Done)
        return status;

    TerminalProgress bar(QStringLiteral("transmit"), QStringLiteral("cells"));
    // The exchange works on the port and clock held by scanner, and its progress draws on bar, so
    // both are declared first and outlive it.
    TransmitExchange exchange(*scanner.port, scanner.clock);
    exchange.progress = bar.progress();
    const TransmitOutcome outcome = exchange.run(1, scanner.password, image);
    // Ended here and not left to the destructor, which would run only after report has printed its
    // message on the bar's unfinished line.
    bar.finish();
    return report(outcome, scanner);
}
