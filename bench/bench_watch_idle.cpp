// What orvixctl watch costs the PC while it waits with no scanner docked: CPU share and wake-ups.
#include "benchargs.h"
#include "benchcleanup.h"
#include "procstats.h"
#include "simprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const BenchUsage kUsage{
    .synopsis = "[PORTS [SECONDS [INTERVAL]]]",
    .about = "What orvixctl watch costs the PC while it waits with no scanner docked, against undocked\n"
             "orvix-scanner-sim lines: the CPU share (the run time of its threads over the wall time, from\n"
             "/proc/PID/task/*/schedstat) and the wake-ups a second (voluntary context switches, summed over its\n"
             "threads), measured after 3 s of start-up. The goal for 8 ports: under 0.1 % of a core and under\n"
             "20 wake-ups a second.\n"
             "\n"
             "  PORTS      1 to 64 (default 8)\n"
             "  SECONDS    the measured window, 1 to 3600 (default 20)\n"
             "  INTERVAL   the watch's --interval, 0.1 to 3600 seconds (default 2)\n"
             "\n"
             "Exit status: 0 measured, 1 the watch failed, 2 bad usage.\n",
    .maxValues = 3,
};

// The settling time before the measured window: start-up and the first link checks.
constexpr int kSettleMs = 3000;

// The run time of pid's threads so far, in milliseconds, counted in nanoseconds; the ticks of
// ticks of 10 ms where the kernel keeps no schedstat. The watch's threads live as long as it does.
double cpuMs(qint64 pid)
{
    // Each thread has a folder of its own here, named by its thread ID. If the process is gone the
    // list is empty, which the end of the function turns into -1.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    double ns = 0;
    for (const QString &thread : threads) {
        QFile schedstat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        // One file that cannot be opened switches the whole answer to the tick count of the
        // process. The sum so far is dropped, since mixing the two sources would count some
        // threads twice.
        if (!schedstat.open(QIODevice::ReadOnly))
            return procstats::tickedCpuMs(QStringLiteral("/proc/%1/stat").arg(pid));
        // The first field of schedstat is the time the thread has spent on a CPU, in nanoseconds.
        // Two threads at 1,500,000 and 500,000 give 2 ms in the end.
        ns += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return threads.isEmpty() ? -1 : ns / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    const int ports = commandLine.number(0, "PORTS", 8, 1, 64);
    const int seconds = commandLine.number(1, "SECONDS", 20, 1, 3600);
    // Checked as a number but kept as text, so the watch is given the interval just as it was
    // typed.
    const QString interval = commandLine.seconds(2, "INTERVAL", QStringLiteral("2"), 0.1, 3600);
    BenchCleanup cleanup;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // Holds the simulators until main returns. The watch is declared later and so destroyed first,
    // which keeps its lines in place for as long as it runs.
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList arguments{QStringLiteral("watch")};
    for (int i = 0; i < ports; ++i) {
        sims.push_back(std::make_unique<SimProcess>(QStringList{QStringLiteral("--undocked")}));
        if (sims.back()->devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sims.back()->errorOutput()));
            return 1;
        }
        // The watch gets one --port pair for each simulator, so 8 ports add 16 arguments.
        arguments << QStringLiteral("--port") << sims.back()->devicePath();
    }
    const QString password = dir.filePath(QStringLiteral("password"));
    QFile file(password);
    if (!file.open(QIODevice::WriteOnly) || file.write("\n") != 1)
        return 1;
    // Closing puts the line on disk before the watch, a separate process, opens the file.
    file.close();
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    arguments << QStringLiteral("--out-dir") << dir.filePath(QStringLiteral("out")) << QStringLiteral("--interval")
              << interval << QStringLiteral("--password-file") << password;

    QProcess watch;
    // A copy of the bench's environment with two folders changed. It applies to the watch alone
    // and keeps it out of the user's own data and settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    watch.setProcessEnvironment(env);
    watch.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
    if (!watch.waitForStarted())
        return 1;
    const qint64 pid = watch.processId();
    QThread::msleep(kSettleMs);
    // Both counters run from the start of the process, so they are read once after the settling
    // time and once after the window, and the start-up cost falls out of the difference.
    const double cpuBefore = cpuMs(pid);
    const qint64 switchesBefore = procstats::voluntarySwitches(pid);
    QElapsedTimer wall;
    wall.start();
    QThread::msleep(ulong(seconds) * 1000);
    const double cpu = cpuMs(pid) - cpuBefore;
    const qint64 wakeUps = procstats::voluntarySwitches(pid) - switchesBefore;
    // The measured time is used rather than the requested seconds, since a sleep can overrun and
    // the readings take time as well.
    const double wallS = double(wall.elapsed()) / 1000.0;
    // The watch is told to stop only after the last readings, so its shutdown is not part of the
    // figures.
    watch.terminate();
    watch.waitForFinished(30000);
    // A negative first reading means that the watch was already gone when the window began. It
    // also has to end with exit status 0 after terminate(), or no figures are printed.
    if (cpuBefore < 0 || watch.exitCode() != 0) {
        std::fprintf(stderr, "orvixctl watch failed: %s\n", watch.readAllStandardError().constData());
        return 1;
    }
    // With 10 ms of CPU time in a window of 20 s this is 100 * 10 / 20,000 = 0.05 %. 300 wake-ups
    // in the same window are 15 a second.
    const double share = 100.0 * cpu / (wallS * 1000.0);
    const double perSecond = double(wakeUps) / wallS;
    std::printf("orvixctl watch, %d ports undocked, interval %s s, %.1f s measured\n", ports, qPrintable(interval),
                wallS);
    // The goals are printed for comparison only. Missing them does not change the exit status,
    // which stays 0 once the window has been measured.
    std::printf("  %.3f %% of a core (goal under 0.1 %%), %.1f wake-ups a second (goal under 20)\n", share, perSecond);
    return 0;
}
