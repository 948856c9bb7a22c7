#include "recordstore.h"

#include "postgresrecordwriter.h"
#include "recordqueries.h"
#include "sqliterecordwriter.h"
#include "storeschema.h"
#include "streamrecords.h"
#include "timefilter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>
#include <atomic>

namespace {

// A writer waits this long for another's transaction before it gives up.
const QString kSqliteOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000");
const QString kPostgresOptions = QStringLiteral("connect_timeout=10");
const QString kUtcFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
const QString kLocalFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("orvix_store_%1").arg(counter.fetch_add(1));
}

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// A text column that is NOT NULL: an empty text rather than none.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The statement failed; its reason as the error.
class Failure
{
public:
    explicit Failure(QString text)
        : m_text(std::move(text))
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

void exec(QSqlQuery &query)
{
    if (!query.exec())
        throw Failure(query.lastError().text());
}

QSqlQuery prepared(QSqlDatabase &db, const QString &text, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw Failure(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query;
}

QSqlQuery run(QSqlDatabase &db, const QString &text, const QVariantList &values = {})
{
    QSqlQuery query = prepared(db, text, values);
    exec(query);
    return query;
}

// Stands for a scanner in PostgreSQL's advisory locks: the same in every process.
qint64 scannerLockKey(const QString &machineId)
{
    const QByteArray hash = QCryptographicHash::hash(machineId.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(hash.constData());
}

struct Neighbour
{
    qint64 id = -1;
    int recordCount = 0;
    QByteArray recordsSha256;
};

} // namespace

StoredRecord storedRecordOf(const QSqlQuery &query)
{
    StoredRecord record;
    record.scanTime = query.value(0).isNull() ? QString() : query.value(0).toString();
    record.scanner = query.value(1).toString();
    record.barcode = query.value(2).toString();
    record.uploadTime = isoWithOffset(query.value(3).toString(), query.value(4).toInt());
    record.uploadId = query.value(5).toLongLong();
    record.position = query.value(6).toInt();
    record.repeat = !query.value(7).isNull();
    record.complete = query.value(8).toInt() != 0;
    return record;
}

RecordStore::RecordStore(const StoreLocation &location, const QString &connection)
    : m_location(location)
    , m_connection(connection)
{
}

RecordStore::~RecordStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase RecordStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

std::unique_ptr<RecordStore> RecordStore::open(const StoreLocation &location, QString *error)
{
    std::unique_ptr<RecordStore> store(new RecordStore(location, nextConnectionName()));
    QString reason;
    if (!store->connect(&reason)) {
        if (error)
            *error = QStringLiteral("the records database %1: %2").arg(location.display(), reason);
        return nullptr;
    }
    return store;
}

bool RecordStore::connect(QString *error)
{
    const bool sqlite = m_location.backend == StoreBackend::Sqlite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = sqlite ? QStringLiteral("Qt's SQLite driver is missing (Debian: libqt6sql6-sqlite)")
                        : QStringLiteral("Qt's PostgreSQL driver is missing (Debian: libqt6sql6-psql)");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connection);
    if (sqlite) {
        const QString folder = QFileInfo(m_location.path).absolutePath();
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("the folder %1 could not be made").arg(folder);
            return false;
        }
        db.setDatabaseName(m_location.path);
        db.setConnectOptions(kSqliteOptions);
    } else {
        db.setHostName(m_location.host);
        if (m_location.port > 0)
            db.setPort(m_location.port);
        db.setUserName(m_location.user);
        db.setDatabaseName(m_location.database);
        // No password here: libpq finds it in PGPASSWORD, PGPASSFILE or ~/.pgpass.
        db.setConnectOptions(kPostgresOptions);
    }
    if (!db.open()) {
        // libpq says it on several lines.
        *error = db.lastError().text().simplified();
        return false;
    }
    if (sqlite) {
        QSqlQuery pragma(db);
        // WAL lets readers go on while an upload is written; a read-only file keeps its mode.
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // The indexes of millions of records outgrow SQLite's 2 MB page cache at once.
        pragma.exec(QStringLiteral("PRAGMA cache_size=-65536"));
        // LIKE as PostgreSQL has it, with case.
        pragma.exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    }
    return storeschema::migrate(db, m_location.backend, error);
}

QString RecordStore::recordUpload(const QString &port, const QByteArray &machineId, const QByteArray &stream,
                                  const UploadVerdict &verdict, const QString &archivePath, int attempt,
                                  const QDateTime &pcTime, const QString &host)
{
    return ingest({port, machineId, stream, verdict, archivePath, attempt, pcTime, host}).error;
}

