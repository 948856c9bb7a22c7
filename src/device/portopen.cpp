#include "portopen.h"

#include "serialport.h"

bool openPort(SerialPort &port, int portNumber)
{
    if (port.isOpen())
        port.close();
    if (!port.open(portNumber)) {
        port.close();
        return false;
    }
    port.clearReceiveBuffer();
    return true;
}
