// The erase after an upload: sent only when the session's rule for a safe erase allows it, and what
// became of it told in words.
#pragma once

#include "exitstatus.h"
#include "safeerase.h"

#include <QString>

class Clock;
class HeldLine;
struct PortTarget;
struct UploadJob;

struct EraseAfterUpload
{
    bool erased = false;
    QString whyNot; // empty when erased
    ExitStatus status = ExitStatus::Done;
    QString problem; // the message told when status is not Done
};

// The words for an erase the stop cut short after its frame went out.
inline const QString kStoppedDuringErase =
    QStringLiteral("stopped during the erase; the scanner may or may not have erased");

// Erases the scanner when decision allows it, and the job was not stopped meanwhile; otherwise
// sends nothing. Problems and the erase go to the job's listener.
EraseAfterUpload eraseAfterUpload(HeldLine &line, Clock &clock, const PortTarget &target, const EraseDecision &decision,
                                  const UploadJob &job);
