// The records database held to the databases' own speed, side by side in one run, on SQLite and
// on a PostgreSQL server of the bench's own:
// - import: `orvixctl records import` of 10 files of 10,000 records into stores of 0, 1 million
//   and RECORDS records, against a small C program that inserts the same rows into the same schema
//   with one prepared statement, 100,000 rows a transaction (SQLite; goal 1.2 times), and against
//   `psql \copy` of the same rows (PostgreSQL, empty and RECORDS; goal 1.1 times);
// - size: the bytes a record takes in a store that `records import` filled with 1 million
//   records (goal: 100 on SQLite, 150 on PostgreSQL);
// - searches on the store of RECORDS records, output included, against the same question in
//   hand-written SQL in the sqlite3 shell and psql (goal 1.5 times): 200 barcodes one after another,
//   one scanner's day (100,000 rows), the count per day, and the whole count by item.
// Each anchor's output is held against the program's, byte for byte.
#include "benchargs.h"
#include "benchcleanup.h"
#include "benchstores.h"
#include "postgresserver.h"
#include "rawdatafile.h"
#include "recordrow.h"
#include "recordsoutput.h"
#include "recordstore.h"
#include "teststreams.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Sets the work of orvixctl beside tools that do the same more directly, and prints the ratio of
// the times. Bench::sqlite and Bench::postgres take the same path: they make base stores, import
// the files of makeUploads into fresh copies in turn with the anchor, weigh a store that import
// filled, and hand the large store to the searches. The anchors' rows and SQL are written out
// here, so they have to follow a change to the schema or to the program's output. A step that
// returns false ends the run; a ratio above its goal is only printed.
const BenchUsage kUsage{
    "[RECORDS [sqlite|postgresql]]",
    "Times orvixctl records import and its searches beside the databases' own tools, and the bytes a\n"
    "record takes on disk: RECORDS (default 10000000, a multiple of 10000) records in the large store,\n"
    "both back ends unless one is named. Each figure is printed beside its anchor with the ratio and\n"
    "whether it is within its goal or ABOVE it. Needs sqlite3 and psql. The large SQLite store is made\n"
    "once and kept in $XDG_CACHE_HOME/orvix-bench (~/.cache/orvix-bench) for later runs; everything\n"
    "else, its PostgreSQL server among it, goes when the bench ends, however it ends.\n",
    2};

// Ten files of 10,000 records: each timed import is of 100,000.
constexpr int kImportFiles = 10;
// Odd, so that the median is one run's own time. In three rounds orvixctl goes first twice and the
// anchor once.
constexpr int kImportRounds = 3;
// A hundred files of 10,000 records make the million on which the size is taken.
constexpr int kSizeFiles = 100;
constexpr int kBarcodeSearches = 200;
constexpr double kImportGoalSqlite = 1.2;
constexpr double kImportGoalPostgres = 1.1;
constexpr double kSearchGoal = 1.5;
constexpr int kScannerDay = 42; // BENCH042's records are all on day 42 of 2024

const QString kOrvixctl = QStringLiteral(ORVIX_BIN_DIR "/orvixctl");
const QString kAnchor = QStringLiteral(ORVIX_BIN_DIR "/bench_store_anchor");

// The outcome of one program. ok tells of the program's run; out is empty when its output file
// could not be read.
struct Timed
{
    double seconds = 0;
    QByteArray out;
    bool ok = false;
};

// Runs a program; its standard output into a file of the bench's folder, read back.
Timed runTimed(const QString &program, const QStringList &arguments, const QString &outFile, const QString &inFile = {})
{
    QProcess process;
    // Straight into a file rather than through a pipe, so that the program does not wait for this
    // process to read along.
    process.setStandardOutputFile(outFile);
    if (!inFile.isEmpty())
        process.setStandardInputFile(inFile);
    // The program's own error messages go to the bench's standard error, where they explain a
    // failed run.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    Timed timed;
    // No time limit, since an import into a large store may take long. The wait also fails when
    // the program could not be started, and the exit status tells a crash, after which the exit
    // code means nothing.
    timed.ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    // Taken before the output is read back, so that reading it is not part of the program's time.
    timed.seconds = timer.nsecsElapsed() / 1e9;
    const int code = process.exitCode();
    // import ends with 0; nothing here is incomplete.
    timed.ok = timed.ok && code == 0;
    if (!timed.ok)
        std::fprintf(stderr, "bench_store: %s %s ended with %d\n", qPrintable(program), qPrintable(arguments.join(' ')),
                     code);
    QFile file(outFile);
    if (file.open(QIODevice::ReadOnly))
        timed.out = file.readAll();
    return timed;
}

