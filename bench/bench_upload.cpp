// Times a full memory's upload from orvix-scanner-sim through the upload exchange, byte for byte.
#include "benchargs.h"
#include "benchcleanup.h"
#include "fullmemory.h"
#include "heldport.h"
#include "qtserialport.h"
#include "simprocess.h"
#include "systemclock.h"
#include "uploadexchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const BenchUsage kUsage{
    .synopsis = "[--line-rate]",
    .about = "Times a full memory's upload (224 KB, 10000 records) from orvix-scanner-sim over its\n"
             "pseudo-terminal, through the upload exchange on the real serial port and clock, and checks it\n"
             "byte for byte. Prints when the first byte came, how long the rest took and at what rate.\n"
             "\n"
             "  --line-rate   the simulator sends at the 19200-baud line rate (about two minutes);\n"
             "                by default at full speed\n"
             "\n"
             "Exit status: 0 the upload came whole, 1 it did not or the simulator did not start, 2 bad usage.\n",
    .maxValues = 0,
    .flags = {QStringLiteral("--line-rate")},
};

} // namespace

// The simulator runs as a process of its own and is fed from a temporary file, while the exchange
// runs here in main; the bytes it returns are compared with the ones fullMemory built.
int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    BenchCleanup cleanup;
    QCoreApplication app(argc, argv);
    const bool lineRate = commandLine.flag("--line-rate");

    const FullMemory memory = fullMemory();
    QTemporaryDir dir;
    QFile records(dir.filePath(QStringLiteral("records.txt")));
    // A short write counts as a failure too, since the simulator would otherwise serve fewer
    // records than memory.stream is compared against.
    if (!records.open(QIODevice::WriteOnly) || records.write(memory.recordsFile) != memory.recordsFile.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(records.fileName()));
        return 1;
    }
    // Closing flushes QFile's buffer, so the whole file is on disk before the simulator opens it
    // by name.
    records.close();
    QStringList simArguments{QStringLiteral("--records"), records.fileName()};
    if (!lineRate)
        simArguments << QStringLiteral("--full-speed");
    SimProcess sim(simArguments);
    if (sim.devicePath().isEmpty()) {
        std::fprintf(stderr, "simulator did not start: %s\n", qPrintable(sim.errorOutput()));
        return 1;
    }

    // The lambda ignores the number it is given and answers with the simulator's pseudo-terminal.
    // It holds sim by reference, so sim must be declared before port and outlive it.
    QtSerialPort port([&sim](int) { return sim.devicePath(); });
    HeldLine held = heldLine(port);
    SystemClock clock;
    UploadExchange exchange(held, clock);
    QElapsedTimer timer;
    qint64 firstByteMs = -1;
    // Must be set before run, which is when the bytes come in; firstByteMs stays -1 if it is never
    // called.
    exchange.onReceiving = [&] { firstByteMs = timer.elapsed(); };
    timer.start();
    const UploadResult result = exchange.run({});
    // The exchange ends the silence after the last byte.
    const qint64 lastByteMs = timer.elapsed() - UploadExchange::kSilenceMs;

    // The outcome alone is not enough: a stream reported as received but differing in one byte
    // still fails.
    const bool whole = result.outcome == UploadOutcome::Received && result.stream == memory.stream;
    // At least 1 ms, so that a transfer too quick for the millisecond timer does not divide by
    // zero below.
    const qint64 receiveMs = std::max<qint64>(1, lastByteMs - firstByteMs);
    const double bytesPerSecond = result.stream.size() * 1000.0 / double(receiveMs);
    std::printf("%s: %lld of %lld bytes %s; first byte after %lld ms, the rest in %lld ms (%.0f bytes/s, %.2f MB/s)",
                lineRate ? "line rate" : "full speed", qint64(result.stream.size()), qint64(memory.stream.size()),
                whole ? "byte for byte" : "NOT AS SENT", firstByteMs, receiveMs, bytesPerSecond,
                bytesPerSecond / 1048576.0);
    // 19200 baud at ten bits a byte is 1920 bytes a second, so 192000 bytes would take 100000 ms.
    if (lineRate)
        std::printf("; the line time is %lld ms", qint64(memory.stream.size()) * 1000 / 1920);
    std::printf("; then %d ms of silence\n", UploadExchange::kSilenceMs);
    return whole ? 0 : 1;
}
