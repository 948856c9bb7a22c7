/*
 * Turns a RecordFilter into SQL text with its bound values; nothing is run here.
 * recordConditions() and uploadConditions() collect the filter's tests in a Conditions, whose
 * where() sets them between a SELECT and the query's tail. A time or pattern that cannot be read
 * comes back as a Refused failure before any SQL is made. Queries on records may also choose which
 * table leads the join, and that one choice has to reach both the FROM text and
 * recordConditions(). Every query here takes only uploads in state 0.
 */
#include "recordqueries.h"

#include "recordtime.h"

namespace {

// This form carries its own join condition. The CROSS JOIN form below has none and relies on
// recordConditions() with recordsFirst set to put u.id = r.upload_id into WHERE; without that,
// each record would be paired with every upload.
const QString kFromRecords = QStringLiteral(" FROM records r JOIN uploads u ON u.id = r.upload_id");
// The records first, so that SQLite walks an index of theirs in the order asked (time, barcode)
// rather than sort them all afterwards; PostgreSQL plans either form alike.
const QString kFromRecordsFirst = QStringLiteral(" FROM records r CROSS JOIN uploads u");

// Whether the filter narrows the uploads, so that their records are fewer than walking an index
// of all records in order would read.
bool narrowsUploads(const RecordFilter &filter)
{
    // An uploadId of 0 or below counts as not given, just as addUploadConditions() takes it.
    return !filter.scanner.isEmpty() || !filter.anyOf.isEmpty() || filter.uploadId > 0 || !filter.port.isEmpty();
}

// The listing in time order: its own index, unless a barcode or a few uploads are fewer rows.
bool listRecordsFirst(const RecordFilter &filter)
{
    // A scanner alone starts from its uploads and gives false. The same scanner with a since or
    // until gives true, as the bound limits how much of the time index is walked. An exact barcode
    // gives false whatever else is set.
    return filter.barcode.isEmpty() && (!narrowsUploads(filter) || !filter.since.isEmpty() || !filter.until.isEmpty());
}
// The day and the hour of a time, counted so that integer division floors for any time after 1900.
const QString kDayOf = QStringLiteral("((r.time + 3155760000) / 86400 - 36525)");
// The shift is a whole number of hours (876600 * 3600 = 3155760000), taken off again after the
// division. One second before 2000, time -1, gives 876599 - 876600 = -1, where -1 / 3600 would
// truncate to 0 and fall in with the first hour after it.
const QString kHourOf = QStringLiteral("((r.time + 3155760000) / 3600 - 876600)");

Result<qint64> timeOf(const QString &text, const char *what)
{
    const std::optional<qint64> time = recordtime::ofText(text);
    if (!time)
        return Failure{Failure::Kind::Refused, QString(),
                       QStringLiteral("%1 '%2' is no time yyyy-MM-ddTHH:mm:ss").arg(QLatin1String(what), text)};
    return *time;
}

// Keeps conditions and values in step: the marks are bound by position, so values must be added in
// the order their question marks appear in the text. A select passed to where() must hold no mark,
// and values for marks in rest go after all of these.
class Conditions
{
public:
    void add(const QString &condition) { m_conditions << condition; }
    void add(const QString &condition, const QVariant &value)
    {
        m_conditions << condition;
        m_values << value;
    }
    void value(const QVariant &value) { m_values << value; }
    void anyOf(const QString &column, const QStringList &values)
    {
        // No values means no restriction, so the condition is left out rather than written as an
        // empty IN list. Two values give "IN (?,?)" and two bound values.
        if (values.isEmpty())
            return;
        QStringList marks;
        for (const QString &value : values) {
            marks << QStringLiteral("?");
            m_values << value;
        }
        m_conditions << QStringLiteral("%1 IN (%2)").arg(column, marks.join(QLatin1Char(',')));
    }
    BoundSql where(const QString &select, const QString &rest) const
    {
        QString text = select;
        if (!m_conditions.isEmpty())
            text += QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
        return {text + rest, m_values};
    }

private:
    QStringList m_conditions;
    QVariantList m_values;
};

// The scanners, the upload and the port: conditions on uploads u.
void addUploadConditions(Conditions &where, const RecordFilter &filter)
{
    if (!filter.scanner.isEmpty())
        where.add(QStringLiteral("u.machine_id = ?"), filter.scanner);
    where.anyOf(QStringLiteral("u.machine_id"), filter.anyOf);
    if (filter.uploadId > 0)
        where.add(QStringLiteral("u.id = ?"), filter.uploadId);
    if (!filter.port.isEmpty())
        where.add(QStringLiteral("u.port = ?"), filter.port);
}

// The conditions on records r of uploads u; joined in the conditions when recordsFirst.
Result<Conditions> recordConditions(const RecordFilter &filter, bool recordsFirst = false)
{
    Conditions where;
    if (recordsFirst)
        where.add(QStringLiteral("u.id = r.upload_id"));
    where.add(QStringLiteral("u.state = 0"));
    if (!filter.withIncomplete)
        where.add(QStringLiteral("u.complete = 1"));
    // Repeated records lead their upload and positions count from 0: with repeats = 3, positions
    // 0, 1 and 2 are left out and 3 is the first one taken.
    if (!filter.withRepeats)
        where.add(QStringLiteral("r.position >= u.repeats"));
    addUploadConditions(where, filter);
    if (!filter.since.isEmpty()) {
        const Result<qint64> since = timeOf(filter.since, "since");
        if (!since.ok())
            return since.failure();
        where.add(QStringLiteral("r.time >= ?"), since.value());
    }
    if (!filter.until.isEmpty()) {
        const Result<qint64> until = timeOf(filter.until, "until");
        if (!until.ok())
            return until.failure();
        where.add(QStringLiteral("r.time < ?"), until.value());
    }
    if (!filter.barcode.isEmpty())
        where.add(QStringLiteral("r.barcode = ?"), filter.barcode);
    if (!filter.like.isEmpty()) {
        const QString problem = recordqueries::likeProblem(filter.like);
        if (!problem.isEmpty())
            return Failure{Failure::Kind::Refused, QString(), problem};
        where.add(QStringLiteral("r.barcode LIKE ? ESCAPE '\\'"), filter.like);
    }
    return where;
}

// Only the scanners, the upload, the port and the times narrow uploads. The filter's barcode,
// pattern, withRepeats and withIncomplete are not looked at, so they change neither uploads() nor
// uploadCount().
Result<Conditions> uploadConditions(const RecordFilter &filter)
{
    Conditions where;
    where.add(QStringLiteral("u.state = 0"));
    addUploadConditions(where, filter);
    // The upload's local PC time, as recordtime counts it.
    const QString local = QStringLiteral("(u.pc_time + u.pc_utc_offset - %1)").arg(recordtime::kUnixOf2000);
    if (!filter.since.isEmpty()) {
        const Result<qint64> since = timeOf(filter.since, "since");
        if (!since.ok())
            return since.failure();
        where.add(local + QStringLiteral(" >= ?"), since.value());
    }
    if (!filter.until.isEmpty()) {
        const Result<qint64> until = timeOf(filter.until, "until");
        if (!until.ok())
            return until.failure();
        where.add(local + QStringLiteral(" < ?"), until.value());
    }
    return where;
}

} // namespace

