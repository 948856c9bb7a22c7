#include "portlisting.h"

#include "portnames.h"
#include "userstore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>

namespace {

// Links resolved, so that two names of one device compare equal.
QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

QString probeText(const ProbeResult &probe)
{
    if (!probe.opened)
        return QStringLiteral("cannot be opened: ") + probe.error;
    if (probe.scanner)
        return QStringLiteral("a scanner answered (%1 bytes in %2 ms)").arg(probe.replyBytes).arg(probe.elapsedMs);
    return QStringLiteral("no scanner answered (%1 ms)").arg(probe.elapsedMs);
}

} // namespace

QString byIdName(const QString &device, const QString &byIdFolder)
{
    const QString target = resolved(device);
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

QByteArray portsText(const QList<PortInfo> &ports, const QList<ProbeResult> &probes)
{
    QByteArray text;
    for (qsizetype n = 0; n < ports.size(); ++n) {
        const PortInfo &port = ports.at(n);
        if (n > 0)
            text += '\n';
        text += port.device.toUtf8() + '\n';
        const auto field = [&text](const char *name, const QString &value) {
            if (!value.isEmpty())
                text += "  " + QByteArray(name) + ": " + value.toUtf8() + '\n';
        };
        field("description", port.description);
        field("manufacturer", port.manufacturer);
        field("serial number", port.serialNumber);
        field("USB vendor:product", usbIds(port));
        field("by-id", port.byId);
        QStringList coms;
        for (int number : port.comNumbers)
            coms << QStringLiteral("COM%1").arg(number);
        field("mapped as", coms.join(QStringLiteral(", ")));
        if (n < probes.size())
            field("probe", probeText(probes.at(n)));
    }
    return text;
}

QByteArray portsJson(const QList<PortInfo> &ports, const QList<ProbeResult> &probes)
{
    QJsonArray all;
    for (qsizetype n = 0; n < ports.size(); ++n) {
        const PortInfo &port = ports.at(n);
        QJsonArray coms;
        for (int number : port.comNumbers)
            coms.append(number);
        QJsonObject object{
            {QStringLiteral("device"), port.device},
            {QStringLiteral("description"), port.description},
            {QStringLiteral("manufacturer"), port.manufacturer},
            {QStringLiteral("serialNumber"), port.serialNumber},
            {QStringLiteral("usb"), usbIds(port).isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(usbIds(port))},
            {QStringLiteral("byId"), port.byId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(port.byId)},
            {QStringLiteral("com"), coms},
        };
        if (n < probes.size()) {
            const ProbeResult &probe = probes.at(n);
            QJsonObject result{{QStringLiteral("opened"), probe.opened},
                               {QStringLiteral("scanner"), probe.scanner},
                               {QStringLiteral("replyBytes"), probe.replyBytes},
                               {QStringLiteral("ms"), probe.elapsedMs}};
            if (!probe.opened)
                result.insert(QStringLiteral("error"), probe.error);
            object.insert(QStringLiteral("probe"), result);
        }
        all.append(object);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}
