// A record as a row of the records table: small, and the record as it came made back from it.
#pragma once

#include "streamrecords.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

struct RecordRow
{
    int position = 0;
    // The scan time, else the upload's local PC time (recordtime).
    qint64 time = 0;
    int lead = 0; // the lead character's code
    // The text column as UTF-8 (textOfBytes() of the data); often the data's own bytes, in place.
    QByteArray barcode;
    // The record as it came when the other columns cannot make it (no valid scan time, data that
    // is not its own text); null otherwise.
    QByteArray raw;
};

// The row of the record at position of an upload taken at pcLocalTime. Its views of the stream
// (barcode) last as long as the stream's bytes.
RecordRow recordRowOf(const StreamRecordView &record, int position, qint64 pcLocalTime);
std::vector<RecordRow> recordRowsOf(QByteArrayView stream, qint64 pcLocalTime);

// The record as it came, from the columns of its row.
QByteArray rawOfRow(qint64 time, int lead, QByteArrayView barcode, const QByteArray &raw);
// The scan time of a row: its time, unless its record shows that the scanner's clock gave none.
std::optional<qint64> scanTimeOfRow(qint64 time, const QByteArray &raw);
