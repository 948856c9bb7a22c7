// The start of every subcommand that talks to a scanner: the port opened once to see that it
// can be, then the login exchange, as the utility's login dialog runs it.
#pragma once

#include "exitstatus.h"

#include <QByteArray>
#include <optional>

class Clock;
class HeldLine;
class SerialPort;
struct PortTarget;

// Done when the scanner took the password; otherwise the message is printed, the port is
// closed, and the status says why.
ExitStatus logIn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password);

// "COM3 (/dev/ttyS2)" or "/tmp/scanner": how the messages name a port.
QString describe(const PortTarget &target);

// Says that the target's port could not be opened, with the serial layer's reason.
ExitStatus portCannotOpen(const PortTarget &target, const SerialPort &port);

// The target's port held for this command; nothing, with the busy message printed, while another
// exchange of this process holds its device.
std::optional<HeldLine> holdPort(const PortTarget &target, SerialPort &port);
