/*
 * Carries questions and arriving uploads from the callers' threads to the one thread that uses the
 * store. Callers post tasks to StoreWorkerCore and get a StoreReply that the task answers later;
 * each task asks store() for the open store, which opens it again if need be, and reports a
 * failure to noteFailure(). Arriving bytes wait in LiveUpload::Shared under its mutex until a task
 * takes them over. Once shutdown() has taken the thread away, post() returns false and replies are
 * refused at once.
 */
#include "storeworker.h"

#include "taskthread.h"
#include "timefilter.h"

#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcStore, "orvix.store")

// What the worker's thread owns; only that thread touches the store.
class StoreWorkerCore
{
public:
    StoreWorkerCore(StoreLocation location, std::chrono::milliseconds arrivalBatch)
        : location(std::move(location))
        , arrivalBatch(arrivalBatch)
    {
    }

    // The open store, opened now when it is not; nothing when it cannot be (the failure in
    // lastFailure). retry false: a store that failed to open is not tried again (for writes of
    // arriving records, which the settle makes up for).
    RecordStore *store(bool retry)
    {
        // An open store is returned whatever retry says. After a failed open, store(false) gives
        // nothing until some store(true) succeeds; after a connection was merely closed by
        // noteFailure(), m_failed is still false, so even store(false) opens it again.
        if (m_store)
            return m_store.get();
        if (m_closed) {
            lastFailure = {Failure::Kind::Unavailable, location.display(),
                           QStringLiteral("the store's thread has ended")};
            return nullptr;
        }
        if (m_failed && !retry)
            return nullptr;
        Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(location);
        if (!opened.ok()) {
            m_failed = true;
            lastFailure = opened.failure();
            return nullptr;
        }
        m_failed = false;
        m_store = std::move(opened.value());
        // Done at each open, before any task gets the store. A failure here is only logged: the
        // store is open and can still answer.
        if (const Outcome settled = m_store->settleAbandoned(); !settled.ok())
            qCWarning(lcStore) << "uploads left arriving:" << settled.failure().message();
        return m_store.get();
    }
    // A connection that failed (a server restarted) is opened afresh for the next request.
    void noteFailure(const Failure &failure)
    {
        if (failure.kind == Failure::Kind::Unavailable)
            close();
    }
    void close() { m_store.reset(); }

    // False once the thread has ended.
    bool post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        // The lock covers both the check and the post, so shutdown() cannot take the thread away
        // between them.
        const std::lock_guard<std::mutex> lock(m_threadMutex);
        return m_thread && m_thread->post(std::move(task), delay);
    }
    // Runs what is queued, closes the store on its thread and ends the thread.
    void shutdown()
    {
        std::unique_ptr<TaskThread> ending;
        {
            const std::lock_guard<std::mutex> lock(m_threadMutex);
            if (!m_thread)
                return;
            // Taken out under the lock but finished outside it: while the queue drains, a caller
            // of post() is not held up but gets false at once. A second shutdown() finds no thread
            // and returns.
            ending = std::move(m_thread);
        }
        ending->finish([this] {
            close();
            m_closed = true;
        });
    }

    // This and arrivalBatch are const, so the callers' threads read them without a lock.
    const StoreLocation location;
    const std::chrono::milliseconds arrivalBatch;
    // Belongs to the worker's thread. It tells why store(true) gave nothing, so it is read right
    // after such a call, in the same task.
    Failure lastFailure;

private:
    std::unique_ptr<RecordStore> m_store;
    bool m_failed = false;
    bool m_closed = false;
    std::mutex m_threadMutex;
    std::unique_ptr<TaskThread> m_thread = std::make_unique<TaskThread>();
};

struct LiveUpload::Shared
{
    explicit Shared(ArrivalStart start)
        : upload(std::move(start))
    {
    }
    std::mutex mutex;
    // The blocks as they came, each copied once: one array grown by each would be copied as
    // it grew, the stream's size over again.
    std::vector<QByteArray> pending;
    // True from the first waiting block until takePending() runs; it keeps arrived() from posting
    // a task for each block. Guarded by mutex, like pending.
    bool writeQueued = false;
    // The worker's thread alone.
    ArrivingUpload upload;

