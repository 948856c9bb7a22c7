// The store's questions as SQL with bound values: the text is fixed, every input a value.
#pragma once

#include "recordfilter.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlDatabase;

struct BoundSql
{
    QString text;
    QVariantList values;

    // A query prepared on db with the values bound; nothing run yet. A model that moves back and
    // forth over the rows needs it not forward-only.
    QSqlQuery prepare(const QSqlDatabase &db, bool forwardOnly = true) const;
};

namespace recordqueries {

// Columns: scan_time, machine_id, barcode, pc_time_utc, pc_utc_offset, upload_id, position,
// repeat_of, complete; by time, then upload and position.
BoundSql records(const RecordFilter &filter);
// Columns: the group's key, quantity; by quantity (most first) for barcodes and scanners, by time
// for days and hours.
BoundSql count(const RecordFilter &filter, CountBy by);
// Columns: id, machine_id, port, host, pc_time_utc, pc_utc_offset, attempt, header_count, arrived,
// complete, record_count, repeats, tries, archive, stream_sha256; by PC time. The filter's scanner
// and times (of the upload) apply; incomplete uploads are always listed.
BoundSql uploads(const RecordFilter &filter);
// Column: machine_id, every scanner that has an upload, in order.
BoundSql scanners();

} // namespace recordqueries
