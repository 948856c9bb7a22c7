// What an erase's outcome means, in words and as an exit status: for the erase command and the
// erase after an upload.
#pragma once

#include "eraseexchange.h"
#include "exitstatus.h"

#include <QString>

class SerialPort;
struct PortTarget;

struct EraseReport
{
    ExitStatus status = ExitStatus::Done;
    QString message; // a note when erased, else the problem
};

EraseReport eraseReport(EraseOutcome outcome, const PortTarget &target, const SerialPort &port);
