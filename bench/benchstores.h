// Large records stores for the benches, made by the database itself: uploads of 10,000 records of
// 100 scanners over 100 days, 50,000 items. The SQLite one is made once in the temporary folder
// and copied from there on later runs; a PostgreSQL one is made on the bench's own server.
#pragma once

#include "recordstore.h"
#include "recordtime.h"
#include "storeschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <utility>

namespace benchstores {

constexpr int kPerUpload = 10000; // about 224 KB of stream, as a full scanner sends it
constexpr int kItems = 50000;     // distinct barcodes
constexpr int kDays = 100;        // the records spread over these days of 2024
constexpr int kScanners = 100;

inline QByteArray barcodeOf(int item)
{
    return QByteArray::number(4006381000000LL + item);
}

// The item of record p of upload u (counted from 0), as the stores below hold it.
inline int itemOf(qint64 upload, int position)
{
    return int((upload * kPerUpload + position) * 7919 % kItems);
}

inline qint64 firstDay()
{
    return recordtime::of(2024, 1, 1, 0, 0, 0);
}

inline bool runAll(const RecordStore &store, const QList<std::pair<QString, QVariantList>> &statements)
{
    for (const auto &[statement, values] : statements) {
        const Result<QSqlQuery> ran = store.sql().run(BoundSql{statement, values});
        if (!ran.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(ran.failure().message()));
            return false;
        }
    }
    return true;
}

// The uploads and records of a large store, on a store that holds none yet.
inline bool fill(const RecordStore &store, int uploads)
{
    const bool sqlite = store.backend() == StoreBackend::Sqlite;
    const qint64 unixOf2024 = firstDay() + recordtime::kUnixOf2000;
    // The numbers go in as bound values; the statements' own text never holds input.
    const QString series = sqlite ? QStringLiteral("WITH RECURSIVE n(u) AS (SELECT 0 UNION ALL SELECT u + 1 FROM n"
                                                   " WHERE u < ?) ")
                                  : QString();
    const QString uploadsFrom = sqlite ? QStringLiteral(" FROM n") : QStringLiteral(" FROM generate_series(0, ?) n(u)");
    const QString hex = sqlite ? QStringLiteral("printf('%064x', n.u)") : QStringLiteral("lpad(to_hex(n.u), 64, '0')");
    const QString scanner = sqlite ? QStringLiteral("printf('BENCH%03d', n.u % 100)")
                                   : QStringLiteral("'BENCH' || lpad((n.u % 100)::text, 3, '0')");
    QList<std::pair<QString, QVariantList>> statements{
        {QStringLiteral("DROP INDEX records_barcode"), {}},
        {QStringLiteral("DROP INDEX records_time"), {}},
        {series
             + QStringLiteral("INSERT INTO uploads (id, machine_id, port, host, pc_time, pc_utc_offset, attempt,"
                              " header_count, arrived, complete, state, stream_sha256, record_count, records_sha256,"
                              " repeats, tries) SELECT n.u + 1, %1, 'COM1', 'bench', ? + n.u * 60, 0, 1, ?, ?, 1, 0,"
                              " %2, ?, %2, 0, 1")
                   .arg(scanner, hex)
             + uploadsFrom,
         sqlite ? QVariantList{uploads - 1, unixOf2024, kPerUpload, kPerUpload, kPerUpload}
                : QVariantList{unixOf2024, kPerUpload, kPerUpload, kPerUpload, uploads - 1}},
        {(sqlite ? QStringLiteral("WITH RECURSIVE n(p) AS (SELECT 0 UNION ALL SELECT p + 1 FROM n WHERE p < ?) ")
                 : QString())
             + QStringLiteral("INSERT INTO records (upload_id, position, time, lead, barcode, raw)"
                              " SELECT u.id, n.p, ? + ((u.id - 1) % ?) * 86400 + n.p % 86400, 66,"
                              " CAST(4006381000000 + ((u.id - 1) * ? + n.p) * 7919 % ? AS TEXT), NULL FROM uploads u"
                              " CROSS JOIN ")
             + (sqlite ? QStringLiteral("n") : QStringLiteral("generate_series(0, ?) n(p)"))
             + QStringLiteral(" ORDER BY u.id, n.p"),
         sqlite ? QVariantList{kPerUpload - 1, firstDay(), kDays, kPerUpload, kItems}
                : QVariantList{firstDay(), kDays, kPerUpload, kItems, kPerUpload - 1}},
        {QStringLiteral("CREATE INDEX records_barcode ON records (barcode)"), {}},
        {QStringLiteral("CREATE INDEX records_time ON records (time)"), {}},
    };
    if (!sqlite) {
        statements.prepend({QStringLiteral("DROP INDEX records_upload"), {}});
        statements.append({QStringLiteral("CREATE INDEX records_upload ON records USING brin (upload_id)"), {}});
        statements.append({QStringLiteral("SELECT setval(pg_get_serial_sequence('uploads', 'id'), ?)"), {uploads}});
        // Its statistics taken, as the server's autovacuum takes them on a store in use.
        statements.append({QStringLiteral("ANALYZE"), {}});
    } else {
        statements.append({QStringLiteral("ANALYZE"), {}});
    }
    return runAll(store, statements);
}

// Where the large SQLite stores are kept between runs: $XDG_CACHE_HOME/orvix-bench (by default
// ~/.cache/orvix-bench). Delete the folder after a change to the records or the schema.
inline QString cacheFolder()
{
    const QString cache = qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")
                              ? QDir::home().filePath(QStringLiteral(".cache"))
                              : qEnvironmentVariable("XDG_CACHE_HOME");
    return QDir(cache).filePath(QStringLiteral("orvix-bench"));
}

// A SQLite store of records (a multiple of kPerUpload) at path: a copy of the one made before,
// made now when there is none. Nothing, with the reason said, when it cannot be made.
inline bool sqliteCopy(const QString &path, qint64 records)
{
    const QString cacheFolder = benchstores::cacheFolder();
    const QString cached =
        QDir(cacheFolder).filePath(QStringLiteral("large-v%1-%2.sqlite").arg(storeschema::kLatestVersion).arg(records));
    if (!QFileInfo::exists(cached)) {
        QDir().mkpath(cacheFolder);
        const QString part = cached + QStringLiteral(".part");
        QFile::remove(part);
        {
            QString error;
            Result<std::unique_ptr<RecordStore>> store =
                RecordStore::open(*parseStoreLocation(QStringLiteral("sqlite:") + part, &error));
            if (!store.ok()) {
                std::fprintf(stderr, "%s\n", qPrintable(store.failure().message()));
                return false;
            }
            if (!fill(*store.value(), int(records / kPerUpload)))
                return false;
            store.value()->sql().run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        if (!QFile::rename(part, cached)) {
            std::fprintf(stderr, "%s cannot be renamed\n", qPrintable(part));
            return false;
        }
    }
    QFile::remove(path);
    if (!QFile::copy(cached, path)) {
        std::fprintf(stderr, "%s cannot be copied to %s\n", qPrintable(cached), qPrintable(path));
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace benchstores
