// Which device a COM port number stands for.
#pragma once

#include <QString>

class UserStore;

// The COM numbers the utility knows: 1 to kHighestComNumber.
constexpr int kHighestComNumber = 16;

// The per-user "Ports/COMn" entry when set; else the system's own name.
QString portDeviceName(int portNumber, const UserStore &store);
