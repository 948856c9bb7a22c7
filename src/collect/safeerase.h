// The one rule for erasing a scanner after an upload: only when nothing of the upload can be lost by it.
#pragma once

#include "uploadverdict.h"

#include <QString>

#include <optional>

// What is known of an upload when the erase is considered.
struct EraseGrounds
{
    UploadVerdict verdict;
    bool targetsWritten = false; // every file asked for and standard output, written and flushed
    bool targetsSynced = false;  // and each synced to the disk (standard output when it is a regular file)
    bool archiveWritten = false; // the archive copy
    bool archiveSynced = false;  // its file and its folder
    bool stopped = false;        // the collection was stopped
    qsizetype beyondLimit = 0;   // more than this many bytes came: no upload of a scanner; 0: within
    // Nothing when no records store takes the upload; else why it did not commit (empty: committed).
    std::optional<QString> recordsNotCommitted;
};

struct EraseDecision
{
    QString reason; // why the scanner must not be erased; empty when it may

    bool mayErase() const { return reason.isEmpty(); }
};

EraseDecision decideErase(const EraseGrounds &grounds);