    void takePending()
    {
        std::vector<QByteArray> blocks;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Only the swap happens under the lock, so arrived() never waits while the upload
            // works through the blocks. Clearing the flag in the same step means that a block
            // coming after it posts a new task.
            blocks.swap(pending);
            writeQueued = false;
        }
        for (QByteArray &block : blocks) {
            upload.take(block);
            // Frees each block as soon as it is taken, rather than all of them at the end.
            block = QByteArray();
        }
    }
};

namespace {

template <class T>
StoreReply<T> refusedReply(const StoreLocation &location)
{
    return StoreReply<T>::answered(
        Failure{Failure::Kind::Unavailable, location.display(), QStringLiteral("the store's thread has ended")});
}

} // namespace

LiveUpload::LiveUpload(std::shared_ptr<StoreWorkerCore> core, std::shared_ptr<Shared> shared)
    : m_core(std::move(core))
    , m_shared(std::move(shared))
{
}

LiveUpload::~LiveUpload()
{
    if (m_settled)
        return;
    // The task runs after this object is gone, so it shares ownership of the core and of the
    // bytes. Nobody waits for its result, hence the log instead of a reply.
    m_core->post([core = m_core, shared = m_shared] {
        shared->takePending();
        RecordStore *store = core->store(true);
        if (!store) {
            qCWarning(lcStore) << "an upload let go could not be kept:" << core->lastFailure.message();
            return;
        }
        if (const Outcome kept = shared->upload.abandon(*store); !kept.ok()) {
            qCWarning(lcStore) << "an upload let go could not be kept:" << kept.failure().message();
            core->noteFailure(kept.failure());
        }
    });
}

void LiveUpload::arrived(QByteArrayView bytes)
{
    // m_settled has no lock, so arrived(), settle() and the destructor must not run at the same
    // time on different threads.
    if (bytes.isEmpty() || m_settled)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        // Copied, because the view need not stay valid after this call and the task runs later.
        m_shared->pending.push_back(bytes.toByteArray());
        if (m_shared->writeQueued)
            return;
        m_shared->writeQueued = true;
    }
    m_core->post(
        [core = m_core, shared = m_shared] {
            // Takes the blocks before asking for the store, so that they are in the upload for
            // settle() even when nothing can be written now. With a batch of 100 ms, blocks
            // arriving at 0, 30 and 80 ms go together in the one task posted by the first.
            shared->takePending();
            RecordStore *store = core->store(false);
            if (!store)
                return;
            if (const Outcome written = shared->upload.write(*store); !written.ok()) {
                qCInfo(lcStore) << "arriving records left to the settle:" << written.failure().message();
                core->noteFailure(written.failure());
            }
        },
        m_core->arrivalBatch);
}

StoreReply<Result<IngestResult>> LiveUpload::settle(ArrivalEnd end)
{
    StoreReply<Result<IngestResult>> reply;
    if (m_settled)
        return StoreReply<Result<IngestResult>>::answered(Failure{Failure::Kind::Broken, m_core->location.display(),
                                                                  QStringLiteral("the upload was settled before")});
    // Set before posting: from here on arrived() ignores bytes and the destructor does not abandon
    // the upload, even if the post is refused.
    m_settled = true;
    const bool posted = m_core->post([core = m_core, shared = m_shared, end = std::move(end), reply] {
        // Takes the last blocks itself, since a batched write may still be waiting out its delay.
        shared->takePending();
        RecordStore *store = core->store(true);
        if (!store) {
            reply.answer(core->lastFailure);
            return;
        }
        const Result<IngestResult> settled = shared->upload.settle(*store, end);
        reply.answer(settled);
        if (!settled.ok()) {
            core->noteFailure(settled.failure());
            return;
        }
        // Another try of a kept upload: its rows go once the answer is out.
        if (const qint64 dropped = shared->upload.toRemove(); dropped >= 0) {
            // A negative id means that there is nothing to remove. If dropUpload() fails, the
            // transaction is never committed and its destructor rolls it back; the caller's answer
            // has gone out already, so the failure is only logged.
            Result<WriteTransaction> transaction = WriteTransaction::begin(store->sql());
            Outcome removed = transaction.ok() ? dropUpload(store->sql(), dropped) : Outcome(transaction.failure());
            if (removed.ok())
                removed = transaction.value().commit();
            if (!removed.ok())
                qCWarning(lcStore) << "a repeated try's rows stay until the next open:" << removed.failure().message();
        }
    });
    return posted ? reply : refusedReply<Result<IngestResult>>(m_core->location);
}

