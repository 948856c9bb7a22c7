#include "scannerlogin.h"

#include "cliio.h"
#include "heldline.h"
#include "loginexchange.h"
#include "portoption.h"
#include "quietline.h"
#include "serialport.h"

QString describe(const PortTarget &target)
{
    if (target.comNumber > 0)
        return QStringLiteral("COM%1 (%2)").arg(target.comNumber).arg(target.device);
    return target.device;
}

ExitStatus portCannotOpen(const PortTarget &target, const SerialPort &port)
{
    cliio::error(QStringLiteral("cannot open %1: %2").arg(describe(target), port.errorString()));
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
    SerialPort &port = line.port();
    if (!quietline::waitForQuietLine(line, clock))
        return portCannotOpen(target, port);
    const LoginReply reply = LoginExchange(line, clock).run(password);
    switch (reply.outcome) {
    case LoginOutcome::Accepted:
        return ExitStatus::Done;
    case LoginOutcome::Refused:
        cliio::error(describe(target) + QStringLiteral(": the scanner refused the password"));
        return ExitStatus::Refused;
    case LoginOutcome::OtherAnswer:
        cliio::error(describe(target) + QStringLiteral(": the scanner answered the login with neither ACK nor NAK"));
        return ExitStatus::Refused;
    case LoginOutcome::NoAnswer:
        cliio::error(describe(target)
                     + QStringLiteral(": no answer from the scanner (is it connected and switched on?)"));
        return ExitStatus::NoAnswer;
    case LoginOutcome::PortError:
        break;
    }
    cliio::error(QStringLiteral("%1: the line failed: %2").arg(describe(target), port.errorString()));
    return ExitStatus::NoAnswer;
}
