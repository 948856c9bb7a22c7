/*
 * Stores one upload while its bytes are still coming and decides its fate at the end. take()
 * gathers and hashes the bytes; write() turns newly completed records into rows, the first batch
 * creating the upload's row; settle() or abandon() closes it. newRows() moves the parsed state
 * forward before anything is in the database, so a failed write sets m_inDoubt, which stops
 * further writes and makes settle() start again from the first record. keepAbandoned() and
 * dropUpload() work from the stored rows alone and leave the transaction to their caller.
 */
#include "arrivingupload.h"

#include "recorderidentity.h"
#include "recordrow.h"
#include "recordtime.h"
#include "recordwriter.h"
#include "uploadrepeats.h"
#include "uploadverdict.h"

#include <QVariant>

namespace {

constexpr qsizetype kHeaderLength = 14;

// Commits of arriving rows need not wait for the disk: the settle's commit, which does, takes them
// with it, and a program killed meanwhile leaves them in the file all the same. SQLite's commits
// wait for the disk again (synchronous=FULL) before anything else is committed.
Outcome quickCommits(const StoreSql &sql, bool quick)
{
    // SQLite keeps this setting for the connection, not for one transaction, and refuses to change
    // it inside one. So it is switched before a transaction begins and switched back after it has
    // ended.
    if (sql.backend() != StoreBackend::Sqlite)
        return Outcome::success();
    return sql.execute(quick ? QStringLiteral("PRAGMA synchronous=NORMAL") : QStringLiteral("PRAGMA synchronous=FULL"));
}

Outcome postgresQuickCommit(const StoreSql &sql)
{
    if (sql.backend() != StoreBackend::PostgreSQL)
        return Outcome::success();
    // SET LOCAL ends with the current transaction, so this must run after the begin and needs no
    // counterpart that restores the setting.
    return sql.execute(QStringLiteral("SET LOCAL synchronous_commit = off"));
}

Outcome removeRows(const StoreSql &sql, qint64 id)
{
    return sql.execute(QStringLiteral("DELETE FROM records WHERE upload_id = ?"), {id});
}

} // namespace

ArrivingUpload::ArrivingUpload(ArrivalStart start)
    : m_start(std::move(start))
{
    // A start without a valid time falls back to the present moment. The offset is in seconds, so
    // a clock two hours ahead of UTC passes 7200 beside its UTC seconds.
    const QDateTime pcTime = m_start.pcTime.isValid() ? m_start.pcTime : QDateTime::currentDateTime();
    // The upload's local time as a whole ingest takes it: its clock's time with its own offset.
    m_localTime = recordtime::ofUtc(pcTime.toSecsSinceEpoch(), pcTime.offsetFromUtc());
}

void ArrivingUpload::take(QByteArrayView bytes)
{
    // Room for the largest upload at once, which the memory holds only as it is filled: grown
    // step by step, the stream would be copied at each step and the process keep the copies.
    if (m_stream.capacity() == 0)
        m_stream.reserve(kUploadByteLimit + 16);
    m_stream.append(bytes);
    // The hash must see exactly the bytes that m_stream holds, in the same order, because settle()
    // uses its result as the stream's own digest without reading the stream again.
    m_streamHash.addData(bytes);
}

bool ArrivingUpload::knowHeader()
{
    // A positive answer is remembered, so whoever replaces m_stream must also clear m_headerKnown,
    // or the machine id of the old bytes would stay.
    if (m_headerKnown)
        return true;
    // The length is tested first because first() needs that many bytes to be there: with 13 bytes
    // the answer is simply not yet, and a later call tries again.
    if (m_stream.size() < kHeaderLength || !judgeUpload(m_stream.first(kHeaderLength)).isUpload())
        return false;
    m_machineId = textOfBytes(machineIdOfStream(m_stream));
    m_headerKnown = true;
    return true;
}

