// The erase after an upload, and the report of any erase: orvixctl erases a scanner after an
// upload only when nothing of the upload can be lost by it.
#pragma once

#include "eraseexchange.h"
#include "exitstatus.h"

#include <QString>

class Clock;
class HeldLine;
class SerialPort;
struct PortTarget;
struct PortUpload;

// Says what became of an erase; the status it ends with.
ExitStatus reportErase(EraseOutcome outcome, const PortTarget &target, const SerialPort &port);

struct EraseAfterUpload
{
    bool erased = false;
    QString whyNot; // empty when erased
    ExitStatus status = ExitStatus::Done;
};

// Erases the scanner when reasonNotToErase(upload) is empty; otherwise sends nothing.
EraseAfterUpload eraseAfterUpload(HeldLine &line, Clock &clock, const PortUpload &upload, const QByteArray &password);
