/*
 * Runs searches over the records database on one reader thread, where a newer search displaces the
 * older. start raises generation, stops the running statement and posts a task that resets Core's
 * state, reads the first page and then the total; more posts a task that goes on from there. The
 * statements go through Core::run, which gives up once its search is no longer the newest. Callers
 * get their answers through StoreReply and touch the reader's own fields only by posting tasks.
 */
#include "storesearch.h"

#include "recordqueries.h"
#include "taskthread.h"

#include "libraryhandle.h"

#include <atomic>
#include <mutex>

namespace {

Failure cancelled(const StoreLocation &location)
{
    return {Failure::Kind::Cancelled, location.display(), QStringLiteral("a newer search took its place")};
}

} // namespace

struct StoreSearch::Core
{
    explicit Core(StoreLocation where)
        : location(std::move(where))
    {
    }

    const StoreLocation location;
    std::atomic<int> generation{0}; // the search started last
    std::atomic<int> running{0};    // the search whose statement runs now; 0 for none
    // Guards cancel, which the reader's thread sets and frees while a caller's thread may be using
    // it in cancelOlder.
    std::mutex cancelMutex;
    PGcancel *cancel = nullptr;

    // The reader's thread alone.
    std::unique_ptr<RecordStore> store;
    Failure openFailure;
    int search = 0;
    SearchRequest request;
    std::optional<recordqueries::RecordKey> after;
    bool atEnd = false;
    bool countsMade = false;
    std::vector<Quantity> counts;
    size_t countsGiven = 0;

    // Declared last: it ends before the rest goes.
    std::unique_ptr<TaskThread> thread = std::make_unique<TaskThread>();

    // A nonzero result makes SQLite abort the statement. With running 3 and generation 4 it gives
    // 1; with running 0, as while open works, it gives 0.
    static int interrupted(void *core)
    {
        const Core *self = static_cast<const Core *>(core);
        const int running = self->running.load();
        return running != 0 && running != self->generation.load() ? 1 : 0;
    }

    bool current(int search) const { return search == generation.load(); }

    RecordStore *open()
    {
        if (store)
            return store.get();
        Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(location);
        if (!opened.ok()) {
            openFailure = opened.failure();
            return nullptr;
        }
        store = std::move(opened.value());
        if (sqlite3 *sqlite = sqliteHandle(store->database())) {
            // SQLite asks between steps whether to go on: not once a newer search began.
            sqlite3_progress_handler(sqlite, 1000, &Core::interrupted, this);
        } else if (PGconn *postgres = postgresHandle(store->database())) {
            const std::lock_guard<std::mutex> lock(cancelMutex);
            cancel = PQgetCancel(postgres);
        }
        return store.get();
    }

    void close()
    {
        {
            // Freed under the lock, so that no PQcancel is using it, and set to null so that a
            // later cancelOlder does nothing.
            const std::lock_guard<std::mutex> lock(cancelMutex);
            if (cancel)
                PQfreeCancel(cancel);
            cancel = nullptr;
        }
        store.reset();
    }

    // Stops the statement of an older search that runs on PostgreSQL now (SQLite's stops itself).
    void cancelOlder(int newer)
    {
        // The statement may end between this read and PQcancel, and the cancel may then strike the
        // newer search's first statement; run's second attempt is for that case.
        const int now = running.load();
        if (now == 0 || now == newer)
            return;
        const std::lock_guard<std::mutex> lock(cancelMutex);
        if (cancel) {
            char reason[256];
            PQcancel(cancel, reason, sizeof reason);
        }
    }

    // Runs one question of search; a cancel meant for an older search that came too late is
    // answered by running it again.
    template <class T, class Question>
    Result<T> run(int of, Question question)
    {
        // A cancelled answer for a search that is still current is tried once more; a second one
        // is returned as it is.
        for (int attempt = 0;; ++attempt) {
            if (!current(of))
                return cancelled(location);
            RecordStore *opened = open();
            if (!opened)
                return openFailure;
            running = of;
            Result<T> answer = question(*opened);
            running = 0;
            if (answer.ok())
                return answer;
            if (answer.failure().kind == Failure::Kind::Cancelled) {
                if (!current(of))
                    return cancelled(location);
                if (attempt == 0)
                    continue;
            }
            if (answer.failure().kind == Failure::Kind::Unavailable)
                close();
            return answer;
        }
    }