Outcome ArrivingUpload::findPrefixesWanted(const StoreSql &sql)
{
    // Set before the query, so the search runs once. It has to come before the first newRows(),
    // since a prefix digest that misses the first records would be worthless.
    m_prefixesLookedFor = true;
    // The settle compares this upload's first records with the scanner's previous complete upload
    // and with the incomplete ones since: their digests are made while the records come.
    const qint64 pcTime = (m_start.pcTime.isValid() ? m_start.pcTime : QDateTime::currentDateTime()).toSecsSinceEpoch();
    // Picks the lengths of earlier kept uploads that are complete, or incomplete but no older than
    // the newest complete one. With a complete upload of 40 records at time 100 and incomplete
    // ones of 12 at time 150 and 7 at time 50, the lengths 40 and 12 are chosen and 7 is not.
    // Without a complete upload the bound is 0.
    Result<QSqlQuery> counts = sql.run(
        QStringLiteral("SELECT record_count FROM uploads WHERE machine_id = ? AND state = 0 AND pc_time <= ?"
                       " AND record_count > 0 AND (complete = 1 OR pc_time >= COALESCE((SELECT MAX(p.pc_time)"
                       " FROM uploads p WHERE p.machine_id = ? AND p.state = 0 AND p.complete = 1 AND p.pc_time <= ?),"
                       " 0)) ORDER BY pc_time DESC LIMIT 16"),
        {m_machineId, pcTime, m_machineId, pcTime});
    if (!counts.ok())
        return counts.failure();
    while (counts.value().next()) {
        const int count = counts.value().value(0).toInt();
        // Two earlier uploads of the same length share one digest.
        if (count > 0 && !m_prefixing.count(count))
            m_prefixing.emplace(count, RecordsDigest());
    }
    return sql.ended(counts.value());
}

std::vector<RecordRow> ArrivingUpload::newRows()
{
    std::vector<RecordRow> rows;
    // Reading resumes at the first record without a place. Each call therefore yields a record
    // once, and a record taken here whose row is then not stored can only come back through
    // forgetRecords().
    forEachStreamRecord(m_stream, qsizetype(m_places.size()), [&](const StreamRecordView &record) {
        const int position = int(m_places.size());
        rows.push_back(recordRowOf(record, position, m_localTime));
        // Places are offsets, not pointers, so they stay right if m_stream moves to another buffer
        // as it grows.
        m_places.push_back({record.raw.data() - m_stream.constData(), record.data.data() - m_stream.constData(),
                            record.data.data() + record.data.size() - m_stream.constData()});
        m_digest.add(record.raw);
        for (auto prefix = m_prefixing.begin(); prefix != m_prefixing.end();) {
            prefix->second.add(record.raw);
            // A digest is finished at the record that fills it: the one for 12 records ends with
            // position 11, moves to m_prefixes and takes no more. erase() gives the next iterator,
            // so only the other branch steps on.
            if (prefix->second.count() == prefix->first) {
                m_prefixes[prefix->first] = prefix->second.result();
                prefix = m_prefixing.erase(prefix);
            } else {
                ++prefix;
            }
        }
    });
    return rows;
}

void ArrivingUpload::forgetRecords()
{
    // All four go together. Empty places make newRows() begin at position 0, and digests kept from
    // the earlier reading would count records twice. The prefix digests are not set up again;
    // prefixDigest() then works them out from the stream.
    m_places.clear();
    m_digest = RecordsDigest();
    m_prefixing.clear();
    m_prefixes.clear();
}