StoreWorker::StoreWorker(StoreLocation location, std::chrono::milliseconds arrivalBatch)
    : m_core(std::make_shared<StoreWorkerCore>(std::move(location), arrivalBatch))
{
    // A plain pointer will do in StoreWorker's own tasks: the destructor runs shutdown(), which
    // works off the queue, before m_core is released.
    m_core->post([core = m_core.get()] { core->store(true); });
}

StoreWorker::~StoreWorker()
{
    m_core->shutdown();
}

const StoreLocation &StoreWorker::location() const
{
    return m_core->location;
}

StoreReply<Outcome> StoreWorker::opened()
{
    StoreReply<Outcome> reply;
    const bool posted = m_core->post([core = m_core.get(), reply] {
        reply.answer(core->store(true) ? Outcome::success() : Outcome(core->lastFailure));
    });
    return posted ? reply : refusedReply<Outcome>(m_core->location);
}

std::unique_ptr<LiveUpload> StoreWorker::startUpload(ArrivalStart start)
{
    return std::unique_ptr<LiveUpload>(new LiveUpload(m_core, std::make_shared<LiveUpload::Shared>(std::move(start))));
}

namespace {

// The common path of the questions below. The question runs later on the worker's thread, so it
// must own what it needs; that is why the lambdas capture filters and uploads by value.
template <class T, class Ask>
StoreReply<Result<T>> ask(const std::shared_ptr<StoreWorkerCore> &core, Ask question)
{
    StoreReply<Result<T>> reply;
    const bool posted = core->post([core = core.get(), reply, question = std::move(question)] {
        RecordStore *store = core->store(true);
        if (!store) {
            reply.answer(core->lastFailure);
            return;
        }
        Result<T> answer = question(*store);
        // Checked before the answer is moved into the reply.
        if (!answer.ok())
            core->noteFailure(answer.failure());
        reply.answer(std::move(answer));
    });
    return posted ? reply : refusedReply<Result<T>>(core->location);
}

} // namespace

StoreReply<Result<RecordTally>> StoreWorker::countToday(const QStringList &machineIds, const QDateTime &now)
{
    RecordFilter filter;
    filter.anyOf = machineIds;
    filter.since = *storeTimeOf(QStringLiteral("today"), TimeBound::Since, now);
    // No scanners: nothing of anyone's.
    if (machineIds.isEmpty())
        return StoreReply<Result<RecordTally>>::answered(RecordTally{});
    return tally(filter);
}

StoreReply<Result<RecordTally>> StoreWorker::tally(const RecordFilter &filter)
{
    return ask<RecordTally>(m_core, [filter](RecordStore &store) { return store.tally(filter); });
}

StoreReply<Result<QStringList>> StoreWorker::scanners()
{
    return ask<QStringList>(m_core, [](RecordStore &store) { return store.scanners(); });
}

StoreReply<Result<std::vector<StoredUpload>>> StoreWorker::uploads(const RecordFilter &filter)
{
    return ask<std::vector<StoredUpload>>(m_core, [filter](RecordStore &store) { return store.uploads(filter); });
}

StoreReply<Result<QByteArray>> StoreWorker::recordRows(const RecordFilter &filter, RowsForm form)
{
    return ask<QByteArray>(m_core, [filter, form](RecordStore &store) -> Result<QByteArray> {
        QByteArray rows;
        // The parts are gathered in memory; if writing fails midway, those gathered so far are
        // dropped and only the failure is returned.
        const Outcome written = writeRecordRows(store, filter, form, [&rows](const QByteArray &part) { rows += part; });
        if (!written.ok())
            return written.failure();
        return rows;
    });
}

StoreReply<Result<IngestResult>> StoreWorker::ingest(IncomingUpload upload)
{
    return ask<IngestResult>(m_core, [upload = std::move(upload)](RecordStore &store) { return store.ingest(upload); });
}
