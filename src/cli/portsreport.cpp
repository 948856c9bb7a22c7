/*
 * Renders the listed ports as text or JSON and turns probe results into words and exit statuses.
 * probeStatus maps one verdict to a status, and probesStatus builds on it to reduce a whole list
 * to one. portsText joins a port to its probe by position in the two lists, so both must be in the
 * same order; the JSON form carries no probe results.
 */
#include "portsreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

bool any(const QList<ProbeResult> &probes, ExitStatus status)
{
    return std::any_of(probes.begin(), probes.end(),
                       [status](const ProbeResult &probe) { return probeStatus(probe) == status; });
}

} // namespace

ExitStatus probeStatus(const ProbeResult &probe)
{
    switch (probe.verdict) {
    case ProbeVerdict::Accepted:
        return ExitStatus::Done;
    case ProbeVerdict::Refused:
    case ProbeVerdict::OtherAnswer:
        return ExitStatus::Refused;
    case ProbeVerdict::Silent:
        return ExitStatus::NoAnswer;
    case ProbeVerdict::NotOpened:
        // Leaves for the return after the switch, which so also covers a value outside the enum.
        break;
    }
    return ExitStatus::PortError;
}

// The statuses are tried in order of priority, each against the whole list, so the order of the
// probes does not matter: one port that cannot be opened beside one that refused the password
// gives Refused. Silent probes and an empty list match none of the three and end in NoAnswer.
ExitStatus probesStatus(const QList<ProbeResult> &probes)
{
    // A scanner found is what a probe is for; a port that fails beside it does not undo that.
    for (const ExitStatus status : {ExitStatus::Done, ExitStatus::Refused, ExitStatus::PortError})
        if (any(probes, status))
            return status;
    return ExitStatus::NoAnswer;
}

QString probeText(const ProbeResult &probe)
{
    const QString took = QStringLiteral("(%1 bytes in %2 ms)").arg(probe.replyBytes).arg(probe.elapsedMs);
    switch (probe.verdict) {
    case ProbeVerdict::Accepted:
        return QStringLiteral("a scanner answered ") + took;
    case ProbeVerdict::Refused:
        return QStringLiteral("a scanner answered, but refused the password ") + took;
    case ProbeVerdict::OtherAnswer:
        return QStringLiteral("something answered with neither ACK nor NAK ") + took;
    case ProbeVerdict::Silent:
        // Gives no byte count, since a single stray byte also counts as silence.
        return QStringLiteral("no scanner answered (%1 ms)").arg(probe.elapsedMs);
    case ProbeVerdict::NotOpened:
        break;
    }
    return QStringLiteral("cannot be opened: ") + probe.error;
}

QByteArray portsText(const QList<PortInfo> &ports, const QList<ProbeResult> &probes)
{
    QByteArray text;
    for (qsizetype n = 0; n < ports.size(); ++n) {
        const PortInfo &port = ports.at(n);
        // The blank line goes before each block but the first, so the text does not end in one.
        if (n > 0)
            text += '\n';
        text += port.device.toUtf8() + '\n';
        // An empty value drops its whole line, so callers need not test what a port lacks; a port
        // mapped to no COM number joins to an empty text and gets no "mapped as" line.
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
        // probes is empty when no check was asked for; the bound keeps at() within the list.
        if (n < probes.size())
            field("probe", probeText(probes.at(n)));
    }
    return text;
}

QByteArray portsJson(const QList<PortInfo> &ports)
{
    QJsonArray all;
    for (const PortInfo &port : ports) {
        QJsonArray coms;
        for (int number : port.comNumbers)
            coms.append(number);
        // Each object has the same keys, whatever the port lacks: a missing USB id or by-id name
        // is null, the plain texts stay as they are, and com is an empty array when nothing maps
        // to the port.
        all.append(QJsonObject{
            {QStringLiteral("device"), port.device},
            {QStringLiteral("description"), port.description},
            {QStringLiteral("manufacturer"), port.manufacturer},
            {QStringLiteral("serialNumber"), port.serialNumber},
            {QStringLiteral("usb"), usbIds(port).isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(usbIds(port))},
            {QStringLiteral("byId"), port.byId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(port.byId)},
            {QStringLiteral("com"), coms},
        });
    }
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}
