// Uploads kept many to a transaction, as an import of many files wants them: each file is its own
// upload with the repeat rule as for one, but the commit (and its wait for the disk) comes once
// for many thousands of records rather than once a file.
#pragma once

#include "failure.h"
#include "recordstore.h"
#include "recordwriter.h"

#include <optional>
#include <vector>

class UploadBatch : private RecordStore::RowsLater
{
public:
    explicit UploadBatch(RecordStore &store, qint64 recordsATransaction = 100000);
    // What was added since the last commit is taken back.
    ~UploadBatch();
    UploadBatch(const UploadBatch &) = delete;
    UploadBatch &operator=(const UploadBatch &) = delete;

    // Kept now in the open transaction (begun now when none is); what became of it is told by
    // the commit.
    void add(PreparedUpload upload);
    // Enough records to commit now.
    bool full() const { return m_records >= m_recordsATransaction; }
    // Commits the uploads added since the last commit. One that failed is left out alone: the
    // others were kept again without it, in a transaction afresh. The result of each, in the order
    // added; each the commit's failure when it fails.
    std::vector<Result<IngestResult>> commit();

private:
    // Keeps the uploads not failed from the first on in a new transaction, until one fails.
    void keepAfresh();
    // The rows of many uploads go in together (on PostgreSQL one COPY for them all).
    void later(qint64 uploadId, const PreparedUpload &upload) override;
    Outcome writeNow() override;
    // Keeps one in the open transaction; false when it failed or the rows waiting were refused.
    bool keep(size_t index);

    RecordStore &m_store;
    const qint64 m_recordsATransaction;
    std::vector<PreparedUpload> m_uploads;
    std::vector<std::optional<Result<IngestResult>>> m_results;
    std::optional<WriteTransaction> m_transaction;
    std::optional<Failure> m_broken; // the transaction itself could not be begun
    std::vector<recordwriter::UploadRows> m_waiting;
    qint64 m_waitingRows = 0;
    bool m_oneByOne = false; // each upload's rows written at once, to tell which one a failure is
    qint64 m_records = 0;
};