void verdict(const char *what, double ours, double anchor, double goal, const char *anchorName,
             std::optional<bool> same = std::nullopt)
{
    // Example: 1.15 s against 1.00 s is 1.15 times, within the import goal of 1.2 on SQLite and
    // above that of 1.1 on PostgreSQL. Without a value for same nothing is said of the outputs, as
    // for the imports, which have none to compare.
    const double ratio = ours / anchor;
    std::printf("%s: %.3f s, %s %.3f s: %.2f times: %s the goal of %.1f%s\n", what, ours, anchorName, anchor, ratio,
                ratio <= goal ? "within" : "ABOVE", goal,
                !same   ? ""
                : *same ? " (outputs equal)"
                        : " (OUTPUTS DIFFER)");
    std::fflush(stdout);
}

// The bench's uploads: files of 10,000 records of scanners of their own, named as the archive names
// them, and the same uploads as rows for the anchors (uploads from firstId on).
struct Uploads
{
    // In the order of the ids: the file at place n holds the upload that has id firstId + n in the
    // anchors' rows.
    QStringList files;
    QByteArray anchorRows;  // bench_store_anchor's
    QByteArray uploadsCopy; // psql's \copy of uploads
    QByteArray recordsCopy; // and of records
    qint64 records = 0;
};

Uploads makeUploads(const QString &folder, const QString &prefix, int count, qint64 firstId)
{
    Uploads made;
    QDir().mkpath(folder);
    // Record times count seconds from 2000-01-01, as the SQL below shows, while pc_time is Unix
    // time. The constant leads from the one to the other.
    const qint64 unixOf2024 = benchstores::firstDay() + recordtime::kUnixOf2000;
    for (int n = 0; n < count; ++n) {
        // The prefix and four digits, such as IMP0007. In the stream's header the name is padded
        // to eight characters, or cut to them, because the header has a fixed length; the anchors'
        // rows carry it without the padding.
        const QByteArray machine = (prefix + QString::number(n).rightJustified(4, QLatin1Char('0'))).toLatin1();
        QByteArray stream = "\x02" + machine.leftJustified(8, ' ', true)
                            + QByteArray::number(benchstores::kPerUpload).rightJustified(5, '0');
        // Counts months of 28 days, so that a date always exists without asking a calendar: day 42
        // gives month 1 + 42 / 28 = 2 and day 1 + 42 % 28 = 15.
        const int day = n % benchstores::kDays;
        for (int i = 0; i < benchstores::kPerUpload; ++i) {
            // One record a second from midnight: record 3725 is at 01:02:05, and the last of
            // 10,000 at 02:46:39. The remainder keeps the time within one day.
            const int second = i % 86400;
            stream += stamp(24, 1 + day / 28, 1 + day % 28, second / 3600, second / 60 % 60, second % 60) + 'B'
                      + benchstores::barcodeOf(benchstores::itemOf(n, i)) + kEnd;
        }
        // The archive's name gives the PC's time: a minute apart, from 2024-06-01.
        const QDateTime pcTime = QDateTime(QDate(2024, 6, 1), QTime(0, 0)).addSecs(60 * n);
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1-%2.raw")
                .arg(pcTime.toString(QStringLiteral("yyyyMMdd-HHmmss")), QString::fromLatin1(machine)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(rawDataFile(stream)) < 0)
            std::fprintf(stderr, "bench_store: cannot write %s\n", qPrintable(path));
        made.files << path;
        const qint64 id = firstId + n;
        const QByteArray idText = QByteArray::number(id);
        // The fields are separated by tabs, with U at the start of an upload's line and R at that
        // of a record's. The upload comes before its records, which refer to it by its id.
        made.anchorRows += "U\t" + idText + '\t' + machine + '\t' + QByteArray::number(unixOf2024) + '\t'
                           + QByteArray::number(benchstores::kPerUpload) + '\t'
                           + QByteArray::number(benchstores::kPerUpload) + '\n';
        // These values stand in the order of the column list of \copy in Bench::postgres, and the
        // two must change together. The id fills both hash columns, which gives each upload a
        // value of its own without hashing. State 0, complete 1 and repeats 0 are what the
        // searches' conditions let through.
        made.uploadsCopy += idText + '\t' + machine + "\timport\tanchor\t" + QByteArray::number(unixOf2024) + "\t0\t1\t"
                            + QByteArray::number(benchstores::kPerUpload) + '\t'
                            + QByteArray::number(benchstores::kPerUpload) + "\t1\t0\t" + idText + '\t'
                            + QByteArray::number(benchstores::kPerUpload) + '\t' + idText + "\t0\t1\n";
        // Parsed from the same stream that went into the file, so that the anchors insert the rows
        // which the file holds and the two cannot drift apart.
        for (const RecordRow &row : recordRowsOf(stream, 0)) {
            // The same cells serve both anchors: behind an R for the SQLite one, and as they are
            // for \copy.
            const QByteArray cells = idText + '\t' + QByteArray::number(row.position) + '\t'
                                     + QByteArray::number(row.time) + '\t' + QByteArray::number(row.lead) + '\t'
                                     + row.barcode + '\n';
            made.anchorRows += "R\t" + cells;
            made.recordsCopy += cells;
        }
        made.records += benchstores::kPerUpload;
    }
    return made;
}

