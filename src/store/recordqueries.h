// The store's questions as SQL with bound values: the text is fixed, every input a value.
#pragma once

#include "failure.h"
#include "recordfilter.h"
#include "storesql.h"

#include <optional>

namespace recordqueries {

// Columns: time, raw, machine_id, lead, barcode, pc_time, pc_utc_offset, upload_id, position,
// repeat (0 or 1), complete; by time, then upload and position.
Result<BoundSql> records(const RecordFilter &filter);
// Where a page of records() ended: the next page starts after it.
struct RecordKey
{
    qint64 time = 0;
    qint64 uploadId = 0;
    int position = 0;
};
// A page of records(): at most limit rows after the key (from the first without one).
Result<BoundSql> recordsPage(const RecordFilter &filter, const std::optional<RecordKey> &after, int limit);
// Columns: the group's key (the barcode or machine ID; for days and hours the number of the day
// or hour since 2000, recordtime), quantity; by quantity (most first) for barcodes and scanners,
// by time for days and hours.
Result<BoundSql> count(const RecordFilter &filter, CountBy by);
// Column: how many records the filter takes.
Result<BoundSql> recordCount(const RecordFilter &filter);
// Columns: id, machine_id, port, host, pc_time, pc_utc_offset, attempt, header_count, arrived,
// complete, record_count, repeats, tries, archive, stream_sha256; by PC time. The filter's
// scanners and times (of the upload's PC clock) apply; incomplete uploads are always listed.
Result<BoundSql> uploads(const RecordFilter &filter);
// Column: how many uploads uploads() lists.
Result<BoundSql> uploadCount(const RecordFilter &filter);
// Column: machine_id, every scanner that has an upload, in order.
BoundSql scanners();

// Why a LIKE pattern will not do (a "\" that escapes nothing); empty when it will.
QString likeProblem(const QString &pattern);

} // namespace recordqueries
