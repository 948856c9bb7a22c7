// Upload streams for the records database's tests.
#pragma once

#include "teststreams.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

// One record: its barcode and the minute of 2024-05-17 08:MM:00 it was scanned at.
struct TestRecord
{
    QByteArray barcode;
    int minute = 0;
};

// A stream of the scanner id with these records; its header counts extra more than came.
inline QByteArray testStream(const QByteArray &id, const QList<TestRecord> &records, int extra = 0)
{
    QByteArray stream =
        "\x02" + id.leftJustified(8, ' ', true) + QByteArray::number(records.size() + extra).rightJustified(5, '0');
    for (const TestRecord &record : records)
        stream += stamp(24, 5, 17, 8, record.minute, 0) + 'B' + record.barcode + kEnd;
    return stream;
}

// Records "a1 b2": barcode a at minute 1, b at minute 2.
inline QList<TestRecord> testRecords(const QString &text)
{
    QList<TestRecord> records;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        records.append({word.left(1).toLatin1(), word.mid(1).toInt()});
    return records;
}

// The PC's time of an upload: hours after 2024-05-17 00:00 UTC.
inline QDateTime testPcTime(int hours)
{
    return QDateTime(QDate(2024, 5, 17), QTime(0, 0), QTimeZone::utc()).addSecs(qint64(hours) * 3600);
}
