// Times the records database: the ingest of 100,000 records, one upload of 224 KB into a store
// that is there already, and a barcode search and a day's count by barcode on 10 million records;
// on SQLite and on a PostgreSQL server of its own (as the tests start one).
//   bench_store [RECORDS]    the records of the large store, default 10,000,000
#include "postgresserver.h"
#include "recordstore.h"
#include "teststreams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPerUpload = 10000; // about 224 KB of stream, as a full scanner sends it
constexpr int kBarcodes = 50000;  // distinct items
constexpr int kDays = 100;        // the large store's records spread over these days
constexpr int kSearches = 200;

QByteArray barcodeOf(int item)
{
    return QByteArray::number(4006381000000LL + item);
}

// Upload number n: kPerUpload records of one scanner on one day.
QByteArray benchStream(int n, int records = kPerUpload)
{
    QByteArray stream = "\x02" + QByteArray("BENCH") + QByteArray::number(n % 100).rightJustified(3, '0')
                        + QByteArray::number(records).rightJustified(5, '0');
    stream.reserve(stream.size() + records * 23);
    const int day = n % kDays;
    for (int i = 0; i < records; ++i) {
        const int second = i % 86400;
        stream += stamp(24, 1 + day / 28, 1 + day % 28, second / 3600, second / 60 % 60, second % 60);
        stream += 'B';
        stream += barcodeOf(int((qint64(n) * kPerUpload + i) * 7919 % kBarcodes));
        stream += kEnd;
    }
    return stream;
}

IncomingUpload benchUpload(int n, int records = kPerUpload)
{
    IncomingUpload upload;
    upload.port = QStringLiteral("COM1");
    upload.host = QStringLiteral("bench");
    upload.stream = benchStream(n, records);
    upload.verdict = judgeUpload(upload.stream);
    upload.pcTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 60);
    return upload;
}

std::unique_ptr<RecordStore> open(const QString &url)
{
    QString error;
    std::unique_ptr<RecordStore> store = RecordStore::open(*parseStoreLocation(url, &error), &error);
    if (!store)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return store;
}

// Fills the store with uploads first .. first+count-1; the seconds it took.
double fill(RecordStore &store, int first, int count, int records = kPerUpload)
{
    QElapsedTimer timer;
    double busy = 0;
    for (int n = first; n < first + count; ++n) {
        const IncomingUpload upload = benchUpload(n, records);
        timer.start();
        const IngestResult result = store.ingest(upload);
        busy += timer.nsecsElapsed() / 1e9;
        if (!result.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error));
            std::exit(1);
        }
    }
    return busy;
}

void run(const char *name, const QString &smallUrl, const QString &largeUrl, int largeRecords)
{
    std::unique_ptr<RecordStore> small = open(smallUrl);
    if (!small)
        std::exit(1);
    const double seconds = fill(*small, 0, 100000 / kPerUpload);
    std::printf("%s: ingest of 100,000 records: %.3f s, %.0f records a second (goal %s)\n", name, seconds,
                100000 / seconds, std::strcmp(name, "sqlite") == 0 ? ">= 200,000" : ">= 100,000");

    std::unique_ptr<RecordStore> large = open(largeUrl);
    if (!large)
        std::exit(1);
    const int uploads = largeRecords / kPerUpload;
    const double filled = fill(*large, 0, uploads);
    std::printf("%s: %d records kept in %.1f s\n", name, uploads * kPerUpload, filled);

    // One more upload of 224 KB into the large store: what the upload path pays for the store.
    const double one = fill(*large, uploads, 1);
    std::printf("%s: one upload of %d records (%lld bytes) into it: %.2f ms\n", name, kPerUpload,
                qlonglong(benchStream(uploads).size()), one * 1000);

    QElapsedTimer timer;
    qint64 found = 0;
    double slowest = 0;
    timer.start();
    for (int i = 0; i < kSearches; ++i) {
        RecordFilter filter;
        filter.barcode = QString::fromLatin1(barcodeOf(i * 241 % kBarcodes));
        QElapsedTimer each;
        each.start();
        QString error;
        large->forEachRecord(
            filter, [&](const StoredRecord &) { return ++found, true; }, &error);
        slowest = std::max(slowest, each.nsecsElapsed() / 1e6);
    }
    std::printf("%s: barcode search: %.2f ms on average, %.2f ms the slowest, %lld rows each (goal < 5 ms)\n", name,
                timer.nsecsElapsed() / 1e6 / kSearches, slowest, found / kSearches);

    RecordFilter day;
    day.since = QStringLiteral("2024-02-10T00:00:00");
    day.until = QStringLiteral("2024-02-11T00:00:00");
    std::vector<Quantity> quantities;
    QString error;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        quantities.clear();
        timer.start();
        large->count(day, CountBy::Barcode, &quantities, &error);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    qint64 total = 0;
    for (const Quantity &q : quantities)
        total += q.quantity;
    std::printf("%s: a day's count by barcode: %.1f ms, %zu barcodes, %lld records (goal < 200 ms)\n", name, best,
                quantities.size(), total);
    quantities.clear();
    timer.start();
    large->count({}, CountBy::Barcode, &quantities, &error);
    std::printf("%s: the whole count by barcode: %.0f ms, %zu barcodes\n", name, timer.nsecsElapsed() / 1e6,
                quantities.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int largeRecords = argc > 1 ? std::atoi(argv[1]) : 10000000;
    QTemporaryDir dir;
    run("sqlite", QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("small.sqlite")),
        QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("large.sqlite")), largeRecords);
    PostgresServer server;
    QString error;
    if (!server.start(&error) || !server.createDatabase(QStringLiteral("small"), &error)
        || !server.createDatabase(QStringLiteral("large"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    run("postgresql", server.url(QStringLiteral("small")), server.url(QStringLiteral("large")), largeRecords);
    return 0;
}
