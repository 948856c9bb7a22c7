// Times the records database: the ingest of 100,000 records, one upload of 224 KB into a store
// that is there already, and a barcode search and a day's count by barcode on 10 million records;
// on SQLite and on a PostgreSQL server of its own (as the tests start one).
//   bench_store [RECORDS [sqlite|postgresql]]    the records of the large store, default 10,000,000;
//   both back ends unless one is named
// The large SQLite store is made once, in orvix-bench-store in the temporary folder, and copied
// from there on later runs; delete that folder after a change to the schema or to the records.
#include "postgresserver.h"
#include "recordstore.h"
#include "storeschema.h"
#include "teststreams.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPerUpload = 10000; // about 224 KB of stream, as a full scanner sends it
constexpr int kBarcodes = 50000;  // distinct items
constexpr int kDays = 100;        // the large store's records spread over these days
constexpr int kSearches = 200;
constexpr int kLargeUploads = 5;

QByteArray barcodeOf(int item)
{
    return QByteArray::number(4006381000000LL + item);
}

// Upload number n: kPerUpload records of its own scanner on one day, so that no two streams are the
// same upload.
QByteArray benchStream(int n, int records = kPerUpload)
{
    QByteArray stream = "\x02" + QByteArray("B") + QByteArray::number(n).rightJustified(7, '0')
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
    Result<std::unique_ptr<RecordStore>> store = RecordStore::open(*parseStoreLocation(url, &error));
    if (!store.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.failure().message()));
        return nullptr;
    }
    return std::move(store.value());
}

// Fills the store with uploads first .. first+count-1; the seconds it took.
double fill(RecordStore &store, int first, int count, int records = kPerUpload)
{
    QElapsedTimer timer;
    double busy = 0;
    for (int n = first; n < first + count; ++n) {
        const IncomingUpload upload = benchUpload(n, records);
        timer.start();
        const Result<IngestResult> result = store.ingest(upload);
        busy += timer.nsecsElapsed() / 1e9;
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.failure().message()));
            std::exit(1);
        }
    }
    return busy;
}

// The large PostgreSQL store made by the server itself: the same records as fill() would keep,
// without the hours a client takes to send ten million of them. Its statistics taken, as the
// server's autovacuum takes them on a store in use.
double fillOnServer(RecordStore &store, int uploads)
{
    QElapsedTimer timer;
    timer.start();
    QSqlDatabase db = store.database();
    QSqlQuery query(db);
    const QString day = QStringLiteral("make_date(2024, 1 + (u %% 100) / 28, 1 + (u %% 100) %% 28)");
    const QStringList statements{
        QStringLiteral(
            "INSERT INTO uploads (id, machine_id, port, host, pc_time_utc, pc_utc_offset, pc_time_local,"
            " attempt, header_count, arrived, complete, stream_sha256, record_count, records_sha256)"
            " SELECT u, 'BENCH' || lpad((u %% 100)::text, 3, '0'), 'COM1', 'bench',"
            " to_char(timestamp '2024-01-01' + u * interval '1 minute', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), 0,"
            " to_char(timestamp '2024-01-01' + u * interval '1 minute', 'YYYY-MM-DD\"T\"HH24:MI:SS'),"
            " 1, %1, %1, 1, md5(u::text), %1, md5(u::text) FROM generate_series(0, %2) u")
            .arg(kPerUpload)
            .arg(uploads - 1),
        QStringLiteral("SELECT setval(pg_get_serial_sequence('uploads', 'id'), %1)").arg(uploads),
        QStringLiteral("INSERT INTO records (upload_id, position, raw, barcode, scan_time, record_time)"
                       " SELECT u, p, '\\x00'::bytea, (4006381000000 + ((u::bigint * %1 + p) * 7919 %% %2))::text,"
                       " to_char(%3 + (p %% 86400) * interval '1 second', 'YYYY-MM-DD\"T\"HH24:MI:SS'),"
                       " to_char(%3 + (p %% 86400) * interval '1 second', 'YYYY-MM-DD\"T\"HH24:MI:SS')"
                       " FROM generate_series(0, %4) u, generate_series(0, %5) p")
            .arg(kPerUpload)
            .arg(kBarcodes)
            .arg(day)
            .arg(uploads - 1)
            .arg(kPerUpload - 1),
        QStringLiteral("ANALYZE"),
    };
    for (QString statement : statements) {
        statement.replace(QStringLiteral("%%"), QStringLiteral("%"));
        if (!query.exec(statement)) {
            std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
            std::exit(1);
        }
    }
    return timer.nsecsElapsed() / 1e9;
}

