/*
 * Writes and looks up the rows of uploads and their tries through the caller's StoreSql. A writer
 * first takes the scanner's lock, then asks keptBefore() whether the same stream is already kept;
 * a further arrival goes to addTry(), a new one to insert(), whose id the later update() and
 * setState() calls need. Nothing here begins or commits a transaction, so statements that belong
 * together rely on the caller's.
 */
#include "uploadfacts.h"

#include <QCryptographicHash>
#include <QVariant>
#include <QtEndian>

namespace uploadfacts {

namespace {

// Stands for a scanner in PostgreSQL's advisory locks: the same in every process.
qint64 scannerLockKey(const QString &machineId)
{
    // The first eight hash bytes, read big-endian, give the same key on every machine. Two IDs
    // that happened to share a key would merely wait for each other.
    const QByteArray hash = QCryptographicHash::hash(machineId.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(hash.constData());
}

QVariant orNull(const QString &text)
{
    // The null keeps its string type, so that an empty text is stored as NULL rather than as "".
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// A NOT NULL text column: an empty text rather than none.
QString notNull(const QString &text)
{
    // Qt binds a null QString as SQL NULL, which such a column refuses.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

Outcome lockScanner(const StoreSql &sql, const QString &machineId)
{
    if (sql.backend() != StoreBackend::PostgreSQL)
        return Outcome::success();
    // PostgreSQL holds this lock until the transaction ends, so there is no unlock to call.
    return sql.execute(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {scannerLockKey(machineId)});
}

Result<std::optional<qint64>> keptBefore(const StoreSql &sql, const QString &machineId, const QByteArray &streamSha256)
{
    // State 0 is State::Kept: a stream still arriving, or dropped, does not count as kept before.
    const Result<QVariant> found =
        sql.value(QStringLiteral("SELECT id FROM uploads WHERE machine_id = ? AND stream_sha256 = ? AND state = 0"),
                  {machineId, QString::fromLatin1(streamSha256)});
    if (!found.ok())
        return found.failure();
    if (found.value().isNull())
        return std::optional<qint64>();
    return std::optional<qint64>(found.value().toLongLong());
}

Outcome addTry(const StoreSql &sql, qint64 id, const UploadFacts &facts)
{
    Outcome added = sql.execute(
        QStringLiteral("INSERT INTO upload_tries (upload_id, port, host, pc_time, pc_utc_offset, attempt, session,"
                       " archive) VALUES (?,?,?,?,?,?,?,?)"),
        {id, notNull(facts.port), notNull(facts.host), facts.pcTime, facts.pcOffset, facts.attempt,
         orNull(facts.session), orNull(facts.archive)});
    // The count goes up only once the try's row is in; a caller's rollback takes back both.
    if (added.ok())
        added = sql.execute(QStringLiteral("UPDATE uploads SET tries = tries + 1 WHERE id = ?"), {id});
    return added;
}

Result<qint64> insert(const StoreSql &sql, const UploadFacts &facts, State state, const QString &recorder)
{
    // The literal 0 is repeats, which uploadrepeats::decide() sets later. It stands between the
    // 13th and 14th placeholders, so the values below skip it.
    const QString text = QStringLiteral(
        "INSERT INTO uploads (machine_id, port, host, pc_time, pc_utc_offset, attempt, header_count, arrived,"
        " complete, state, stream_sha256, record_count, records_sha256, repeats, tries, session, recorder, archive)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?) RETURNING id");
    const Result<QVariant> id =
        sql.value(text, {facts.machineId, notNull(facts.port), notNull(facts.host), facts.pcTime, facts.pcOffset,
                         facts.attempt, facts.verdict.headerCount, qint64(facts.verdict.terminators),
                         facts.verdict.complete() ? 1 : 0, int(state), notNull(QString::fromLatin1(facts.streamSha256)),
                         facts.recordCount, notNull(QString::fromLatin1(facts.recordsSha256)), facts.tries,
                         orNull(facts.session), orNull(recorder), orNull(facts.archive)});
    if (!id.ok())
        return id.failure();
    if (id.value().isNull())
        return sql.failure(Failure::Kind::Broken, QStringLiteral("the new upload's row gave no id"));
    return id.value().toLongLong();
}

Outcome update(const StoreSql &sql, qint64 id, const UploadFacts &facts, State state)
{
    // The machine ID is not among the columns set, so a row stays with its scanner. The recorder
    // is cleared whatever the new state.
    return sql.execute(
        QStringLiteral("UPDATE uploads SET port = ?, host = ?, pc_time = ?, pc_utc_offset = ?, attempt = ?,"
                       " header_count = ?, arrived = ?, complete = ?, state = ?, stream_sha256 = ?, record_count = ?,"
                       " records_sha256 = ?, tries = ?, session = ?, recorder = NULL, archive = ? WHERE id = ?"),
        {notNull(facts.port), notNull(facts.host), facts.pcTime, facts.pcOffset, facts.attempt,
         facts.verdict.headerCount, qint64(facts.verdict.terminators), facts.verdict.complete() ? 1 : 0, int(state),
         notNull(QString::fromLatin1(facts.streamSha256)), facts.recordCount,
         notNull(QString::fromLatin1(facts.recordsSha256)), facts.tries, orNull(facts.session), orNull(facts.archive),
         id});
}

Outcome setState(const StoreSql &sql, qint64 id, State state)
{
    return sql.execute(QStringLiteral("UPDATE uploads SET state = ?, recorder = NULL WHERE id = ?"), {int(state), id});
}

} // namespace uploadfacts
