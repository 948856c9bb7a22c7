// The command line of orvix-scanner-sim.
#pragma once

#include "scannerfaults.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SimOptions
{
    QString linkPath;
    QByteArray password;
    QByteArray machineId;
    QString recordsPath;
    int generateCount = -1;
    bool fullSpeed = false;
    // The scanner's clock runs this many seconds ahead of the PC's (behind when negative).
    qint64 clockOffsetSecs = 0;
    ScannerFaults faults;
    // Out of its cradle at the start: it answers nothing until SIGUSR2.
    bool undocked = false;
    QString saveSettingsPath;
    bool verbose = false;
    QString frameLogPath;
    bool help = false;
    bool version = false;
};

namespace simoptions {

// arguments includes the program name; false with a message for a bad command line.
bool parse(const QStringList &arguments, SimOptions &options, QString *error);
QString helpText();

} // namespace simoptions
