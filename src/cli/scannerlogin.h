// The start of every subcommand that talks to a scanner, with its messages on standard error.
#pragma once

#include "exitstatus.h"
#include "porttarget.h"

#include <QByteArray>
#include <optional>

class Clock;
class HeldLine;
class SerialPort;

// Done when the scanner took the password; otherwise the message is printed, the port is
// closed, and the status says why.
ExitStatus logIn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password);

// Says that the target's port could not be opened, with the serial layer's reason.
ExitStatus portCannotOpen(const PortTarget &target, const SerialPort &port);

// The target's port held for this command; nothing, with the busy message printed, while another
// exchange of this process holds its device.
std::optional<HeldLine> holdPort(const PortTarget &target, SerialPort &port);
