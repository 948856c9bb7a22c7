// The collection's recorder over the records database's worker: each try's records go in as its
// bytes come, and each upload is committed before any erase.
#pragma once

#include "storelocation.h"
#include "uploadrecorder.h"

#include <functional>
#include <memory>

class StoreWorker;
class UserStore;

class StoreRecorder : public UploadRecorder
{
public:
    // Records through a worker of the program's, which outlives the recorder and its recordings.
    explicit StoreRecorder(StoreWorker &worker);
    // Records through a worker of its own.
    explicit StoreRecorder(StoreLocation location);
    ~StoreRecorder() override;
    StoreRecorder(const StoreRecorder &) = delete;
    StoreRecorder &operator=(const StoreRecorder &) = delete;

    std::unique_ptr<UploadRecording> begin(const RecordingStart &start) override;

    // How settle() waits for the commit: called with a test of whether it is there, it returns
    // once it is. The default blocks the thread; a window's thread passes a wait that serves its
    // event loop.
    using Wait = std::function<void(const std::function<bool()> &committed)>;
    void setWait(Wait wait) { m_wait = std::move(wait); }

    // The URL as messages name the database.
    QString name() const;

private:
    std::unique_ptr<StoreWorker> m_own;
    StoreWorker &m_worker;
    QString m_host;
    Wait m_wait;
};

// The recorder over the database the per-user store names (or the default one), with a worker of
// its own. A setting that names no usable database gives a recorder that refuses every upload with
// the reason, so that nothing is erased on the strength of a store that was never there.
std::unique_ptr<UploadRecorder> storeRecorderFor(const UserStore &store);
