// Times the upload conversion in its four forms, in-process and as orvixctl convert beside tr.
#include "benchargs.h"
#include "benchcleanup.h"
#include "rawdatafile.h"
#include "recordgenerator.h"
#include "scannermodel.h"
#include "uploadconversion.h"
#include "uploadcsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

// Builds one large upload stream in memory and converts it in each mode twice over: by calling the
// library here, and by running orvixctl convert on a raw file of the same stream. main also writes
// a one-record file, and the peak memory of a run on it stands for the program's own footprint and
// is taken off. Child programs run through runChild, which has /usr/bin/time write its figures to
// a file and reads them back once the child has ended. A failed run ends the whole bench, so no
// figure is printed from one.
extern char **environ;

namespace {

const BenchUsage kUsage{
    .synopsis = "[MEGABYTES [RAWFILE]]",
    .about = "Times the upload conversion on a large stream of the simulated scanner's plausible records, in its\n"
             "four forms (text and CSV, each plain and with --rtc --mid), in-process and as orvixctl convert, a\n"
             "whole process, beside tr '\\r' '\\n' on the same file. In-process figures are processor time, the\n"
             "median of five runs. The peak memory is orvixctl convert's largest resident size less that of the\n"
             "same command on a one-record file, as a multiple of the stream.\n"
             "\n"
             "  MEGABYTES   the stream's size, 1 to 2048 (default 100)\n"
             "  RAWFILE     also keep the raw data file there, to time whole commands beside it\n"
             "\n"
             "Exit status: 0 done, 1 a run failed or a file could not be written, 2 bad usage.\n",
    .maxValues = 2,
};

const QByteArray kOrvixctl = ORVIX_BIN_DIR "/orvixctl";
// Odd, so that the middle of the sorted runs, index 2 of five, is a true median.
constexpr int kRuns = 5;

// One way to convert. inProcessSeconds hands the options to the library and convertArguments turns
// the same ones into switches, so both figures of a row are for the same work.
struct Mode
{
    const char *name;
    bool csv;
    UploadTextOptions options;
};
const Mode kModes[] = {
    {"text", false, {false, false, 2026}},
    {"text --rtc --mid", false, {true, true, 2026}},
    {"CSV", true, {false, false, 2026}},
    {"CSV --rtc --mid", true, {true, true, 2026}},
};

// The simulated scanner's whole memory of generated records, its records repeated to the size.
QByteArray streamOf(qsizetype size)
{
    ScannerModel model;
    model.setRecords(recordgenerator::generate(ScannerModel::kMaxRecords, QDateTime::currentDateTime()));
    const QByteArray full = model.uploadStream();
    // The first 14 bytes are the header: a start byte, eight for the machine id and five digits of
    // record count. Only what follows is repeated, so the stream has a single header. The view
    // points into full, which stays unchanged, since reserve gives stream a buffer of its own.
    const QByteArrayView records = QByteArrayView(full).sliced(14);
    QByteArray stream = full;
    // The loop ends at the first size not below the one asked for, so the result is over it by
    // less than one pass of the records. Room for that pass is reserved here, so no append has to
    // move the stream.
    stream.reserve(size + records.size());
    while (stream.size() < size)
        stream.append(records);
    return stream;
}

// The header, counting one record, and the first record.
QByteArray oneRecordOf(const QByteArray &stream)
{
    // The first nine bytes are the start byte and the machine id; the five digits of the count are
    // replaced. With the first ",\r" at 34 the slice is 34 + 2 - 14 = 20 + 2 = 22 bytes long and
    // takes in both end bytes.
    return stream.first(9) + "00001" + stream.sliced(14, stream.indexOf(",\r", 14) + 2 - 14);
}

double cpuSeconds()
{
    // This clock runs for the work of all the process's threads and stands still while they wait,
    // so other programs' load disturbs it less than it would the wall time.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    // Sorts a copy, so the caller's order stays. There must be at least one value; of an even
    // number the upper of the middle two is taken.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double inProcessSeconds(const QByteArray &stream, const Mode &mode)
{
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        const double start = cpuSeconds();
        qsizetype size = 0;
        // The result is a temporary, so freeing it falls within the timed span along with the
        // conversion. Its size is kept to tell an empty result, which ends the bench.
        if (mode.csv) {
            size = uploadCsv(stream, mode.options, nullptr).size();
        } else {
            size = convertUpload(stream, mode.options).text.size();
        }
        seconds.push_back(cpuSeconds() - start);
        if (size == 0)
            std::exit(1);
    }
    return median(seconds);
}

struct ChildRun
{
    double wall = 0;
    double cpu = 0;
    long peakKb = 0;
};

// One run of a program, standard input and output from and to files when given. It runs under
// /usr/bin/time: a child of this large process would count this process's pages among its own.
ChildRun runChild(const std::vector<QByteArray> &command, const QByteArray &in = {}, const QByteArray &out = {})
{
    // One file serves all runs: they go one at a time, and each is read before the next begins.
    const QByteArray figures = QFile::encodeName(QDir::tempPath()) + "/bench_conversion.time";
    // Wall, user and system seconds, then the largest resident size in KB, in the order that
    // fscanf reads them below. The path of time is given in full because posix_spawn does not
    // search the PATH; time itself looks up its command there, so "tr" can stand bare.
    std::vector<QByteArray> arguments{"/usr/bin/time", "-o", figures, "-f", "%e %U %S %M"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    // The redirections are made for /usr/bin/time, and the command it starts inherits them. The
    // figures have their own file and do not mix with the command's output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    if (!out.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The pointers lead into the arguments' own bytes, so that vector must stay as it is until the
    // spawn. The list has to end with a null pointer.
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench_conversion: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    // time writes its figures when its command has ended, so the wait comes before the file is
    // read. It also passes on the command's exit status, so a failed command is seen here.
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    double user = 0;
    double system = 0;
    FILE *file = std::fopen(figures.constData(), "r");
    const bool read = file && std::fscanf(file, "%lf %lf %lf %ld", &run.wall, &user, &system, &run.peakKb) == 4;
    if (file)
        std::fclose(file);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read) {
        std::fprintf(stderr, "bench_conversion: %s failed\n", command.front().constData());
        std::exit(1);
    }
    run.cpu = user + system;
    return run;
}

ChildRun medianRun(const std::vector<QByteArray> &arguments, const QByteArray &in = {}, const QByteArray &out = {})
{
    std::vector<ChildRun> runs;
    for (int run = 0; run < kRuns; ++run)
        runs.push_back(runChild(arguments, in, out));
    // Sorted by wall time, and the middle run is returned whole: its processor time and peak
    // memory are those of that run, not medians of their own.
    std::sort(runs.begin(), runs.end(), [](const ChildRun &a, const ChildRun &b) { return a.wall < b.wall; });
    return runs[runs.size() / 2];
}

std::vector<QByteArray> convertArguments(const Mode &mode, const QByteArray &output, const QByteArray &input)
{
    std::vector<QByteArray> arguments{kOrvixctl, "convert"};
    // Both switches are written out, on or off, so that the form does not rest on the program's
    // defaults.
    arguments.push_back(mode.options.realTimeClock ? "--rtc" : "--no-rtc");
    arguments.push_back(mode.options.machineIdLine ? "--mid" : "--no-mid");
    if (mode.csv)
        arguments.push_back("--csv");
    arguments.insert(arguments.end(), {"-o", output, input});
    return arguments;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    // Wide enough for the product below on a 64-bit platform: 2048 * 1024 * 1024 is 2,147,483,648,
    // one more than an int holds.
    const qsizetype megabytes = commandLine.number(0, "MEGABYTES", 100, 1, 2048);
    const QString keptRaw = commandLine.text(1);
    BenchCleanup cleanup;
    const QByteArray stream = streamOf(megabytes * 1024 * 1024);
    // From the stream's real length, which can be over the size asked for, so that the speeds are
    // right.
    const double mb = double(stream.size()) / (1024 * 1024);

    QTemporaryDir folder;
    const QByteArray raw = (folder.path() + QStringLiteral("/big.raw")).toLocal8Bit();
    const QByteArray tiny = (folder.path() + QStringLiteral("/tiny.raw")).toLocal8Bit();
    const QByteArray output = (folder.path() + QStringLiteral("/out")).toLocal8Bit();
    if (!writeFile(QString::fromLocal8Bit(raw), rawDataFile(stream))
        || !writeFile(QString::fromLocal8Bit(tiny), rawDataFile(oneRecordOf(stream)))) {
        std::fprintf(stderr, "bench_conversion: cannot write the raw files\n");
        return 1;
    }
    if (!keptRaw.isEmpty() && !writeFile(keptRaw, rawDataFile(stream))) {
        std::fprintf(stderr, "bench_conversion: cannot write %s\n", qPrintable(keptRaw));
        return 1;
    }
    // A record ends with a comma and a carriage return, so counting the pair counts the records.
    std::printf("stream: %.1f MB, %lld records\n", mb, qint64(stream.count(",\r")));

    std::printf("%-18s %12s %16s %10s %12s\n", "form", "in-process", "orvixctl convert", "cpu", "peak memory");
    for (const Mode &mode : kModes) {
        const double seconds = inProcessSeconds(stream, mode);
        const ChildRun whole = medianRun(convertArguments(mode, output, raw));
        // Run once only, for its peak memory. Example for a stream of 100 MB: 130,000 KB less
        // 10,000 KB is 122,880,000 bytes, over 104,857,600 gives 1.17x.
        const ChildRun start = runChild(convertArguments(mode, output, tiny));
        const double peak = double(whole.peakKb - start.peakKb) * 1024 / double(stream.size());
        std::printf("%-18s %7.0f MB/s %11.0f MB/s %8.3f s %10.2fx\n", mode.name, mb / seconds, mb / whole.wall,
                    whole.cpu, peak);
    }
    // tr takes no file names, so its input and output are redirected.
    const ChildRun tr = medianRun({"tr", "\\r", "\\n"}, raw, output);
    std::printf("%-18s %12s %11.0f MB/s %8.3f s\n", "tr '\\r' '\\n'", "", mb / tr.wall, tr.cpu);
    return 0;
}
