/*
 * Opens a SQLite or PostgreSQL database of records, writes uploads into it and reads them back by
 * filter. A caller gets a store from open only after the connection, SQLite's settings and the
 * schema migration have all succeeded. In ingest, prepare turns the stream into facts and rows
 * while no lock is held, then keep writes them in one transaction, where a stream already kept for
 * the same scanner counts only as another try. The reading methods build their SQL from a filter
 * and ask, once the rows stop, whether an error stopped them. Uploads left half done are dealt
 * with by settleAbandoned.
 */
#include "recordstore.h"

#include "arrivingupload.h"
#include "libraryhandle.h"
#include "recorderidentity.h"
#include "recordqueries.h"
#include "recordrow.h"
#include "recordtime.h"
#include "recordwriter.h"
#include "storeerror.h"
#include "storeschema.h"
#include "streamrecords.h"
#include "uploadfacts.h"
#include "uploadrepeats.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A writer waits this long for another's transaction before it gives up.
const QString kSqliteOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000");

// Qt keeps connections by name for the whole process, and adding a name again replaces the
// connection that had it. The counter gives each store its own, orvix_store_0, then orvix_store_1,
// and being atomic it does so for stores opened on several threads.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("orvix_store_%1").arg(counter.fetch_add(1));
}

// SQLite makes the -wal and -shm files with the database's own mode: those of a database that was
// read-only stay read-only after the database is made writable again, and every write then fails.
// Files of this user are given the database's mode back.
void followDatabaseMode(const QString &path)
{
    // Nothing is done while the database does not exist or this user may not write it: there is
    // then no writable mode to pass on.
    struct stat database;
    if (::stat(QFile::encodeName(path).constData(), &database) != 0
        || ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return;
    // Another user's files are passed over, as chmod is for the owner. The mask hands on read and
    // write bits alone: a st_mode of 0100644 gives 0644.
    for (const QString &name : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QByteArray file = QFile::encodeName(name);
        struct stat own;
        if (::stat(file.constData(), &own) == 0 && own.st_uid == ::geteuid() && ::access(file.constData(), W_OK) != 0)
            ::chmod(file.constData(), database.st_mode & 0666);
    }
}

QString sqlitePathOf(const StoreLocation &location)
{
    return location.backend == StoreBackend::Sqlite ? location.path : QString();
}

} // namespace

// Columns are read by number, so the SELECT behind the row must keep this order; column 3 is not
// used here. It also serves callers that run their own query.
StoredRecord storedRecordOf(const QSqlQuery &row)
{
    StoredRecord record;
    // A row without a usable scan time leaves scanTime null, and it is for the reader to show
    // that, as the search model does with "none".
    const std::optional<qint64> scanned = scanTimeOfRow(row.value(0).toLongLong(), row.value(1).toByteArray());
    if (scanned)
        record.scanTime = recordtime::text(*scanned);
    record.scanner = row.value(2).toString();
    record.barcode = shownText(row.value(4).toString());
    record.uploadTime = recordtime::isoWithOffset(row.value(5).toLongLong(), row.value(6).toInt());
    record.uploadId = row.value(7).toLongLong();
    record.position = row.value(8).toInt();
    record.repeat = row.value(9).toInt() != 0;
    record.complete = row.value(10).toInt() != 0;
    return record;
}

// A failure without a place is already a whole sentence, such as connect's "no records database at
// ...", and is given unchanged; the others get the database's name in front.
QString storeFailureText(const Failure &failure)
{
    if (failure.where.isEmpty())
        return failure.text;
    return QStringLiteral("the records database %1: %2").arg(failure.where, failure.text);
}

// m_sql starts on an invalid connection and gets the real one in connect, so a store is of no use
// before that.
RecordStore::RecordStore(const StoreLocation &location, const QString &connection)
    : m_location(location)
    , m_connection(connection)
    , m_sql(QSqlDatabase(), location.backend, location.display(), sqlitePathOf(location))
{
}

