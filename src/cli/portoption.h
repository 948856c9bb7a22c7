// The --port argument: a COM number, mapped as the utility maps it, or a device path.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class SerialPort;
class UserStore;

struct PortTarget
{
    QString given;     // as on the command line, for messages
    QString device;    // the device opened
    int comNumber = 0; // 0 for a device path
};

// Nothing, with the reason, for a text that is neither a COM number from 1 to 16 nor a path.
std::optional<PortTarget> resolvePort(const QString &given, const UserStore &store, QString *error);

// A serial port that opens the target's device, whatever port number the exchange asks for.
std::unique_ptr<SerialPort> portFor(const PortTarget &target);

// A name made of the target for a file name: "COM3", or the device's own name.
QString portFileName(const PortTarget &target);