IngestResult RecordStore::ingest(const IncomingUpload &upload)
{
    IngestResult result;
    if (!upload.verdict.isUpload()) {
        result.error = QStringLiteral("the data is no upload");
        return result;
    }
    QSqlDatabase db = database();
    QString error;
    if (!storeschema::begin(db, m_location.backend, &error)) {
        result.error = QStringLiteral("the records database %1: %2").arg(name(), error);
        return result;
    }
    const StreamRecords parsed = streamRecords(upload.stream);
    // The header pads a short ID with blanks; the scanner is the same without them.
    const QByteArray machineId = (upload.machineId.isEmpty() ? parsed.machineId : upload.machineId).trimmed();
    try {
        result = ingestInTransaction(upload, parsed, textOfBytes(machineId));
    } catch (const Failure &failure) {
        storeschema::rollback(db);
        result = {};
        result.error = QStringLiteral("the records database %1: %2").arg(name(), failure.text());
        return result;
    }
    if (!storeschema::commit(db, &error)) {
        result = {};
        result.error = QStringLiteral("the records database %1: %2").arg(name(), error);
    }
    return result;
}

IngestResult RecordStore::ingestInTransaction(const IncomingUpload &upload, const StreamRecords &parsed,
                                              const QString &machineId)
{
    QSqlDatabase db = database();
    IngestResult result;
    // One writer of a scanner's uploads at a time, so that each is compared with the one before it.
    if (m_location.backend == StoreBackend::PostgreSQL)
        run(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {scannerLockKey(machineId)});

    const QString streamSha256 =
        QString::fromLatin1(QCryptographicHash::hash(upload.stream, QCryptographicHash::Sha256).toHex());
    const QDateTime pcTime = upload.pcTime.isValid() ? upload.pcTime : QDateTime::currentDateTime();
    const QString utc = pcTime.toUTC().toString(kUtcFormat);
    const int offset = pcTime.offsetFromUtc();
    const QString local = pcTime.toLocalTime().toString(kLocalFormat);
    const QVariant archive = upload.archivePath.isEmpty() ? nullText() : QVariant(upload.archivePath);

    const std::vector<StreamRecord> &records = parsed.records;
    const bool complete = upload.verdict.complete();
    const QByteArray digest = recordsDigest(records, qsizetype(records.size()));

    QSqlQuery inserted =
        run(db,
            QStringLiteral(
                "INSERT INTO uploads (machine_id, port, host, pc_time_utc, pc_utc_offset, pc_time_local, attempt,"
                " header_count, arrived, complete, stream_sha256, record_count, records_sha256, archive)"
                " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"
                " ON CONFLICT (machine_id, stream_sha256) DO NOTHING RETURNING id"),
            {machineId, notNull(upload.port), notNull(upload.host), utc, offset, local, upload.attempt,
             upload.verdict.headerCount, qint64(upload.verdict.terminators), complete ? 1 : 0, streamSha256,
             int(records.size()), QString::fromLatin1(digest), archive});
    if (!inserted.next()) {
        // Already there from an earlier try: this one is noted, its records are not added again.
        QSqlQuery found = run(db, QStringLiteral("SELECT id FROM uploads WHERE machine_id = ? AND stream_sha256 = ?"),
                              {machineId, streamSha256});
        if (!found.next())
            throw Failure(QStringLiteral("the upload kept before cannot be found"));
        result.uploadId = found.value(0).toLongLong();
        result.anotherTry = true;
        run(db,
            QStringLiteral("INSERT INTO upload_tries (upload_id, port, host, pc_time_utc, pc_utc_offset, attempt,"
                           " archive) VALUES (?,?,?,?,?,?,?)"),
            {result.uploadId, notNull(upload.port), notNull(upload.host), utc, offset, upload.attempt, archive});
        return result;
    }
    result.uploadId = inserted.value(0).toLongLong();
    inserted.finish();
    result.records = int(records.size());

    const auto neighbour = [&](bool before) {
        QSqlQuery query = run(db,
                              before ? QStringLiteral("SELECT id, record_count, records_sha256 FROM uploads"
                                                      " WHERE machine_id = ? AND complete = 1 AND id <> ?"
                                                      " AND (pc_time_utc < ? OR (pc_time_utc = ? AND id < ?))"
                                                      " ORDER BY pc_time_utc DESC, id DESC LIMIT 1")
                                     : QStringLiteral("SELECT id, record_count, records_sha256 FROM uploads"
                                                      " WHERE machine_id = ? AND complete = 1 AND id <> ?"
                                                      " AND (pc_time_utc > ? OR (pc_time_utc = ? AND id > ?))"
                                                      " ORDER BY pc_time_utc, id LIMIT 1"),
                              {machineId, result.uploadId, utc, utc, result.uploadId});
        Neighbour found;
        if (query.next())
            found = {query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString().toLatin1()};
        return found;
    };

    // The scanner was not erased since its previous complete upload: this one starts with it.
    qint64 repeatOf = -1;
    if (complete) {
        const Neighbour previous = neighbour(true);
        if (previous.id >= 0 && previous.recordCount > 0 && previous.recordCount <= result.records
            && recordsDigest(records, previous.recordCount) == previous.recordsSha256) {
            repeatOf = previous.id;
            result.repeats = previous.recordCount;
        }
    }

    const RecordRows rows{result.uploadId, &records, local, result.repeats, repeatOf};
    const QString failed = m_location.backend == StoreBackend::Sqlite ? SqliteRecordWriter::write(db, rows)
                                                                      : PostgresRecordWriter::write(db, rows);
    if (!failed.isEmpty())
        throw Failure(failed);

    // Kept out of order (an older file imported late): the scanner's next upload is now compared
    // with this one rather than with the one before it.
    if (complete) {
        const Neighbour next = neighbour(false);
        if (next.id >= 0) {
            run(db, QStringLiteral("UPDATE records SET repeat_of = NULL WHERE upload_id = ? AND repeat_of IS NOT NULL"),
                {next.id});
            if (result.records > 0 && result.records <= next.recordCount) {
                QSqlQuery leading = run(
                    db,
                    QStringLiteral("SELECT raw FROM records WHERE upload_id = ? AND position < ? ORDER BY position"),
                    {next.id, result.records});
                std::vector<QByteArray> raws;
                while (leading.next())
                    raws.push_back(leading.value(0).toByteArray());
                if (recordsDigest(raws, qsizetype(raws.size())) == digest)
                    run(db, QStringLiteral("UPDATE records SET repeat_of = ? WHERE upload_id = ? AND position < ?"),
                        {result.uploadId, next.id, result.records});
            }
        }
    }
    return result;
}

