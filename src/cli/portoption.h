// The --port argument: a COM number, mapped as the utility maps it, or a device path.
#pragma once

#include "exitstatus.h"
#include "failure.h"
#include "porttarget.h"

#include <QString>
#include <memory>

class CommandLine;
class SerialPort;
class UserStore;

// The port a --port value names. A failure of kind Refused for a text that is neither a COM
// number from 1 to 16 nor a path; of kind Unavailable for a COM number while the per-user store
// is there but cannot be read, since which device it maps is then unknown.
Result<PortTarget> resolvePort(const QString &given, const UserStore &store);
// Says why a --port value was refused: a bad text as a usage error, the store as it is. Usage.
ExitStatus portRefused(const CommandLine &line, const Failure &failure);

// A serial port that opens the target's device, whatever port number the exchange asks for.
std::unique_ptr<SerialPort> portFor(const PortTarget &target);