RecordStore::~RecordStore()
{
    // Qt wants no QSqlDatabase of a connection left when it is removed. So m_sql lets go of its
    // own first, and db ends with its block, before removeDatabase. The same order holds for a
    // store whose connect failed.
    m_sql = StoreSql(QSqlDatabase(), m_location.backend, m_location.display());
    {
        // false: take the connection as it is; the default would open it if it were closed.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase RecordStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

Result<std::unique_ptr<RecordStore>> RecordStore::open(const StoreLocation &location, Opening opening)
{
    // Held by the pointer from the start, so a failed connect still runs the destructor and the
    // connection's name is removed.
    std::unique_ptr<RecordStore> store(new RecordStore(location, nextConnectionName()));
    const Outcome connected = store->connect(opening);
    if (!connected.ok())
        return connected.failure();
    return store;
}

// Goes from the cheap checks to the database itself: driver, file and folder, opening, SQLite's
// settings, schema. The first failure ends it, and open then throws the store away.
Outcome RecordStore::connect(Opening opening)
{
    const bool sqlite = m_location.backend == StoreBackend::Sqlite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    const QString where = m_location.display();
    if (!QSqlDatabase::isDriverAvailable(driver))
        return Failure{Failure::Kind::Unavailable, where,
                       sqlite ? QStringLiteral("Qt's SQLite driver is missing (Debian: libqt6sql6-sqlite)")
                              : QStringLiteral("Qt's PostgreSQL driver is missing (Debian: libqt6sql6-psql)")};
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connection);
    if (sqlite) {
        const QFileInfo file(m_location.path);
        // SQLite would make an empty database in place of a missing one, so a caller that wants an
        // existing one is told here, before mkpath can leave a new folder behind. The empty place
        // keeps storeFailureText from naming the path twice.
        if (!file.exists() && opening == Opening::Existing)
            return Failure{Failure::Kind::Unavailable, QString(),
                           QStringLiteral("no records database at %1").arg(m_location.path)};
        const QString folder = file.absolutePath();
        if (!QDir().mkpath(folder))
            return Failure{Failure::Kind::Unavailable, where,
                           QStringLiteral("the folder %1 could not be made").arg(folder)};
        // Must come before the database is opened, when SQLite begins to use the -wal and -shm
        // files.
        followDatabaseMode(m_location.path);
        db.setDatabaseName(m_location.path);
        db.setConnectOptions(kSqliteOptions);
    } else {
        db.setHostName(m_location.host);
        // A port of 0 or less is not set, which leaves the driver's default.
        if (m_location.port > 0)
            db.setPort(m_location.port);
        db.setUserName(m_location.user);
        db.setDatabaseName(m_location.database);
        // No password here: libpq finds it in PGPASSWORD, PGPASSFILE or ~/.pgpass. The URL's own
        // connection parameters go with it.
        db.setConnectOptions(m_location.connectOptions({{QStringLiteral("connect_timeout"), QStringLiteral("10")}}));
    }
    // Set before opening, so that a failure to open is already told with the database's name, and
    // so that prepareSqlite and migrate work on this connection.
    m_sql = StoreSql(db, m_location.backend, where, sqlitePathOf(m_location));
    if (!db.open())
        return m_sql.failure(db.lastError());
    if (sqlite) {
        const Outcome prepared = prepareSqlite();
        if (!prepared.ok())
            return prepared;
    }
    // Last, so that the migration runs with foreign keys and the journal mode already set.
    return storeschema::migrate(m_sql);
}

Outcome RecordStore::prepareSqlite()
{
    sqlite3 *handle = sqliteHandle(database());
    if (!handle)
        return m_sql.failure(Failure::Kind::Broken,
                             QStringLiteral("Qt's SQLite driver gives no handle to its database"));
    // SQLite opens a file this user may not write for reading alone, without a word.
    m_readOnly = sqlite3_db_readonly(handle, "main") == 1;
    // WAL lets readers go on while an upload is written; a read-only file keeps its mode.
    const Result<QVariant> journal = m_sql.value(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!journal.ok())
        return journal.failure();
    if (journal.value().toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 && !m_readOnly)
        return m_sql.failure(
            Failure::Kind::Broken,
            QStringLiteral("it cannot be put in WAL mode (it stays in %1 mode)").arg(journal.value().toString()));
    const Result<QSqlQuery> keys = m_sql.run(QStringLiteral("PRAGMA foreign_keys=ON"));
    if (!keys.ok())
        return keys.failure();
    const Result<QVariant> checked = m_sql.value(QStringLiteral("PRAGMA foreign_keys"));
    if (!checked.ok())
        return checked.failure();
    if (checked.value().toInt() != 1)
        return m_sql.failure(Failure::Kind::Broken, QStringLiteral("SQLite here keeps no foreign keys"));
    // LIKE as PostgreSQL has it, with case; a commit is on the disk before it is told.
    for (const char *pragma : {"PRAGMA case_sensitive_like=ON", "PRAGMA synchronous=FULL"}) {
        const Result<QSqlQuery> set = m_sql.run(QString::fromLatin1(pragma));
        if (!set.ok())
            return set.failure();
    }
    return Outcome::success();
}

// Asked before a write, so that a read-only database is refused with a reason rather than by a
// failing statement. It also enlarges the page cache on the first call, so a store that only reads
// keeps the small one.
Outcome RecordStore::writable() const
{
    if (!m_readOnly) {
        // The indexes that a writer adds to outgrow SQLite's 2 MB page cache at once, while a
        // reader's scan of millions of rows is slower with a large one.
        if (!m_writeCache && m_location.backend == StoreBackend::Sqlite) {
            // A negative size counts in KiB: 65536 of them are 64 MB.
            if (const Outcome set = m_sql.execute(QStringLiteral("PRAGMA cache_size=-65536")); !set.ok())
                return set;
            m_writeCache = true;
        }
        return Outcome::success();
    }
    // More than one file comes back joined by ";", which is how the message chooses between "it"
    // and "them".
    const QString inTheWay = sqliteFilesInTheWay(m_location.path);
    return m_sql.failure(
        Failure::Kind::ReadOnly,
        inTheWay.isEmpty()
            ? QStringLiteral("it is open for reading only")
            : QStringLiteral("%1: make %2 writable for this user")
                  .arg(inTheWay, inTheWay.contains(QLatin1Char(';')) ? QStringLiteral("them") : QStringLiteral("it")));
}

// Works out all that keep needs from the upload alone, without touching the database, so hashing
// and parsing a long stream hold up no other writer.
Result<PreparedUpload> RecordStore::prepare(const IncomingUpload &upload) const
{
    if (!upload.verdict.isUpload())
        return m_sql.failure(Failure::Kind::Refused, QStringLiteral("the data is no upload"));
    // A missing PC time becomes the present, since the rows below are worked out from it.
    const QDateTime pcTime = upload.pcTime.isValid() ? upload.pcTime : QDateTime::currentDateTime();
    PreparedUpload prepared;
    prepared.stream = upload.stream;
    UploadFacts &facts = prepared.facts;
    // An ID given with the upload goes before the one found in the stream.
    facts.machineId =
        textOfBytes(upload.machineId.isEmpty() ? machineIdOfStream(upload.stream) : upload.machineId.trimmed());
    facts.port = upload.port;
    facts.host = upload.host;
    facts.session = upload.session;
    facts.archive = upload.archivePath;
    facts.attempt = upload.attempt;
    facts.tries = std::max(1, upload.tries);
    // UTC seconds and the offset are kept apart, so the time can be shown later as the PC had it:
    // an offset of 7200 is two hours ahead of UTC.
    facts.pcTime = pcTime.toSecsSinceEpoch();
    facts.pcOffset = pcTime.offsetFromUtc();
    facts.verdict = upload.verdict;
    // Over the whole stream, unlike recordsSha256, which covers the records alone. With the
    // machine ID this is what keep knows an earlier try by.
    facts.streamSha256 = QCryptographicHash::hash(prepared.stream, QCryptographicHash::Sha256).toHex();
    const qint64 local = recordtime::ofUtc(facts.pcTime, facts.pcOffset);
    RecordsDigest digest;
    forEachStreamRecord(prepared.stream, 0, [&](const StreamRecordView &record) {
        // The size before the push is the record's position: 0 for the first, 1 for the next. rows
        // and raws grow together, so one index means the same record in both.
        prepared.rows.push_back(recordRowOf(record, int(prepared.rows.size()), local));
        // fromRawData copies nothing. The pieces point at the bytes being read, so the stream is
        // taken from prepared, which carries it along with them, and must not be changed while
        // raws is in use.
        prepared.raws.push_back(QByteArray::fromRawData(record.raw.data(), record.raw.size()));
        digest.add(record.raw);
    });
    facts.recordCount = int(prepared.rows.size());
    facts.recordsSha256 = digest.result();
    return prepared;
}

Result<IngestResult> RecordStore::ingest(const IncomingUpload &upload)
{
    // Before prepare, so that no stream is read for a database that cannot take it.
    if (const Outcome canWrite = writable(); !canWrite.ok())
        return canWrite.failure();
    // Everything read from the stream before the write lock is taken.
    const Result<PreparedUpload> prepared = prepare(upload);
    if (!prepared.ok())
        return prepared.failure();
    Result<WriteTransaction> transaction = WriteTransaction::begin(m_sql);
    if (!transaction.ok())
        return transaction.failure();
    const Result<IngestResult> kept = keep(prepared.value());
    // Leaves without the commit, so an upload is never confirmed with only part of its rows.
    if (!kept.ok())
        return kept;
    // Another try comes through here too, for its note is also a write. The result is told only
    // once the commit has succeeded.
    if (const Outcome committed = transaction.value().commit(); !committed.ok())
        return committed.failure();
    return kept;
}

// Runs within the caller's transaction and commits nothing itself. With rowsLater the rows are
// handed over instead of written, which lets a caller choose when to write them.
Result<IngestResult> RecordStore::keep(const PreparedUpload &upload, RowsLater *rowsLater)
{
    const UploadFacts &facts = upload.facts;
    // The lock comes before the look for an earlier try: otherwise two writers with the same
    // stream could both find nothing and both add it.
    if (const Outcome locked = uploadfacts::lockScanner(m_sql, facts.machineId); !locked.ok())
        return locked.failure();
    IngestResult result;
    const Result<std::optional<qint64>> kept = uploadfacts::keptBefore(m_sql, facts.machineId, facts.streamSha256);
    if (!kept.ok())
        return kept.failure();
    if (kept.value()) {
        // Already there from an earlier try: this one is noted, its records are not added again.
        if (const Outcome tried = uploadfacts::addTry(m_sql, *kept.value(), facts); !tried.ok())
            return tried.failure();
        result.uploadId = *kept.value();
        result.anotherTry = true;
        return result;
    }
    // The upload goes in before its rows, which need its id.
    const Result<qint64> id = uploadfacts::insert(m_sql, facts, uploadfacts::State::Kept);
    if (!id.ok())
        return id.failure();
    result.uploadId = id.value();
    result.records = facts.recordCount;
    if (rowsLater) {
        rowsLater->later(result.uploadId, upload);
    } else if (const Outcome written = recordwriter::write(m_sql, result.uploadId, upload.rows); !written.ok()) {
        return written.failure();
    }
    // Two callbacks let decide ask only for what it needs: a digest of the records for a given
    // count, and the writing of rows that were held back. Without rowsLater the rows are written
    // already, so the second simply succeeds.
    const Result<int> repeats = uploadrepeats::decide(
        m_sql, result.uploadId, facts, [&](int count) { return recordsDigest(upload.raws, count); },
        [&] { return rowsLater ? rowsLater->writeNow() : Outcome::success(); });
    if (!repeats.ok())
        return repeats.failure();
    result.repeats = repeats.value();
    return result;
}

// Hands over one row at a time and gathers none, so the size of the result does not matter for
// memory. A visit that returns false ends the reading early, and that is a success.
Outcome RecordStore::forEachRecord(const RecordFilter &filter,
                                   const std::function<bool(const StoredRecord &)> &visit) const
{
    const Result<BoundSql> sql = recordqueries::records(filter);
    if (!sql.ok())
        return sql.failure();
    Result<QSqlQuery> query = m_sql.run(sql.value());
    if (!query.ok())
        return query.failure();
    QSqlQuery &rows = query.value();
    while (rows.next()) {
        if (!visit(storedRecordOf(rows)))
            return Outcome::success();
    }
    // next gives false at the last row and on an error alike; ended tells them apart.
    return m_sql.ended(rows);
}

Result<std::vector<Quantity>> RecordStore::count(const RecordFilter &filter, CountBy by) const
{
    const Result<BoundSql> sql = recordqueries::count(filter, by);
    if (!sql.ok())
        return sql.failure();
    Result<QSqlQuery> query = m_sql.run(sql.value());
    if (!query.ok())
        return query.failure();
    std::vector<Quantity> quantities;
    QSqlQuery &rows = query.value();
    while (rows.next()) {
        QString key;
        switch (by) {
        case CountBy::Barcode:
            // Through shownText as in storedRecordOf, so a barcode reads the same in the counts
            // and in the records.
            key = shownText(rows.value(0).toString());
            break;
        case CountBy::Scanner:
            key = rows.value(0).toString();
            break;
        case CountBy::Day:
            // The query gives the day as a whole number, which is multiplied back to the time it
            // starts at: 3 becomes 3 * kDay. Hours go the same way with kHour.
            key = recordtime::dayText(rows.value(0).toLongLong() * recordtime::kDay);
            break;
        case CountBy::Hour:
            key = recordtime::hourText(rows.value(0).toLongLong() * recordtime::kHour);
            break;
        }
        quantities.push_back({key, rows.value(1).toLongLong()});
    }
    // An error halfway gives a failure, not the counts read so far, which would look complete.
    if (const Outcome read = m_sql.ended(rows); !read.ok())
        return read.failure();
    return quantities;
}

Result<std::vector<StoredUpload>> RecordStore::uploads(const RecordFilter &filter) const
{
    const Result<BoundSql> sql = recordqueries::uploads(filter);
    if (!sql.ok())
        return sql.failure();
    Result<QSqlQuery> query = m_sql.run(sql.value());
    if (!query.ok())
        return query.failure();
    std::vector<StoredUpload> kept;
    QSqlQuery &rows = query.value();
    while (rows.next()) {
        StoredUpload upload;
        // Read by number in the order of recordqueries::uploads. The PC time takes two columns, 4
        // and 5, so the attempt is column 6; a column added in between moves all that follow.
        upload.id = rows.value(0).toLongLong();
        upload.scanner = rows.value(1).toString();
        upload.port = rows.value(2).toString();
        upload.host = rows.value(3).toString();
        upload.pcTime = recordtime::isoWithOffset(rows.value(4).toLongLong(), rows.value(5).toInt());
        upload.attempt = rows.value(6).toInt();
        upload.headerCount = rows.value(7).toInt();
        upload.arrived = rows.value(8).toInt();
        upload.complete = rows.value(9).toInt() != 0;
        upload.records = rows.value(10).toInt();
        upload.repeats = rows.value(11).toInt();
        upload.tries = rows.value(12).toInt();
        upload.archive = rows.value(13).toString();
        upload.streamSha256 = rows.value(14).toString();
        kept.push_back(upload);
    }
    if (const Outcome read = m_sql.ended(rows); !read.ok())
        return read.failure();
    return kept;
}

Result<RecordTally> RecordStore::tally(const RecordFilter &filter) const
{
    RecordTally tally;
    const Result<BoundSql> records = recordqueries::recordCount(filter);
    if (!records.ok())
        return records.failure();
    const Result<QVariant> counted = m_sql.value(records.value().text, records.value().values);
    if (!counted.ok())
        return counted.failure();
    tally.records = counted.value().toLongLong();
    const Result<BoundSql> uploads = recordqueries::uploadCount(filter);
    if (!uploads.ok())
        return uploads.failure();
    const Result<QVariant> all = m_sql.value(uploads.value().text, uploads.value().values);
    if (!all.ok())
        return all.failure();
    tally.uploads = all.value().toLongLong();
    // The condition is added to the end of the count's text, so that query must end in its WHERE
    // clause and call the uploads table u. It brings no placeholder, so the same values fit.
    const Result<QVariant> incomplete =
        m_sql.value(uploads.value().text + QStringLiteral(" AND u.complete = 0"), uploads.value().values);
    if (!incomplete.ok())
        return incomplete.failure();
    tally.incompleteUploads = incomplete.value().toLongLong();
    return tally;
}

Result<QStringList> RecordStore::scanners() const
{
    Result<QSqlQuery> query = m_sql.run(recordqueries::scanners());
    if (!query.ok())
        return query.failure();
    QStringList found;
    QSqlQuery &rows = query.value();
    while (rows.next())
        found << rows.value(0).toString();
    if (const Outcome read = m_sql.ended(rows); !read.ok())
        return read.failure();
    return found;
}

// Deals with uploads whose state is not 0. One still marked Arriving goes to keepAbandoned once
// its recorder is known to be gone, and one in another state is dropped. Each has its own
// transaction, so a failure at the third leaves the first two settled.
Outcome RecordStore::settleAbandoned()
{
    // Nothing can be settled here, but reading can go on, so this is no failure.
    if (m_readOnly)
        return Outcome::success();
    Result<QSqlQuery> unsettled =
        m_sql.run(QStringLiteral("SELECT id, state, recorder, machine_id, pc_time FROM uploads WHERE state <> 0"));
    if (!unsettled.ok())
        return unsettled.failure();
    struct Left
    {
        qint64 id;
        uploadfacts::State state;
        QString recorder;
    };
    std::vector<Left> left;
    QSqlQuery &rows = unsettled.value();
    while (rows.next())
        left.push_back(
            {rows.value(0).toLongLong(), uploadfacts::State(rows.value(1).toInt()), rows.value(2).toString()});
    if (const Outcome read = m_sql.ended(rows); !read.ok())
        return read;
    // The list is gathered first and the SELECT ended here, so no read is still open when the
    // write transactions begin.
    rows.finish();
    const bool postgres = m_location.backend == StoreBackend::PostgreSQL;
    for (const Left &upload : left) {
        if (upload.state == uploadfacts::State::Arriving) {
            // Its recorder still holds it: it is coming.
            if (postgres) {
                // PostgreSQL frees a session's advisory locks when the session ends, so getting
                // this one shows that no recorder holds it. Holding it also keeps another session
                // from settling the same upload meanwhile.
                const Result<QVariant> free = m_sql.value(QStringLiteral("SELECT pg_try_advisory_lock(?)"),
                                                          {recorderidentity::lockKey(upload.id)});
                if (!free.ok())
                    return free.failure();
                if (!free.value().toBool())
                    continue;
            } else if (recorderidentity::of(upload.recorder) != recorderidentity::Liveness::Gone) {
                // SQLite has no such lock, so the recorder's name is asked instead. Anything short
                // of Gone leaves the upload alone, since settling one that is still coming would
                // cut it off.
                continue;
            }
        }
        // Declared outside the block so that it outlives the transaction, which must be over
        // before the lock below is given back: another session could otherwise get the lock and
        // still see the upload as arriving.
        Outcome done = Outcome::success();
        {
            Result<WriteTransaction> transaction = WriteTransaction::begin(m_sql);
            if (!transaction.ok())
                return transaction.failure();
            done = upload.state == uploadfacts::State::Arriving ? keepAbandoned(m_sql, upload.id)
                                                                : dropUpload(m_sql, upload.id);
            if (done.ok())
                done = transaction.value().commit();
        }
        // This lock belongs to the session and outlives the commit, so it is given back by hand,
        // before done is looked at. A dropped upload took none.
        if (postgres && upload.state == uploadfacts::State::Arriving)
            m_sql.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {recorderidentity::lockKey(upload.id)});
        // The first failure stops the loop; uploads not reached keep their state, and a later call
        // finds them again.
        if (!done.ok())
            return done;
    }
    return Outcome::success();
}