Outcome ArrivingUpload::write(RecordStore &store)
{
    // After a failure nothing more is written here: the bytes keep gathering in m_stream, and
    // settle() writes the whole upload. An unknown header is no failure, only too early or not an
    // upload.
    if (m_settled || m_inDoubt || !knowHeader())
        return Outcome::success();
    const StoreSql &sql = store.sql();
    if (const Outcome canWrite = store.writable(); !canWrite.ok()) {
        m_inDoubt = true;
        return canWrite;
    }
    if (!m_prefixesLookedFor) {
        if (const Outcome found = findPrefixesWanted(sql); !found.ok()) {
            m_inDoubt = true;
            return found;
        }
    }
    const std::vector<RecordRow> rows = newRows();
    // Usual when the new bytes complete no record; no transaction is opened for it.
    if (rows.empty())
        return Outcome::success();
    Outcome done = quickCommits(sql, true);
    bool made = false;
    if (done.ok()) {
        Result<WriteTransaction> transaction = WriteTransaction::begin(sql);
        if (!transaction.ok()) {
            done = transaction.failure();
        } else {
            done = postgresQuickCommit(sql);
            // The upload's row and its first records share this transaction, so an arriving row is
            // not committed without records.
            if (done.ok() && m_id < 0) {
                UploadFacts facts = factsOf({});
                // The id is known only after the insert, so a passing value goes in first. For id
                // 17 it becomes arriving:17 before the commit, and two arriving uploads do not end
                // with the same value.
                facts.streamSha256 = "arriving";
                const Result<qint64> id =
                    uploadfacts::insert(sql, facts, uploadfacts::State::Arriving, recorderidentity::ofThisProcess());
                if (id.ok()) {
                    m_id = id.value();
                    made = true;
                    // Unique until the settle tells the stream's own.
                    done = sql.execute(QStringLiteral("UPDATE uploads SET stream_sha256 = ? WHERE id = ?"),
                                       {QStringLiteral("arriving:%1").arg(m_id), m_id});
                } else {
                    done = id.failure();
                }
            }
            if (done.ok())
                done = recordwriter::write(sql, m_id, rows);
            if (done.ok())
                done = transaction.value().commit();
        }
    }
    // newRows() has already counted these records as taken, so the next write would skip them;
    // m_inDoubt leaves them to the settle. When the row came from an earlier write, m_id stays,
    // since that row and its earlier batches are still stored.
    if (!done.ok()) {
        // Rolled back: the row made in it is gone too.
        if (made)
            m_id = -1;
        m_inDoubt = true;
        quickCommits(sql, false);
        return done;
    }
    // The rows are committed by now and m_id stays valid, but with the setting not restored no
    // further quick writes are made.
    if (const Outcome durable = quickCommits(sql, false); !durable.ok()) {
        m_inDoubt = true;
        return durable;
    }
    if (made && sql.backend() == StoreBackend::PostgreSQL) {
        // Held as long as this connection lives: the next program to open the store sees the
        // upload is still coming.
        const Outcome held =
            sql.execute(QStringLiteral("SELECT pg_advisory_lock(?)"), {recorderidentity::lockKey(m_id)});
        if (!held.ok())
            return held;
        m_locked = true;
        m_lockedId = m_id;
    }
    m_written = int(m_places.size());
    return Outcome::success();
}

// Compares where the records were found piece by piece with where one reading of the whole stream
// finds them. A surplus record fails inside the callback, a missing one only in the final count:
// three places against two matching records gives false.
bool ArrivingUpload::placesMatch(QByteArrayView stream) const
{
    size_t at = 0;
    bool same = true;
    const qsizetype count = forEachStreamRecord(stream, 0, [&](const StreamRecordView &record) {
        if (!same)
            return;
        if (at >= m_places.size()) {
            same = false;
            return;
        }
        const Place &place = m_places[at++];
        same = place.raw == record.raw.data() - stream.data() && place.data == record.data.data() - stream.data()
               && place.end == record.data.data() + record.data.size() - stream.data();
    });
    return same && size_t(count) == m_places.size();
}

QByteArray ArrivingUpload::prefixDigest(int count) const
{
    // Lengths finished while the records came are ready; others are digested again from the
    // stream. The slice from raw to end must be the same bytes newRows() adds, or the two ways
    // would give different digests. A count above the records held covers just those held.
    const auto known = m_prefixes.find(count);
    if (known != m_prefixes.end())
        return known->second;
    RecordsDigest digest;
    for (int i = 0; i < count && size_t(i) < m_places.size(); ++i)
        digest.add(QByteArrayView(m_stream).sliced(m_places[size_t(i)].raw,
                                                   m_places[size_t(i)].end - m_places[size_t(i)].raw));
    return digest.result();
}

UploadFacts ArrivingUpload::factsOf(const ArrivalEnd &end) const
{
    const QDateTime pcTime = m_start.pcTime.isValid() ? m_start.pcTime : QDateTime::currentDateTime();
    UploadFacts facts;
    facts.machineId = m_machineId;
    facts.port = m_start.port;
    facts.host = m_start.host;
    facts.session = m_start.session;
    facts.archive = end.archive;
    facts.attempt = m_start.tryNumber;
    facts.tries = std::max(1, end.triesMade);
    facts.pcTime = pcTime.toSecsSinceEpoch();
    facts.pcOffset = pcTime.offsetFromUtc();
    // While the upload is arriving there is no final verdict, so the header is judged instead;
    // min() keeps first() within a stream shorter than the header.
    facts.verdict =
        end.verdict.isUpload() ? end.verdict : judgeUpload(m_stream.first(std::min(m_stream.size(), kHeaderLength)));
    // Counts the records taken so far, so newRows() must have run before the facts are made.
    facts.recordCount = int(m_places.size());
    return facts;
}

