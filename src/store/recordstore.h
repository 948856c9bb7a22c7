// The records database: every upload and its records once, on SQLite or PostgreSQL.
#pragma once

#include "recordfilter.h"
#include "storelocation.h"
#include "uploadverdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One upload as a collection hands it over.
struct IncomingUpload
{
    QString port;         // the port's label, "COM1" or a device path
    QByteArray machineId; // empty: the stream's own
    QByteArray stream;
    UploadVerdict verdict;
    QString archivePath; // empty when none was written
    int attempt = 1;     // the collection's try number
    QDateTime pcTime;
    QString host; // the PC's host name
};

struct IngestResult
{
    QString error; // empty when committed
    qint64 uploadId = -1;
    bool anotherTry = false; // the stream was there already: recorded as a try, no records added
    int records = 0;
    int repeats = 0; // leading records that repeat the scanner's previous complete upload
};

struct StoredRecord
{
    QString scanTime; // null without a valid one
    QString scanner;
    QString barcode;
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

class RecordStore
{
public:
    // Opens (a SQLite file: creates) the database and brings its schema up to date. Nothing,
    // with error naming the database and the reason, when it cannot be opened or is newer than
    // this program.
    static std::unique_ptr<RecordStore> open(const StoreLocation &location, QString *error);
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // Keeps the upload and its records in one transaction; a stream the scanner sent before is a
    // further try of that upload.
    IngestResult ingest(const IncomingUpload &upload);
    // The same for a collection's upload path: empty when committed, else the reason.
    QString recordUpload(const QString &port, const QByteArray &machineId, const QByteArray &stream,
                         const UploadVerdict &verdict, const QString &archivePath, int attempt, const QDateTime &pcTime,
                         const QString &host);

    // Each record the filter takes, in time order, without holding them all; the visitor returns
    // false to stop. False, with error, when the database could not be read.
    bool forEachRecord(const RecordFilter &filter, const std::function<bool(const StoredRecord &)> &visit,
                       QString *error) const;
    bool count(const RecordFilter &filter, CountBy by, std::vector<Quantity> *quantities, QString *error) const;
    bool uploads(const RecordFilter &filter, std::vector<StoredUpload> *uploads, QString *error) const;
    // The machine IDs of every scanner with an upload kept.
    QStringList scanners(QString *error) const;

    // For a model over the store's queries; it lives as long as this store.
    QSqlDatabase database() const;
    StoreBackend backend() const { return m_location.backend; }
    // The URL as messages name the database.
    QString name() const { return m_location.display(); }

private:
    RecordStore(const StoreLocation &location, const QString &connection);
    bool connect(QString *error);
    IngestResult ingestInTransaction(const IncomingUpload &upload, const struct StreamRecords &parsed,
                                     const QString &machineId);

    StoreLocation m_location;
    QString m_connection;
};

// A record row as the records queries give it.
StoredRecord storedRecordOf(const class QSqlQuery &query);
