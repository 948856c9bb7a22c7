// What the records database adds to the upload path of a 224 KB upload: the archive copy as today,
// then the same upload recorded through the collection's recorder, each upload from a scanner
// of its own so that every one is new. Goal: no more than 5 ms above today's path.
//   bench_upload_store [URL]    default a SQLite file in a temporary folder
#include "fullmemory.h"
#include "storelocation.h"
#include "storerecorder.h"
#include "uploadarchive.h"
#include "uploadverdict.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kUploads = 20;
constexpr double kGoalMs = 5.0;

// The full memory as scanner n would send it: its machine ID is the header's first eight bytes.
QByteArray streamOfScanner(const QByteArray &stream, int n)
{
    QByteArray mine = stream;
    mine.replace(1, 8, "B" + QByteArray::number(n).rightJustified(7, '0'));
    return mine;
}

double msOf(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString url = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("records.sqlite"));
    QString error;
    std::optional<StoreLocation> location = parseStoreLocation(url, &error);
    if (!location) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    StoreRecorder recorder(*location);
    UploadArchive archive(dir.filePath(QStringLiteral("uploads")));
    const FullMemory memory = fullMemory();
    // A run of its own for every bench: the scanners are numbered from the time.
    const int first = int(QDateTime::currentSecsSinceEpoch() % 1000000) * 10;

    std::vector<double> archiveMs;
    std::vector<double> recordMs;
    double firstRecordMs = 0;
    for (int n = 0; n <= kUploads; ++n) {
        const QByteArray stream = streamOfScanner(memory.stream, first + n);
        UploadTally tally;
        tally.add(stream);
        const UploadVerdict verdict = tally.verdict();
        const QDateTime now = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        if (!archive.keep(stream, verdict, now, &error)) {
            std::fprintf(stderr, "the archive: %s\n", qPrintable(error));
            return 1;
        }
        const double kept = msOf(timer);
        timer.start();
        const std::unique_ptr<UploadRecording> recording = recorder.begin({QStringLiteral("COM1"), QString(), 1, now});
        recording->arrived(stream);
        const Outcome recorded_ = recording->settle({stream, verdict, archive.lastKept(), 1, now});
        const double recorded = msOf(timer);
        if (!recorded_.ok()) {
            std::fprintf(stderr, "the records database: %s\n", qPrintable(recorded_.failure().message()));
            return 1;
        }
        // The first opens the database (and on a new file makes its tables): once a run.
        if (n == 0) {
            firstRecordMs = recorded;
            continue;
        }
        archiveMs.push_back(kept);
        recordMs.push_back(recorded);
    }
    const double added = median(recordMs);
    std::printf("%s, %d uploads of %lld bytes (%d records): the archive copy %.2f ms, the records database %.2f ms "
                "more (median; at most %.2f ms; the first, opening it, %.2f ms): %s the goal of %.0f ms\n",
                qPrintable(location->display()), kUploads, qint64(memory.stream.size()), FullMemory::kRecords,
                median(archiveMs), added, *std::max_element(recordMs.begin(), recordMs.end()), firstRecordMs,
                added <= kGoalMs ? "within" : "ABOVE", kGoalMs);
    return added <= kGoalMs ? 0 : 1;
}
