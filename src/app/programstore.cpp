#include "programstore.h"

#include "storelocation.h"
#include "storerecorder.h"
#include "storeworker.h"

namespace {

// The recorder over the shared worker, which goes only after the recorder and its recordings.
class SharedWorkerRecorder : public UploadRecorder
{
public:
    explicit SharedWorkerRecorder(std::shared_ptr<StoreWorker> worker)
        : m_worker(std::move(worker))
        , m_recorder(*m_worker)
    {
    }
    std::unique_ptr<UploadRecording> begin(const RecordingStart &start) override { return m_recorder.begin(start); }

private:
    std::shared_ptr<StoreWorker> m_worker;
    StoreRecorder m_recorder;
};

} // namespace

ProgramStore::ProgramStore() = default;

ProgramStore::~ProgramStore() = default;

std::shared_ptr<StoreWorker> ProgramStore::worker(const UserStore &store)
{
    if (!m_worker) {
        QString error;
        if (const std::optional<StoreLocation> location = chooseStoreLocation(QString(), store, &error))
            m_worker = std::make_shared<StoreWorker>(*location);
    }
    return m_worker;
}

std::unique_ptr<UploadRecorder> ProgramStore::recorder(const UserStore &store)
{
    std::shared_ptr<StoreWorker> shared = worker(store);
    // No usable database: the recorder that refuses, with the reason, as orvixctl has it.
    if (!shared)
        return storeRecorderFor(store);
    return std::make_unique<SharedWorkerRecorder>(std::move(shared));
}
