// The records database: every upload and its records once, on SQLite or PostgreSQL. A store is one
// connection: it lives on the thread that opened it.
#pragma once

#include "failure.h"
#include "recordfilter.h"
#include "recordrow.h"
#include "storelocation.h"
#include "storesql.h"
#include "uploadfacts.h"
#include "uploadverdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One upload as a file or a collection hands it over whole.
struct IncomingUpload
{
    QString port;         // the port's label, "COM1" or a device path
    QByteArray machineId; // empty: the stream's own
    QByteArray stream;
    UploadVerdict verdict;
    QString archivePath; // empty when none was written
    int attempt = 1;     // the collection's try number
    int tries = 1;       // the tries of the collection so far, this one among them
    QString session;     // the tries of one upload on one port share it; empty for none
    QDateTime pcTime;
    QString host; // the PC's host name
};

// An upload read and ready to keep: the rows' views hold on to its stream.
struct PreparedUpload
{
    QByteArray stream;
    UploadFacts facts;
    std::vector<RecordRow> rows;
    std::vector<QByteArray> raws; // each record as it came, in place in the stream
};

struct IngestResult
{
    qint64 uploadId = -1;
    bool anotherTry = false; // the stream was there already: recorded as a try, no records added
    int records = 0;
    int repeats = 0; // leading records that repeat another upload of the scanner
};

struct StoredRecord
{
    QString scanTime; // null without a valid one
    QString scanner;
    QString barcode;    // the text as shown: a NUL of the data is U+0000
    QString uploadTime; // ISO 8601 with the PC's offset
    qint64 uploadId = 0;
    int position = 0;
    bool repeat = false;
    bool complete = true;
};

struct Quantity
{
    QString key;
    qint64 quantity = 0;
};

struct StoredUpload
{
    qint64 id = 0;
    QString scanner;
    QString port;
    QString host;
    QString pcTime; // ISO 8601 with the PC's offset
    int attempt = 1;
    int headerCount = 0;
    int arrived = 0;
    bool complete = false;
    int records = 0;
    int repeats = 0;
    int tries = 1;
    QString archive;
    QString streamSha256;
};

// How many records a filter takes, and how many uploads of its scanners and times there are.
struct RecordTally
{
    qint64 records = 0;
    qint64 uploads = 0;
    qint64 incompleteUploads = 0;
};

class RecordStore
{
public:
    enum class Opening {
        Create,   // a SQLite file that is not there is made
        Existing, // a SQLite file that is not there is a failure ("no records database at PATH")
    };

    // Opens the database and brings its schema up to date. A failure names the database and the
    // reason: also when it cannot be opened or is newer than this program (Kind::TooNew).
    static Result<std::unique_ptr<RecordStore>> open(const StoreLocation &location, Opening opening = Opening::Create);
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // Keeps the upload and its records in one transaction; a stream the scanner sent before is a
    // further try of that upload.
    Result<IngestResult> ingest(const IncomingUpload &upload);
    // The two halves of ingest(): the stream read into the rows to keep (no database work), and
    // those kept inside the caller's write transaction (UploadBatch).
    Result<PreparedUpload> prepare(const IncomingUpload &upload) const;
    // rowsLater (if any) is given the upload's rows to write when it will, instead of now; it
    // writes them before another upload's stored records are read.
    class RowsLater
    {
    public:
        virtual ~RowsLater() = default;
        virtual void later(qint64 uploadId, const PreparedUpload &upload) = 0;
        virtual Outcome writeNow() = 0;
    };
    Result<IngestResult> keep(const PreparedUpload &upload, RowsLater *rowsLater = nullptr);

    // Each record the filter takes, in time order, without holding them all; the visitor returns
    // false to stop.
    Outcome forEachRecord(const RecordFilter &filter, const std::function<bool(const StoredRecord &)> &visit) const;
    Result<std::vector<Quantity>> count(const RecordFilter &filter, CountBy by) const;
    Result<std::vector<StoredUpload>> uploads(const RecordFilter &filter) const;
    Result<RecordTally> tally(const RecordFilter &filter) const;
    // The machine IDs of every scanner with an upload kept.
    Result<QStringList> scanners() const;

    // Uploads whose recorder went away while they arrived (a program killed mid-upload) are kept
    // as incomplete; the records of dropped tries go. Writers run it when they open.
    Outcome settleAbandoned();

    // The connection, for the store's own parts and for tests.
    const StoreSql &sql() const { return m_sql; }
    QSqlDatabase database() const;
    StoreBackend backend() const { return m_location.backend; }
    const StoreLocation &location() const { return m_location; }
    // The URL as messages name the database.
    QString name() const { return m_location.display(); }
    // A SQLite file this user may only read: every write fails at once with the files to fix.
    bool readOnly() const { return m_readOnly; }
    // Refused at once when the store is read-only.
    Outcome writable() const;

private:
    RecordStore(const StoreLocation &location, const QString &connection);
    Outcome connect(Opening opening);
    Outcome prepareSqlite();

    StoreLocation m_location;
    QString m_connection;
    StoreSql m_sql;
    bool m_readOnly = false;
    mutable bool m_writeCache = false;
};

// A row of recordqueries::records() as a record.
StoredRecord storedRecordOf(const class QSqlQuery &row);

// A store failure as the records commands and pages say it: "the records database URL: reason",
// or the reason alone when it names no database.
QString storeFailureText(const Failure &failure);
