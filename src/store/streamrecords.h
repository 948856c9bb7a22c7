// The records of an upload stream as the store keeps them: bytes, barcode text, scan time.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

// One record in place in its stream.
struct StreamRecordView
{
    QByteArrayView raw;  // the record as it came: its time characters, lead character and data
    QByteArrayView data; // the data alone
};

// Every record the upload text shows (markers left out), cut by the upload conversion itself, so
// that the store's records are the text's. The first skip records are counted but not visited.
// The records of the stream's first bytes are the first records of the whole stream: a record is
// visited only once its terminator is there. Returns how many records the stream holds.
qsizetype forEachStreamRecord(QByteArrayView stream, qsizetype skip,
                              const std::function<void(const StreamRecordView &)> &visit);

struct StreamRecord
{
    QByteArray raw;   // as StreamRecordView
    QString barcode;  // textOfBytes() of the data
    QString scanTime; // "yyyy-MM-ddTHH:mm:ss" by the scanner's clock; null when it carries no valid one
};

struct StreamRecords
{
    QByteArray machineId; // the header's
    std::vector<StreamRecord> records;
};

// The records of a whole stream, as values.
StreamRecords streamRecords(QByteArrayView stream);

// The header's machine ID without the blanks that pad a short one; empty when the stream has no header.
QByteArray machineIdOfStream(QByteArrayView stream);

// The time six time characters stand for as "yyyy-MM-ddTHH:mm:ss"; null when they name no date
// and time (a scanner whose clock was never set).
QString scanTimeOfChars(QByteArrayView chars);

// A digest of records in their order, so that "begins with the same records" is one comparison.
class RecordsDigest
{
public:
    RecordsDigest();
    ~RecordsDigest();
    RecordsDigest(RecordsDigest &&other) noexcept;
    RecordsDigest &operator=(RecordsDigest &&other) noexcept;
    void add(QByteArrayView raw);
    qsizetype count() const { return m_count; }
    // Hexadecimal, as the uploads table keeps it; nothing more can be added then.
    QByteArray result();

private:
    struct Hash;
    std::unique_ptr<Hash> m_hash;
    qsizetype m_count = 0;
};
QByteArray recordsDigest(const std::vector<QByteArray> &raws, qsizetype count);
QByteArray recordsDigest(const std::vector<StreamRecord> &records, qsizetype count);

// The text column of scanner bytes: the bytes as UTF-8 when they are valid UTF-8, else each byte
// as its Latin-1 character, so that ASCII, UTF-8 and 8-bit scanners all read naturally. NUL, which
// a text column of PostgreSQL cannot hold, is U+FFFD there, and bytes that spell U+FFFD are taken
// as no UTF-8, so that U+FFFD in the column always means NUL.
QString textOfBytes(QByteArrayView bytes);
// Whether textOfBytes() of the bytes, as UTF-8, is the bytes themselves.
bool textIsBytes(QByteArrayView bytes);
// The text column as the bytes' text is shown: U+FFFD back to the NUL it stands for.
QString shownText(const QString &column);
