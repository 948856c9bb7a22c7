#include "portopen.h"

#include "messageboxes.h"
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

bool openPortOrReport(SerialPort &port, int portNumber, MessageBoxes &boxes)
{
    if (openPort(port, portNumber))
        return true;
    boxes.show(kCommPortError, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
    return false;
}
