// Feeds arbitrary raw data files to the records import, into a SQLite store in a temporary
// folder: nothing may crash; an upload's records must read back byte for byte as the stream holds
// them; the same file again must be a try of the same upload; and the same stream recorded as it
// arrives, in pieces, must leave the same rows.
#include "arrivingupload.h"
#include "rawdatafile.h"
#include "recordrow.h"
#include "recordstore.h"
#include "recordtime.h"
#include "streamrecords.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Stores
{
    QTemporaryDir folder;
    std::unique_ptr<RecordStore> whole;
    std::unique_ptr<RecordStore> arrived;
};

Stores *stores = nullptr;

std::unique_ptr<RecordStore> open(const QString &path)
{
    StoreLocation location;
    location.path = path;
    Result<std::unique_ptr<RecordStore>> store = RecordStore::open(location);
    check(store.ok());
    return std::move(store.value());
}

// Each row of the store as the record it stands for, in order.
QList<QByteArray> rowsOf(const RecordStore &store)
{
    QSqlQuery query(store.database());
    check(query.exec(QStringLiteral("SELECT time, lead, barcode, raw FROM records ORDER BY upload_id, position")));
    QList<QByteArray> rows;
    while (query.next())
        rows << QByteArray::number(query.value(0).toLongLong()) + ' '
                    + rawOfRow(query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString().toUtf8(),
                               query.value(3).toByteArray());
    check(!query.lastError().isValid());
    return rows;
}

void empty(const RecordStore &store)
{
    for (const char *statement : {"DELETE FROM records", "DELETE FROM upload_tries", "DELETE FROM uploads"})
        check(store.sql().execute(QString::fromLatin1(statement)).ok());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    stores = new Stores;
    stores->whole = open(stores->folder.filePath(QStringLiteral("whole.sqlite")));
    stores->arrived = open(stores->folder.filePath(QStringLiteral("arrived.sqlite")));
    return 0;
}

// The first byte chooses the size of the pieces it arrives in; the rest is the raw data file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 64;
    IncomingUpload upload;
    upload.stream = streamOfRawDataFile(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    upload.verdict = judgeUpload(upload.stream);
    upload.port = QStringLiteral("import");
    upload.pcTime = QDateTime(QDate(2024, 5, 17), QTime(9, 0), Qt::UTC);
    if (!upload.verdict.isUpload())
        return 0;
    RecordStore &whole = *stores->whole;
    const Result<IngestResult> kept = whole.ingest(upload);
    check(kept.ok());
    QList<QByteArray> expected;
    forEachStreamRecord(upload.stream, 0, [&](const StreamRecordView &record) {
        const std::optional<qint64> scanned = scanTimeOfRow(0, record.raw.toByteArray());
        expected << QByteArray::number(scanned.value_or(recordtime::ofUtc(upload.pcTime.toSecsSinceEpoch(), 0))) + ' '
                        + record.raw.toByteArray();
    });
    check(kept.value().records == expected.size());
    const QList<QByteArray> rows = rowsOf(whole);
    check(rows == expected);
    const Result<IngestResult> again = whole.ingest(upload);
    check(again.ok() && again.value().anotherTry && again.value().uploadId == kept.value().uploadId);

    ArrivingUpload arriving({QStringLiteral("import"), QString(), 1, upload.pcTime, QString()});
    for (qsizetype at = 0; at < upload.stream.size(); at += piece) {
        arriving.take(QByteArrayView(upload.stream).sliced(at, std::min<qsizetype>(piece, upload.stream.size() - at)));
        check(arriving.write(*stores->arrived).ok());
    }
    const Result<IngestResult> settled = arriving.settle(*stores->arrived, {upload.stream, upload.verdict, QString(), 1});
    check(settled.ok() && settled.value().records == kept.value().records);
    check(rowsOf(*stores->arrived) == rows);

    empty(whole);
    empty(*stores->arrived);
    return 0;
}
