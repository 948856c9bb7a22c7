/*
 * Takes a subcommand from its arguments to a scanner that is logged in. The parsing functions set
 * quiet mode and resolve ports, and on failure return nothing with the exit status in *status,
 * which they leave untouched on success. openScannerLine then fills a ScannerLine step by step,
 * and the caller must keep that object for as long as it talks to the scanner.
 */
#include "scannerline.h"

#include "cliio.h"
#include "frames.h"
#include "passwordinput.h"
#include "portholding.h"
#include "scannerlogin.h"
#include "serialport.h"

std::optional<PortTarget> parseOnePort(CommandLine &line, const ScannerOptions &options, const QStringList &arguments,
                                       int positionals, const UserStore &store, ExitStatus *status)
{
    if (const std::optional<ExitStatus> early = line.parse(arguments, positionals, positionals)) {
        *status = *early;
        return std::nullopt;
    }
    // JSON replaces the summary lines, and a script has no use for the progress.
    cliio::setQuiet(line.isSet(options.quiet) || line.isSet(options.json));
    // The option is declared as repeatable, so the parser lets a second --port through and the
    // limit of one has to be kept here.
    const QStringList given = line.values(options.port);
    if (given.size() != 1) {
        *status = line.usageError(given.isEmpty() ? QStringLiteral("--port is required")
                                                  : QStringLiteral("--port given twice"));
        return std::nullopt;
    }
    const Result<PortTarget> target = resolvePort(given.first(), store);
    if (!target.ok()) {
        *status = portRefused(line, target.failure());
        return std::nullopt;
    }
    return target.value();
}

std::optional<QList<PortTarget>> resolvePorts(const CommandLine &line, const ScannerOptions &options,
                                              const UserStore &store, ExitStatus *status)
{
    // JSON replaces the summary lines, and a script has no use for the progress.
    cliio::setQuiet(line.isSet(options.quiet) || line.isSet(options.json));
    const QStringList given = line.values(options.port);
    if (given.isEmpty()) {
        *status = line.usageError(QStringLiteral("--port is required"));
        return std::nullopt;
    }
    QList<PortTarget> targets;
    // Stops at the first bad value, so one message is printed and no partial list is returned.
    for (const QString &one : given) {
        const Result<PortTarget> target = resolvePort(one, store);
        if (!target.ok()) {
            *status = portRefused(line, target.failure());
            return std::nullopt;
        }
        targets.append(target.value());
    }
    return targets;
}

std::optional<QByteArray> askScannerPassword(PasswordInput &passwords)
{
    QString error;
    std::optional<QByteArray> password = passwords.ask(QStringLiteral("Scanner password: "), &error);
    if (!password)
        cliio::error(error);
    return password;
}

ExitStatus openScannerLine(const PortTarget &target, const QByteArray &password, ScannerLine &line)
{
    line.target = target;
    line.password = frames::filledPassword(password);
    line.port = portFor(target);
    // The port is stored in line first because the hold is taken on that very object. ScannerLine
    // declares held after port, so the hold is destroyed before the port it refers to.
    std::optional<HeldLine> held = holdPort(target, *line.port);
    if (!held)
        return ExitStatus::PortError;
    line.held.emplace(std::move(*held));
    // Passes the filled password, not the one typed, and the stored HeldLine, since the local one
    // has been moved from.
    return logIn(*line.held, line.clock, target, line.password);
}

ExitStatus openScannerLine(const PortTarget &target, PasswordInput &passwords, ScannerLine &line)
{
    // Asked before the port is opened, so the port is not held while the user types.
    const std::optional<QByteArray> password = askScannerPassword(passwords);
    if (!password)
        return ExitStatus::Usage;
    return openScannerLine(target, *password, line);
}
