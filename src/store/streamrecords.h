// The records of an upload stream as the store keeps them: bytes, barcode text, scan time.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

struct StreamRecord
{
    QByteArray raw;   // the record as it came: its time characters, lead character and data
    QString barcode;  // the data, one byte a character
    QString scanTime; // "yyyy-MM-ddTHH:mm:ss" by the scanner's clock; null when it carries no valid one
};

struct StreamRecords
{
    QByteArray machineId; // the header's
    std::vector<StreamRecord> records;
};

// The records the upload text shows (markers left out), cut by the upload conversion.
StreamRecords streamRecords(QByteArrayView stream);

// The time six time characters stand for as "yyyy-MM-ddTHH:mm:ss"; null when they name no date
// and time (a scanner whose clock was never set).
QString scanTimeOfChars(QByteArrayView chars);

// A digest of records in their order, so that "begins with the same records" is one comparison.
QByteArray recordsDigest(const std::vector<QByteArray> &raws, qsizetype count);
QByteArray recordsDigest(const std::vector<StreamRecord> &records, qsizetype count);

// The text column of scanner bytes: one byte a character, NUL (which a text column of
// PostgreSQL cannot hold) as U+FFFD.
QString textOfBytes(QByteArrayView bytes);
