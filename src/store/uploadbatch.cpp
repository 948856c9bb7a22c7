#include "uploadbatch.h"

UploadBatch::UploadBatch(RecordStore &store, qint64 recordsATransaction)
    : m_store(store)
    , m_recordsATransaction(recordsATransaction)
{
}

UploadBatch::~UploadBatch() = default;

Result<IngestResult> UploadBatch::add(const PreparedUpload &upload)
{
    if (const Outcome canWrite = m_store.writable(); !canWrite.ok())
        return canWrite.failure();
    const StoreSql &sql = m_store.sql();
    if (!m_transaction) {
        Result<WriteTransaction> begun = WriteTransaction::begin(sql);
        if (!begun.ok())
            return begun.failure();
        m_transaction.emplace(std::move(begun.value()));
        m_records = 0;
    }
    if (const Outcome saved = sql.execute(QStringLiteral("SAVEPOINT upload")); !saved.ok())
        return saved.failure();
    Result<IngestResult> kept = m_store.keep(upload);
    if (!kept.ok()) {
        // This upload alone is taken back; the batch goes on.
        sql.execute(QStringLiteral("ROLLBACK TO SAVEPOINT upload"));
        sql.execute(QStringLiteral("RELEASE SAVEPOINT upload"));
        return kept;
    }
    if (const Outcome released = sql.execute(QStringLiteral("RELEASE SAVEPOINT upload")); !released.ok())
        return released.failure();
    m_records += kept.value().records;
    return kept;
}

Outcome UploadBatch::commit()
{
    if (!m_transaction)
        return Outcome::success();
    const Outcome committed = m_transaction->commit();
    m_transaction.reset();
    m_records = 0;
    return committed;
}
