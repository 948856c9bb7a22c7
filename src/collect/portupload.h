// One port's upload: the login, the tries, the archive copy of each, the files of the best one,
// and what the rule for a safe erase needs to know of it afterwards.
#pragma once

#include "collectevent.h"
#include "exitstatus.h"
#include "porttarget.h"
#include "safeerase.h"
#include "uploadconversion.h"
#include "uploadoutputs.h"
#include "uploadverdict.h"

#include <QList>
#include <QStringList>
#include <mutex>

class Clock;
class CollectionStop;
class DiskSync;
class HeldLine;
class UploadRecorder;

struct UploadTarget
{
    UploadForm form;
    QString path; // "-" for standard output
};

// The files one upload gets in a folder: PORT-MACHINEID-DATE-TIME.raw, and .txt and .csv when asked.
struct FolderOutputs
{
    QString folder; // none when empty
    QList<UploadForm> forms;

    static FolderOutputs of(const QString &folder, bool text, bool csv);
};

// What every port of one collection shares.
struct UploadJob
{
    QByteArray password; // filled to eight characters
    UploadTextOptions options;
    FolderOutputs folderOutputs;
    int retries = 0;
    // Each file written, and the archive copy, is synced to the disk, as an erase after it needs.
    bool syncWrites = false;
    QString archiveFolder;                // empty: the archive's own folder
    DiskSync *diskSync = nullptr;         // null: the system's
    UploadRecorder *recorder = nullptr;   // null: no records store
    CollectListener *listener = nullptr;  // null: nobody hears the events
    const CollectionStop *stop = nullptr; // null: nothing stops the collection
    // The archive and the files of one port are written one port at a time.
    std::mutex writing;

    // Tells the listener, if there is one.
    void tell(CollectEvent event, const PortTarget &port) const;
    bool stopped() const;
};

// What goes in: the port and the files asked for beside the folder's.
struct UploadRequest
{
    PortTarget port;
    QList<UploadTarget> targets;
};

// What comes out.
struct PortUploadResult
{
    ExitStatus status = ExitStatus::Done;
    UploadVerdict verdict; // not an upload until an upload stream came
    QString machineId;
    qsizetype bytes = 0;
    int records = 0;     // the records shown
    int tryNumber = 0;   // of the chosen try
    QStringList written; // the files written, "-" left out
    bool standardOutputWritten = false;
    QString archive; // the archive copy's path
    EraseGrounds grounds;
};

// A complete upload ends once the line has been quiet this long, not after the whole silence.
constexpr int kQuietAfterCompleteMs = 300;

// The chosen try's counts, files ("-" left out) and archive copy of result into event.
void describeUpload(CollectEvent &event, const PortUploadResult &result);

// Logs in on the port and uploads; events (problems among them) go to the job's listener.
PortUploadResult uploadOn(HeldLine &line, Clock &clock, const UploadRequest &request, UploadJob &job);
