/*
 * Finds repeated records by comparing digests of uploads' first records, and writes the outcome to
 * the uploads table. decide() takes one upload and looks up the nearest complete uploads on both
 * sides of it in (pc_time, id) order. The earlier side is tested with the caller's prefix digests,
 * the later side with digests made from stored rows. markCoveredIncomplete() applies the
 * later-side test to incomplete uploads already stored. The neighbours must not change between
 * lookup and update, hence the caller's transaction and scanner lock.
 */
#include "uploadrepeats.h"

#include "recordrow.h"

#include <QVariant>

namespace uploadrepeats {

namespace {

// An upload as the comparisons need it. The id stays -1 when no row was found; a found upload can
// still have a count of 0, so decide() tests both.
struct Neighbour
{
    qint64 id = -1;
    int count = 0;
    QByteArray digest;
    bool found() const { return id >= 0; }
};

enum class Side {
    Before,
    After,
};

// The scanner's kept complete upload just before or after (pc_time, id).
Result<Neighbour> completeNeighbour(const StoreSql &sql, const UploadFacts &facts, qint64 id, Side side)
{
    // The id breaks ties between equal times: of uploads 5 and 7, both at time 100, 5 comes before
    // 7. The upload itself is left out by id, as its own row is already in the table.
    const QString text =
        side == Side::Before
            ? QStringLiteral("SELECT id, record_count, records_sha256 FROM uploads WHERE machine_id = ? AND state = 0"
                             " AND complete = 1 AND id <> ? AND (pc_time < ? OR (pc_time = ? AND id < ?))"
                             " ORDER BY pc_time DESC, id DESC LIMIT 1")
            : QStringLiteral("SELECT id, record_count, records_sha256 FROM uploads WHERE machine_id = ? AND state = 0"
                             " AND complete = 1 AND id <> ? AND (pc_time > ? OR (pc_time = ? AND id > ?))"
                             " ORDER BY pc_time, id LIMIT 1");
    const Result<std::optional<QVariantList>> row =
        sql.row(text, {facts.machineId, id, facts.pcTime, facts.pcTime, id});
    if (!row.ok())
        return row.failure();
    Neighbour found;
    if (row.value())
        found = {row.value()->at(0).toLongLong(), row.value()->at(1).toInt(), row.value()->at(2).toString().toLatin1()};
    return found;
}

Outcome setRepeats(const StoreSql &sql, qint64 id, int repeats, qint64 of)
{
    // A negative id clears repeat_of with a typed NULL, so that the row points to no upload.
    const QVariant repeatOf = of >= 0 ? QVariant(of) : QVariant(QMetaType(QMetaType::LongLong));
    return sql.execute(QStringLiteral("UPDATE uploads SET repeats = ?, repeat_of = ? WHERE id = ?"),
                       {repeats, repeatOf, id});
}

// Whether the stored upload `longer` begins with the records of `shorter` (count, digest).
Result<bool> storedBeginsWith(const StoreSql &sql, const Neighbour &longer, int count, const QByteArray &digest)
{
    // An upload without records is never a repeat, and one with more records than the other cannot
    // be its beginning; neither case reads the records table.
    if (count <= 0 || count > longer.count)
        return false;
    const Result<QByteArray> prefix = storedPrefixDigest(sql, longer.id, count);
    if (!prefix.ok())
        return prefix.failure();
    return prefix.value() == digest;
}

// The incomplete uploads of the scanner between two points of (pc_time, id) that the upload
// (facts, prefix) begins with become its repeats.
Outcome coverIncompleteBefore(const StoreSql &sql, qint64 id, const UploadFacts &facts, const PrefixDigest &prefix,
                              const Neighbour &previous)
{
    // With no previous complete upload its id is -1, so "? < 0" holds and there is no lower bound.
    // Otherwise only uploads strictly after the previous one qualify. The count limit ensures that
    // prefix() is never asked for more records than this upload has.
    Result<QSqlQuery> candidates =
        sql.run(QStringLiteral("SELECT c.id, c.record_count, c.records_sha256 FROM uploads c WHERE c.machine_id = ?"
                               " AND c.state = 0 AND c.complete = 0 AND c.record_count > 0 AND c.record_count <= ?"
                               " AND (c.pc_time < ? OR (c.pc_time = ? AND c.id < ?))"
                               " AND (? < 0 OR c.pc_time > (SELECT p.pc_time FROM uploads p WHERE p.id = ?)"
                               " OR (c.pc_time = (SELECT p.pc_time FROM uploads p WHERE p.id = ?) AND c.id > ?))"),
                {facts.machineId, facts.recordCount, facts.pcTime, facts.pcTime, id, previous.id, previous.id,
                 previous.id, previous.id});
    if (!candidates.ok())
        return candidates.failure();
    std::vector<Neighbour> covered;
    QSqlQuery &query = candidates.value();
    while (query.next()) {
        const Neighbour candidate{query.value(0).toLongLong(), query.value(1).toInt(),
                                  query.value(2).toString().toLatin1()};
        // Only a full match counts: for a candidate of 40 records, the digest of this upload's
        // first 40 must equal the candidate's own. All 40 then become repeats.
        if (prefix(candidate.count) == candidate.digest)
            covered.push_back(candidate);
    }
    if (const Outcome read = sql.ended(query); !read.ok())
        return read;
    // The matches are collected and the query finished first, so that the updates do not change
    // the table while it is still being read.
    query.finish();
    for (const Neighbour &upload : covered) {
        if (const Outcome set = setRepeats(sql, upload.id, upload.count, id); !set.ok())
            return set;
    }
    return Outcome::success();
}

} // namespace

// Rebuilds each record's raw bytes from its columns and adds them in position order, since the
// digest depends on the order. Positions count from 0, so "position < count" takes the first count
// records. Rows not yet written would be missing from the digest, which is why decide() calls
// beforeReading first.
Result<QByteArray> storedPrefixDigest(const StoreSql &sql, qint64 id, int count)
{
    Result<QSqlQuery> rows =
        sql.run(QStringLiteral("SELECT time, lead, barcode, raw FROM records WHERE upload_id = ? AND position < ?"
                               " ORDER BY position"),
                {id, count});
    if (!rows.ok())
        return rows.failure();
    RecordsDigest digest;
    QSqlQuery &query = rows.value();
    while (query.next())
        digest.add(rawOfRow(query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString().toUtf8(),
                            query.value(3).toByteArray()));
    // next() returns false at the end and on a read error alike, so this check must come before
    // the digest is used.
    if (const Outcome read = sql.ended(query); !read.ok())
        return read.failure();
    return digest.result();
}

Result<int> decide(const StoreSql &sql, qint64 id, const UploadFacts &facts, const PrefixDigest &prefix,
                   const std::function<Outcome()> &beforeReading)
{
    // Needed only before the later neighbour's stored records are read. The tests against earlier
    // uploads use prefix() and digests from the uploads table, so rows can go on waiting there.
    const auto readable = [&] { return beforeReading ? beforeReading() : Outcome::success(); };
    const Result<Neighbour> previous = completeNeighbour(sql, facts, id, Side::Before);
    if (!previous.ok())
        return previous.failure();
    const Neighbour &before = previous.value();
    int repeats = 0;
    qint64 repeatOf = -1;
    // The scanner was not erased since its previous complete upload: this one starts with it.
    if (before.found() && before.count > 0 && before.count <= facts.recordCount
        && prefix(before.count) == before.digest) {
        repeats = before.count;
        repeatOf = before.id;
    }
    const Result<Neighbour> following = completeNeighbour(sql, facts, id, Side::After);
    if (!following.ok())
        return following.failure();
    const Neighbour &after = following.value();
    if (!facts.verdict.complete()) {
        // Kept after the complete upload that holds all of it again (a partial imported late).
        if (after.found()) {
            if (const Outcome written = readable(); !written.ok())
                return written.failure();
            const Result<bool> covered = storedBeginsWith(sql, after, facts.recordCount, facts.recordsSha256);
            if (!covered.ok())
                return covered.failure();
            if (covered.value()) {
                // This replaces a match with the previous upload: with 40 records, 30 of them
                // repeats of the previous one, all 40 now count as repeats of the next.
                repeats = facts.recordCount;
                repeatOf = after.id;
            }
        }
    } else {
        if (const Outcome covered = coverIncompleteBefore(sql, id, facts, prefix, before); !covered.ok())
            return covered.failure();
        // Kept out of order (an older file imported late): the scanner's next complete upload is
        // now compared with this one rather than with the one before it.
        if (after.found()) {
            if (const Outcome written = readable(); !written.ok())
                return written.failure();
            const Result<bool> begins = storedBeginsWith(sql, after, facts.recordCount, facts.recordsSha256);
            if (!begins.ok())
                return begins.failure();
            // Say the next upload has 30 records, 10 of them marked as repeats of an older one. If
            // it begins with the 20 of this upload, it now repeats 20 of this one; if not, its
            // mark is cleared to 0.
            const Outcome set =
                begins.value() ? setRepeats(sql, after.id, facts.recordCount, id) : setRepeats(sql, after.id, 0, -1);
            if (!set.ok())
                return set.failure();
        }
    }
    // Written even when 0, so that a mark from an earlier decision does not stay.
    if (const Outcome set = setRepeats(sql, id, repeats, repeatOf); !set.ok())
        return set.failure();
    return repeats;
}

Outcome markCoveredIncomplete(const StoreSql &sql)
{
    // Uploads whose records are all marked as repeats already are passed over, so a second run
    // does not test them again.
    Result<QSqlQuery> incomplete = sql.run(
        QStringLiteral("SELECT i.id, i.record_count, i.records_sha256, i.machine_id, i.pc_time FROM uploads i"
                       " WHERE i.state = 0 AND i.complete = 0 AND i.record_count > 0 AND i.repeats < i.record_count"));
    if (!incomplete.ok())
        return incomplete.failure();
    struct Candidate
    {
        Neighbour upload;
        UploadFacts facts;
    };
    std::vector<Candidate> candidates;
    QSqlQuery &query = incomplete.value();
    while (query.next()) {
        Candidate candidate;
        candidate.upload = {query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString().toLatin1()};
        // completeNeighbour() reads only the machine ID and the time from the facts, so the other
        // fields keep their defaults.
        candidate.facts.machineId = query.value(3).toString();
        candidate.facts.pcTime = query.value(4).toLongLong();
        candidates.push_back(candidate);
    }
    if (const Outcome read = sql.ended(query); !read.ok())
        return read;
    query.finish();
    for (const Candidate &candidate : candidates) {
        const Result<Neighbour> next = completeNeighbour(sql, candidate.facts, candidate.upload.id, Side::After);
        if (!next.ok())
            return next.failure();
        // Without a later complete upload there is nothing to compare with, and the row keeps the
        // repeats it has.
        if (!next.value().found())
            continue;
        const Result<bool> covered =
            storedBeginsWith(sql, next.value(), candidate.upload.count, candidate.upload.digest);
        if (!covered.ok())
            return covered.failure();
        if (covered.value()) {
            if (const Outcome set = setRepeats(sql, candidate.upload.id, candidate.upload.count, next.value().id);
                !set.ok())
                return set;
        }
    }
    return Outcome::success();
}

} // namespace uploadrepeats
