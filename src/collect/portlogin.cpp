/*
 * Gets a line ready for an exchange: waits until it is quiet, runs the login and turns the reply
 * into a status with a message. A default result means that the scanner took the password, so
 * callers test the status before they go on.
 */
#include "portlogin.h"

#include "heldline.h"
#include "loginexchange.h"
#include "quietline.h"
#include "serialport.h"

QString cannotOpenMessage(const PortTarget &target, const SerialPort &port)
{
    return QStringLiteral("cannot open %1: %2").arg(describe(target), port.errorString());
}

PortLogin logInOn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password,
                  const std::function<void(const QString &)> &tell)
{
    // A reference, so that errorString() is read after the step that failed.
    const SerialPort &port = line.port();
    if (!quietline::waitForQuietLine(line, clock, tell))
        return {ExitStatus::PortError, cannotOpenMessage(target, port)};
    const LoginReply reply = LoginExchange(line, clock).run(password);
    const QString name = describe(target);
    switch (reply.outcome) {
    case LoginOutcome::Accepted:
        return {};
    case LoginOutcome::Refused:
        return {ExitStatus::Refused, name + QStringLiteral(": the scanner refused the password")};
    case LoginOutcome::OtherAnswer:
        return {ExitStatus::Refused,
                name + QStringLiteral(": the scanner answered the login with neither ACK nor NAK")};
    case LoginOutcome::NoAnswer:
        return {ExitStatus::NoAnswer,
                name + QStringLiteral(": no answer from the scanner (is it connected and switched on?)")};
    case LoginOutcome::PortError:
        break;
    }
    // A line that fails during the login gives NoAnswer; PortError is kept for a port that could
    // not be opened.
    return {ExitStatus::NoAnswer, QStringLiteral("%1: the line failed: %2").arg(name, port.errorString())};
}