// The large SQLite store made by SQLite itself, as fillOnServer() makes PostgreSQL's, its two
// indexes built at the end rather than kept row by row. Made once in the temporary folder and
// copied from there on later runs: ten million records take minutes to make, a second to copy.
void fillSqliteCopy(const QString &path, int uploads)
{
    const QString cacheFolder = QDir::temp().filePath(QStringLiteral("orvix-bench-store"));
    const QString cached = QDir(cacheFolder)
                               .filePath(QStringLiteral("large-v%1-%2.sqlite")
                                             .arg(storeschema::kLatestVersion)
                                             .arg(qint64(uploads) * kPerUpload));
    if (!QFileInfo::exists(cached)) {
        QDir().mkpath(cacheFolder);
        const QString part = cached + QStringLiteral(".part");
        QFile::remove(part);
        {
            std::unique_ptr<RecordStore> store = open(QStringLiteral("sqlite:") + part);
            if (!store)
                std::exit(1);
            QSqlDatabase db = store->database();
            // The numbers go in as bound values: the text is full of printf's and strftime's % signs.
            const QList<std::pair<QString, QVariantList>> statements{
                {QStringLiteral("DROP INDEX records_barcode"), {}},
                {QStringLiteral("DROP INDEX records_time"), {}},
                {QStringLiteral("BEGIN"), {}},
                {QStringLiteral(
                     "WITH RECURSIVE n(u) AS (SELECT 0 UNION ALL SELECT u + 1 FROM n WHERE u < ?)"
                     " INSERT INTO uploads (id, machine_id, port, host, pc_time_utc, pc_utc_offset, pc_time_local,"
                     " attempt, header_count, arrived, complete, stream_sha256, record_count, records_sha256)"
                     " SELECT u, printf('BENCH%03d', u % 100), 'COM1', 'bench',"
                     " strftime('%Y-%m-%dT%H:%M:%SZ', '2024-01-01', '+' || u || ' minutes'), 0,"
                     " strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || u || ' minutes'),"
                     " 1, ?, ?, 1, printf('%064x', u), ?, printf('%064x', u) FROM n"),
                 {uploads - 1, kPerUpload, kPerUpload, kPerUpload}},
                {QStringLiteral(
                     "WITH RECURSIVE n(p) AS (SELECT 0 UNION ALL SELECT p + 1 FROM n WHERE p < ?),"
                     " t(u, p, day, second) AS (SELECT u.id, n.p, u.id % ?, n.p % 86400 FROM uploads u CROSS JOIN n)"
                     " INSERT INTO records (upload_id, position, raw, barcode, scan_time, record_time)"
                     " SELECT u, p, x'00', CAST(4006381000000 + (u * ? + p) * 7919 % ? AS TEXT), time, time"
                     " FROM (SELECT u, p, printf('2024-%02d-%02dT%02d:%02d:%02d', 1 + day / 28, 1 + day % 28,"
                     " second / 3600, second / 60 % 60, second % 60) AS time FROM t)"),
                 {kPerUpload - 1, kDays, kPerUpload, kBarcodes}},
                {QStringLiteral("COMMIT"), {}},
                {QStringLiteral("CREATE INDEX records_barcode ON records (barcode)"), {}},
                {QStringLiteral("CREATE INDEX records_time ON records (record_time)"), {}},
            };
            for (const auto &[statement, values] : statements) {
                QSqlQuery query(db);
                query.prepare(statement);
                for (const QVariant &value : values)
                    query.addBindValue(value);
                if (!query.exec()) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
                    std::exit(1);
                }
            }
        }
        QFile::rename(part, cached);
    }
    if (!QFile::copy(cached, path)) {
        std::fprintf(stderr, "%s cannot be copied to %s\n", qPrintable(cached), qPrintable(path));
        std::exit(1);
    }
}

