// The records database on SQLite and on a PostgreSQL server of the test's own, from one table of cases.
#include "fakeuserstore.h"
#include "postgresserver.h"
#include "recordstore.h"
#include "storeschema.h"
#include "storetestdata.h"
#include "streamrecords.h"
#include "timefilter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

const QList<StoreBackend> kBackends{StoreBackend::Sqlite, StoreBackend::PostgreSQL};

const char *backendName(StoreBackend backend)
{
    return backend == StoreBackend::Sqlite ? "sqlite" : "postgresql";
}

// An upload of a scenario: scanner, records, whether it is complete, the PC's hour.
struct Step
{
    QByteArray scanner;
    QString records;
    bool complete = true;
    int hour = 0;
};

IncomingUpload incoming(const Step &step)
{
    IncomingUpload upload;
    upload.port = QStringLiteral("COM1");
    upload.stream = testStream(step.scanner, testRecords(step.records), step.complete ? 0 : 1);
    upload.verdict = judgeUpload(upload.stream);
    upload.pcTime = testPcTime(step.hour);
    upload.host = QStringLiteral("cradle-pc");
    return upload;
}

QString countsText(const std::vector<Quantity> &quantities)
{
    QStringList parts;
    for (const Quantity &q : quantities)
        parts << QStringLiteral("%1=%2").arg(q.key).arg(q.quantity);
    parts.sort();
    return parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(StoreBackend)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(RecordFilter)
Q_DECLARE_METATYPE(CountBy)

class tst_store : public QObject
{
    Q_OBJECT

private:
    // Every test data row runs once on each back end; the backend column comes first.
    template <class AddRows>
    void onEachBackend(AddRows addRows)
    {
        for (StoreBackend backend : kBackends)
            addRows(backend, backendName(backend));
    }

    QString freshUrl(StoreBackend backend)
    {
        const QString name = QStringLiteral("case_%1").arg(++m_databases);
        if (backend == StoreBackend::Sqlite)
            return QStringLiteral("sqlite:") + m_files.filePath(name + QStringLiteral(".sqlite"));
        QString error;
        if (!m_server.createDatabase(name, &error))
            qWarning("%s", qPrintable(error));
        return m_server.url(name);
    }

    std::unique_ptr<RecordStore> openUrl(const QString &url)
    {
        QString error;
        const std::optional<StoreLocation> location = parseStoreLocation(url, &error);
        if (!location)
            return nullptr;
        std::unique_ptr<RecordStore> store = RecordStore::open(*location, &error);
        if (!store)
            qWarning("%s", qPrintable(error));
        return store;
    }

    // A connection alone, without the store's migrations: the database as another program left it.
    class RawDatabase
    {
    public:
        explicit RawDatabase(const QString &url)
        {
            QString error;
            const StoreLocation location = *parseStoreLocation(url, &error);
            QSqlDatabase db = QSqlDatabase::addDatabase(
                location.backend == StoreBackend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), kName);
            if (location.backend == StoreBackend::Sqlite) {
                db.setDatabaseName(location.path);
            } else {
                db.setHostName(location.host);
                db.setUserName(location.user);
                db.setDatabaseName(location.database);
            }
            db.open();
        }
        ~RawDatabase()
        {
            QSqlDatabase::database(kName, false).close();
            QSqlDatabase::removeDatabase(kName);
        }
        QSqlDatabase db() const { return QSqlDatabase::database(kName, false); }

    private:
        static inline const QString kName = QStringLiteral("raw");
    };

    PostgresServer m_server;
    QTemporaryDir m_files;
    int m_databases = 0;

private slots:
    void initTestCase()
    {
        // A machine that scripts/setup prepared has the server: its absence is a failure, not a skip.
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void repeatRule_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<int>>("repeats"); // per upload, in the order kept
        QTest::addColumn<QString>("counts");     // by barcode, of what counts
        QTest::addColumn<int>("uploads");
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("not erased") << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2 c3", true, 2}}
                               << QList<int>{0, 2} << "a=1 b=1 c=1" << 2;
            *row("erased") << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "c3", true, 2}} << QList<int>{0, 0}
                           << "a=1 b=1 c=1" << 2;
            *row("erased, the same barcodes scanned again")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a5 b6", true, 2}} << QList<int>{0, 0}
                << "a=2 b=2" << 2;
            *row("a different scanner") << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"Y", "a1 b2 c3", true, 2}}
                                        << QList<int>{0, 0} << "a=2 b=2 c=1" << 2;
            *row("an incomplete upload in between")
                << backend
                << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2 c3", false, 2}, {"X", "a1 b2 c3 d4", true, 3}}
                << QList<int>{0, 0, 2} << "a=1 b=1 c=1 d=1" << 3;
            *row("only a part of the previous upload")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 c3", true, 2}} << QList<int>{0, 0}
                << "a=2 b=1 c=1" << 2;
            *row("not erased twice") << backend
                                     << QList<Step>{{"X", "a1", true, 1},
                                                    {"X", "a1 b2", true, 2},
                                                    {"X", "a1 b2 c3", true, 3}}
                                     << QList<int>{0, 1, 2} << "a=1 b=1 c=1" << 3;
            *row("the same stream twice is one upload")
                << backend << QList<Step>{{"X", "a1 b2", true, 1}, {"X", "a1 b2", true, 2}} << QList<int>{0, 0}
                << "a=1 b=1" << 1;
            *row("the later upload kept first")
                << backend << QList<Step>{{"X", "a1 b2 c3", true, 2}, {"X", "a1 b2", true, 1}} << QList<int>{0, 0}
                << "a=1 b=1 c=1" << 2;
            *row("an older upload kept between two")
                << backend << QList<Step>{{"X", "a1", true, 1}, {"X", "a1 b2 c3", true, 3}, {"X", "a1 b2", true, 2}}
                << QList<int>{0, 1, 1} << "a=1 b=1 c=1" << 3;
        });
    }

    void repeatRule()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(QList<Step>, steps);
        QFETCH(QList<int>, repeats);
        QFETCH(QString, counts);
        QFETCH(int, uploads);
        std::unique_ptr<RecordStore> store = openUrl(freshUrl(backend));
        QVERIFY(store);
        for (int i = 0; i < steps.size(); ++i) {
            const IngestResult result = store->ingest(incoming(steps[i]));
            QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
            QCOMPARE(result.repeats, repeats[i]);
        }
        std::vector<Quantity> quantities;
        QString error;
        QVERIFY2(store->count({}, CountBy::Barcode, &quantities, &error), qPrintable(error));
        QCOMPARE(countsText(quantities), counts);
        std::vector<StoredUpload> kept;
        QVERIFY(store->uploads({}, &kept, &error));
        QCOMPARE(int(kept.size()), uploads);
        int tries = 0;
        for (const StoredUpload &upload : kept)
            tries += upload.tries;
        QCOMPARE(tries, int(steps.size()));
    }

    void anotherTryAddsNoRecords_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // Importing the same files again changes nothing but the tries.
    void anotherTryAddsNoRecords()
    {
        QFETCH(StoreBackend, backend);
        std::unique_ptr<RecordStore> store = openUrl(freshUrl(backend));
        QVERIFY(store);
        const IncomingUpload upload = incoming({"X", "a1 b2", true, 1});
        const IngestResult first = store->ingest(upload);
        QVERIFY(first.error.isEmpty());
        QVERIFY(!first.anotherTry);
        QCOMPARE(first.records, 2);
        const IngestResult second = store->ingest(upload);
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));
        QVERIFY(second.anotherTry);
        QCOMPARE(second.uploadId, first.uploadId);
        int listed = 0;
        QString error;
        QVERIFY(store->forEachRecord(
            {}, [&](const StoredRecord &) { return ++listed, true; }, &error));
        QCOMPARE(listed, 2);
        // The seam of the upload path says only whether it is kept.
        QCOMPARE(store->recordUpload(QStringLiteral("COM2"), "X", upload.stream, upload.verdict, QString(), 2,
                                     testPcTime(3), QStringLiteral("pc")),
                 QString());
        std::vector<StoredUpload> kept;
        QVERIFY(store->uploads({}, &kept, &error));
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept[0].tries, 3);
    }

    void filters_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<RecordFilter>("filter");
        QTest::addColumn<QString>("barcodes"); // listed, in order
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            RecordFilter f;
            *row("every counted record") << backend << f << "a b c q r";
            f = {};
            f.scanner = QStringLiteral("Y");
            *row("one scanner") << backend << f << "q r";
            f = {};
            f.barcode = QStringLiteral("b");
            *row("one barcode") << backend << f << "b";
            f = {};
            f.like = QStringLiteral("%q%");
            *row("like") << backend << f << "q";
            f = {};
            f.like = QStringLiteral("A");
            *row("like has case") << backend << f << "";
            f = {};
            f.since = QStringLiteral("2024-05-17T08:02:00");
            f.until = QStringLiteral("2024-05-17T08:04:00");
            *row("since and until") << backend << f << "b c";
            f = {};
            f.withRepeats = true;
            *row("with repeats") << backend << f << "a a b c q r";
            f = {};
            f.withIncomplete = true;
            *row("with incomplete") << backend << f << "a b c q z r";
            f = {};
            f.since = QStringLiteral("2024-05-17T10:00:00");
            // r carries no valid time: its upload's time stands in.
            *row("no scan time: the upload's") << backend << f << "r";
        });
    }

    void filters()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(RecordFilter, filter);
        QFETCH(QString, barcodes);
        std::unique_ptr<RecordStore> store = openUrl(freshUrl(backend));
        QVERIFY(store);
        for (const Step &step : QList<Step>{{"X", "a1", true, 1}, {"X", "a1 b2 c3", true, 2}, {"X", "z9", false, 3}})
            QVERIFY(store->ingest(incoming(step)).error.isEmpty());
        IncomingUpload other = incoming({"Y", "q5", true, 4});
        // r was scanned with a clock that was never set: month 0.
        other.stream =
            "\x02Y       00002" + stamp(24, 5, 17, 8, 5, 0) + "Bq" + kEnd + stamp(0, 0, 0, 0, 0, 0) + "Br" + kEnd;
        other.verdict = judgeUpload(other.stream);
        other.pcTime = QDateTime(QDate(2024, 5, 17), QTime(12, 0), Qt::LocalTime);
        QVERIFY(other.verdict.complete());
        QVERIFY(store->ingest(other).error.isEmpty());

        QStringList listed;
        QString error;
        QVERIFY2(store->forEachRecord(
                     filter, [&](const StoredRecord &r) { return listed << r.barcode, true; }, &error),
                 qPrintable(error));
        QCOMPARE(listed.join(QLatin1Char(' ')), barcodes);
    }

    void countBy_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<CountBy>("by");
        QTest::addColumn<QString>("counts");
        onEachBackend([](StoreBackend backend, const char *name) {
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(name, what)));
            };
            *row("scanner") << backend << CountBy::Scanner << "X=3 Y=1";
            *row("day") << backend << CountBy::Day << "2024-05-17=3 2024-05-18=1";
            *row("hour") << backend << CountBy::Hour << "2024-05-17T08=3 2024-05-18T09=1";
        });
    }

    void countBy()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(CountBy, by);
        QFETCH(QString, counts);
        std::unique_ptr<RecordStore> store = openUrl(freshUrl(backend));
        QVERIFY(store);
        QVERIFY(store->ingest(incoming({"X", "a1 b2 c3", true, 1})).error.isEmpty());
        IncomingUpload next = incoming({"Y", "", true, 2});
        next.stream = "\x02Y       00001" + stamp(24, 5, 18, 9, 0, 0) + "Ba" + kEnd;
        next.verdict = judgeUpload(next.stream);
        QVERIFY(store->ingest(next).error.isEmpty());
        std::vector<Quantity> quantities;
        QString error;
        QVERIFY2(store->count({}, by, &quantities, &error), qPrintable(error));
        QCOMPARE(countsText(quantities), counts);
    }

    void migrations_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        QTest::addColumn<int>("from"); // 0: an empty database
        onEachBackend([](StoreBackend backend, const char *name) {
            for (int from = 0; from < storeschema::kLatestVersion; ++from)
                QTest::newRow(qPrintable(QStringLiteral("%1/from %2").arg(name).arg(from))) << backend << from;
        });
    }

    // What an earlier version kept is there after the migration, and the store works on.
    void migrations()
    {
        QFETCH(StoreBackend, backend);
        QFETCH(int, from);
        const QString url = freshUrl(backend);
        if (backend == StoreBackend::Sqlite) {
            // An empty file, as a first run may leave it.
            QFile empty(url.mid(7));
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        if (from > 0) {
            RawDatabase raw(url);
            QSqlDatabase db = raw.db();
            QString error;
            QVERIFY2(storeschema::apply(db, backend, 0, from, &error), qPrintable(error));
            QSqlQuery query(db);
            QVERIFY2(
                query.exec(QStringLiteral(
                    "INSERT INTO uploads (machine_id, port, host, pc_time_utc, pc_utc_offset, pc_time_local, attempt,"
                    " header_count, arrived, complete, stream_sha256, record_count, records_sha256)"
                    " VALUES ('OLD', 'COM1', 'pc', '2024-01-01T00:00:00Z', 0, '2024-01-01T00:00:00', 1, 1, 1, 1,"
                    " 'x', 1, 'y')")),
                qPrintable(query.lastError().text()));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO records (upload_id, position, raw, barcode, record_time)"
                                              " SELECT id, 0, 'r', 'old', '2024-01-01T00:00:00' FROM uploads")));
        }
        std::unique_ptr<RecordStore> store = openUrl(url);
        QVERIFY(store);
        QSqlDatabase db = store->database();
        QString error;
        QCOMPARE(storeschema::version(db, &error), storeschema::kLatestVersion);
        QVERIFY(store->ingest(incoming({"X", "a1", true, 1})).error.isEmpty());
        QVERIFY(store->ingest(incoming({"X", "a1", true, 1})).anotherTry);
        QStringList listed;
        QVERIFY(store->forEachRecord(
            {}, [&](const StoredRecord &r) { return listed << r.barcode, true; }, &error));
        QCOMPARE(listed.join(QLatin1Char(' ')), from > 0 ? QStringLiteral("old a") : QStringLiteral("a"));
    }

    void newerDatabaseRefused_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    void newerDatabaseRefused()
    {
        QFETCH(StoreBackend, backend);
        const QString url = freshUrl(backend);
        {
            std::unique_ptr<RecordStore> store = openUrl(url);
            QVERIFY(store);
            QSqlQuery query(store->database());
            QVERIFY(query.exec(
                QStringLiteral("UPDATE store_schema SET version = %1").arg(storeschema::kLatestVersion + 1)));
        }
        QString error;
        QVERIFY(!RecordStore::open(*parseStoreLocation(url, &error), &error));
        QVERIFY2(
            error.contains(QStringLiteral("schema version %1 is newer than this program's (%2); it is left as it is")
                               .arg(storeschema::kLatestVersion + 1)
                               .arg(storeschema::kLatestVersion)),
            qPrintable(error));
        RawDatabase raw(url);
        QSqlDatabase db = raw.db();
        QCOMPARE(storeschema::version(db, &error), storeschema::kLatestVersion + 1);
    }

    // Two programs collecting at once into one server: nothing lost, nothing twice.
    void concurrentIngest_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    void concurrentIngest()
    {
        QFETCH(StoreBackend, backend);
        const QString url = freshUrl(backend);
        QVERIFY(openUrl(url));
        constexpr int kUploads = 40;
        // Both send every scanner's uploads; each stream is kept once, the other arrival a try.
        const auto collect = [&](int first, QStringList *errors) {
            std::unique_ptr<RecordStore> store = openUrl(url);
            if (!store) {
                errors->append(QStringLiteral("no store"));
                return;
            }
            for (int i = 0; i < kUploads; ++i) {
                const int n = (first + i) % kUploads;
                const Step step{QByteArray("S") + QByteArray::number(n % 4),
                                QStringLiteral("a%1 b%2").arg(n).arg(n + 1), true, n};
                const IngestResult result = store->ingest(incoming(step));
                if (!result.error.isEmpty())
                    errors->append(result.error);
            }
        };
        QStringList errorsA;
        QStringList errorsB;
        std::unique_ptr<QThread> a(QThread::create(collect, 0, &errorsA));
        std::unique_ptr<QThread> b(QThread::create(collect, kUploads / 2, &errorsB));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QCOMPARE(errorsA, QStringList());
        QCOMPARE(errorsB, QStringList());
        std::unique_ptr<RecordStore> store = openUrl(url);
        std::vector<StoredUpload> kept;
        QString error;
        QVERIFY(store->uploads({}, &kept, &error));
        QCOMPARE(int(kept.size()), kUploads);
        int tries = 0;
        int records = 0;
        for (const StoredUpload &upload : kept) {
            tries += upload.tries;
            records += upload.records;
        }
        QCOMPARE(tries, 2 * kUploads);
        QCOMPARE(records, 2 * kUploads);
        int listed = 0;
        RecordFilter all;
        all.withRepeats = true;
        QVERIFY(store->forEachRecord(
            all, [&](const StoredRecord &) { return ++listed, true; }, &error));
        QCOMPARE(listed, 2 * kUploads);
    }

    void awkwardRecords_data()
    {
        QTest::addColumn<StoreBackend>("backend");
        onEachBackend([](StoreBackend backend, const char *name) { QTest::newRow(name) << backend; });
    }

    // More records than one statement takes, with barcodes that quoting, array literals or NUL
    // could spoil, and records without a valid time: each kept as it came, in its place, and a
    // repeat of them all found again.
    void awkwardRecords()
    {
        QFETCH(StoreBackend, backend);
        const QList<QByteArray> barcodes{
            "a\"b",      "a\\b", "a,b",   "{c}",          "NULL", "it's", QByteArray("x\0y", 3),
            "\xe9t\xe9", " d ",  "\\x00", "4006381333931"};
        constexpr int kRecords = 12001;
        QByteArray stream = "\x02W       " + QByteArray::number(kRecords).rightJustified(5, '0');
        QList<QByteArray> raws;
        const QByteArray withNul("x\0y", 3);
        qint64 withNulCount = 0;
        for (int i = 0; i < kRecords; ++i) {
            withNulCount += barcodes[i % barcodes.size()] == withNul ? 1 : 0;
            // Every seventh carries a clock that was never set.
            const QByteArray time = i % 7 == 3 ? stamp(0, 0, 0, 0, 0, 0) : stamp(24, 5, 17, 8, i / 60 % 60, i % 60);
            raws << time + 'B' + barcodes[i % barcodes.size()];
            stream += raws.last() + kEnd;
        }
        IncomingUpload upload;
        upload.port = QStringLiteral("COM1");
        upload.stream = stream;
        upload.verdict = judgeUpload(stream);
        upload.pcTime = testPcTime(1);
        QVERIFY(upload.verdict.complete());
        std::unique_ptr<RecordStore> store = openUrl(freshUrl(backend));
        QVERIFY(store);
        const IngestResult first = store->ingest(upload);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.records, kRecords);

        QSqlQuery query(store->database());
        QVERIFY(query.prepare(QStringLiteral("SELECT position, raw, barcode, scan_time FROM records"
                                             " WHERE upload_id = ? ORDER BY position")));
        query.addBindValue(first.uploadId);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        int row = 0;
        while (query.next()) {
            QCOMPARE(query.value(0).toInt(), row);
            QCOMPARE(query.value(1).toByteArray(), raws[row]);
            QCOMPARE(query.value(2).toString(), textOfBytes(barcodes[row % barcodes.size()]));
            QCOMPARE(query.value(3).isNull(), row % 7 == 3);
            ++row;
        }
        QCOMPARE(row, kRecords);

        std::vector<Quantity> quantities;
        QString error;
        RecordFilter filter;
        filter.barcode = textOfBytes(withNul);
        QVERIFY2(store->count(filter, CountBy::Barcode, &quantities, &error), qPrintable(error));
        QCOMPARE(quantities.size(), size_t(1));
        QCOMPARE(quantities[0].quantity, withNulCount);

        IncomingUpload next = upload;
        next.stream = "\x02W       " + QByteArray::number(kRecords + 1).rightJustified(5, '0') + stream.mid(14)
                      + stamp(24, 5, 17, 9, 0, 0) + "Bnew" + kEnd;
        next.verdict = judgeUpload(next.stream);
        next.pcTime = testPcTime(2);
        const IngestResult second = store->ingest(next);
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));
        QCOMPARE(second.repeats, kRecords);
        quantities.clear();
        QVERIFY(store->count({}, CountBy::Scanner, &quantities, &error));
        QCOMPARE(quantities.size(), size_t(1));
        QCOMPARE(quantities[0].quantity, qint64(kRecords + 1));
    }

    void recordsOfStream()
    {
        const QByteArray stream = "\x02"
                                  "ID000001"
                                  "00003"
                                  + stamp(24, 5, 17, 8, 1, 2) + "B4006381333931" + kEnd + stamp(24, 5, 17, 8, 1, 3)
                                  + kMarker + kEnd + stamp(24, 13, 1, 0, 0, 0) + QByteArray("Ba\0b", 4) + kEnd;
        const StreamRecords parsed = streamRecords(stream);
        QCOMPARE(parsed.machineId, QByteArray("ID000001"));
        QCOMPARE(parsed.records.size(), size_t(2));
        QCOMPARE(parsed.records[0].raw, stamp(24, 5, 17, 8, 1, 2) + "B4006381333931");
        QCOMPARE(parsed.records[0].barcode, QStringLiteral("4006381333931"));
        QCOMPARE(parsed.records[0].scanTime, QStringLiteral("2024-05-17T08:01:02"));
        QCOMPARE(parsed.records[1].raw, stamp(24, 13, 1, 0, 0, 0) + QByteArray("Ba\0b", 4));
        QVERIFY(parsed.records[1].scanTime.isNull());
        QCOMPARE(parsed.records[1].barcode, QStringLiteral("a\uFFFDb"));
    }

    void locations_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("display"); // empty: refused
        QTest::addColumn<QString>("host");
        QTest::newRow("sqlite") << "sqlite:/srv/r.sqlite"
                                << "sqlite:/srv/r.sqlite"
                                << "";
        QTest::newRow("sqlite, three slashes") << "sqlite:///srv/r.sqlite"
                                               << "sqlite:/srv/r.sqlite"
                                               << "";
        QTest::newRow("sqlite without a file") << "sqlite:"
                                               << ""
                                               << "";
        QTest::newRow("server") << "postgresql://scan@db.example:5433/stock"
                                << "postgresql://scan@db.example:5433/stock"
                                << "db.example";
        QTest::newRow("postgres scheme") << "postgres://scan@db/stock"
                                         << "postgresql://scan@db/stock"
                                         << "db";
        QTest::newRow("socket") << "postgresql://scan@/stock?host=/run/postgresql"
                                << "postgresql://scan@/stock?host=/run/postgresql"
                                << "/run/postgresql";
        QTest::newRow("a password") << "postgresql://scan:secret@db/stock"
                                    << ""
                                    << "";
        QTest::newRow("no server") << "postgresql://scan@/stock"
                                   << ""
                                   << "";
        QTest::newRow("another scheme") << "mysql://scan@db/stock"
                                        << ""
                                        << "";
        QTest::newRow("a relative socket") << "postgresql://scan@/stock?host=run"
                                           << ""
                                           << "";
    }

    void locations()
    {
        QFETCH(QString, url);
        QFETCH(QString, display);
        QFETCH(QString, host);
        QString error;
        const std::optional<StoreLocation> location = parseStoreLocation(url, &error);
        QCOMPARE(location.has_value(), !display.isEmpty());
        if (!location) {
            QVERIFY(!error.isEmpty());
            // Never shown back, even in the error.
            QVERIFY(!error.contains(QStringLiteral("secret")));
            return;
        }
        QCOMPARE(location->display(), display);
        QCOMPARE(location->host, host);
    }

    void choice()
    {
        FakeUserStore settings;
        QString error;
        QCOMPARE(chooseStoreLocation(QString(), settings, &error)->path, defaultStorePath());
        QVERIFY(defaultStorePath().endsWith(QStringLiteral("/Orvix850/records.sqlite")));
        settings.setValue(kDatabaseSection, kDatabaseKey, QStringLiteral("postgresql://scan@db/stock"));
        QCOMPARE(chooseStoreLocation(QString(), settings, &error)->display(),
                 QStringLiteral("postgresql://scan@db/stock"));
        QCOMPARE(chooseStoreLocation(QStringLiteral("sqlite:/x.sqlite"), settings, &error)->path,
                 QStringLiteral("/x.sqlite"));
        settings.setValue(kDatabaseSection, kDatabaseKey, QStringLiteral("nonsense"));
        QVERIFY(!chooseStoreLocation(QString(), settings, &error));
        QVERIFY2(error.startsWith(QStringLiteral("[Data] Database in the per-user store: nonsense")),
                 qPrintable(error));
    }

    // A server that is not there: the message names it and says why.
    void serverDown()
    {
        StoreLocation location;
        location.backend = StoreBackend::PostgreSQL;
        location.host = m_files.filePath(QStringLiteral("nothing-here"));
        location.user = QStringLiteral("scan");
        location.database = QStringLiteral("stock");
        QString error;
        QVERIFY(!RecordStore::open(location, &error));
        QVERIFY2(error.startsWith(QStringLiteral("the records database %1: ").arg(location.display())),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("expected"); // empty: refused
        const int since = int(TimeBound::Since);
        const int until = int(TimeBound::Until);
        QTest::newRow("today") << "today" << since << "2024-05-17T00:00:00";
        QTest::newRow("until today") << "today" << until << "2024-05-18T00:00:00";
        QTest::newRow("yesterday") << "yesterday" << since << "2024-05-16T00:00:00";
        QTest::newRow("7d") << "7d" << since << "2024-05-10T15:30:00";
        QTest::newRow("12h") << "12h" << since << "2024-05-17T03:30:00";
        QTest::newRow("a date") << "2024-05-01" << since << "2024-05-01T00:00:00";
        QTest::newRow("a date, until") << "2024-05-01" << until << "2024-05-02T00:00:00";
        QTest::newRow("local time") << "2024-05-01T08:15" << since << "2024-05-01T08:15:00";
        QTest::newRow("nonsense") << "soon" << since << "";
        QTest::newRow("no such day") << "2024-02-30" << since << "";
    }

    void times()
    {
        QFETCH(QString, text);
        QFETCH(int, bound);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2024, 5, 17), QTime(15, 30), Qt::LocalTime);
        const std::optional<QString> time = storeTimeOf(text, TimeBound(bound), now);
        QCOMPARE(time.value_or(QString()), expected);
    }

    void utcTimeIsLocal()
    {
        const QDateTime now(QDate(2024, 5, 17), QTime(15, 30), Qt::LocalTime);
        const QDateTime utc(QDate(2024, 5, 1), QTime(8, 15), QTimeZone::utc());
        QCOMPARE(storeTimeOf(QStringLiteral("2024-05-01T08:15:00Z"), TimeBound::Since, now).value_or(QString()),
                 storeTime(utc));
    }
};

QTEST_GUILESS_MAIN(tst_store)
#include "tst_store.moc"
