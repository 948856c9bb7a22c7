// The port one collection works on, as it was named, and how messages and file names call it.
#pragma once

#include <QString>

struct PortTarget
{
    QString given;     // as on the command line
    QString device;    // the device opened
    int comNumber = 0; // 0 for a device path
};

// "COM3" when the port was given as a COM number, else the device path: the one name of a port
// in messages, summaries and events.
QString portLabel(const PortTarget &target);

// "COM3 (/dev/ttyS2)" or "/tmp/scanner": the label and, for a COM number, the device it is.
QString describe(const PortTarget &target);

// The label made safe for a file name: "COM3", "dev_ttyUSB0".
QString portFileName(const PortTarget &target);
