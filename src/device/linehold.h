// The scanner line taken for one exchange, as every window takes it.
#pragma once

#include "heldline.h"

#include <optional>

class MessageBoxes;

// The port held for the exchange about to start; nothing, with the user told, while another
// exchange holds its device.
std::optional<HeldLine> holdLine(SerialPort &port, MessageBoxes &boxes);
