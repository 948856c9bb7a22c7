// The store worker: one thread with its own connection to the records database, opened once, for
// the windows (and the command line's collection), so that no caller's thread ever waits on the
// database or its busy timeout.
//
// Usage. Make one StoreWorker for the program (it opens the store on its thread at once) and keep
// it for as long as anything records or asks; destroy every LiveUpload before it. Every question
// returns a StoreReply at once; take the answer with
//     worker.countToday(ids).then(this, [this](const Result<RecordTally> &today) { ... });
// which calls back on this object's thread through its event loop (never after this object is
// gone), or with reply.wait() on a thread that may block. Failures come as Failure values: branch
// on failure().kind, show storeFailureText(failure()).
//   Recording: startUpload() when a try's first bytes come, arrived() with every block as it
//   comes (it never waits on the database), settle() once the try has ended: its reply comes when
//   the upload and its records are committed. A LiveUpload destroyed without settle() leaves what
//   came as an incomplete upload. (UploadRecorder over it: src/storerecorder.)
//   The Collection tiles' "Today": countToday(machine IDs).
//   The Records page's searches run on a connection of their own: StoreSearch (storesearch.h).
#pragma once

#include "arrivingupload.h"
#include "failure.h"
#include "recordsoutput.h"
#include "recordstore.h"
#include "storelocation.h"
#include "storereply.h"

#include <QByteArrayView>
#include <QStringList>

#include <chrono>
#include <memory>

class StoreWorkerCore;

// One try being recorded.
class LiveUpload
{
public:
    ~LiveUpload();
    LiveUpload(const LiveUpload &) = delete;
    LiveUpload &operator=(const LiveUpload &) = delete;

    // More of the stream, as it came. Never waits on the database: the records reach it in small
    // transactions a little later.
    void arrived(QByteArrayView bytes);
    // The try has ended: its reply, once the upload and its records are committed (or why not). A
    // try that brought no upload keeps nothing (uploadId -1). Once only.
    StoreReply<Result<IngestResult>> settle(ArrivalEnd end);

private:
    friend class StoreWorker;
    struct Shared;
    LiveUpload(std::shared_ptr<StoreWorkerCore> core, std::shared_ptr<Shared> shared);

    std::shared_ptr<StoreWorkerCore> m_core;
    std::shared_ptr<Shared> m_shared;
    bool m_settled = false;
};

class StoreWorker
{
public:
    // Arriving bytes are written arrivalBatch after the first of them, together with those that
    // came meanwhile; none: each block at once, before any question asked after it (tests).
    explicit StoreWorker(StoreLocation location,
                         std::chrono::milliseconds arrivalBatch = std::chrono::milliseconds(100));
    // Lets every upload it was given be settled or kept as incomplete, then closes the store.
    ~StoreWorker();
    StoreWorker(const StoreWorker &) = delete;
    StoreWorker &operator=(const StoreWorker &) = delete;

    const StoreLocation &location() const;
    // The URL as messages name the database.
    QString name() const { return location().display(); }

    // Whether the store opened; a failure is tried again at the next question or settle.
    StoreReply<Outcome> opened();

    std::unique_ptr<LiveUpload> startUpload(ArrivalStart start);

    // The records that count today (complete uploads, no repeats, scanned since midnight: the
    // figure of `orvixctl records count --since today`) of these scanners, and their uploads of
    // today by the PC's clock; now: the clock's time of the asker.
    StoreReply<Result<RecordTally>> countToday(const QStringList &machineIds,
                                               const QDateTime &now = QDateTime::currentDateTime());
    StoreReply<Result<RecordTally>> tally(const RecordFilter &filter);
    StoreReply<Result<QStringList>> scanners();
    StoreReply<Result<std::vector<StoredUpload>>> uploads(const RecordFilter &filter);
    // The rows of "records list" of the filter in that form, whole (an export).
    StoreReply<Result<QByteArray>> recordRows(const RecordFilter &filter, RowsForm form);
    // A whole upload at once (a file).
    StoreReply<Result<IngestResult>> ingest(IncomingUpload upload);

private:
    std::shared_ptr<StoreWorkerCore> m_core;
};
