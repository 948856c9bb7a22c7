// The scanner line taken for one exchange, as every window takes it.
#pragma once

#include "heldline.h"

#include <optional>

class MessageBoxes;

// What the busy box says of a line that a collection holds: who holds it and how to free it.
inline const QString kCollectedLineBusy =
    QStringLiteral("%1 is being collected on the Collection page; stop the collection there to use it here.");

// The port held for the exchange about to start; nothing, with the user told, while another
// exchange or a collection holds its device.
std::optional<HeldLine> holdLine(SerialPort &port, MessageBoxes &boxes);

// The name the Collection page gives the port of a device it collects on ("COM1"), which its busy
// box uses; any thread.
void nameCollectedLine(const QString &device, const QString &label);
