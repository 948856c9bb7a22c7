// One port's upload as orvixctl runs it, for `upload` and `watch`: the login, the tries, the
// archive copy of each, the files of the best one, and whether the scanner may be erased after it.
#pragma once

#include "exitstatus.h"
#include "portoption.h"
#include "uploadconversion.h"
#include "uploadoutputs.h"
#include "uploadverdict.h"

#include <QList>
#include <QStringList>
#include <mutex>

class Clock;
class HeldLine;

struct UploadTarget
{
    UploadForm form;
    QString path;
};

// What every port of one command shares.
struct UploadJob
{
    QByteArray password; // filled to eight characters
    UploadTextOptions options;
    QString outDir;
    QList<UploadForm> dirForms;
    int retries = 0;
    // Each file written is synced to the disk, as an erase after it needs.
    bool syncWrites = false;
    // The archive and the files of one port are written one port at a time.
    std::mutex writing;
};

// One port's upload and what became of it.
struct PortUpload
{
    PortTarget port;
    QList<UploadTarget> targets;
    ExitStatus status = ExitStatus::Done;
    QString summary;

    UploadVerdict verdict; // not an upload until an upload stream came
    QString machineId;
    int records = 0;         // the records shown
    QStringList written;     // the files written, "-" left out
    bool allWritten = false; // every file asked for, and synced when the job asks so
    bool archived = false;
};

// A complete upload ends once the line has been quiet this long, not after the whole silence.
constexpr int kQuietAfterCompleteMs = 300;

// Logs in on the port and uploads; messages go to standard error as they happen.
void uploadOn(HeldLine &line, Clock &clock, PortUpload &run, UploadJob &job, bool showBar);

// Why the scanner must not be erased after this upload; empty when it may: the upload is complete
// by its count, every file asked for is written (and synced), and the archive copy is kept.
QString reasonNotToErase(const PortUpload &run);
