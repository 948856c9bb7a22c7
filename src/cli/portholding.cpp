#include "portholding.h"

#include "cliio.h"
#include "linelease.h"
#include "portlogin.h"

std::optional<HeldLine> holdPort(const PortTarget &target, SerialPort &port)
{
    std::optional<HeldLine> line = HeldLine::take(port);
    if (!line)
        cliio::error(QStringLiteral("%1: %2").arg(describe(target), kLineBusy));
    return line;
}

ExitStatus portCannotOpen(const PortTarget &target, const SerialPort &port)
{
    cliio::error(cannotOpenMessage(target, port));
    return ExitStatus::PortError;
}
