// One upload recorded while its stream arrives: its records go into its own rows in small
// transactions, marked as arriving (no query counts them), and the settle decides it in one short
// transaction. Used on the store worker's thread alone.
#pragma once

#include "failure.h"
#include "recordstore.h"
#include "streamrecords.h"
#include "uploadfacts.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QString>

#include <map>
#include <vector>

struct ArrivalStart
{
    QString port;      // the port's label
    QString session;   // the same for every try of one upload on one port
    int tryNumber = 1; // counted from 1
    QDateTime pcTime;  // when the try began: the upload's time, also for records without a scan time
    QString host;      // the PC's host name
};

struct ArrivalEnd
{
    QByteArray stream; // the whole stream, as it came
    UploadVerdict verdict;
    QString archive;   // its archive copy; empty when none was written
    int triesMade = 1; // the tries of the session so far, this one among them
};

class ArrivingUpload
{
public:
    explicit ArrivingUpload(ArrivalStart start);
    ArrivingUpload(const ArrivingUpload &) = delete;
    ArrivingUpload &operator=(const ArrivingUpload &) = delete;

    // More of the stream.
    void take(QByteArrayView bytes);
    // Writes the records that came since the last write in one small transaction; the upload's row
    // is made with its first records. A failure leaves the records to the settle.
    Outcome write(RecordStore &store);
    // The upload decided: the records that are left written, all of them checked against a
    // whole-stream reading of the final stream (and written afresh when they differ), the upload
    // kept (or noted as another try of one kept before) and committed in one transaction. A try
    // that brought no upload keeps nothing and succeeds (uploadId -1).
    Result<IngestResult> settle(RecordStore &store, const ArrivalEnd &end);
    // Dropped without settle: what came is kept as an incomplete upload; nothing when no record came.
    Outcome abandon(RecordStore &store);
    // A row that settle found to be another try of a kept upload: its records to remove (dropUpload()), or -1.
    qint64 toRemove() const { return m_toRemove; }

    qsizetype size() const { return m_stream.size(); }

private:
    struct Place
    {
        qsizetype raw;
        qsizetype data;
        qsizetype end;
    };

    bool knowHeader();
    Outcome findPrefixesWanted(const StoreSql &sql);
    // The rows of the records from position m_places.size() on, taken into the digests.
    std::vector<RecordRow> newRows();
    void forgetRecords();
    bool placesMatch(QByteArrayView stream) const;
    QByteArray prefixDigest(int count) const;
    UploadFacts factsOf(const ArrivalEnd &end) const;

    const ArrivalStart m_start;
    qint64 m_localTime = 0;
    QByteArray m_stream;
    QCryptographicHash m_streamHash{QCryptographicHash::Sha256};
    bool m_headerKnown = false;
    QString m_machineId;
    qint64 m_id = -1;       // its row, once made
    bool m_inDoubt = false; // a write failed: every row is written afresh at the settle
    int m_written = 0;      // records in its rows
    std::vector<Place> m_places;
    RecordsDigest m_digest;
    bool m_prefixesLookedFor = false;
    std::map<int, RecordsDigest> m_prefixing;
    std::map<int, QByteArray> m_prefixes;
    qint64 m_toRemove = -1;
    bool m_locked = false; // PostgreSQL's session lock on m_lockedId
    qint64 m_lockedId = -1;
    bool m_settled = false;
};

// An upload left arriving by a recorder that went away, kept as incomplete with the rows it has.
// Inside the caller's transaction.
Outcome keepAbandoned(const StoreSql &sql, qint64 id);
// An upload row and its records removed. Inside the caller's transaction.
Outcome dropUpload(const StoreSql &sql, qint64 id);