double median(std::vector<double> values)
{
    // Works on a copy and needs at least one value.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::unique_ptr<RecordStore> openStore(const QString &url)
{
    QString error;
    // The URL has to be one that parseStoreLocation accepts, as its answer is used without a look.
    // Callers also rely on opening to lay out the schema in a new store: the empty ones are opened
    // once for nothing else. The result is null after a failure, which has then been printed.
    Result<std::unique_ptr<RecordStore>> store = RecordStore::open(*parseStoreLocation(url, &error));
    if (!store.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.failure().message()));
        return nullptr;
    }
    return std::move(store.value());
}

qint64 maxUploadId(const QString &url)
{
    // MAX over an empty table is NULL, which COALESCE turns into 0, so the first new id is 1. The
    // store is let go on return, and has to be: PostgreSQL does not copy a template database while
    // another session is connected to it.
    std::unique_ptr<RecordStore> store = openStore(url);
    return store ? store->sql().value(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM uploads")).value().toLongLong()
                 : 0;
}

// The four searches as the program asks them and as hand-written SQL asks them.
struct Searches
{
    QStringList barcodes;
    QString scannerDayFrom; // "2024-02-12"
    QByteArray scannerDaySql;
    QByteArray perDaySql;
    QByteArray wholeCountSql;
    QByteArray barcodeSql; // with %1 for the barcode
};

Searches searchesFor(StoreBackend backend)
{
    const bool sqlite = backend == StoreBackend::Sqlite;
    Searches searches;
    // Steps of 241 spread the picks over the items instead of taking neighbours: 0, 241, 482 and
    // so on to 199 * 241 = 47,959, wrapped round at the number of items.
    for (int i = 0; i < kBarcodeSearches; ++i)
        searches.barcodes << QString::fromLatin1(benchstores::barcodeOf(i * 241 % benchstores::kItems));
    // Days count from 0 on 1 January: of the 42, January takes 31, and 11 are left, which gives 12
    // February. The same number makes the scanner's name, so the two stay matched.
    const qint64 dayStart = benchstores::firstDay() + qint64(kScannerDay) * recordtime::kDay;
    searches.scannerDayFrom = recordtime::dayText(dayStart);
    // SQLite's function wants Unix seconds, so 946684800, the Unix time of 2000-01-01, is added;
    // PostgreSQL adds the seconds to that date itself. Both have to give the program's text to the
    // letter, since the outputs are compared byte for byte.
    const QByteArray scanTime = sqlite ? "strftime('%Y-%m-%dT%H:%M:%S', r.time + 946684800, 'unixepoch')"
                                       : "to_char(timestamp '2000-01-01' + r.time * interval '1 second',"
                                         " 'YYYY-MM-DD\"T\"HH24:MI:SS')";
    // pc_time is Unix time already and needs no shift. It is shown in UTC with a Z, which the scan
    // time does not have.
    const QByteArray uploadTime = sqlite ? "strftime('%Y-%m-%dT%H:%M:%SZ', u.pc_time, 'unixepoch')"
                                         : "to_char(to_timestamp(u.pc_time) AT TIME ZONE 'UTC',"
                                           " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";
    // The column names are more than labels: the shells print them as the heading, which is
    // compared with the program's. The conditions have to pick the rows that the program's own
    // search picks.
    const QByteArray select = "SELECT " + scanTime + " AS scan_time, u.machine_id AS scanner, r.barcode, " + uploadTime
                              + " AS upload_time, r.upload_id FROM records r JOIN uploads u ON u.id = r.upload_id"
                                " WHERE u.state = 0 AND u.complete = 1 AND r.position >= u.repeats";
    // Records of the same second are put in order by upload and position. Without that the two
    // outputs could hold the same rows and still differ. The semicolon and newline let many
    // questions stand in one script.
    const QByteArray order = " ORDER BY r.time, r.upload_id, r.position;\n";
    // QString::arg fills in the barcode later. It replaces a percent sign followed by digits, so
    // the %Y and %H of the time formats pass through it unchanged.
    searches.barcodeSql = select + " AND r.barcode = '%1'" + order;
    // From the day's first second up to, but not including, the next day's, so that midnight
    // belongs to one day only.
    searches.scannerDaySql = select + " AND u.machine_id = 'BENCH"
                             + QByteArray::number(kScannerDay).rightJustified(3, '0')
                             + "' AND r.time >= " + QByteArray::number(dayStart) + " AND r.time < "
                             + QByteArray::number(dayStart + recordtime::kDay) + order;
    // Cuts a time down to its day. For 90,061 the remainder of 86,400 is 3,661, which leaves
    // 86,400, so SQLite shows 2000-01-02; for PostgreSQL the whole division gives 1, one day after
    // 2000-01-01.
    const QByteArray day = sqlite ? "date(946684800 + r.time - r.time % 86400, 'unixepoch')"
                                  : "to_char(date '2000-01-01' + (r.time / 86400)::int, 'YYYY-MM-DD')";
    const QByteArray counted = " FROM records r JOIN uploads u ON u.id = r.upload_id WHERE u.state = 0 AND"
                               " u.complete = 1 AND r.position >= u.repeats";
    searches.perDaySql = "SELECT " + day + " AS day, COUNT(*) AS quantity" + counted + " GROUP BY 1 ORDER BY 1;\n";
    // Items counted equally often are put in order by barcode, for a fixed order again.
    searches.wholeCountSql =
        "SELECT r.barcode, COUNT(*) AS quantity" + counted + " GROUP BY r.barcode ORDER BY quantity DESC, r.barcode;\n";
    return searches;
}

// Holds the comparisons for both back ends, with their files in one folder. Names such as
// anchor.out and q1.ours are used by both, so one back end has to be finished before the other
// begins. m_server is null until postgres() sets it, and shell() needs it for PostgreSQL.
class Bench
{
public:
    Bench(const QString &folder, qint64 largeRecords)
        : m_folder(folder)
        , m_large(largeRecords)
    {
    }

    bool sqlite();
    bool postgres(PostgresServer &server);

private:
    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }
    // An anchor's question through its shell; the time and the output.
    Timed shell(StoreBackend backend, const QString &target, const QByteArray &sql, const QString &name);
    bool searches(StoreBackend backend, const QString &url, const QString &target);

    const QString m_folder;
    const qint64 m_large;
    PostgresServer *m_server = nullptr;
};

