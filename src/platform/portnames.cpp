/*
 * Turns a COM number into a device path, with the user's own entry ahead of the system name.
 */
#include "portnames.h"

#include "userstore.h"

QString portDeviceName(int portNumber, const UserStore &store)
{
    const QString mapped = store.value(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(portNumber));
    if (!mapped.isEmpty())
        return mapped;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    // The ttyS names count from 0, so COM1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

Result<QString> mappedPortDevice(int portNumber, const UserStore &store)
{
    // Asked before the lookup, so that a fallback name is never returned as a success for an
    // unreadable store.
    if (const QString why = store.unreadable(); !why.isEmpty())
        return Failure{Failure::Kind::Unavailable, QString(), why};
    return portDeviceName(portNumber, store);
}
