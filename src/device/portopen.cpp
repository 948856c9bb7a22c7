/*
 * Brings the line to a freshly opened state for an exchange; openPort also empties the receive
 * buffer, while reopenLine leaves it alone.
 */
#include "portopen.h"

#include "heldline.h"
#include "serialport.h"

bool reopenLine(HeldLine &line)
{
    SerialPort &port = line.port();
    if (port.isOpen())
        port.close();
    if (!port.open()) {
        port.close();
        return false;
    }
    return true;
}

bool openPort(HeldLine &line)
{
    if (!reopenLine(line))
        return false;
    line->clearReceiveBuffer();
    return true;
}
