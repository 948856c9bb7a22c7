// What an upload at the line rate costs the PC while it waits on the line: CPU share and wake-ups.
#include "benchargs.h"
#include "benchcleanup.h"
#include "collectionstop.h"
#include "heldport.h"
#include "procstats.h"
#include "qtserialport.h"
#include "simprocess.h"
#include "stoppableline.h"
#include "systemclock.h"
#include "uploadexchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this. posix_spawn() below hands it to orvixctl, with
// the variables set by qputenv() in it.
extern char **environ;

namespace {

const BenchUsage kUsage{
    .synopsis = "[RECORDS]",
    .about = "What an upload at the 19200-baud line rate costs the PC while it waits on the line, against\n"
             "orvix-scanner-sim: the CPU share (user and system time over the wall time) and the wake-ups a\n"
             "second (voluntary context switches, summed over the threads in /proc/PID/task/*/status), for\n"
             "orvixctl upload as a process and for the utility's upload exchange in this process, also over the\n"
             "stoppable line and clock that the watch's uploads run on.\n"
             "\n"
             "  RECORDS   records the scanner holds, 1 to 99999 (default 1000: about 12 s of line)\n"
             "\n"
             "Exit status: 0 every upload came, 1 one did not, 2 bad usage.\n",
    .maxValues = 1,
};

// The pause between two looks at the child. It also bounds how exact the wall time is: an end just
// after a look is noticed about 100 ms late, little against an upload of 12 s.
constexpr int kSampleMs = 100;

// What one run cost. A default value stands for a failed run, so the functions below can give up
// with an empty Cost and print() reports it as FAILED.
struct Cost
{
    bool ok = false;
    qint64 wallMs = 0;
    double cpuMs = 0;
    qint64 wakeUps = 0;
};

// User and system time added up, each kept as whole seconds plus microseconds. 1 s 250,000 us of
// user time and 0 s 50,000 us of system time give 1250 + 50 = 1300 ms.
double cpuMs(const rusage &usage)
{
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0
           + usage.ru_stime.tv_usec / 1000.0;
}

void print(const char *what, const Cost &cost)
{
    if (!cost.ok) {
        std::printf("%-28s FAILED\n", what);
        return;
    }
    const double seconds = cost.wallMs / 1000.0;
    // The share is CPU time over wall time, both in milliseconds: 60 ms in a wall time of 12,000
    // ms is 0.50 % of one core. Several busy threads could take it above 100 %. 240 wake-ups in
    // those 12 s are 20.0 a second.
    std::printf("%-28s %6.1f s wall, %7.1f ms CPU, %5.2f %% of a core, %6lld wake-ups, %5.1f a second\n", what, seconds,
                cost.cpuMs, 100.0 * cost.cpuMs / double(cost.wallMs), cost.wakeUps, double(cost.wakeUps) / seconds);
}

// orvixctl upload --raw into dir, its password from a file on standard input.
Cost orvixctlUpload(const QString &device, const QTemporaryDir &dir)
{
    const QByteArray input = QFile::encodeName(dir.filePath(QStringLiteral("password.txt")));
    QFile password(QString::fromLocal8Bit(input));
    if (!password.open(QIODevice::WriteOnly) || password.write("\n") != 1)
        return {};
    password.close();

    // argv and the file actions use pointers into these byte arrays, so they have to stay alive
    // and unchanged until posix_spawn() has returned.
    const QByteArray program = ORVIX_BIN_DIR "/orvixctl";
    const QByteArray port = QFile::encodeName(device);
    const QByteArray raw = QFile::encodeName(dir.filePath(QStringLiteral("upload.raw")));
    const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("orvixctl.log")));
    // This changes the bench's own environment, which the child inherits. It stays in force for
    // the in-process runs that follow.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.constData(), O_RDONLY, 0);
    // The child's error output goes to a file, emptied first, and is read back when the run fails.
    // Its standard output is not redirected and mixes with the bench's own.
    posix_spawn_file_actions_addopen(&actions, 2, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char *argv[] = {program.constData(), "upload", "--port", port.constData(), "--raw", raw.constData(), nullptr};
    QElapsedTimer wall;
    wall.start();
    pid_t pid = -1;
    // posix_spawn() returns the error number itself. A program that cannot be executed may show up
    // here or as a child that exits with 127; the exit status test below catches the second case.
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};

    Cost cost;
    int status = 0;
    rusage usage{};
    for (;;) {
        // Read before wait4(), because the child's /proc entry is gone once it has been reaped. A
        // negative reading is dropped and the last good count stands.
        const qint64 seen = procstats::voluntarySwitches(pid);
        if (seen >= 0)
            cost.wakeUps = seen;
        // With WNOHANG this gives 0 while the child runs, its pid once it has ended, and a
        // negative value on an error. The call that returns the pid also fills in usage for the
        // whole run.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0)
            return {};
        usleep(kSampleMs * 1000);
    }
    cost.wallMs = wall.elapsed();
    cost.cpuMs = cpuMs(usage);
    // The last look at /proc may come up to one sample before the end; the kernel's own count
    // for the whole process, read at its end, is the exact one.
    cost.wakeUps = std::max<qint64>(cost.wakeUps, usage.ru_nvcsw);
    // A child ended by a signal has no exit status, so it counts as failed too.
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!cost.ok) {
        QFile errors(QString::fromLocal8Bit(log));
        if (errors.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "orvixctl: %s\n", errors.readAll().constData());
    }
    return cost;
}