namespace recordqueries {

QString likeProblem(const QString &pattern)
{
    bool escaping = false;
    // A backslash escapes the next character only when it is not escaped itself, so pairs cancel
    // out. After "a\\" the flag is false again and the pattern passes; after "a\" it is still true
    // and the pattern is refused.
    for (const QChar c : pattern)
        escaping = !escaping && c == QLatin1Char('\\');
    if (escaping)
        return QStringLiteral("the pattern '%1' ends in a \\ that escapes nothing: write \\\\ for a \\ itself")
            .arg(pattern);
    return {};
}

// The order by time, upload and position is also the order of RecordKey, so recordsPage() has to
// keep the same columns and sorting for its pages to add up to this listing.
Result<BoundSql> records(const RecordFilter &filter)
{
    const bool recordsFirst = listRecordsFirst(filter);
    const Result<Conditions> where = recordConditions(filter, recordsFirst);
    if (!where.ok())
        return where.failure();
    return where.value().where(
        QStringLiteral("SELECT r.time, r.raw, u.machine_id, r.lead, r.barcode, u.pc_time, u.pc_utc_offset, r.upload_id,"
                       " r.position, CASE WHEN r.position < u.repeats THEN 1 ELSE 0 END, u.complete")
            + (recordsFirst ? kFromRecordsFirst : kFromRecords),
        QStringLiteral(" ORDER BY r.time, r.upload_id, r.position"));
}

Result<BoundSql> recordsPage(const RecordFilter &filter, const std::optional<RecordKey> &after, int limit)
{
    const bool recordsFirst = listRecordsFirst(filter);
    Result<Conditions> where = recordConditions(filter, recordsFirst);
    if (!where.ok())
        return where.failure();
    // After the key (time 100, upload 7, position 3) come (100, 7, 4), (100, 8, 0) and all later
    // times, but not the key's own row. Seeking by key instead of by offset keeps a page's start
    // in place when rows are added before it.
    if (after) {
        // The index on time finds the page's start; the rest of the key orders the rows of one second.
        where.value().add(QStringLiteral("r.time >= ?"), after->time);
        where.value().add(QStringLiteral("(r.time > ? OR (r.time = ? AND (r.upload_id > ? OR (r.upload_id = ?"
                                         " AND r.position > ?))))"));
        // One value for each of the five marks above, in their order; the mark of "r.time >= ?"
        // already got its value from add().
        for (const QVariant &value :
             QVariantList{after->time, after->time, after->uploadId, after->uploadId, after->position})
            where.value().value(value);
    }
    BoundSql sql = where.value().where(
        QStringLiteral("SELECT r.time, r.raw, u.machine_id, r.lead, r.barcode, u.pc_time, u.pc_utc_offset, r.upload_id,"
                       " r.position, CASE WHEN r.position < u.repeats THEN 1 ELSE 0 END, u.complete")
            + (recordsFirst ? kFromRecordsFirst : kFromRecords),
        QStringLiteral(" ORDER BY r.time, r.upload_id, r.position LIMIT ?"));
    // LIMIT stands in the tail, behind all conditions, so its value has to be the last one.
    sql.values << limit;
    return sql;
}

Result<BoundSql> count(const RecordFilter &filter, CountBy by)
{
    // The whole count by item walks the barcodes' index, which gives the groups in order.
    const bool recordsFirst = by == CountBy::Barcode && !narrowsUploads(filter) && filter.since.isEmpty()
                              && filter.until.isEmpty() && filter.barcode.isEmpty();
    const Result<Conditions> where = recordConditions(filter, recordsFirst);
    if (!where.ok())
        return where.failure();
    QString key;
    // Groups of equal quantity are sorted by their key, which keeps the order the same from run to
    // run. Days and hours replace this with the key alone, to read as a timeline.
    QString order = QStringLiteral("quantity DESC, group_key");
    switch (by) {
    case CountBy::Barcode:
        key = QStringLiteral("r.barcode");
        break;
    case CountBy::Scanner:
        key = QStringLiteral("u.machine_id");
        break;
    case CountBy::Day:
        key = kDayOf;
        order = QStringLiteral("group_key");
        break;
    case CountBy::Hour:
        key = kHourOf;
        order = QStringLiteral("group_key");
        break;
    }
    // The key goes into the text twice, in SELECT and in GROUP BY. That is possible because it is
    // one of the fixed expressions above and holds no mark, so the bound values still belong to
    // the conditions alone.
    return where.value().where(QStringLiteral("SELECT %1 AS group_key, COUNT(*) AS quantity").arg(key)
                                   + (recordsFirst ? kFromRecordsFirst : kFromRecords),
                               QStringLiteral(" GROUP BY %1 ORDER BY %2").arg(key, order));
}

// Uses the conditions of records(), so for the same filter the number is that of the rows listed.
// Without an order to serve, the plain join will do.
Result<BoundSql> recordCount(const RecordFilter &filter)
{
    const Result<Conditions> where = recordConditions(filter);
    if (!where.ok())
        return where.failure();
    return where.value().where(QStringLiteral("SELECT COUNT(*)") + kFromRecords, QString());
}

Result<BoundSql> uploads(const RecordFilter &filter)
{
    const Result<Conditions> where = uploadConditions(filter);
    if (!where.ok())
        return where.failure();
    return where.value().where(
        QStringLiteral("SELECT u.id, u.machine_id, u.port, u.host, u.pc_time, u.pc_utc_offset, u.attempt,"
                       " u.header_count, u.arrived, u.complete, u.record_count, u.repeats, u.tries, u.archive,"
                       " u.stream_sha256 FROM uploads u"),
        QStringLiteral(" ORDER BY u.pc_time, u.id"));
}

// Shares uploadConditions() with uploads(), which keeps the number and the list in agreement.
Result<BoundSql> uploadCount(const RecordFilter &filter)
{
    const Result<Conditions> where = uploadConditions(filter);
    if (!where.ok())
        return where.failure();
    return where.value().where(QStringLiteral("SELECT COUNT(*) FROM uploads u"), QString());
}

BoundSql scanners()
{
    return {QStringLiteral("SELECT DISTINCT machine_id FROM uploads WHERE state = 0 ORDER BY machine_id"), {}};
}

} // namespace recordqueries
