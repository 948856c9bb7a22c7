// orvixctl passwd: the scanner's password changed, under the change-password dialog's rules.
#include "commandtable.h"

#include "cliio.h"
#include "frames.h"
#include "jsonsummary.h"
#include "passwordchange.h"
#include "passwordinput.h"
#include "portholding.h"
#include "scannerline.h"

namespace {

// Takes a password change from the command line through to the exit status. The arguments are
// resolved to one port, then the current password and the new one are collected through a single
// PasswordInput, and only then is the line to the scanner opened and the exchange run. The outcome
// becomes one message and one exit status, which the JSON summary also carries when it is asked
// for. The order matters: a password that is missing, mistyped or malformed ends the command while
// the scanner is still untouched.
const QString kHelp =
    QStringLiteral("Usage: orvixctl passwd --port P [--password-file FILE]\n"
                   "Changes the scanner's password. After the current password the new one is asked twice,\n"
                   "on the terminal without echo, or as the next two lines of standard input when that is not\n"
                   "a terminal (--password-file gives the current password only). A password has up to eight\n"
                   "letters and digits; an empty one is eight blanks.\n"
                   "\n")
    + kScannerOptionsHelp;

// The new password, asked twice; nothing, with the usage error printed, when it will not do.
std::optional<QByteArray> newPassword(PasswordInput &passwords)
{
    QString error;
    const std::optional<QByteArray> fresh = passwords.ask(QStringLiteral("New password: "), &error);
    // The second question is put only when the first was answered, so a failure of the first is
    // still what error holds.
    const std::optional<QByteArray> again =
        fresh ? passwords.ask(QStringLiteral("New password again: "), &error) : std::nullopt;
    if (!fresh || !again) {
        cliio::error(error);
        return std::nullopt;
    }
    if (*fresh != *again) {
        cliio::error(QStringLiteral("the new passwords differ; nothing changed"));
        return std::nullopt;
    }
    // Tested after the comparison, so two different entries are told as differing even when
    // neither would do.
    if (!frames::isWholePassword(*fresh)) {
        cliio::error(QStringLiteral("a password has up to 8 letters (A-Z, a-z) and digits; nothing changed"));
        return std::nullopt;
    }
    return fresh;
}

// Done goes with Changed alone. An answer that is neither ACK nor NAK gives Refused, although its
// message leaves open which password now holds. PortError leaves the switch, and its status is
// made from the port itself, so line must still hold the port here.
ExitStatus report(PasswordChangeOutcome outcome, const ScannerLine &line)
{
    const QString port = portLabel(line.target);
    switch (outcome) {
    case PasswordChangeOutcome::Changed:
        cliio::summaryNote(port + QStringLiteral(": password changed"));
        return ExitStatus::Done;
    case PasswordChangeOutcome::Refused:
        cliio::error(port + QStringLiteral(": the scanner refused the password change"));
        return ExitStatus::Refused;
    case PasswordChangeOutcome::OtherAnswer:
        cliio::error(port
                     + QStringLiteral(": the scanner answered the password change with neither ACK nor NAK; "
                                      "the password may or may not have changed"));
        return ExitStatus::Refused;
    case PasswordChangeOutcome::NoAnswer:
        cliio::error(port + QStringLiteral(": no answer to the password change"));
        return ExitStatus::NoAnswer;
    case PasswordChangeOutcome::PortError:
        break;
    }
    return portCannotOpen(line.target, *line.port);
}

ExitStatus changePassword(const PortTarget &target, PasswordInput &passwords)
{
    // All three are asked before the line is touched, so that a new password that will not do
    // sends nothing.
    const std::optional<QByteArray> current = askScannerPassword(passwords);
    if (!current)
        return ExitStatus::Usage;
    // The same PasswordInput goes on from the current password to the new one, so piped input is
    // read line after line.
    const std::optional<QByteArray> fresh = newPassword(passwords);
    if (!fresh)
        return ExitStatus::Usage;
    ScannerLine scanner;
    const ExitStatus opened = openScannerLine(target, *current, scanner);
    if (opened != ExitStatus::Done)
        return opened;
    // The new password is filled here because newPassword hands it back as it was typed.
    const PasswordChangeResult result =
        PasswordChangeExchange(*scanner.held, scanner.clock).run(scanner.password, frames::filledPassword(*fresh));
    return report(result.outcome, scanner);
}

} // namespace

ExitStatus runPasswd(const QStringList &arguments, UserStore &store)
{
    // The errors said become the JSON summary's reason.
    const cliio::ErrorCapture said;
    CommandLine line(QStringLiteral("passwd"), kHelp);
    const ScannerOptions options;
    options.addTo(line);
    ExitStatus status = ExitStatus::Done;
    const std::optional<PortTarget> target = parseOnePort(line, options, arguments, 0, store, &status);
    if (!target)
        return status;

    PasswordInput passwords(line.value(options.passwordFile));
    status = changePassword(*target, passwords);
    // Bad arguments have returned above without a summary; from here success and failure alike
    // reach the JSON line.
    if (line.isSet(options.json))
        printFinalSummary(summaryOn(QStringLiteral("passwd"), *target), status);
    return status;
}
