#include "uploadbatch.h"

// Without a savepoint a file: those make SQLite copy every page a file changes, and keep
// PostgreSQL's COPY from writing its rows in bulk. A failure is rare; it costs a pass afresh.

namespace {

// Rows wait until this many are there, to go in one statement.
constexpr qint64 kRowsAStatement = 100000;

} // namespace

UploadBatch::UploadBatch(RecordStore &store, qint64 recordsATransaction)
    : m_store(store)
    , m_recordsATransaction(recordsATransaction)
{
}

UploadBatch::~UploadBatch() = default;

void UploadBatch::add(PreparedUpload upload)
{
    m_records += upload.facts.recordCount;
    m_uploads.push_back(std::move(upload));
    m_results.emplace_back();
    if (m_broken)
        return;
    // Rolled back with the transaction: the others once more, without this one.
    if (!m_transaction || !keep(m_uploads.size() - 1))
        keepAfresh();
}

bool UploadBatch::keep(size_t index)
{
    m_results[index] = m_store.keep(m_uploads[index], m_oneByOne ? nullptr : this);
    if (!m_results[index]->ok())
        return false;
    if (!m_oneByOne && m_waitingRows >= kRowsAStatement && !writeNow().ok()) {
        // A row of one of them was refused: which one, each upload written alone tells.
        m_oneByOne = true;
        return false;
    }
    return true;
}

void UploadBatch::keepAfresh()
{
    for (;;) {
        m_transaction.reset();
        m_waiting.clear();
        m_waitingRows = 0;
        if (const Outcome canWrite = m_store.writable(); !canWrite.ok()) {
            m_broken = canWrite.failure();
            return;
        }
        Result<WriteTransaction> begun = WriteTransaction::begin(m_store.sql());
        if (!begun.ok()) {
            m_broken = begun.failure();
            return;
        }
        m_transaction.emplace(std::move(begun.value()));
        bool kept = true;
        for (size_t i = 0; i < m_uploads.size() && kept; ++i) {
            if (m_results[i] && !m_results[i]->ok())
                continue;
            kept = keep(i);
        }
        if (kept)
            return;
    }
}

void UploadBatch::later(qint64 uploadId, const PreparedUpload &upload)
{
    m_waiting.push_back({uploadId, upload.rows.data(), upload.rows.size()});
    m_waitingRows += qint64(upload.rows.size());
}

Outcome UploadBatch::writeNow()
{
    const Outcome written = recordwriter::writeMany(m_store.sql(), m_waiting);
    m_waiting.clear();
    m_waitingRows = 0;
    return written;
}

std::vector<Result<IngestResult>> UploadBatch::commit()
{
    if (!m_broken && m_transaction && !writeNow().ok()) {
        m_oneByOne = true;
        keepAfresh();
    }
    std::optional<Failure> failure = m_broken;
    if (!failure && m_transaction) {
        if (const Outcome committed = m_transaction->commit(); !committed.ok())
            failure = committed.failure();
    }
    std::vector<Result<IngestResult>> results;
    for (size_t i = 0; i < m_uploads.size(); ++i) {
        if (failure)
            results.push_back(*failure);
        else
            results.push_back(std::move(*m_results[i]));
    }
    m_transaction.reset();
    m_broken.reset();
    m_waiting.clear();
    m_waitingRows = 0;
    m_oneByOne = false;
    m_uploads.clear();
    m_results.clear();
    m_records = 0;
    return results;
}