Result<IngestResult> ArrivingUpload::settle(RecordStore &store, const ArrivalEnd &end)
{
    // Set on entry, whatever the outcome: after a settle that failed, write() and abandon() do
    // nothing more.
    m_settled = true;
    const StoreSql &sql = store.sql();
    // The final stream is the one told: what came must be it.
    if (end.stream.size() != m_stream.size() || end.stream != m_stream) {
        // The replaced stream is hashed from the start and its header judged anew. The places
        // still describe the old bytes, so the upload is put in doubt and everything is read
        // again.
        m_stream.clear();
        m_streamHash.reset();
        take(end.stream);
        m_headerKnown = false;
        m_inDoubt = true;
    }
    if (!end.verdict.isUpload() || !knowHeader()) {
        // Without a row nothing was stored and there is nothing to undo. Otherwise the arriving
        // row goes in a transaction of its own, and m_id is cleared only once that is committed.
        if (m_id < 0)
            return IngestResult{};
        Result<WriteTransaction> transaction = WriteTransaction::begin(sql);
        if (!transaction.ok())
            return transaction.failure();
        if (const Outcome dropped = dropUpload(sql, m_id); !dropped.ok())
            return dropped.failure();
        if (const Outcome committed = transaction.value().commit(); !committed.ok())
            return committed.failure();
        m_id = -1;
        return IngestResult{};
    }
    if (const Outcome canWrite = store.writable(); !canWrite.ok())
        return canWrite.failure();
    // The commit that decides the upload is on the disk before it is told.
    if (const Outcome durable = quickCommits(sql, false); !durable.ok())
        return durable.failure();
    // The records that came since the last write, then every record held against a reading of
    // the whole final stream; a difference (or a failed write) writes every row afresh.
    std::vector<RecordRow> rows;
    if (!m_inDoubt) {
        // If the places match, rows holds only the records not yet stored; if not, it is replaced
        // below by the rows of the whole stream.
        rows = newRows();
        if (!placesMatch(m_stream))
            m_inDoubt = true;
    }
    bool rewrite = m_inDoubt;
    if (rewrite) {
        forgetRecords();
        rows = newRows();
    }
    UploadFacts facts = factsOf(end);
    facts.streamSha256 = m_streamHash.result().toHex();
    facts.recordsSha256 = m_digest.result();

    IngestResult result;
    {
        Result<WriteTransaction> transaction = WriteTransaction::begin(sql);
        if (!transaction.ok())
            return transaction.failure();
        // Taken before keptBefore(), so that the lookup and the insert or update that rests on its
        // answer fall under one lock.
        if (const Outcome locked = uploadfacts::lockScanner(sql, facts.machineId); !locked.ok())
            return locked.failure();
        const Result<std::optional<qint64>> kept = uploadfacts::keptBefore(sql, facts.machineId, facts.streamSha256);
        if (!kept.ok())
            return kept.failure();
        if (kept.value()) {
            // Sent before: a try of that upload; these rows go once the answer is out.
            if (const Outcome tried = uploadfacts::addTry(sql, *kept.value(), facts); !tried.ok())
                return tried.failure();
            if (m_id >= 0) {
                // Only the state changes here, which keeps this transaction short; the records
                // stay until dropUpload() is called for toRemove().
                if (const Outcome set = uploadfacts::setState(sql, m_id, uploadfacts::State::Dropped); !set.ok())
                    return set.failure();
            }
            if (const Outcome committed = transaction.value().commit(); !committed.ok())
                return committed.failure();
            // Told only after the commit, so no one removes rows whose change of state was rolled
            // back. It stays -1 when no row had been made.
            m_toRemove = m_id;
            result.uploadId = *kept.value();
            result.anotherTry = true;
        } else {
            if (m_id < 0) {
                const Result<qint64> id = uploadfacts::insert(sql, facts, uploadfacts::State::Kept);
                if (!id.ok())
                    return id.failure();
                m_id = id.value();
                // A row made just now has no records to delete, and rows already holds the whole
                // upload, since no earlier write succeeded.
                rewrite = false;
            } else if (const Outcome updated = uploadfacts::update(sql, m_id, facts, uploadfacts::State::Kept);
                       !updated.ok()) {
                return updated.failure();
            }
            // The old records must go before the new ones are written, or the upload would hold
            // two sets of the same positions.
            if (rewrite) {
                if (const Outcome removed = removeRows(sql, m_id); !removed.ok())
                    return removed.failure();
            }
            if (const Outcome written = recordwriter::write(sql, m_id, rows); !written.ok())
                return written.failure();
            // Runs after the records are written and in the same transaction, so the upload and
            // the decision on its repeats are committed together or not at all.
            const Result<int> repeats =
                uploadrepeats::decide(sql, m_id, facts, [this](int count) { return prefixDigest(count); });
            if (!repeats.ok())
                return repeats.failure();
            if (const Outcome committed = transaction.value().commit(); !committed.ok())
                return committed.failure();
            result.uploadId = m_id;
            result.records = facts.recordCount;
            result.repeats = repeats.value();
        }
    }
    if (m_locked) {
        sql.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {recorderidentity::lockKey(m_lockedId)});
        m_locked = false;
    }
    return result;
}

