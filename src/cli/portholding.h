// A command's hold on its port, and the message when the port cannot be opened.
#pragma once

#include "exitstatus.h"
#include "heldline.h"
#include "porttarget.h"

#include <optional>

class SerialPort;

// The target's port held for this command; nothing, with the busy message printed, while another
// exchange of this process holds its device.
std::optional<HeldLine> holdPort(const PortTarget &target, SerialPort &port);

// Says that the target's port could not be opened, with the serial layer's reason.
ExitStatus portCannotOpen(const PortTarget &target, const SerialPort &port);
