// What collecting on one port tells as it goes: plain values, so that the command line prints them
// and a window shows them, without either knowing how collection works.
#pragma once

#include "exitstatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct CollectEvent
{
    enum class Kind {
        Watching,        // the port is open and watched; device says which
        PortUnavailable, // the port cannot be opened now; reason says why, retried every interval
        ScannerDocked,   // a scanner answered the link check
        UploadStarted,   // the data request is sent (tryNumber)
        UploadProgress,  // records of headerCount arrived so far
        TryEnded,        // one try is over (tryNumber, records, headerCount, reason when not complete)
        Retrying,        // another try follows after the pause (tryNumber is the next one)
        Kept,            // the best try is written: files, archive
        Erasing,         // the erase command is sent
        Finished,        // the upload's outcome: complete, records, headerCount, machineId, files, erased, reason,
                         // status, statusReason, empty, stored
        ScannerRemoved,  // the scanner no longer answers; the port is watched for the next one
        Failed,          // the port failed for good; reason
        Stopped,         // collection on the port ended at a stop; reason tells what was cut short, if anything
        Problem,         // something went wrong on the way; reason is the message as a line says it
        Erased,          // the erase after the upload went through; reason is the note that says so
    };

    Kind kind = Kind::Watching;
    QString port;   // the port's label: "COM3" when given as a number, else the device path
    QString device; // the device path the port is bound to
    QDateTime time; // when it happened, from the collection's clock

    QString machineId;
    int tryNumber = 0;   // counted from 1
    int records = 0;     // the records that came
    int headerCount = 0; // what the upload's header counts; 0 before a header came
    bool complete = false;
    bool erased = false;
    QStringList files; // the files written, standard output as "-"
    QString archive;   // the archive copy's path, when one was written
    QString reason;    // why: not complete, not erased, failed, unavailable

    // The progress of an upload, and what a line about it tells besides.
    qint64 bytes = 0;      // the stream's bytes so far
    int percent = 0;       // records against headerCount, 0 to 100
    int recordsShown = 0;  // the records the upload text shows (marker records left out)
    bool uploaded = false; // an upload stream came (its header is valid)
    bool eraseAsked = false;

    // What the upload came to (Finished), in the terms of orvixctl upload's exit status.
    ExitStatus status = ExitStatus::Done;
    QString statusReason;       // why status is not Done, else what went wrong on the way; as the problem was told
    bool empty = false;         // the scanner held no records: nothing was kept, recorded or erased
    std::optional<bool> stored; // whether the records store took the upload; nothing without one or an upload
};

// Where collection's events go. Called on the collecting thread: a window passes them on to its own.
class CollectListener
{
public:
    virtual ~CollectListener() = default;
    virtual void collectEvent(const CollectEvent &event) = 0;
};
