// Which device a COM port number stands for.
#pragma once

#include "failure.h"

#include <QString>

class UserStore;

// The COM numbers the utility knows: 1 to kHighestComNumber.
constexpr int kHighestComNumber = 16;

// The per-user "Ports/COMn" entry when set; else the system's own name.
QString portDeviceName(int portNumber, const UserStore &store);

// The device of COM n as portDeviceName gives it; a failure when the per-user store is there but
// cannot be read: its mapping is unknown then, and no fallback is guessed for it.
Result<QString> mappedPortDevice(int portNumber, const UserStore &store);