Timed Bench::shell(StoreBackend backend, const QString &target, const QByteArray &sql, const QString &name)
{
    const QString script = path(name + QStringLiteral(".sql"));
    if (backend == StoreBackend::Sqlite) {
        // The two dot commands make the sqlite3 shell write tabs between the cells and a heading
        // line, as the program does. The script goes in on standard input.
        writeFile(script, ".mode tabs\n.headers on\n" + sql);
        return runTimed(QStringLiteral("sqlite3"), {target}, path(name + QStringLiteral(".anchor")), script);
    }
    writeFile(script, sql);
    // -X keeps the user's psqlrc out of it. Unaligned output with tabs and without the footer of
    // row counts leaves just what the program prints. A folder given as the host makes psql use
    // the Unix socket in it. The target is a database name here, where sqlite3 takes a file.
    return runTimed(QStringLiteral("psql"),
                    {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-F"),
                     QStringLiteral("\t"), QStringLiteral("-P"), QStringLiteral("footer=off"), QStringLiteral("-h"),
                     m_server->folder(), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), target,
                     QStringLiteral("-f"), script},
                    path(name + QStringLiteral(".anchor")));
}

bool Bench::searches(StoreBackend backend, const QString &url, const QString &target)
{
    const char *name = backend == StoreBackend::Sqlite ? "sqlite" : "postgresql";
    const QString shellName = backend == StoreBackend::Sqlite ? QStringLiteral("sqlite3") : QStringLiteral("psql");
    const Searches searches = searchesFor(backend);
    const QString records = QString::number(m_large);

    // 200 barcodes one after another: in one program, as in one shell, so that neither pays for
    // starting 200 times.
    std::unique_ptr<RecordStore> store = openStore(url);
    if (!store)
        return false;
    QByteArray ours;
    QElapsedTimer timer;
    // The store is opened before the clock starts, so oursSeconds holds the searches and the
    // writing of their output.
    timer.start();
    for (const QString &barcode : searches.barcodes) {
        RecordFilter filter;
        filter.barcode = barcode;
        // The rows come in pieces through the callback and are gathered in memory in the order
        // asked, so that the whole can be compared with the shell's output.
        if (!writeRecordRows(*store, filter, RowsForm::Text, [&](const QByteArray &bytes) { ours += bytes; }).ok())
            return false;
    }
    // Written before the clock is read, because the shell's time also includes writing its answers
    // to a file.
    writeFile(path(QStringLiteral("barcodes.ours")), ours);
    const double oursSeconds = timer.nsecsElapsed() / 1e9;
    QByteArray sql;
    // One script with a question for each barcode, so that a single shell answers them in the same
    // order as the program.
    for (const QString &barcode : searches.barcodes)
        sql += QString::fromLatin1(searches.barcodeSql).arg(barcode).toLatin1();
    Timed anchor = shell(backend, target, sql, QStringLiteral("barcodes"));
    // The shell heads each answer; the program's each list.
    verdict(qPrintable(QStringLiteral("%1: %2 barcode searches on %3 records, in one program")
                           .arg(name)
                           .arg(kBarcodeSearches)
                           .arg(records)),
            oursSeconds, anchor.seconds, kSearchGoal, qPrintable(shellName), ours == anchor.out);

    // The arguments are those that follow "orvixctl records"; the loop adds the store. One date
    // for both --since and --until asks for that whole day, which the SQL writes as a range of
    // seconds. A count without --by is by item.
    const struct
    {
        const char *what;
        QStringList arguments;
        QByteArray sql;
    } questions[] = {
        {"one scanner's day (100,000 rows)",
         {QStringLiteral("list"), QStringLiteral("--scanner"),
          QStringLiteral("BENCH%1").arg(kScannerDay, 3, 10, QLatin1Char('0')), QStringLiteral("--since"),
          searches.scannerDayFrom, QStringLiteral("--until"), searches.scannerDayFrom},
         searches.scannerDaySql},
        {"the count per day",
         {QStringLiteral("count"), QStringLiteral("--by"), QStringLiteral("day")},
         searches.perDaySql},
        {"the whole count by item", {QStringLiteral("count")}, searches.wholeCountSql},
    };
    int n = 0;
    for (const auto &question : questions) {
        // The label names the files of a question, such as q1.sql, q1.ours and q1.anchor, so that
        // the pair can be set side by side when the outputs differ.
        const QString label = QStringLiteral("q%1").arg(++n);
        const Timed mine = runTimed(kOrvixctl,
                                    QStringList{QStringLiteral("records")} + question.arguments
                                        + QStringList{QStringLiteral("--db"), url},
                                    path(label + QStringLiteral(".ours")));
        const Timed theirs = shell(backend, target, question.sql, label);
        // Checked before the verdict, so that no ratio is printed from a run that failed.
        if (!mine.ok || !theirs.ok)
            return false;
        verdict(qPrintable(QStringLiteral("%1: %2 of %3 records").arg(name, QLatin1String(question.what), records)),
                mine.seconds, theirs.seconds, kSearchGoal, qPrintable(shellName), mine.out == theirs.out);
    }
    return true;
}