bool RecordStore::forEachRecord(const RecordFilter &filter, const std::function<bool(const StoredRecord &)> &visit,
                                QString *error) const
{
    QSqlQuery query = recordqueries::records(filter).prepare(database());
    if (!query.exec()) {
        if (error)
            *error = QStringLiteral("the records database %1: %2").arg(name(), query.lastError().text());
        return false;
    }
    while (query.next()) {
        if (!visit(storedRecordOf(query)))
            break;
    }
    return true;
}

bool RecordStore::count(const RecordFilter &filter, CountBy by, std::vector<Quantity> *quantities, QString *error) const
{
    QSqlQuery query = recordqueries::count(filter, by).prepare(database());
    if (!query.exec()) {
        if (error)
            *error = QStringLiteral("the records database %1: %2").arg(name(), query.lastError().text());
        return false;
    }
    while (query.next())
        quantities->push_back({query.value(0).toString(), query.value(1).toLongLong()});
    return true;
}

bool RecordStore::uploads(const RecordFilter &filter, std::vector<StoredUpload> *uploads, QString *error) const
{
    QSqlQuery query = recordqueries::uploads(filter).prepare(database());
    if (!query.exec()) {
        if (error)
            *error = QStringLiteral("the records database %1: %2").arg(name(), query.lastError().text());
        return false;
    }
    while (query.next()) {
        StoredUpload upload;
        upload.id = query.value(0).toLongLong();
        upload.scanner = query.value(1).toString();
        upload.port = query.value(2).toString();
        upload.host = query.value(3).toString();
        upload.pcTime = isoWithOffset(query.value(4).toString(), query.value(5).toInt());
        upload.attempt = query.value(6).toInt();
        upload.headerCount = query.value(7).toInt();
        upload.arrived = query.value(8).toInt();
        upload.complete = query.value(9).toInt() != 0;
        upload.records = query.value(10).toInt();
        upload.repeats = query.value(11).toInt();
        upload.tries = query.value(12).toInt();
        upload.archive = query.value(13).toString();
        upload.streamSha256 = query.value(14).toString();
        uploads->push_back(upload);
    }
    return true;
}

QStringList RecordStore::scanners(QString *error) const
{
    QSqlQuery query = recordqueries::scanners().prepare(database());
    QStringList found;
    if (!query.exec()) {
        if (error)
            *error = QStringLiteral("the records database %1: %2").arg(name(), query.lastError().text());
        return found;
    }
    while (query.next())
        found << query.value(0).toString();
    return found;
}
