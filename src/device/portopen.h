// Opening a COM port for an exchange, and the message shown when that fails.
#pragma once

#include <QString>

class SerialPort;

inline const QString kCommPortError = QStringLiteral("Comm Port Error ! ");

// Closes the port if open, opens portNumber at 19200,n,8,1 and clears what it holds. On failure
// the port is closed and its errorString() says why.
bool openPort(SerialPort &port, int portNumber);