// The line as the utility has it, or as the watch has it: a stop (never raised here) wakes its waits.
enum class Line {
    Plain,
    Stoppable
};

// The upload exchange as the utility runs it: the event loop served after every block.
Cost exchangeUpload(const QString &device, Line line, qsizetype *bytes)
{
    // Both the plain pair and its stoppable wrappers are built in either case, and the references
    // below pick which pair the exchange uses. The wrappers sit on the same port and clock, so the
    // two runs differ only by the wrapping. The casts give both branches of each choice a common
    // type.
    QtSerialPort qtPort([&device](int) { return device; });
    SystemClock systemClock;
    CollectionStop stop;
    StoppablePort stoppablePort(qtPort, stop);
    StoppableClock stoppableClock(systemClock, stop);
    SerialPort &port = line == Line::Stoppable ? static_cast<SerialPort &>(stoppablePort) : qtPort;
    Clock &clock = line == Line::Stoppable ? static_cast<Clock &>(stoppableClock) : systemClock;
    HeldLine held = heldLine(port);
    UploadExchange exchange(held, clock);
    exchange.progress.onServe = [] { QCoreApplication::processEvents(); };
    // This process has already used CPU time and switched threads, so the cost is the difference
    // between a reading before and one after. RUSAGE_SELF covers all threads of this process but
    // no other process, which leaves the simulator's work out.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const qint64 switchesBefore = procstats::voluntarySwitches(getpid());
    QElapsedTimer wall;
    wall.start();
    const UploadResult result = exchange.run({});
    Cost cost;
    cost.wallMs = wall.elapsed();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    cost.cpuMs = cpuMs(after) - cpuMs(before);
    cost.wakeUps = procstats::voluntarySwitches(getpid()) - switchesBefore;
    cost.ok = result.outcome == UploadOutcome::Received;
    *bytes = result.stream.size();
    return cost;
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    const int records = commandLine.number(0, "RECORDS", 1000, 1, 99999);
    BenchCleanup cleanup;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    // One simulator for each run: its line is free, and its answers run at the line rate.
    const QStringList simArguments{QStringLiteral("--generate"), QString::number(records)};
    // The inner block ends the first simulator before the next is started, so that no idle
    // simulator runs beside the in-process uploads.
    Cost ctl;
    {
        SimProcess sim(simArguments);
        if (sim.devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sim.errorOutput()));
            return 1;
        }
        ctl = orvixctlUpload(sim.devicePath(), dir);
    }
    Cost inProcess;
    Cost stoppable;
    // Each in-process run overwrites this, so the size printed below is that of the stoppable run.
    qsizetype bytes = 0;
    for (const Line line : {Line::Plain, Line::Stoppable}) {
        SimProcess sim(simArguments);
        if (sim.devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sim.errorOutput()));
            return 1;
        }
        (line == Line::Plain ? inProcess : stoppable) = exchangeUpload(sim.devicePath(), line, &bytes);
    }
    // The line time is worked out from the size: 19200 baud at ten bits a byte is 1,920 bytes a
    // second, so 23,040 bytes take 12.0 s. Wall time beyond that is not transfer.
    std::printf("%d records at the line rate, %lld bytes (%.1f s of line)\n", records, qint64(bytes),
                bytes / double(1920));
    print("orvixctl upload (login too)", ctl);
    print("upload exchange in-process", inProcess);
    print("the same, stoppable (watch)", stoppable);
    // The results are printed before this test, so one failed run does not hide the figures of the
    // others.
    return ctl.ok && inProcess.ok && stoppable.ok ? 0 : 1;
}
