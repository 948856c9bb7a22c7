#include "streamrecords.h"

#include "timechars.h"
#include "uploadconversion.h"

#include <QCryptographicHash>
#include <QDate>
#include <QTime>

namespace {

// Where the first record starts: behind STX, the machine ID and the count.
constexpr qsizetype kHeaderLength = 14;
const QByteArrayView kTerminator(",\r");

template <class Raw>
QByteArray digestOf(const std::vector<Raw> &items, qsizetype count, const QByteArray &(*raw)(const Raw &))
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qsizetype i = 0; i < count && i < qsizetype(items.size()); ++i) {
        // A record never holds its terminator, so the joined records split only one way.
        hash.addData(raw(items[size_t(i)]));
        hash.addData(kTerminator);
    }
    return hash.result().toHex();
}

const QByteArray &rawOfRecord(const StreamRecord &record)
{
    return record.raw;
}

const QByteArray &rawItself(const QByteArray &raw)
{
    return raw;
}

} // namespace

QString textOfBytes(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes);
    if (bytes.contains('\0'))
        text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return text;
}

QString scanTimeOfChars(QByteArrayView chars)
{
    if (chars.size() < kTimeCharCount)
        return {};
    int values[kTimeCharCount];
    for (int i = 0; i < kTimeCharCount; ++i)
        values[i] = quint8(chars[i]) - kTimeCharOffset;
    if (values[0] < 0 || values[0] > 99 || !QDate::isValid(2000 + values[0], values[1], values[2])
        || !QTime::isValid(values[3], values[4], values[5]))
        return {};
    // Made for every record: written by hand rather than through QDate's formatting.
    char text[] = "20YY-MM-DDTHH:MM:SS";
    char *at = text + 2;
    for (int i = 0; i < kTimeCharCount; ++i) {
        at[0] = char('0' + values[i] / 10);
        at[1] = char('0' + values[i] % 10);
        at += 3;
    }
    return QString::fromLatin1(text, sizeof text - 1);
}

StreamRecords streamRecords(QByteArrayView stream)
{
    StreamRecords result;
    // The conversion tells where each record ended; the next one starts there.
    qsizetype start = kHeaderLength;
    UploadTextOptions options;
    // Every stamp is read: the store judges each one itself.
    options.realTimeClock = true;
    options.currentYear = 9999;
    const Conversion conversion = convertUploadRecords(
        stream, options,
        [&](const UploadRecord &record) {
            const qsizetype end = record.data.data() + record.data.size() - stream.data();
            StreamRecord stored;
            stored.raw = stream.sliced(start, end - start).toByteArray();
            stored.barcode = textOfBytes(record.data);
            stored.scanTime = scanTimeOfChars(stored.raw);
            result.records.push_back(std::move(stored));
        },
        [&](qsizetype upTo) { start = upTo; });
    result.machineId = conversion.machineId;
    return result;
}

QByteArray recordsDigest(const std::vector<QByteArray> &raws, qsizetype count)
{
    return digestOf(raws, count, &rawItself);
}

QByteArray recordsDigest(const std::vector<StreamRecord> &records, qsizetype count)
{
    return digestOf(records, count, &rawOfRecord);
}
