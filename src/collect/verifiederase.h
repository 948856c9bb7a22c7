// The erase after an upload: the scanner is erased only when the rule for a safe erase allows it,
// and what became of the erase is told in words.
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
};

// The words for an erase the stop cut short after its frame went out.
inline const QString kStoppedDuringErase =
    QStringLiteral("stopped during the erase; the scanner may or may not have erased");

// Erases the scanner when decideErase() allows it with the job's stop added to grounds; otherwise
// sends nothing. Problems and the erase go to the job's listener.
EraseAfterUpload eraseAfterUpload(HeldLine &line, Clock &clock, const PortTarget &target, EraseGrounds grounds,
                                  const UploadJob &job);
