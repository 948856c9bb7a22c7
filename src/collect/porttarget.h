// The port one collection works on, as it was named, and how messages and file names call it.
#pragma once

#include <QString>

struct PortTarget
{
    QString given;     // as on the command line, for messages
    QString device;    // the device opened
    int comNumber = 0; // 0 for a device path
};

// "COM3 (/dev/ttyS2)" or "/tmp/scanner": how the messages name a port.
QString describe(const PortTarget &target);

// A name made of the target for a file name: "COM3", or the device's own name.
QString portFileName(const PortTarget &target);
