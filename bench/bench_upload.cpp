// Times a full upload from orvix-scanner-sim over its pseudo-terminal through the real serial port.
//   bench_upload [RECORDS] [--line-rate]    default 10000 records at full speed
#include "frames.h"
#include "qtserialport.h"
#include "simprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

// The upload is over after this much silence; it is not counted.
constexpr int kSilenceMs = 500;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool lineRate = args.removeAll(QStringLiteral("--line-rate")) > 0;
    const int records = args.isEmpty() ? 10000 : args.first().toInt();

    QStringList simArguments{QStringLiteral("--generate"), QString::number(records)};
    if (!lineRate)
        simArguments << QStringLiteral("--full-speed");
    SimProcess sim(simArguments);
    if (sim.devicePath().isEmpty()) {
        std::fprintf(stderr, "simulator did not start: %s\n", qPrintable(sim.errorOutput()));
        return 1;
    }
    QtSerialPort port([&sim](int) { return sim.devicePath(); });
    if (!port.open(1)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(sim.devicePath()), qPrintable(port.errorString()));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    port.write(frames::dataRequestFrame(""));
    QByteArray stream;
    qint64 lastByteMs = 0;
    while (timer.elapsed() - lastByteMs < kSilenceMs) {
        if (port.bytesWaiting() > 0) {
            stream += port.readAll();
            lastByteMs = timer.elapsed();
        } else {
            QThread::usleep(200);
        }
    }
    const QByteArray count = stream.mid(9, 5);
    std::printf("%d records (header %s) at %s: %lld bytes in %lld ms, %.0f bytes/s\n", records, count.constData(),
                lineRate ? "the line rate" : "full speed", qint64(stream.size()), lastByteMs,
                lastByteMs > 0 ? stream.size() * 1000.0 / lastByteMs : 0.0);
    return count.toInt() == records ? 0 : 1;
}
