// What the records database adds to an upload's path after its last byte: a full scanner's upload
// (10,000 records, 224 KB) handed to the store worker as the line brings it, then settled; the
// time from the last byte to "records committed". Into an empty store and one of 10 million
// records, on SQLite and on a PostgreSQL server of the bench's own. Goal: under 5 ms (median).
//
// The line brings 1,920 bytes a second in blocks of 96 (a read every 50 ms). --speedup F runs
// the line F times faster to save time, and the worker's wait before it writes what came F times
// shorter with it, so that the worker does the same work for each byte: the same blocks, the same
// records in each of its transactions.
#include "benchstores.h"
#include "fullmemory.h"
#include "postgresserver.h"
#include "storeworker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr double kGoalMs = 5.0;
constexpr int kLineBytesASecond = 1920;
constexpr int kBlock = 96;
constexpr std::chrono::milliseconds kWorkerBatch(100);

const char kUsage[] =
    "Usage: bench_upload_store [--records N] [--uploads K] [--speedup F] [--backend sqlite|postgresql]\n"
    "From an upload's last byte to its records committed: K uploads of 10,000 records (default 5) at the\n"
    "line rate F times faster (default 20), into an empty store and one of N records (default\n"
    "10,000,000, a multiple of 10,000), on SQLite and PostgreSQL (both unless one is named).\n";

std::atomic<bool> stopping{false};

void stop(int)
{
    stopping = true;
}

struct Options
{
    qint64 records = 10000000;
    int uploads = 5;
    int speedup = 20;
    QByteArray backend;
};

bool positive(const char *text, qint64 *value)
{
    char *end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (!text[0] || *end || parsed <= 0)
        return false;
    *value = parsed;
    return true;
}

// Nothing when the arguments will not do (said), or when --help was asked (exit 0).
std::optional<Options> optionsOf(int argc, char *argv[], int *exitCode)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            *exitCode = 0;
            return std::nullopt;
        }
        qint64 value = 0;
        const bool valued = i + 1 < argc;
        if (argument == "--records" && valued && positive(argv[i + 1], &value) && value % benchstores::kPerUpload == 0)
            options.records = value;
        else if (argument == "--uploads" && valued && positive(argv[i + 1], &value) && value < 1000)
            options.uploads = int(value);
        else if (argument == "--speedup" && valued && positive(argv[i + 1], &value) && value <= 1000)
            options.speedup = int(value);
        else if (argument == "--backend" && valued
                 && (QByteArray(argv[i + 1]) == "sqlite" || QByteArray(argv[i + 1]) == "postgresql"))
            options.backend = argv[i + 1];
        else {
            std::fprintf(stderr, "bench_upload_store: '%s' will not do\n%s", argv[i], kUsage);
            *exitCode = 2;
            return std::nullopt;
        }
        ++i;
    }
    return options;
}

// The full memory as scanner n would send it: its machine ID is the header's first eight bytes.
QByteArray streamOfScanner(const QByteArray &stream, int n)
{
    QByteArray mine = stream;
    mine.replace(1, 8, "U" + QByteArray::number(n).rightJustified(7, '0'));
    return mine;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The uploads into one store; false when one failed or the bench was stopped.
bool measure(const char *name, const StoreLocation &location, const Options &options, int *firstScanner)
{
    StoreWorker worker(location, kWorkerBatch / options.speedup);
    if (const Outcome opened = worker.opened().wait(); !opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.failure().message()));
        return false;
    }
    const QByteArray memory = fullMemory().stream;
    const auto blockTime = std::chrono::microseconds(1000000LL * kBlock / kLineBytesASecond / options.speedup);
    std::vector<double> afterLastByte;
    for (int n = 0; n < options.uploads && !stopping; ++n) {
        const QByteArray stream = streamOfScanner(memory, (*firstScanner)++);
        std::unique_ptr<LiveUpload> upload =
            worker.startUpload({QStringLiteral("COM1"), QStringLiteral("bench-%1").arg(*firstScanner), 1,
                                QDateTime::currentDateTime(), QStringLiteral("bench")});
        auto next = std::chrono::steady_clock::now();
        qsizetype at = 0;
        for (; at + kBlock < stream.size() && !stopping; at += kBlock) {
            upload->arrived(QByteArrayView(stream).sliced(at, kBlock));
            next += blockTime;
            std::this_thread::sleep_until(next);
        }
        if (stopping)
            return false;
        QElapsedTimer timer;
        timer.start();
        upload->arrived(QByteArrayView(stream).sliced(at));
        const Result<IngestResult> settled = upload->settle({stream, judgeUpload(stream), QString(), 1}).wait();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!settled.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(settled.failure().message()));
            return false;
        }
        afterLastByte.push_back(ms);
    }
    const double middle = median(afterLastByte);
    std::printf("%s: from the last byte to the records committed: median %.2f ms, at most %.2f ms, over %d uploads"
                " (line %dx): %s the goal of %.0f ms\n",
                name, middle, *std::max_element(afterLastByte.begin(), afterLastByte.end()), int(afterLastByte.size()),
                options.speedup, middle < kGoalMs ? "within" : "ABOVE", kGoalMs);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    int exitCode = 0;
    const std::optional<Options> options = optionsOf(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    QCoreApplication app(argc, argv);
    // A stop ends the bench between uploads; its server and files go with it.
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    QTemporaryDir dir;
    int scanner = int(QDateTime::currentSecsSinceEpoch() % 100000) * 100;
    const auto url = [](const QString &text) {
        QString error;
        return *parseStoreLocation(text, &error);
    };
    bool fine = true;
    if (options->backend != "postgresql") {
        const QString large = dir.filePath(QStringLiteral("large.sqlite"));
        fine =
            measure("sqlite, an empty store",
                    url(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("empty.sqlite"))), *options, &scanner)
            && !stopping && benchstores::sqliteCopy(large, options->records)
            && measure(qPrintable(QStringLiteral("sqlite, a store of %1 records").arg(options->records)),
                       url(QStringLiteral("sqlite:") + large), *options, &scanner);
    }
    if (fine && !stopping && options->backend != "sqlite") {
        PostgresServer server;
        QString error;
        if (!server.start(&error) || !server.createDatabase(QStringLiteral("empty"), &error)
            || !server.createDatabase(QStringLiteral("large"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        fine = measure("postgresql, an empty store", url(server.url(QStringLiteral("empty"))), *options, &scanner);
        if (fine && !stopping) {
            Result<std::unique_ptr<RecordStore>> store = RecordStore::open(url(server.url(QStringLiteral("large"))));
            fine = store.ok() && benchstores::fill(*store.value(), int(options->records / benchstores::kPerUpload));
        }
        fine = fine && !stopping
               && measure(qPrintable(QStringLiteral("postgresql, a store of %1 records").arg(options->records)),
                          url(server.url(QStringLiteral("large"))), *options, &scanner);
    }
    if (stopping)
        std::fprintf(stderr, "bench_upload_store: stopped\n");
    return fine && !stopping ? 0 : 1;
}