bool Bench::sqlite()
{
    const QString empty = path(QStringLiteral("empty.sqlite"));
    // The store is closed again at the end of the condition. What stays is a file with the schema
    // and no records, ready to be copied.
    if (!openStore(QStringLiteral("sqlite:") + empty))
        return false;
    struct Base
    {
        qint64 records;
        QString file;
    };
    std::vector<Base> bases{{0, empty}};
    // The middle size is taken only when the large store is bigger. With RECORDS at 1,000,000 the
    // bases are 0 and 1,000,000, and the same size is not measured twice.
    if (m_large > 1000000)
        bases.push_back({1000000, path(QStringLiteral("million.sqlite"))});
    bases.push_back({m_large, path(QStringLiteral("large.sqlite"))});
    // Starts at 1, since the empty store was made above.
    for (size_t i = 1; i < bases.size(); ++i) {
        if (bases[i].records == 0 || !benchstores::sqliteCopy(bases[i].file, bases[i].records))
            return false;
    }
    for (const Base &base : bases) {
        // The anchor's rows carry their ids, which must not clash with those in the base. A base
        // of 1 million records has 100 uploads; with ids from 1 on, the new ones begin at 101.
        const qint64 firstId = maxUploadId(QStringLiteral("sqlite:") + base.file) + 1;
        const Uploads uploads = makeUploads(path(QStringLiteral("import-%1").arg(base.records)), QStringLiteral("IMP"),
                                            kImportFiles, firstId);
        // Written once for each base and outside the timed runs; all rounds read the same rows.
        writeFile(path(QStringLiteral("anchor.rows")), uploads.anchorRows);
        // Rounds in turn, each on copies of its own, the anchor first every other round: the
        // medians, so that neither gains from running on the other's warmed caches.
        std::vector<double> mine;
        std::vector<double> theirs;
        for (int round = 0; round < kImportRounds; ++round) {
            const QString ours = path(QStringLiteral("ours.sqlite"));
            const QString anchorCopy = path(QStringLiteral("theirs.sqlite"));
            for (const QString &copy : {ours, anchorCopy}) {
                // The -wal and -shm files of the last round have to go with the database: SQLite
                // would take them as belonging to the fresh copy. The database itself must go
                // because QFile::copy does not replace a file that exists.
                for (const QString &file : {copy, copy + QStringLiteral("-wal"), copy + QStringLiteral("-shm")})
                    QFile::remove(file);
                if (!QFile::copy(base.file, copy)) {
                    std::fprintf(stderr, "bench_store: cannot copy %s\n", qPrintable(base.file));
                    return false;
                }
            }
            // Both runs are lambdas so that the round can choose their order while each keeps its
            // own copy of the base.
            const auto runOurs = [&] {
                return runTimed(kOrvixctl,
                                QStringList{QStringLiteral("records"), QStringLiteral("import"),
                                            QStringLiteral("--quiet"), QStringLiteral("--db"),
                                            QStringLiteral("sqlite:") + ours}
                                    + uploads.files,
                                path(QStringLiteral("import.out")));
            };
            const auto runAnchor = [&] {
                return runTimed(kAnchor, {anchorCopy, path(QStringLiteral("anchor.rows"))},
                                path(QStringLiteral("anchor.out")));
            };
            const Timed first = round % 2 == 0 ? runOurs() : runAnchor();
            const Timed second = round % 2 == 0 ? runAnchor() : runOurs();
            if (!first.ok || !second.ok)
                return false;
            // first and second tell the order of running, not whose run it was. In round 1 the
            // anchor ran first, so mine takes second and theirs takes first.
            mine.push_back(round % 2 == 0 ? first.seconds : second.seconds);
            theirs.push_back(round % 2 == 0 ? second.seconds : first.seconds);
        }
        // Example for the rate: 100,000 records with a median of 0.8 s are 125,000 a second.
        const double ourMedian = median(mine);
        verdict(qPrintable(QStringLiteral("sqlite: import of %1 records into a store of %2 records (%3 a second, median"
                                          " of %4)")
                               .arg(uploads.records)
                               .arg(base.records)
                               .arg(qint64(uploads.records / ourMedian))
                               .arg(kImportRounds)),
                ourMedian, median(theirs), kImportGoalSqlite, "the C anchor");
    }

    // The bytes of a record as records import leaves them.
    const QString sized = path(QStringLiteral("sized.sqlite"));
    // The records that the size is taken on come through the same import of raw files as a user's,
    // and not from the way benchstores makes its stores.
    const Uploads million = makeUploads(path(QStringLiteral("size")), QStringLiteral("SIZ"), kSizeFiles, 1);
    const Timed filled =
        runTimed(kOrvixctl,
                 QStringList{QStringLiteral("records"), QStringLiteral("import"), QStringLiteral("--quiet"),
                             QStringLiteral("--db"), QStringLiteral("sqlite:") + sized}
                     + million.files,
                 path(QStringLiteral("size.out")));
    if (!filled.ok)
        return false;
    {
        std::unique_ptr<RecordStore> store = openStore(QStringLiteral("sqlite:") + sized);
        // Moves what is still in the write-ahead log into the database file and empties the log,
        // as the size below is that of the database file alone. The block closes the store before
        // the file is looked at.
        store->sql().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // Example: 95,000,000 bytes over 1,000,000 records are 95.0 a record, within the goal.
    const double perRecord = double(QFileInfo(sized).size()) / double(million.records);
    std::printf(
        "sqlite: %.1f bytes a record in a store of %lld records that records import filled (%.1f s): %s the goal"
        " of 100\n",
        perRecord, qlonglong(million.records), filled.seconds, perRecord <= 100 ? "within" : "ABOVE");
    std::fflush(stdout);
    // Gives back the space of the hundred raw files before the searches begin.
    QDir(path(QStringLiteral("size"))).removeRecursively();

    // The last base is the store of RECORDS records. The imports went into copies of it, so it
    // still holds just those. The program gets it as a URL and the sqlite3 shell as a file.
    return searches(StoreBackend::Sqlite, QStringLiteral("sqlite:") + bases.back().file, bases.back().file);
}

bool Bench::postgres(PostgresServer &server)
{
    // Only the address is kept, so the server has to last for the whole call. It is set first
    // because the searches at the end go through shell().
    m_server = &server;
    QString error;
    // The first two are the templates for the import rounds, and "sized" is filled by import for
    // the size.
    for (const char *database : {"empty", "large", "sized"}) {
        if (!server.createDatabase(QString::fromLatin1(database), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
    }
    // Lays out the schema, which the copies made from this database then have, so that \copy finds
    // its tables.
    if (!openStore(server.url(QStringLiteral("empty"))))
        return false;
    {
        QElapsedTimer made;
        made.start();
        // Held within this block so that the connection is gone before the database serves as a
        // template.
        std::unique_ptr<RecordStore> large = openStore(server.url(QStringLiteral("large")));
        // fill takes a number of uploads: 10,000,000 records at 10,000 each are 1000. main has
        // refused a size that does not divide evenly.
        if (!large || !benchstores::fill(*large, int(m_large / benchstores::kPerUpload)))
            return false;
        std::printf("postgresql: a store of %lld records made by the server in %.0f s\n", qlonglong(m_large),
                    made.nsecsElapsed() / 1e9);
    }
    // Runs on over both bases, so that no name comes twice: three rounds on each give ours1 to
    // ours6 and theirs1 to theirs6.
    int copies = 0;
    for (const char *base : {"empty", "large"}) {
        const QString baseUrl = server.url(QString::fromLatin1(base));
        // The same rule as on SQLite: the ids in the copied rows begin after the highest one in
        // the base.
        const qint64 firstId = maxUploadId(baseUrl) + 1;
        const Uploads uploads = makeUploads(path(QStringLiteral("pgimport-%1").arg(QLatin1String(base))),
                                            QStringLiteral("IMP"), kImportFiles, firstId);
        // The two files are written before the rounds, so that the anchor's time holds the copying
        // alone.
        writeFile(path(QStringLiteral("uploads.copy")), uploads.uploadsCopy);
        writeFile(path(QStringLiteral("records.copy")), uploads.recordsCopy);
        std::vector<double> mine;
        std::vector<double> theirs;
        for (int round = 0; round < kImportRounds; ++round) {
            const QString ours = QStringLiteral("ours%1").arg(++copies);
            const QString anchorCopy = QStringLiteral("theirs%1").arg(copies);
            // Copies of the base, made by the server from it as a template.
            for (const QString &copy : {ours, anchorCopy}) {
                // The name and the TEMPLATE clause go in as one string, which works as long as
                // createDatabase puts its argument into the statement without quotes.
                if (!server.createDatabase(QStringLiteral("%1 TEMPLATE %2").arg(copy, QLatin1String(base)), &error)) {
                    std::fprintf(stderr, "bench_store: cannot copy the %s database: %s\n", base, qPrintable(error));
                    return false;
                }
            }
            const auto runOurs = [&] {
                return runTimed(kOrvixctl,
                                QStringList{QStringLiteral("records"), QStringLiteral("import"),
                                            QStringLiteral("--quiet"), QStringLiteral("--db"), server.url(ours)}
                                    + uploads.files,
                                path(QStringLiteral("import.out")));
            };
            const auto runAnchor = [&] {
                // Both commands run in one session, the uploads first because the records refer to
                // them. With ON_ERROR_STOP psql ends with an error at the first that fails,
                // instead of going on to the next, so that the failure shows in ok.
                return runTimed(
                    QStringLiteral("psql"),
                    {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), server.folder(), QStringLiteral("-U"),
                     QStringLiteral("postgres"), QStringLiteral("-d"), anchorCopy, QStringLiteral("-c"),
                     QStringLiteral("\\copy uploads (id, machine_id, port, host, pc_time, pc_utc_offset, attempt,"
                                    " header_count, arrived, complete, state, stream_sha256, record_count,"
                                    " records_sha256, repeats, tries) FROM '%1'")
                         .arg(path(QStringLiteral("uploads.copy"))),
                     QStringLiteral("-c"),
                     QStringLiteral("\\copy records (upload_id, position, time, lead, barcode) FROM '%1'")
                         .arg(path(QStringLiteral("records.copy")))},
                    path(QStringLiteral("anchor.out")));
            };
            // The order alternates and the times are sorted back to their owners, as in the SQLite
            // rounds.
            const Timed first = round % 2 == 0 ? runOurs() : runAnchor();
            const Timed second = round % 2 == 0 ? runAnchor() : runOurs();
            if (!first.ok || !second.ok)
                return false;
            mine.push_back(round % 2 == 0 ? first.seconds : second.seconds);
            theirs.push_back(round % 2 == 0 ? second.seconds : first.seconds);
            // A copy of the large store is a gigabyte: gone once measured.
            for (const QString &copy : {ours, anchorCopy})
                runTimed(QStringLiteral("psql"),
                         {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), server.folder(),
                          QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                          QStringLiteral("postgres"), QStringLiteral("-c"),
                          QStringLiteral("DROP DATABASE %1").arg(copy)},
                         path(QStringLiteral("drop.out")));
        }
        // The large database is a template throughout and is not imported into, so each round
        // starts from the same contents.
        const double ourMedian = median(mine);
        verdict(qPrintable(QStringLiteral("postgresql: import of %1 records into a store of %2 records (%3 a second,"
                                          " median of %4)")
                               .arg(uploads.records)
                               .arg(QLatin1String(base) == QLatin1String("empty") ? 0 : m_large)
                               .arg(qint64(uploads.records / ourMedian))
                               .arg(kImportRounds)),
                ourMedian, median(theirs), kImportGoalPostgres, "psql \\copy");
    }

    const Uploads million = makeUploads(path(QStringLiteral("pgsize")), QStringLiteral("SIZ"), kSizeFiles, 1);
    const Timed filled =
        runTimed(kOrvixctl,
                 QStringList{QStringLiteral("records"), QStringLiteral("import"), QStringLiteral("--quiet"),
                             QStringLiteral("--db"), server.url(QStringLiteral("sized"))}
                     + million.files,
                 path(QStringLiteral("size.out")));
    if (!filled.ok)
        return false;
    {
        std::unique_ptr<RecordStore> store = openStore(server.url(QStringLiteral("sized")));
        // Brings the tables to their settled state before they are measured. PostgreSQL does not
        // allow VACUUM inside a transaction, so this has to be run outside one.
        store->sql().execute(QStringLiteral("VACUUM ANALYZE"));
        // The total size of a table takes in its indexes and its out-of-line storage, so the
        // figure is all that a record costs and not its row alone.
        const qint64 bytes =
            store->sql()
                .value(QStringLiteral("SELECT pg_total_relation_size('records') + pg_total_relation_size('uploads')"
                                      " + pg_total_relation_size('upload_tries')"))
                .value()
                .toLongLong();
        const double perRecord = double(bytes) / double(million.records);
        std::printf("postgresql: %.1f bytes a record in a store of %lld records that records import filled (%.1f s):"
                    " %s the goal of 150\n",
                    perRecord, qlonglong(million.records), filled.seconds, perRecord <= 150 ? "within" : "ABOVE");
        std::fflush(stdout);
    }
    // The raw files of the size run are not needed by the searches.
    QDir(path(QStringLiteral("pgsize"))).removeRecursively();
    // The program gets the server's URL for the large database, and psql the bare name, to which
    // shell() adds the socket folder and the user.
    return searches(StoreBackend::PostgreSQL, server.url(QStringLiteral("large")), QStringLiteral("large"));
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    const int largeRecords = commandLine.number(0, "RECORDS", 10000000, benchstores::kPerUpload, 100000000);
    const QString only = commandLine.word(
        1, "the back end", {QStringLiteral("both"), QStringLiteral("sqlite"), QStringLiteral("postgresql")});
    // The stores are made of whole uploads, and the number of uploads is found by division, so a
    // remainder would be lost without notice.
    if (largeRecords % benchstores::kPerUpload != 0) {
        std::fprintf(stderr, "bench_store: RECORDS is a multiple of %d (try --help)\n", benchstores::kPerUpload);
        return 2;
    }
    // Made before the application object and the bench, and so destroyed after them, when nothing
    // here uses its folder any longer.
    BenchCleanup cleanup;
    QCoreApplication app(argc, argv);
    // The server runs as its own user, who must reach its folder inside the bench's.
    QFile::setPermissions(cleanup.folder(), QFile::permissions(cleanup.folder()) | QFile::ExeOther | QFile::ExeGroup);
    // Times shown as the store keeps them, whatever the machine's zone.
    qputenv("TZ", "UTC");
    // A line goes out as soon as it is complete, even into a file or a pipe, so that results show
    // during a long run and keep their place among the error messages.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Bench bench(cleanup.folder(), largeRecords);
    bool fine = true;
    // Each half is asked for by not naming the other, so "both" passes this test and the one
    // below.
    if (only != QLatin1String("postgresql"))
        fine = bench.sqlite();
    // A failed SQLite half ends the bench before a server is started.
    if (fine && only != QLatin1String("sqlite")) {
        PostgresServer server;
        cleanup.atCleanUp([&server] { server.stop(); });
        QString error;
        if (!server.start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        fine = bench.postgres(server);
    }
    // The status tells whether the steps could be carried out. Ratios above their goals and
    // outputs that differ are in the text only.
    return fine ? 0 : 1;
}
