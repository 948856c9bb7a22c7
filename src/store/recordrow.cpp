/*
 * Packs stream records into small rows and makes the original bytes again from them. recordRowOf()
 * keeps raw only when time, lead and barcode could not give the record back; rawOfRow() and
 * scanTimeOfRow() take a null raw, not merely an empty one, as the sign that they can.
 */
#include "recordrow.h"

#include "recordtime.h"
#include "timechars.h"

RecordRow recordRowOf(const StreamRecordView &record, int position, qint64 pcLocalTime)
{
    RecordRow row;
    row.position = position;
    row.lead = quint8(record.raw.size() > kTimeCharCount ? record.raw[kTimeCharCount] : 0);
    const std::optional<qint64> scanned = recordtime::ofStamp(record.raw);
    row.time = scanned.value_or(pcLocalTime);
    if (textIsBytes(record.data)) {
        row.barcode = QByteArray::fromRawData(record.data.data(), record.data.size());
        if (!scanned)
            row.raw = record.raw.toByteArray();
    } else {
        row.barcode = textOfBytes(record.data).toUtf8();
        row.raw = record.raw.toByteArray();
    }
    return row;
}

std::vector<RecordRow> recordRowsOf(QByteArrayView stream, qint64 pcLocalTime)
{
    std::vector<RecordRow> rows;
    forEachStreamRecord(stream, 0, [&](const StreamRecordView &record) {
        rows.push_back(recordRowOf(record, int(rows.size()), pcLocalTime));
    });
    return rows;
}

QByteArray rawOfRow(qint64 time, int lead, QByteArrayView barcode, const QByteArray &raw)
{
    if (!raw.isNull())
        return raw;
    QByteArray made = recordtime::stampOf(time);
    made.reserve(made.size() + 1 + barcode.size());
    made += char(lead);
    made += barcode;
    return made;
}

std::optional<qint64> scanTimeOfRow(qint64 time, const QByteArray &raw)
{
    // A kept raw does not by itself mean a missing scan time: the data may have been the reason to
    // keep it. So the stamp is read again.
    if (raw.isNull())
        return time;
    return recordtime::ofStamp(raw);
}
