#include "recordqueries.h"

#include <QSqlDatabase>

namespace {

// The conditions on records r of uploads u.
BoundSql recordConditions(const RecordFilter &filter)
{
    BoundSql where;
    QStringList conditions;
    const auto add = [&](const char *condition, const QVariant &value) {
        conditions << QString::fromLatin1(condition);
        where.values << value;
    };
    if (!filter.withIncomplete)
        conditions << QStringLiteral("u.complete = 1");
    if (!filter.withRepeats)
        conditions << QStringLiteral("r.repeat_of IS NULL");
    if (!filter.scanner.isEmpty())
        add("u.machine_id = ?", filter.scanner);
    if (!filter.since.isEmpty())
        add("r.record_time >= ?", filter.since);
    if (!filter.until.isEmpty())
        add("r.record_time < ?", filter.until);
    if (!filter.barcode.isEmpty())
        add("r.barcode = ?", filter.barcode);
    if (!filter.like.isEmpty())
        add("r.barcode LIKE ?", filter.like);
    if (!conditions.isEmpty())
        where.text = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return where;
}

const QString kFromRecords = QStringLiteral(" FROM records r JOIN uploads u ON u.id = r.upload_id");

} // namespace

QSqlQuery BoundSql::prepare(const QSqlDatabase &db, bool forwardOnly) const
{
    QSqlQuery query(db);
    query.setForwardOnly(forwardOnly);
    query.prepare(text);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query;
}

namespace recordqueries {

BoundSql records(const RecordFilter &filter)
{
    BoundSql sql = recordConditions(filter);
    sql.text = QStringLiteral("SELECT r.scan_time, u.machine_id, r.barcode, u.pc_time_utc, u.pc_utc_offset,"
                              " r.upload_id, r.position, r.repeat_of, u.complete")
               + kFromRecords + sql.text + QStringLiteral(" ORDER BY r.record_time, r.upload_id, r.position");
    return sql;
}

BoundSql count(const RecordFilter &filter, CountBy by)
{
    BoundSql sql = recordConditions(filter);
    QString key;
    QString order = QStringLiteral("quantity DESC, group_key");
    switch (by) {
    case CountBy::Barcode:
        key = QStringLiteral("r.barcode");
        break;
    case CountBy::Scanner:
        key = QStringLiteral("u.machine_id");
        break;
    case CountBy::Day:
        key = QStringLiteral("substr(r.record_time, 1, 10)");
        order = QStringLiteral("group_key");
        break;
    case CountBy::Hour:
        key = QStringLiteral("substr(r.record_time, 1, 13)");
        order = QStringLiteral("group_key");
        break;
    }
    sql.text = QStringLiteral("SELECT %1 AS group_key, COUNT(*) AS quantity").arg(key) + kFromRecords + sql.text
               + QStringLiteral(" GROUP BY %1 ORDER BY %2").arg(key, order);
    return sql;
}

BoundSql uploads(const RecordFilter &filter)
{
    BoundSql sql;
    QStringList conditions;
    if (!filter.scanner.isEmpty()) {
        conditions << QStringLiteral("u.machine_id = ?");
        sql.values << filter.scanner;
    }
    if (!filter.since.isEmpty()) {
        conditions << QStringLiteral("u.pc_time_local >= ?");
        sql.values << filter.since;
    }
    if (!filter.until.isEmpty()) {
        conditions << QStringLiteral("u.pc_time_local < ?");
        sql.values << filter.until;
    }
    sql.text = QStringLiteral(
        "SELECT u.id, u.machine_id, u.port, u.host, u.pc_time_utc, u.pc_utc_offset, u.attempt, u.header_count,"
        " u.arrived, u.complete, u.record_count,"
        " (SELECT COUNT(*) FROM records r WHERE r.upload_id = u.id AND r.repeat_of IS NOT NULL),"
        " 1 + (SELECT COUNT(*) FROM upload_tries t WHERE t.upload_id = u.id),"
        " u.archive, u.stream_sha256"
        " FROM uploads u");
    if (!conditions.isEmpty())
        sql.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql.text += QStringLiteral(" ORDER BY u.pc_time_utc, u.id");
    return sql;
}

BoundSql scanners()
{
    return {QStringLiteral("SELECT DISTINCT machine_id FROM uploads ORDER BY machine_id"), {}};
}

} // namespace recordqueries
