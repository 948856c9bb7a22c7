#include "safeerase.h"

EraseDecision decideErase(const EraseGrounds &grounds)
{
    // A stop first: what was cut short is not looked at any further.
    if (grounds.stopped)
        return {QStringLiteral("the collection was stopped")};
    if (grounds.beyondLimit > 0)
        return {QStringLiteral("not an upload: more than %1 bytes").arg(grounds.beyondLimit)};
    if (!grounds.verdict.isUpload())
        return {QStringLiteral("nothing was uploaded")};
    // Nothing to lose, and nothing to gain: the erase would only cost the scanner its ten seconds.
    if (grounds.verdict.empty())
        return {QStringLiteral("the scanner holds no records")};
    if (!grounds.verdict.complete())
        return {QStringLiteral("the upload is incomplete (%1 of %2 records)")
                    .arg(grounds.verdict.terminators)
                    .arg(grounds.verdict.headerCount)};
    if (!grounds.targetsWritten)
        return {QStringLiteral("not every file could be written")};
    if (!grounds.targetsSynced)
        return {QStringLiteral("not every file could be synced to the disk")};
    if (!grounds.archiveWritten)
        return {QStringLiteral("the archive copy could not be written")};
    if (!grounds.archiveSynced)
        return {QStringLiteral("the archive copy could not be synced to the disk")};
    if (grounds.recordsNotCommitted && !grounds.recordsNotCommitted->isEmpty())
        return {QStringLiteral("the records store did not take the upload: ") + *grounds.recordsNotCommitted};
    return {};
}
