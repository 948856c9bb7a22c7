/*
 * Records uploads into the records database over connections that each belong to one thread. begin
 * hands out a recording that keeps the start of the try; its settle calls record, which finds or
 * opens the calling thread's RecordStore in m_byThread, writes the upload and closes the store
 * again if that failed. m_stores guards the map alone, so opening and writing go on without it.
 * When no location can be chosen, storeRecorderFor gives a recorder whose recordings fail with the
 * reason.
 */
#include "storerecorder.h"

#include "recordstore.h"
#include "storefailure.h"

#include <QSysInfo>
#include <QThread>

StoreRecorder::StoreRecorder(StoreLocation location)
    : m_location(std::move(location))
    , m_host(QSysInfo::machineHostName())
{
}

StoreRecorder::~StoreRecorder()
{
    // The lambdas on finished hold this, so they are disconnected here; a thread that ends later
    // must not call into a destroyed recorder.
    const std::lock_guard<std::mutex> lock(m_stores);
    for (auto &[thread, entry] : m_byThread)
        QObject::disconnect(entry.threadEnds);
    m_byThread.clear();
}

namespace {

// Gathers the try's bytes and records them when it is settled.
class GatheredRecording : public UploadRecording
{
public:
    GatheredRecording(StoreRecorder &recorder, RecordingStart start)
        : m_recorder(recorder)
        , m_start(std::move(start))
    {
    }
    // Nothing to keep: settle gets the whole stream in RecordingEnd.
    void arrived(QByteArrayView) override {}
    Outcome settle(const RecordingEnd &end) override
    {
        const QString error = m_recorder.record(m_start, end);
        if (error.isEmpty())
            return Outcome::success();
        return Failure{Failure::Kind::Unavailable, QString(), error};
    }

private:
    StoreRecorder &m_recorder;
    const RecordingStart m_start;
};

} // namespace

std::unique_ptr<UploadRecording> StoreRecorder::begin(const RecordingStart &start)
{
    return std::make_unique<GatheredRecording>(*this, start);
}

QString StoreRecorder::record(const RecordingStart &start, const RecordingEnd &upload)
{
    QString error;
    RecordStore *store = storeOfThisThread(&error);
    if (!store)
        return storeFailureReason(error);
    // The stream's header names the scanner; the store reads it from there.
    error = store->recordUpload(start.port, QByteArray(), upload.stream, upload.verdict, upload.archive,
                                start.tryNumber, upload.pcTime, m_host);
    // An error of any kind closes the store, which leaves the store pointer dangling; only error
    // may be used after this.
    if (!error.isEmpty()) {
        // A connection that failed once (a server restarted) is opened afresh for the next upload.
        closeStoreOf(QThread::currentThread());
    }
    return storeFailureReason(error);
}

RecordStore *StoreRecorder::storeOfThisThread(QString *error)
{
    QThread *thread = QThread::currentThread();
    {
        const std::lock_guard<std::mutex> lock(m_stores);
        const auto found = m_byThread.find(thread);
        if (found != m_byThread.end())
            return found->second.store.get();
    }
    // Opened outside the lock: a slow server holds up this port only.
    std::unique_ptr<RecordStore> opened = RecordStore::open(m_location, error);
    if (!opened)
        return nullptr;
    // Taken before the move. The pointer stays good outside the lock because, apart from the
    // destructor, only this thread's own failed upload or its end removes the entry.
    RecordStore *store = opened.get();
    ThreadStore entry{std::move(opened), {}};
    // finished is emitted on the ending thread itself, where its connection was opened.
    entry.threadEnds = QObject::connect(thread, &QThread::finished, [this, thread] { closeStoreOf(thread); });
    const std::lock_guard<std::mutex> lock(m_stores);
    m_byThread.emplace(thread, std::move(entry));
    return store;
}

void StoreRecorder::closeStoreOf(QThread *thread)
{
    // Declared outside the locked block so that the store is destroyed after the lock is released,
    // and a slow close holds up no other thread. A thread without an entry is no error.
    ThreadStore closing;
    {
        const std::lock_guard<std::mutex> lock(m_stores);
        const auto found = m_byThread.find(thread);
        if (found == m_byThread.end())
            return;
        closing = std::move(found->second);
        m_byThread.erase(found);
    }
    QObject::disconnect(closing.threadEnds);
}

namespace {

class RefusedRecording : public UploadRecording
{
public:
    explicit RefusedRecording(QString reason)
        : m_reason(std::move(reason))
    {
    }
    void arrived(QByteArrayView) override {}
    Outcome settle(const RecordingEnd &) override { return Failure{Failure::Kind::Unavailable, QString(), m_reason}; }

private:
    const QString m_reason;
};

class RefusingRecorder : public UploadRecorder
{
public:
    explicit RefusingRecorder(QString reason)
        : m_reason(std::move(reason))
    {
    }
    std::unique_ptr<UploadRecording> begin(const RecordingStart &) override
    {
        return std::make_unique<RefusedRecording>(m_reason);
    }

private:
    const QString m_reason;
};

} // namespace

std::unique_ptr<UploadRecorder> storeRecorderFor(const UserStore &store)
{
    QString error;
    // Only the URL is checked here; a server that does not answer shows up at the first upload.
    if (const std::optional<StoreLocation> location = chooseStoreLocation(QString(), store, &error))
        return std::make_unique<StoreRecorder>(*location);
    return std::make_unique<RefusingRecorder>(storeFailureReason(error));
}
