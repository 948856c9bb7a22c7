// Times the upload conversion and measures its memory: a full memory of 224 KB, then 100 MB.
//   bench_conversion [MEGABYTES]    default 100
// Times are processor time on one core. Every run converts into memory fresh from the system, as
// the program's one conversion after an upload does, so that both sizes pay alike for the pages.
#include "uploadconversion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr qsizetype kFullMemory = 224 * 1024;
// Blocks above this size come straight from the system and go back to it when freed; glibc would
// otherwise raise the bound after the first run and hand the small text the last run's pages.
constexpr int kFreshFromTheSystem = 128 * 1024;

// Records as a scanner stores them: six timestamp characters, a lead, 13 or 14 digits, "," CR.
QByteArray streamOf(qsizetype size)
{
    QByteArray stream;
    stream.reserve(size + 32);
    stream += "\x02"
              "ORVIX00110000";
    for (int n = 0; stream.size() < size; ++n) {
        const char stamp[] = {char(24 + 16),     char(1 + n % 12 + 16), char(1 + n % 28 + 16),
                              char(n % 24 + 16), char(n % 60 + 16),     char(n * 7 % 60 + 16)};
        stream.append(stamp, sizeof stamp);
        stream += 'F';
        stream += QByteArray::number(40063810000000LL + n).right(n % 7 == 0 ? 13 : 14);
        stream += ",\r";
    }
    stream.truncate(size);
    return stream;
}

// Processor time of one conversion, user and system apart: the median of several batches, so
// that other programs on the machine do not count.
struct Timing
{
    double userMs = 0;
    double systemMs = 0;
    double totalMs() const { return userMs + systemMs; }
    int lines = 0;
};

double msOf(const timeval &time)
{
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

Timing timed(const QByteArray &stream, const UploadTextOptions &options, int batches, int runsPerBatch)
{
    std::vector<Timing> perBatch;
    for (int batch = 0; batch < batches; ++batch) {
        rusage before{};
        rusage after{};
        Timing timing;
        getrusage(RUSAGE_SELF, &before);
        for (int run = 0; run < runsPerBatch; ++run)
            timing.lines = convertUpload(stream, options).lineCount;
        getrusage(RUSAGE_SELF, &after);
        timing.userMs = (msOf(after.ru_utime) - msOf(before.ru_utime)) / runsPerBatch;
        timing.systemMs = (msOf(after.ru_stime) - msOf(before.ru_stime)) / runsPerBatch;
        perBatch.push_back(timing);
    }
    std::sort(perBatch.begin(), perBatch.end(),
              [](const Timing &a, const Timing &b) { return a.totalMs() < b.totalMs(); });
    return perBatch[perBatch.size() / 2];
}

double perMb(double ms, qsizetype bytes)
{
    return ms * 1024 * 1024 / double(bytes);
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long residentKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

} // namespace

int main(int argc, char *argv[])
{
    const qsizetype megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const UploadTextOptions withClock{true, true, 2024};
    const UploadTextOptions withoutClock{false, false, 2024};

    const QByteArray full = streamOf(kFullMemory);
    mallopt(M_MMAP_THRESHOLD, kFreshFromTheSystem);
    const Timing small = timed(full, withClock, 11, 200);
    const Timing plain = timed(full, withoutClock, 11, 200);
    std::printf("224 KB, %d records, clock on:  %.3f ms (user %.3f, system %.3f), %.2f ms per MB\n", small.lines,
                small.totalMs(), small.userMs, small.systemMs, perMb(small.totalMs(), full.size()));
    std::printf("224 KB, %d records, clock off: %.3f ms\n", plain.lines, plain.totalMs());

    const long baselineKb = residentKb();
    const QByteArray large = streamOf(megabytes * 1024 * 1024);
    const Timing big = timed(large, withClock, 5, 1);
    const double ratio = perMb(big.totalMs(), large.size()) / perMb(small.totalMs(), full.size());
    std::printf("%lld MB, %d records, clock on: %.1f ms (user %.1f, system %.1f), %.2f ms per MB, "
                "%.2f times that of 224 KB (user time alone %.2f times)\n",
                qint64(megabytes), big.lines, big.totalMs(), big.userMs, big.systemMs,
                perMb(big.totalMs(), large.size()), ratio,
                perMb(big.userMs, large.size()) / perMb(small.userMs, full.size()));
    std::printf("peak memory, stream and text together: %.2f times the stream\n",
                double(peakKb() - baselineKb) * 1024 / double(large.size()));
    return 0;
}
