// Opening a COM port for an exchange, and the message shown when that fails.
#pragma once

#include <QString>

class SerialPort;
class MessageBoxes;

inline const QString kCommPortError = QStringLiteral("Comm Port Error ! ");

// Closes the port if open, opens portNumber at 19200,n,8,1 and clears what it holds.
bool openPort(SerialPort &port, int portNumber);
// openPort, showing "Comm Port Error ! " when it fails; the port is then closed.
bool openPortOrReport(SerialPort &port, int portNumber, MessageBoxes &boxes);
