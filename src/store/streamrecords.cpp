/*
 * Splits a scanner's stream into records, keeping for each its raw bytes, its text and its scan
 * time, and computes a digest over raw records. The splitting is left to convertUploadRecords();
 * forEachStreamRecord() follows its callbacks to find each record's raw bytes, and streamRecords()
 * copies them out. textOfBytes() and shownText() are a pair: the first stores NUL as U+FFFD, the
 * second turns it back.
 */
#include "streamrecords.h"

#include "recordtime.h"
#include "uploadconversion.h"

#include <QCryptographicHash>
#include <QStringDecoder>

namespace {

// Where the first record starts: behind STX, the machine ID and the count.
constexpr qsizetype kHeaderLength = 14;
const QByteArrayView kTerminator(",\r");
const QByteArrayView kReplacementUtf8("\xef\xbf\xbd");

bool isPlainAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (quint8(c) >= 0x80 || c == '\0')
            return false;
    }
    return true;
}

bool isValidUtf8(QByteArrayView bytes)
{
    // Stateless makes an incomplete sequence at the end an error, instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

struct RecordsDigest::Hash
{
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

RecordsDigest::RecordsDigest()
    : m_hash(std::make_unique<Hash>())
{
}

// Defaulted here, where Hash is complete, as the unique_ptr needs in order to delete it.
RecordsDigest::~RecordsDigest() = default;
RecordsDigest::RecordsDigest(RecordsDigest &&other) noexcept = default;
RecordsDigest &RecordsDigest::operator=(RecordsDigest &&other) noexcept = default;

void RecordsDigest::add(QByteArrayView raw)
{
    // A record never holds its terminator, so the joined records split only one way.
    m_hash->hash.addData(raw);
    // Without it, "AB" then "C" would hash the same bytes as "A" then "BC".
    m_hash->hash.addData(kTerminator);
    ++m_count;
}

QByteArray RecordsDigest::result()
{
    return m_hash->hash.result().toHex();
}

// Whether the text of these bytes, encoded as UTF-8, gives the same bytes back. A lone 0xE9 does
// not: it is read as Latin-1 and would come back as C3 A9.
bool textIsBytes(QByteArrayView bytes)
{
    if (isPlainAscii(bytes))
        return true;
    return !bytes.contains('\0') && !bytes.contains(kReplacementUtf8) && isValidUtf8(bytes);
}

QString textOfBytes(QByteArrayView bytes)
{
    if (isPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    // Bytes that already hold an encoded U+FFFD are read as Latin-1, so that in the result this
    // character can only stand for a NUL.
    QString text =
        !bytes.contains(kReplacementUtf8) && isValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return text;
}

QString shownText(const QString &column)
{
    if (!column.contains(QChar(QChar::ReplacementCharacter)))
        return column;
    QString shown = column;
    shown.replace(QChar(QChar::ReplacementCharacter), QChar(0));
    return shown;
}

QString scanTimeOfChars(QByteArrayView chars)
{
    const std::optional<qint64> time = recordtime::ofStamp(chars);
    return time ? recordtime::text(*time) : QString();
}

qsizetype forEachStreamRecord(QByteArrayView stream, qsizetype skip,
                              const std::function<void(const StreamRecordView &)> &visit)
{
    // The conversion tells where each record ended; the next one starts there.
    qsizetype start = kHeaderLength;
    qsizetype count = 0;
    UploadTextOptions options;
    // No first stamp is too late for the store: it judges each one itself.
    options.currentYear = 9999;
    convertUploadRecords(
        stream, options,
        [&](const UploadRecord &record) {
            // Skipped records still count: of five records with skip 3, the last two are visited
            // and 5 is returned.
            if (count++ < skip)
                return;
            // record.data must point into stream for this subtraction to hold. The raw bytes run
            // from start, so they include anything between it and the data; start moves on for
            // skipped records too.
            const qsizetype end = record.data.data() + record.data.size() - stream.data();
            visit({stream.sliced(start, end - start), record.data});
        },
        [&](qsizetype upTo) { start = upTo; });
    return count;
}

StreamRecords streamRecords(QByteArrayView stream)
{
    StreamRecords result;
    forEachStreamRecord(stream, 0, [&](const StreamRecordView &record) {
        // The views point into the stream, so the bytes are copied to outlive it.
        result.records.push_back({record.raw.toByteArray(), textOfBytes(record.data), scanTimeOfChars(record.raw)});
    });
    result.machineId = machineIdOfStream(stream);
    return result;
}

QByteArray machineIdOfStream(QByteArrayView stream)
{
    // The conversion reads the header as the text shows it.
    const Conversion conversion = convertUploadRecords(stream.first(std::min(stream.size(), kHeaderLength)), {}, {});
    return conversion.machineId.trimmed();
}

QByteArray recordsDigest(const std::vector<QByteArray> &raws, qsizetype count)
{
    RecordsDigest digest;
    // A count beyond the list digests what is there; zero or less gives the digest of no records.
    for (qsizetype i = 0; i < count && i < qsizetype(raws.size()); ++i)
        digest.add(raws[size_t(i)]);
    return digest.result();
}

QByteArray recordsDigest(const std::vector<StreamRecord> &records, qsizetype count)
{
    RecordsDigest digest;
    for (qsizetype i = 0; i < count && i < qsizetype(records.size()); ++i)
        digest.add(records[size_t(i)].raw);
    return digest.result();
}
