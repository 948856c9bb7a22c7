// Uploads kept many to a transaction, as an import of many files wants them: each file is its own
// upload with the repeat rule as for one, but the commit (and its wait for the disk) comes once
// for many thousands of records rather than once a file.
#pragma once

#include "failure.h"
#include "recordstore.h"

#include <optional>

class UploadBatch
{
public:
    explicit UploadBatch(RecordStore &store, qint64 recordsATransaction = 100000);
    // What was kept since the last commit is taken back.
    ~UploadBatch();
    UploadBatch(const UploadBatch &) = delete;
    UploadBatch &operator=(const UploadBatch &) = delete;

    // Keeps the upload in the open transaction, opened now when none is; a failure takes back
    // this upload alone. Its result holds once commit() has succeeded.
    Result<IngestResult> add(const PreparedUpload &upload);
    // Enough records to commit now.
    bool full() const { return m_records >= m_recordsATransaction; }
    // Commits what was kept since the last commit; success when there was nothing.
    Outcome commit();

private:
    RecordStore &m_store;
    const qint64 m_recordsATransaction;
    std::optional<WriteTransaction> m_transaction;
    qint64 m_records = 0;
};
