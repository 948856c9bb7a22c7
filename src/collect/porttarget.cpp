/*
 * Makes the names of a port for messages and files. A COM number above 0 chooses the COM form,
 * otherwise the device path is the name; the file name is worked out from the same label.
 */
#include "porttarget.h"

QString portLabel(const PortTarget &target)
{
    if (target.comNumber > 0)
        return QStringLiteral("COM%1").arg(target.comNumber);
    return target.device;
}

QString describe(const PortTarget &target)
{
    if (target.comNumber > 0)
        return QStringLiteral("%1 (%2)").arg(portLabel(target), target.device);
    return target.device;
}

QString portFileName(const PortTarget &target)
{
    QString name = portLabel(target);
    // Only ASCII letters, digits, dash, dot and underscore stay, so "/dev/ttyUSB0" is
    // "_dev_ttyUSB0" after this loop.
    for (QChar &c : name) {
        const bool safe = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                          || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                          || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
                          || c == QLatin1Char('.') || c == QLatin1Char('_');
        if (!safe)
            c = QLatin1Char('_');
    }
    // "/dev/ttyUSB0" is "dev_ttyUSB0"; a name never begins with a dot either.
    while (name.startsWith(QLatin1Char('_')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // A label such as "/" is stripped to nothing, and a file name needs at least one character.
    return name.isEmpty() ? QStringLiteral("port") : name;
}
