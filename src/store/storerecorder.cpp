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
    const std::lock_guard<std::mutex> lock(m_stores);
    for (auto &[thread, entry] : m_byThread)
        QObject::disconnect(entry.threadEnds);
    m_byThread.clear();
}

QString StoreRecorder::record(const RecordedUpload &upload)
{
    QString error;
    RecordStore *store = storeOfThisThread(&error);
    if (!store)
        return storeFailureReason(error);
    // The stream's header names the scanner; the store reads it from there.
    error = store->recordUpload(upload.port, QByteArray(), upload.stream, upload.verdict, upload.archive,
                                upload.tryNumber, upload.pcTime, m_host);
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

class RefusingRecorder : public UploadRecorder
{
public:
    explicit RefusingRecorder(QString reason)
        : m_reason(std::move(reason))
    {
    }
    QString record(const RecordedUpload &) override { return m_reason; }

private:
    const QString m_reason;
};

} // namespace

std::unique_ptr<UploadRecorder> storeRecorderFor(const UserStore &store)
{
    QString error;
    if (const std::optional<StoreLocation> location = chooseStoreLocation(QString(), store, &error))
        return std::make_unique<StoreRecorder>(*location);
    return std::make_unique<RefusingRecorder>(storeFailureReason(error));
}
