// The line a test's exchange talks on: the port with its lease, held for as long as the test.
#pragma once

#include "heldline.h"
#include "serialport.h"

#include <QtGlobal>

inline HeldLine heldLine(SerialPort &port)
{
    std::optional<HeldLine> line = HeldLine::take(port);
    if (!line)
        qFatal("the test's port is held already");
    return std::move(*line);
}
