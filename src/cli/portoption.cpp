/*
 * Turns the text given with --port into a device, and makes serial ports that open it. resolvePort
 * tries the text as a COM number first and looks its device up in the store; failing that, a text
 * with a slash is taken as the device itself. A caller that gets a failure passes it to
 * portRefused, which picks the wording by the failure's kind.
 */
#include "portoption.h"

#include "cliio.h"
#include "commandline.h"
#include "portnames.h"
#include "qtserialport.h"

#include <QRegularExpression>

Result<PortTarget> resolvePort(const QString &given, const UserStore &store)
{
    static const QRegularExpression comNumber(QStringLiteral("^(?:COM)?([0-9]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comNumber.match(given);
    if (match.hasMatch()) {
        // toInt gives 0 when the digits do not fit an int, so an overlong number is refused by the
        // range check like 0 itself, while "com007" becomes 7.
        const int number = match.captured(1).toInt();
        if (number < 1 || number > kHighestComNumber)
            return Failure{Failure::Kind::Refused, QString(),
                           QStringLiteral("COM numbers run from 1 to %1, not %2").arg(kHighestComNumber).arg(given)};
        const Result<QString> device = mappedPortDevice(number, store);
        if (!device.ok())
            return Failure{
                Failure::Kind::Unavailable, QString(),
                device.failure().message()
                    + QStringLiteral("; COM%1 cannot be mapped: mend the file, or give the device path").arg(number)};
        return PortTarget{given, device.value(), number};
    }
    if (given.contains(QLatin1Char('/')))
        return PortTarget{given, given};
    return Failure{Failure::Kind::Refused, QString(),
                   QStringLiteral("'%1' is neither a COM number nor a device path").arg(given)};
}

ExitStatus portRefused(const CommandLine &line, const Failure &failure)
{
    if (failure.kind == Failure::Kind::Refused)
        return line.usageError(failure.message());
    cliio::error(failure.message());
    return ExitStatus::Usage;
}

std::unique_ptr<SerialPort> portFor(const PortTarget &target)
{
    // The callback holds its own copy of the path, so the port can outlive target.
    return std::make_unique<QtSerialPort>([device = target.device](int) { return device; });
}
