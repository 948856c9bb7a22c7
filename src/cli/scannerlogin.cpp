#include "scannerlogin.h"

#include "cliio.h"
#include "heldline.h"
#include "linelease.h"
#include "portlogin.h"

ExitStatus portCannotOpen(const PortTarget &target, const SerialPort &port)
{
    cliio::error(cannotOpenMessage(target, port));
    return ExitStatus::PortError;
}

std::optional<HeldLine> holdPort(const PortTarget &target, SerialPort &port)
{
    std::optional<HeldLine> line = HeldLine::take(port);
    if (!line)
        cliio::error(QStringLiteral("%1: %2").arg(describe(target), kLineBusy));
    return line;
}

ExitStatus logIn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password)
{
    const PortLogin login = logInOn(line, clock, target, password, &cliio::error);
    if (login.status != ExitStatus::Done)
        cliio::error(login.problem);
    return login.status;
}
