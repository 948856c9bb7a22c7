// Times orvixctl reading four simulated scanners at the line rate at once, against one alone.
#include "benchargs.h"
#include "benchcleanup.h"
#include "simprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Uploads from one simulated scanner and then from all four with the same orvixctl command, and
// divides the second wall time by the first. The simulators run throughout, so the first scanner
// is read in both runs. timeUpload names one --port for each device, gives the password on
// standard input and waits for the program to end. To pass, the ratio must be within the goal and
// the run of four must have left four files.
const BenchUsage kUsage{
    .synopsis = "[RECORDS]",
    .about = "Times orvixctl upload reading four simulated scanners at the 19200-baud line rate at once, against\n"
             "one alone. Each line carries its own 1920 bytes a second, so the goal is that the four together\n"
             "take at most 1.1 times as long as one.\n"
             "\n"
             "  RECORDS   records a scanner, 1 to 99999 (default 2000: about 45 KB, 23 s of line)\n"
             "\n"
             "Exit status: 0 within the goal, 1 above it or a run failed, 2 bad usage.\n",
    .maxValues = 1,
};

// Given to the simulators as their password and to orvixctl on its standard input; the two must
// agree.
const QByteArray kPassword = "bench1";

// The run's seconds, or -1 when orvixctl did not finish well; its per-user folders are in home.
double timeUpload(const QStringList &ports, const QString &outDir, const QString &home)
{
    QStringList arguments{QStringLiteral("upload"), QStringLiteral("--out-dir"), outDir};
    for (const QString &port : ports)
        arguments << QStringLiteral("--port") << port;
    QProcess process;
    // The rest of the environment is kept. With both folders inside the bench's own, the user's
    // settings do not change the run and the user's data is not added to.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
    // QProcess holds the bytes until the program takes them. Closing the channel then gives end of
    // file, so a program that asks for more input does not wait for it.
    process.write(kPassword + '\n');
    process.closeWriteChannel();
    // Half an hour is beyond the longest run: at 23 s for 2000 records, 99,999 take about 1150 s,
    // some 19 minutes.
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) {
        std::fprintf(stderr, "orvixctl failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    const int records = commandLine.number(0, "RECORDS", 2000, 1, 99999);
    BenchCleanup cleanup;
    QCoreApplication app(argc, argv);

    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList ports;
    for (int n = 0; n < 4; ++n) {
        // Each scanner has a machine id of its own, BENCH000 to BENCH003, so that the four uploads
        // can be told apart.
        sims.push_back(std::make_unique<SimProcess>(
            QStringList{QStringLiteral("--password"), QString::fromLatin1(kPassword), QStringLiteral("--generate"),
                        QString::number(records), QStringLiteral("--machine-id"), QStringLiteral("BENCH00%1").arg(n)}));
        if (sims.back()->devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sims.back()->errorOutput()));
            return 1;
        }
        ports << sims.back()->devicePath();
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("one"));
    QDir(dir.path()).mkpath(QStringLiteral("four"));
    // A folder for each run, so that the files counted below are those of the four at once.
    const double one = timeUpload({ports.first()}, dir.filePath(QStringLiteral("one")), dir.path());
    const double four = timeUpload(ports, dir.filePath(QStringLiteral("four")), dir.path());
    if (one <= 0 || four <= 0)
        return 1;
    const int files = int(QDir(dir.filePath(QStringLiteral("four"))).entryList(QDir::Files).size());
    std::printf("%d records a scanner at the line rate: one scanner %.2f s, four at once %.2f s, ratio %.3f "
                "(goal at most 1.1); %d raw files\n",
                records, one, four, four / one, files);
    // Example: 23.4 s alone and 24.1 s together give 1.03, within the goal. Fewer than four files
    // fail the run however fast it was.
    return four / one <= 1.1 && files == 4 ? 0 : 1;
}
