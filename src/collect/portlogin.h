// The start of every exchange with a scanner: the port opened once to see that it can be (after
// any earlier upload has run out), then the login exchange, as the utility's login dialog runs it.
#pragma once

#include "exitstatus.h"
#include "porttarget.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Clock;
class HeldLine;
class SerialPort;

struct PortLogin
{
    ExitStatus status = ExitStatus::Done; // Done when the scanner took the password
    QString problem;                      // otherwise the message that says why
};

// The port is closed when the login fails. tell hears the notes on the way (a busy line).
PortLogin logInOn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password,
                  const std::function<void(const QString &)> &tell = {});

// "cannot open COM3 (/dev/ttyS2): <the serial layer's reason>"
QString cannotOpenMessage(const PortTarget &target, const SerialPort &port);
