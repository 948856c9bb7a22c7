/*
 * Joins Qt's list of ports with two lookups, the links in the by-id folder and the COM entries of
 * the store. Both compare paths only after resolved() has followed the links, so a COM entry that
 * names a by-id link still matches the device behind it. systemPorts() starts each entry with
 * portByPath() and then adds what Qt reports.
 */
#include "portlisting.h"

#include "portnames.h"
#include "userstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

// Links resolved, so that two names of one device compare equal.
QString resolved(const QString &path)
{
    // Empty for a path that does not exist, such as an unplugged device; its absolute path is
    // compared instead.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

QString hex4(quint16 value)
{
    // Padded with zeros to four digits: 0x403 gives "0403".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

} // namespace

QString byIdName(const QString &device, const QString &byIdFolder)
{
    const QString target = resolved(device);
    // Links to device nodes are listed only with QDir::System. Sorting by name makes the choice
    // repeatable when several links lead to one device.
    const QFileInfoList links =
        QDir(byIdFolder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (resolved(link.absoluteFilePath()) == target)
            return link.absoluteFilePath();
    }
    return {};
}

QList<int> mappedComNumbers(const QString &device, const UserStore &store)
{
    const QString target = resolved(device);
    QList<int> numbers;
    for (int number = 1; number <= kHighestComNumber; ++number) {
        const QString mapped = store.value(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(number));
        // Only entries that are set count; the system name that portDeviceName() falls back to is
        // not considered here.
        if (!mapped.isEmpty() && resolved(mapped) == target)
            numbers.append(number);
    }
    return numbers;
}

PortInfo portByPath(const QString &device, const UserStore &store, const QString &byIdFolder)
{
    PortInfo port;
    port.device = device;
    port.byId = byIdName(device, byIdFolder);
    port.comNumbers = mappedComNumbers(device, store);
    return port;
}

QList<PortInfo> systemPorts(const UserStore &store, const QString &byIdFolder)
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortInfo port = portByPath(info.systemLocation(), store, byIdFolder);
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.serialNumber = info.serialNumber();
        // Left unset when Qt knows no identifier, which usbIds() tells apart from an identifier of
        // 0.
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        ports.append(port);
    }
    return ports;
}

QString usbIds(const PortInfo &port)
{
    if (!port.vendorId || !port.productId)
        return {};
    return hex4(*port.vendorId) + QLatin1Char(':') + hex4(*port.productId);
}
