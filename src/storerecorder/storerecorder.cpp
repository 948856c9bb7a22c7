/*
 * Hands uploads to a StoreWorker, one recording for each: begin() starts the upload there,
 * arrived() passes its bytes on, and settle() waits for the worker's reply and turns it into an
 * Outcome. storeRecorderFor() gives either this recorder or one that meets every settle() with the
 * same failure, so the caller drives both in the same way.
 */
#include "storerecorder.h"

#include "recordstore.h"
#include "storeworker.h"

#include <QSysInfo>

namespace {

Outcome outcomeOf(const Result<IngestResult> &settled)
{
    return settled.ok() ? Outcome::success() : Outcome(settled.failure());
}

class LiveRecording : public UploadRecording
{
public:
    LiveRecording(std::unique_ptr<LiveUpload> upload, const StoreRecorder::Wait &wait)
        : m_upload(std::move(upload))
        , m_wait(wait)
    {
    }
    void arrived(QByteArrayView bytes) override { m_upload->arrived(bytes); }
    Outcome settle(const RecordingEnd &end) override
    {
        const StoreReply<Result<IngestResult>> reply =
            m_upload->settle({end.stream, end.verdict, end.archive, end.triesMade});
        // A wait that was set returns once the reply is there, so reply.wait() below has nothing
        // left to wait for; with none set, reply.wait() blocks the thread itself.
        if (m_wait)
            m_wait([&] { return reply.ready(); });
        return outcomeOf(reply.wait());
    }

private:
    std::unique_ptr<LiveUpload> m_upload;
    // A copy taken at begin(): a later setWait() does not reach recordings already begun.
    const StoreRecorder::Wait m_wait;
};

} // namespace

StoreRecorder::StoreRecorder(StoreWorker &worker)
    : m_worker(worker)
    , m_host(QSysInfo::machineHostName())
{
}

StoreRecorder::StoreRecorder(StoreLocation location)
    : m_own(std::make_unique<StoreWorker>(std::move(location)))
    , m_worker(*m_own)
    , m_host(QSysInfo::machineHostName())
{
}

StoreRecorder::~StoreRecorder() = default;

QString StoreRecorder::name() const
{
    return m_worker.name();
}

std::unique_ptr<UploadRecording> StoreRecorder::begin(const RecordingStart &start)
{
    return std::make_unique<LiveRecording>(
        m_worker.startUpload({start.port, start.session, start.tryNumber, start.pcTime, m_host}), m_wait);
}

namespace {

class RefusedRecording : public UploadRecording
{
public:
    explicit RefusedRecording(Failure reason)
        : m_reason(std::move(reason))
    {
    }
    // The bytes are dropped; the refusal shows only at settle().
    void arrived(QByteArrayView) override {}
    Outcome settle(const RecordingEnd &) override { return m_reason; }

private:
    const Failure m_reason;
};

class RefusingRecorder : public UploadRecorder
{
public:
    explicit RefusingRecorder(Failure reason)
        : m_reason(std::move(reason))
    {
    }
    std::unique_ptr<UploadRecording> begin(const RecordingStart &) override
    {
        return std::make_unique<RefusedRecording>(m_reason);
    }

private:
    const Failure m_reason;
};

} // namespace

std::unique_ptr<UploadRecorder> storeRecorderFor(const UserStore &store)
{
    QString error;
    if (const std::optional<StoreLocation> location = chooseStoreLocation(QString(), store, &error))
        return std::make_unique<StoreRecorder>(*location);
    return std::make_unique<RefusingRecorder>(Failure{Failure::Kind::Refused, QString(), error});
}
