// The --port argument: a COM number, mapped as the utility maps it, or a device path.
#pragma once

#include "porttarget.h"

#include <QString>
#include <memory>
#include <optional>

class SerialPort;
class UserStore;

// Nothing, with the reason, for a text that is neither a COM number from 1 to 16 nor a path.
std::optional<PortTarget> resolvePort(const QString &given, const UserStore &store, QString *error);

// A serial port that opens the target's device, whatever port number the exchange asks for.
std::unique_ptr<SerialPort> portFor(const PortTarget &target);
