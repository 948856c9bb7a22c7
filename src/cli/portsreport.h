// What `orvixctl ports` prints: the listing as text or a JSON array, and what the link check found
// on each device probed, with the exit status that follows from it.
#pragma once

#include "exitstatus.h"
#include "portlisting.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What came back when the link check was sent to one device.
enum class ProbeVerdict {
    NotOpened,   // the port could not be opened; error says why
    Silent,      // fewer than two characters came back
    Accepted,    // the ACK frame: a scanner took the password
    Refused,     // the NAK frame: a scanner is there, but refused the password
    OtherAnswer, // two characters or more, neither ACK nor NAK
};

struct ProbeResult
{
    ProbeVerdict verdict = ProbeVerdict::NotOpened;
    int replyBytes = 0;
    qint64 elapsedMs = 0;
    QString error; // why the port could not be opened
};

// One device's probe as a status: Done, Refused (a refused password or another answer),
// NoAnswer or PortError.
ExitStatus probeStatus(const ProbeResult &probe);
// The whole probe's: Done when a scanner took the password; else Refused when one answered; else
// PortError when a port could not be opened; else NoAnswer (also when there was nothing to probe).
ExitStatus probesStatus(const QList<ProbeResult> &probes);
// "a scanner answered (5 bytes in 251 ms)", "cannot be opened: no such device", ...
QString probeText(const ProbeResult &probe);

// A block of lines per port; with the probe results when given (one per port, in order).
QByteArray portsText(const QList<PortInfo> &ports, const QList<ProbeResult> &probes = {});
// A JSON array of objects, one per port.
QByteArray portsJson(const QList<PortInfo> &ports);