    Result<SearchPage> page(int of, int rows)
    {
        SearchPage page;
        if (request.counts) {
            if (!countsMade) {
                const Result<std::vector<Quantity>> made = run<std::vector<Quantity>>(
                    of, [&](RecordStore &opened) { return opened.count(request.filter, request.by); });
                if (!made.ok())
                    return made.failure();
                counts = made.value();
                countsMade = true;
            }
            // With 25 counts and pages of 10, to is 10, 20, then 25, and the last page holds 5 and
            // says atEnd. max keeps a negative rows from becoming a huge size_t.
            const size_t to = std::min(counts.size(), countsGiven + size_t(std::max(rows, 0)));
            page.counts.assign(counts.begin() + qsizetype(countsGiven), counts.begin() + qsizetype(to));
            countsGiven = to;
            page.atEnd = countsGiven == counts.size();
            return page;
        }
        if (atEnd) {
            page.atEnd = true;
            return page;
        }
        const Result<std::vector<StoredRecord>> fetched =
            run<std::vector<StoredRecord>>(of, [&](RecordStore &opened) -> Result<std::vector<StoredRecord>> {
                // One more than asked tells whether any come after.
                const Result<BoundSql> sql = recordqueries::recordsPage(request.filter, after, rows + 1);
                if (!sql.ok())
                    return sql.failure();
                Result<QSqlQuery> query = opened.sql().run(sql.value());
                if (!query.ok())
                    return query.failure();
                std::vector<StoredRecord> found;
                QSqlQuery &result = query.value();
                while (result.next()) {
                    found.push_back(storedRecordOf(result));
                    // Asked for 50, the query fetches up to 51. The 51st does not move after, so
                    // it is cut from this page and comes first on the next; 50 or fewer set atEnd.
                    // Columns 0, 7 and 8 have to match the order recordsPage selects them in.
                    if (int(found.size()) <= rows)
                        after = recordqueries::RecordKey{result.value(0).toLongLong(), result.value(7).toLongLong(),
                                                         result.value(8).toInt()};
                }
                // next() is false at the end and also after an error, so the two are told apart
                // before the rows count as complete.
                if (const Outcome read = opened.sql().ended(result); !read.ok())
                    return read.failure();
                return found;
            });
        if (!fetched.ok())
            return fetched.failure();
        page.records = fetched.value();
        if (int(page.records.size()) > rows) {
            page.records.resize(size_t(rows));
        } else {
            atEnd = true;
        }
        page.atEnd = atEnd;
        return page;
    }

    Result<qint64> matching(int of)
    {
        // For counts this is the number of entries, not of records, and page has to have filled
        // counts first, as start sees to.
        if (request.counts)
            return qint64(counts.size());
        return run<qint64>(of, [&](RecordStore &opened) -> Result<qint64> {
            const Result<RecordTally> tally = opened.tally(request.filter);
            if (!tally.ok())
                return tally.failure();
            return tally.value().records;
        });
    }
};

StoreSearch::StoreSearch(StoreLocation location)
    : m_core(std::make_shared<Core>(std::move(location)))
{
    // Tasks hold a bare pointer to Core, which is good because the destructor ends the thread
    // before m_core goes.
    m_core->thread->post([core = m_core.get()] { core->open(); });
}

StoreSearch::~StoreSearch()
{
    // Whatever runs stops at once.
    const int last = ++m_core->generation;
    m_core->cancelOlder(last);
    m_core->thread->finish([core = m_core.get()] { core->close(); });
    m_core->thread.reset();
}

StoreSearch::Replies StoreSearch::start(SearchRequest request, int rows)
{
    const int search = ++m_core->generation;
    // generation has to be raised first: otherwise run would find the cancelled search still
    // current and run its statement again.
    m_core->cancelOlder(search);
    Replies replies;
    m_core->thread->post([core = m_core.get(), search, request = std::move(request), rows, replies] {
        // Overtaken while waiting in the queue. Both replies still get an answer, or a caller in
        // wait() would block for good.
        if (!core->current(search)) {
            replies.rows.answer(cancelled(core->location));
            replies.matching.answer(cancelled(core->location));
            return;
        }
        core->search = search;
        core->request = request;
        core->after.reset();
        core->atEnd = false;
        core->countsMade = false;
        core->counts.clear();
        core->countsGiven = 0;
        const Result<SearchPage> first = core->page(search, rows);
        // Answered before the total is counted, so the page need not wait for it.
        replies.rows.answer(first);
        if (!first.ok()) {
            replies.matching.answer(first.failure());
            return;
        }
        replies.matching.answer(core->matching(search));
    });
    return replies;
}

StoreReply<Result<SearchPage>> StoreSearch::more(int rows)
{
    // The number is taken at the call, so a start that follows turns this request into a cancelled
    // one and not into a page of the new search.
    const int search = m_core->generation.load();
    StoreReply<Result<SearchPage>> reply;
    m_core->thread->post([core = m_core.get(), search, rows, reply] {
        if (!core->current(search) || core->search != search) {
            reply.answer(cancelled(core->location));
            return;
        }
        reply.answer(core->page(search, rows));
    });
    return reply;
}
