// orvix-scanner-sim: the simulated scanner on a pseudo-terminal.
#include "framelog.h"
#include "orvixversion.h"
#include "ptyserver.h"
#include "recordgenerator.h"
#include "recordsfile.h"
#include "scannermodel.h"
#include "signalpipe.h"
#include "simoptions.h"
#include "simsettingsfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "orvix-scanner-sim: %s\n", qPrintable(text));
}

// Carries the parsed options over to the model and hangs the logging and saving callbacks on it.
// False means the reason is already on stderr and main must only exit.
bool setUp(const SimOptions &options, ScannerModel &model)
{
    model.setPassword(options.password);
    model.setMachineId(options.machineId);
    model.setFullSpeed(options.fullSpeed);
    model.setClockOffsetSecs(options.clockOffsetSecs);
    model.setDocked(!options.undocked);
    model.faults() = options.faults;
    // A records file wins over a generated count. A count of 0 still replaces the model's records;
    // a negative one leaves them as they are.
    if (!options.recordsPath.isEmpty()) {
        QList<ScannerRecord> records;
        QString error;
        if (!recordsfile::read(options.recordsPath, records, &error)) {
            printError(error);
            return false;
        }
        model.setRecords(records);
    } else if (options.generateCount >= 0) {
        model.setRecords(recordgenerator::generate(options.generateCount, QDateTime::currentDateTime()));
    }
    if (!options.saveSettingsPath.isEmpty()) {
        model.onSettingsAccepted = [path = options.saveSettingsPath](const QByteArray &cells) {
            QString why;
            if (!simsettingsfile::save(path, cells, &why))
                printError(QStringLiteral("could not write ") + path + QStringLiteral(": ") + why);
        };
    }
    // Shared, because the callback below has to keep the file open after this function returns. It
    // stays null when no frame log was asked for.
    std::shared_ptr<QFile> frameLog;
    if (!options.frameLogPath.isEmpty()) {
        frameLog = std::make_shared<QFile>(options.frameLogPath);
        // Append keeps the lines of earlier runs, and without buffering each line is handed to the
        // system as it is written, so the log can be followed while the simulator runs.
        if (!frameLog->open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
            printError(QStringLiteral("could not open ") + options.frameLogPath);
            return false;
        }
    }
    if (options.verbose || frameLog) {
        model.onExchange = [verbose = options.verbose, frameLog](const QByteArray &frame, const QByteArray &answer,
                                                                 const QString &note) {
            // To stderr, since stdout carries the terminal's path for whoever started the program.
            if (verbose)
                std::fputs(qPrintable(framelog::exchange(frame, answer, note)), stderr);
            if (frameLog)
                frameLog->write(framelog::frameLine(frame, note).toLatin1());
        };
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SimOptions options;
    QString error;
    // A bad command line exits with 2, failures after this point with 1.
    if (!simoptions::parse(app.arguments(), options, &error)) {
        printError(error + QStringLiteral(" Try --help."));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(simoptions::helpText()), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("orvix-scanner-sim " ORVIX_VERSION);
        return 0;
    }

    // Declared before the server that works on it, so it is destroyed after it.
    ScannerModel model;
    if (!setUp(options, model))
        return 1;

    // Before the path is printed: from then on a test may send any of these.
    SignalPipe signalPipe;
    if (!signalPipe.install({SIGINT, SIGTERM, SIGUSR1, SIGUSR2}, &error)) {
        printError(error);
        return 1;
    }
    PtyServer server(model);
    // The link is tried only once the terminal is open, and only when a path for it was given.
    if (!server.open(&error) || (!options.linkPath.isEmpty() && !server.link(options.linkPath, &error))) {
        printError(error);
        return 1;
    }
    std::printf("%s\n", qPrintable(server.slavePath()));
    // Into a pipe, stdout is buffered in full: without the flush a reader waiting for the path
    // would get nothing while serve() runs.
    std::fflush(stdout);
    if (!server.serve(signalPipe, &error)) {
        printError(error);
        return 1;
    }
    return 0;
}
