/*
 * Inserts an upload's records in batches, each sent as three array literals that the server
 * unfolds side by side into rows. The statement is prepared once and bound anew for each batch;
 * the first error ends the work and leaves undoing earlier batches to the caller's transaction.
 */
#include "postgresrecordwriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// An element of a text array literal: quoted, so that commas, braces, blanks and the word NULL
// stay text.
void appendQuoted(QString &literal, const QString &text)
{
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        // A quote or backslash gets a backslash before it, so a"b becomes "a\"b" and cannot end
        // the element early.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            literal += QLatin1Char('\\');
        literal += c;
    }
    literal += QLatin1Char('"');
}

// An element of a bytea array literal: the hex form, its backslash escaped for the array.
void appendBytes(QString &literal, const QByteArray &bytes)
{
    // The bytes 41 0D become "\\x410d"; the array parser takes one backslash away and bytea reads
    // \x410d.
    literal += QLatin1String("\"\\\\x");
    literal += QLatin1String(bytes.toHex());
    literal += QLatin1Char('"');
}

} // namespace

QString PostgresRecordWriter::write(const QSqlDatabase &db, const RecordRows &rows)
{
    QSqlQuery insert(db);
    // The ordinality n starts at 1, hence the minus 1: in the batch from 5000 the first row gets
    // position 5000. Positions below the bound repeats get repeatOf, the others NULL. A record
    // without a scan time takes the upload's local time as its record time.
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO records (upload_id, position, raw, barcode, scan_time, record_time, repeat_of)"
            " SELECT CAST(? AS BIGINT), CAST(? AS INTEGER) + CAST(r.n AS INTEGER) - 1, r.raw, r.barcode, r.scan_time,"
            " COALESCE(r.scan_time, CAST(? AS TEXT)),"
            " CASE WHEN CAST(? AS INTEGER) + r.n - 1 < CAST(? AS INTEGER) THEN CAST(? AS BIGINT) END"
            " FROM unnest(CAST(? AS BYTEA[]), CAST(? AS TEXT[]), CAST(? AS TEXT[]))"
            " WITH ORDINALITY AS r (raw, barcode, scan_time, n)")))
        return insert.lastError().text();
    const std::vector<StreamRecord> &records = *rows.records;
    // 12000 records go as 5000, 5000 and 2000; no records means no statement.
    for (size_t from = 0; from < records.size(); from += kBatchRows) {
        const size_t to = std::min(records.size(), from + kBatchRows);
        QString raws = QStringLiteral("{");
        QString barcodes = QStringLiteral("{");
        QString scanTimes = QStringLiteral("{");
        raws.reserve(qsizetype(to - from) * 64);
        barcodes.reserve(qsizetype(to - from) * 24);
        scanTimes.reserve(qsizetype(to - from) * 24);
        for (size_t i = from; i < to; ++i) {
            const StreamRecord &record = records[i];
            if (i != from) {
                raws += QLatin1Char(',');
                barcodes += QLatin1Char(',');
                scanTimes += QLatin1Char(',');
            }
            appendBytes(raws, record.raw);
            appendQuoted(barcodes, record.barcode);
            // Unquoted, NULL is a null element; quoted it would be text.
            if (record.scanTime.isNull())
                scanTimes += QLatin1String("NULL");
            else
                appendQuoted(scanTimes, record.scanTime);
        }
        raws += QLatin1Char('}');
        barcodes += QLatin1Char('}');
        scanTimes += QLatin1Char('}');
        const int first = int(from);
        // The order is that of the placeholders, and first stands twice because both the position
        // and the repeat test need it.
        const QVariantList values{rows.uploadId, first, rows.localPcTime, first,    rows.repeats,
                                  rows.repeatOf, raws,  barcodes,         scanTimes};
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values[i]);
        if (!insert.exec())
            return insert.lastError().text();
    }
    return {};
}