void run(const char *name, const QString &smallUrl, const QString &largeUrl, int largeRecords)
{
    std::unique_ptr<RecordStore> small = open(smallUrl);
    if (!small)
        std::exit(1);
    const double seconds = fill(*small, 0, 100000 / kPerUpload);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("%s: ingest of 100,000 records: %.3f s, %.0f records a second (goal %s)\n", name, seconds,
                100000 / seconds, std::strcmp(name, "sqlite") == 0 ? ">= 200,000" : ">= 100,000");

    const int uploads = largeRecords / kPerUpload;
    const bool server = largeUrl.startsWith(QStringLiteral("postgresql:"));
    QElapsedTimer made;
    made.start();
    if (!server)
        fillSqliteCopy(largeUrl.mid(int(std::strlen("sqlite:"))), uploads);
    std::unique_ptr<RecordStore> large = open(largeUrl);
    if (!large)
        std::exit(1);
    if (server)
        fillOnServer(*large, uploads);
    std::printf("%s: %d records kept in %.1f s (%s)\n", name, uploads * kPerUpload, made.nsecsElapsed() / 1e9,
                server ? "by the server" : "by SQLite, or a copy of the store it made before");

    // More uploads of 224 KB into the large store: what the upload path pays for the store. The
    // first comes right after the store was opened, as orvixctl's upload opens it.
    std::vector<double> each;
    for (int i = 0; i < kLargeUploads; ++i)
        each.push_back(fill(*large, uploads + i, 1) * 1000);
    std::printf("%s: uploads of %d records (%lld bytes) into it:", name, kPerUpload,
                qlonglong(benchStream(uploads).size()));
    for (double ms : each)
        std::printf(" %.1f", ms);
    std::sort(each.begin(), each.end());
    std::printf(" ms, the median %.1f ms\n", each[each.size() / 2]);

    QElapsedTimer timer;
    qint64 found = 0;
    double slowest = 0;
    timer.start();
    for (int i = 0; i < kSearches; ++i) {
        RecordFilter filter;
        filter.barcode = QString::fromLatin1(barcodeOf(i * 241 % kBarcodes));
        QElapsedTimer each;
        each.start();
        large->forEachRecord(filter, [&](const StoredRecord &) { return ++found, true; });
        slowest = std::max(slowest, each.nsecsElapsed() / 1e6);
    }
    std::printf("%s: barcode search: %.2f ms on average, %.2f ms the slowest, %lld rows each (goal < 5 ms)\n", name,
                timer.nsecsElapsed() / 1e6 / kSearches, slowest, found / kSearches);

    RecordFilter day;
    day.since = QStringLiteral("2024-02-10T00:00:00");
    day.until = QStringLiteral("2024-02-11T00:00:00");
    std::vector<Quantity> quantities;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        timer.start();
        quantities = large->count(day, CountBy::Barcode).value();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    qint64 total = 0;
    for (const Quantity &q : quantities)
        total += q.quantity;
    std::printf("%s: a day's count by barcode: %.1f ms, %zu barcodes, %lld records (goal < 200 ms)\n", name, best,
                quantities.size(), total);
    timer.start();
    quantities = large->count({}, CountBy::Barcode).value();
    std::printf("%s: the whole count by barcode: %.0f ms, %zu barcodes\n", name, timer.nsecsElapsed() / 1e6,
                quantities.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int largeRecords = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QTemporaryDir dir;
    if (only != "postgresql")
        run("sqlite", QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("small.sqlite")),
            QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("large.sqlite")), largeRecords);
    if (only == "sqlite")
        return 0;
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
