#include "portopen.h"

#include "serialport.h"

bool reopenLine(SerialPort &port)
{
    if (port.isOpen())
        port.close();
    if (!port.open()) {
        port.close();
        return false;
    }
    return true;
}

bool openPort(SerialPort &port)
{
    if (!reopenLine(port))
        return false;
    port.clearReceiveBuffer();
    return true;
}