Outcome ArrivingUpload::abandon(RecordStore &store)
{
    if (m_settled)
        return Outcome::success();
    if (!knowHeader())
        return Outcome::success();
    // A row already made is always passed on to settle(), while bytes without one whole record
    // leave nothing worth keeping.
    if (m_id < 0 && forEachStreamRecord(m_stream, 0, [](const StreamRecordView &) {}) == 0)
        return Outcome::success();
    ArrivalEnd end;
    end.stream = m_stream;
    end.verdict = judgeUpload(m_stream);
    // Whatever its count says, a try that was let go is not known to be whole.
    end.verdict.completeness = Completeness::Incomplete;
    end.triesMade = m_start.tryNumber;
    const Result<IngestResult> kept = settle(store, end);
    return kept.ok() ? Outcome::success() : Outcome(kept.failure());
}

Outcome keepAbandoned(const StoreSql &sql, qint64 id)
{
    Result<QSqlQuery> row = sql.run(
        QStringLiteral("SELECT machine_id, pc_time, pc_utc_offset, header_count,"
                       " (SELECT COUNT(*) FROM records r WHERE r.upload_id = u.id) FROM uploads u WHERE u.id = ?"),
        {id});
    if (!row.ok())
        return row.failure();
    // No row is not a failure in itself: ended() tells whether the query ran out or broke off.
    if (!row.value().next())
        return sql.ended(row.value());
    UploadFacts facts;
    facts.machineId = row.value().value(0).toString();
    facts.pcTime = row.value().value(1).toLongLong();
    facts.pcOffset = row.value().value(2).toInt();
    facts.verdict.completeness = Completeness::Incomplete;
    facts.verdict.headerCount = row.value().value(3).toInt();
    facts.recordCount = row.value().value(4).toInt();
    facts.verdict.terminators = facts.recordCount;
    // The values are copied out first, then the query is closed before other statements run on the
    // same connection.
    row.value().finish();
    if (const Outcome locked = uploadfacts::lockScanner(sql, facts.machineId); !locked.ok())
        return locked;
    // The stream is gone, so the digest comes from the stored records, over as many as were
    // counted above.
    const Result<QByteArray> digest = uploadrepeats::storedPrefixDigest(sql, id, facts.recordCount);
    if (!digest.ok())
        return digest.failure();
    facts.recordsSha256 = digest.value();
    // State 0 is the one findPrefixesWanted() looks for, so later uploads can be compared with
    // this one. The whole stream's hash cannot be known; a value such as abandoned:17 stands in
    // its column and differs for each id.
    const Result<QSqlQuery> kept = sql.run(
        QStringLiteral("UPDATE uploads SET state = 0, complete = 0, record_count = ?, arrived = ?, records_sha256 = ?,"
                       " stream_sha256 = ?, recorder = NULL WHERE id = ?"),
        {facts.recordCount, facts.recordCount, QString::fromLatin1(facts.recordsSha256),
         QStringLiteral("abandoned:%1").arg(id), id});
    if (!kept.ok())
        return kept.failure();
    const Result<int> repeats = uploadrepeats::decide(sql, id, facts, [&](int count) {
        const Result<QByteArray> prefix = uploadrepeats::storedPrefixDigest(sql, id, count);
        return prefix.ok() ? prefix.value() : QByteArray();
    });
    return repeats.ok() ? Outcome::success() : Outcome(repeats.failure());
}

Outcome dropUpload(const StoreSql &sql, qint64 id)
{
    // What refers to the upload goes first and its own row last. Uploads marked as repeats of it
    // stay, but lose the mark and their count of repeats. The first failure ends the loop, and the
    // caller's transaction has to undo the steps before it.
    Outcome done = removeRows(sql, id);
    for (const char *statement :
         {"DELETE FROM upload_tries WHERE upload_id = ?",
          "UPDATE uploads SET repeat_of = NULL, repeats = 0 WHERE repeat_of = ?", "DELETE FROM uploads WHERE id = ?"}) {
        if (!done.ok())
            break;
        done = sql.execute(QString::fromLatin1(statement), {id});
    }
    return done;
}
