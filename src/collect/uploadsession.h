// One upload from one scanner, the one pipeline of every front end (the upload page, the Collection
// page, orvixctl upload and watch): the login, the tries and the best of them, each try's archive
// copy and its record in the records store as the stream arrives, the files of the chosen try,
// and the one answer to "may this scanner be erased now?", with the erase after it when asked.
#pragma once

#include "collectevent.h"
#include "exitstatus.h"
#include "porttarget.h"
#include "progress.h"
#include "safeerase.h"
#include "uploadconversion.h"
#include "uploadexchange.h"
#include "uploadoutputs.h"
#include "uploadrecorder.h"
#include "uploadtries.h"
#include "uploadverdict.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

class Clock;
class CollectionStop;
class DiskSync;
class HeldLine;

struct UploadTarget
{
    UploadForm form;
    QString path; // "-" for standard output
};

// The files one upload gets in a folder: PORT-MACHINEID-DATE-TIME.raw, and .txt and .csv when
// asked. Their names are the program's own, so each is made new, never through a link.
struct FolderOutputs
{
    QString folder; // none when empty
    QList<UploadForm> forms;

    static FolderOutputs of(const QString &folder, bool text, bool csv);
};

// What may follow the upload, which decides how carefully what it writes is kept.
enum class AfterUpload {
    Kept,          // the scanner keeps its records: nothing is synced
    EraseWhenSafe, // the session erases it when nothing can be lost: every write synced first
    ErasedByHand,  // the user may erase it next (the upload page): every write synced
};

// A complete upload ends once the line has been quiet this long, not after the whole silence.
constexpr int kQuietAfterCompleteMs = 300;

// The tries at the cradle unless told otherwise: nobody is there to upload again by hand.
constexpr int kCradleRetries = 2;

// Every front end of the pipeline; each asks it for its own way of uploading.
enum class FrontEnd {
    UploadCommand,  // orvixctl upload
    Watch,          // orvixctl watch
    CollectionPage, // the utility's Collection page
    UploadPage,     // the utility's upload page
};

// What every port of one collection shares.
struct UploadJob
{
    QByteArray password; // filled to eight characters
    UploadTextOptions options;
    FolderOutputs folderOutputs;
    int retries = 0;
    AfterUpload after = AfterUpload::Kept;
    // At the cradle: a scanner that holds nothing is left alone (no files, no archive copy, no
    // record, no erase), each time it is docked.
    bool leaveEmptyAlone = false;
    // False where the utility's login at its start stands for it (the upload page).
    bool logIn = true;
    // False: the upload ends only at the whole silence, as the upload page's does.
    bool endEarlyWhenComplete = true;
    qsizetype byteLimit = kUploadByteLimit;
    QString archiveFolder;                // empty: the archive's own folder
    DiskSync *diskSync = nullptr;         // null: the system's
    UploadRecorder *recorder = nullptr;   // null: no records store
    SettleWait settleWait;                // empty: settle() is waited for on the session's thread
    CollectListener *listener = nullptr;  // null: nobody hears the events
    const CollectionStop *stop = nullptr; // null: nothing stops the collection
    // The archive and the files of one port are written one port at a time.
    std::mutex writing;

    // What the front end asks of the pipeline, in one place: the login first or not, the early end
    // of a complete upload, the tries, empty scanners, and the erase after (eraseAfter; the upload
    // page's own erase is the user's, later). The tries are a default that an option may change.
    void setUpFor(FrontEnd frontEnd, bool eraseAfter);
    // Tells the listener, if there is one.
    void tell(CollectEvent event, const PortTarget &port) const;
    bool stopped() const;
    bool syncsWrites() const { return after != AfterUpload::Kept; }
};

// What goes in: the port and the files asked for beside the folder's.
struct UploadRequest
{
    PortTarget port;
    QList<UploadTarget> targets;
};

// What comes out.
struct SessionResult
{
    ExitStatus status = ExitStatus::Done;
    QString reason; // why status is not Done, else what went wrong on the way; as the problem was told
    UploadOutcome outcome = UploadOutcome::PortError; // of the chosen try; PortError before any try
    UploadVerdict verdict;                            // not an upload until an upload stream came
    QByteArray stream;                                // the chosen try's stream
    QString machineId;                                // as the header gives it
    qsizetype bytes = 0;
    int records = 0;     // the records shown
    int tryNumber = 0;   // of the chosen try; 0 when no upload came
    QStringList written; // the files written, "-" left out
    bool standardOutputWritten = false;
    QString folderFailure;  // why the folder's files could not be written there; empty: written
    QString archive;        // the archive copy's path
    QString archiveFailure; // why none was written, in the system's words
    // Whether the records store took the upload; nothing without a store or without an upload.
    std::optional<bool> stored;
    bool empty = false; // left alone: the scanner holds no records
    EraseGrounds grounds;
    std::optional<bool> erased; // nothing when no erase was asked for
    QString notErased;          // why not, when one was asked for
};

class UploadSession
{
public:
    UploadSession(HeldLine &line, Clock &clock, UploadRequest request, UploadJob &job);

    // For a window: each try's first byte, and the bar that goes round a step a block, served
    // after each block.
    std::function<void()> onReceiving;
    Progress progress;

    // Logs in, uploads, keeps, records and writes, then erases when the job asks for it and
    // mayErase() allows it. Events (problems among them) go to the job's listener, Finished last.
    SessionResult run();

    // Whether the scanner may be erased now, by what the last run() kept: the one rule for it.
    EraseDecision mayErase() const;

private:
    // What one try left behind.
    struct TryKept
    {
        QString archive;
        bool archiveSynced = false;
        QString archiveFailure;        // in the system's words
        QString archiveProblem;        // as it was told
        std::optional<Outcome> stored; // nothing when it was not recorded
    };
    class TryRecording;

    // Up to 1 + retries tries; the best of them.
    UploadTry runTries();
    void endTry(const UploadTry &done, TryRecording &recording);
    // What the chosen try came to, into out and the erase's grounds.
    void takeChosen(const UploadTry &chosen, SessionResult &out);
    void chosenFailure(const UploadResult &chosen, SessionResult &out);
    void writeOutputs(SessionResult &out, const UploadResult &chosen);
    void erase(SessionResult &out);
    void finish(SessionResult &out);
    void problem(const QString &text) const;

    HeldLine &m_line;
    Clock &m_clock;
    const UploadRequest m_request;
    UploadJob &m_job;
    const QString m_session;
    QList<TryKept> m_tries;
    EraseGrounds m_grounds;
};

// The chosen try's counts, files ("-" left out) and archive copy of result into event.
void describeUpload(CollectEvent &event, const SessionResult &result);
