// orvixctl watch: hands-off collection at the cradle, every port on a thread of its own, until
// SIGINT or SIGTERM.
#include "cliio.h"
#include "collectionrun.h"
#include "collectprinter.h"
#include "commandtable.h"
#include "frames.h"
#include "passwordinput.h"
#include "scannerline.h"
#include "stopsignal.h"
#include "storerecorder.h"
#include "uploadoptions.h"
#include "uploadsession.h"

#include <QFileInfo>

namespace {

// Used when --interval is not given, and passed through the same conversion, so it becomes 2000
// ms.
constexpr double kDefaultIntervalSeconds = 2.0;

const QString kHelp =
    QStringLiteral("Usage: orvixctl watch --port P [--port P ...] --out-dir DIR [--text] [--csv] [--erase-after]\n"
                   "                      [--interval S] [--retries N] [--db URL] [--password-file FILE]\n"
                   "Watches the ports until SIGINT or SIGTERM. On each port, every S seconds, it sends the link\n"
                   "check until a scanner answers, uploads it as orvixctl upload --out-dir does (with\n"
                   "--retries), erases it with --erase-after when the upload is complete, every file is\n"
                   "written and synced to the disk, the archive copy is kept and the records are committed to\n"
                   "the records database, and then waits until the scanner no longer answers (it was taken\n"
                   "from its cradle) before it watches for the next one. One line per upload on standard\n"
                   "output; problems on standard error (a records database that cannot be written among\n"
                   "them: it changes no exit status, but the scanner is not erased). A second SIGINT or\n"
                   "SIGTERM ends it at once.\n"
                   "Exit status: 0 after a stop; 2 for bad usage, or when the folder cannot be written (at\n"
                   "the start, or later: the files of an upload cannot be written there, and the watch ends on\n"
                   "every port); 4 when a port could not be held (one device named twice: the second is not\n"
                   "watched); 130 after a second signal.\n"
                   "\n")
    + kScannerOptionsHelp + kTextOptionsHelp + kStoreOptionHelp
    + QStringLiteral("  --out-dir DIR         the folder for the files: PORT-MACHINEID-DATE-TIME.raw, and .txt\n"
                     "                        and .csv with --text and --csv\n"
                     "  --text, --csv         also write the upload text, the CSV\n"
                     "  --erase-after         erase each scanner after an upload that is safely kept\n"
                     "  --interval S          seconds between two link checks (default 2)\n"
                     "  --retries N           ask again up to N times while an upload is incomplete (default 2)\n");

} // namespace

// Checks the options and the folder, asks once for the password, and then hands the ports, the job
// and the settings to a CollectionRun, which does the watching. This function only starts the run,
// waits for it and returns its status.
ExitStatus runWatch(const QStringList &arguments, UserStore &store)
{
    CommandLine line(QStringLiteral("watch"), kHelp);
    const ScannerOptions scanner;
    scanner.addTo(line);
    const TextOptions textOptions;
    textOptions.addTo(line);
    const QCommandLineOption outDir(QStringLiteral("out-dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption text(QStringLiteral("text"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption eraseAfter(QStringLiteral("erase-after"));
    const QCommandLineOption interval(QStringLiteral("interval"), QString(), QStringLiteral("S"));
    const RetriesOption retries;
    const StoreOption database;
    // The forms are plain switches from the start, because the folder is required here even for
    // one port. The renaming that upload needs for its two meanings of --text does not arise.
    for (const QCommandLineOption &option : {outDir, text, csv, eraseAfter, interval, retries.option, database.option})
        line.add(option);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 0, 0))
        return *early;

    ExitStatus status = ExitStatus::Done;
    const std::optional<UploadTextOptions> options = textOptions.resolve(line, store, &status);
    if (!options)
        return status;
    std::optional<QList<PortTarget>> targets = resolvePorts(line, scanner, store, &status);
    if (!targets)
        return status;
    // Without --retries the default is kCradleRetries, where upload passes 0.
    const std::optional<int> tries = retries.value(line, kCradleRetries, &status);
    if (!tries)
        return status;
    const std::unique_ptr<StoreRecorder> recorder = database.recorder(line, store, &status);
    if (!recorder)
        return status;
    UploadJob job;
    job.options = *options;
    job.recorder = recorder.get();
    const QString folder = line.value(outDir);
    // An empty value, a path that does not exist and a path to a file all end here, before the
    // password is asked for and before a port is opened.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return line.usageError(QStringLiteral("--out-dir must name a folder"));
    // Found at the start, an unwritable folder is a usage error at once, instead of showing up
    // only when the first scanner has been read.
    if (!QFileInfo(folder).isWritable())
        return line.usageError(folder + QStringLiteral(" cannot be written"));
    job.folderOutputs = FolderOutputs::of(folder, line.isSet(text), line.isSet(csv));
    job.setUpFor(FrontEnd::Watch, line.isSet(eraseAfter));
    // Set after setUpFor, so the number from the command line or its default is the one that
    // stands.
    job.retries = *tries;
    WatchSettings settings;
    double seconds = kDefaultIntervalSeconds;
    if (line.isSet(interval)) {
        bool number = false;
        seconds = line.value(interval).toDouble(&number);
        if (!number || seconds < 0.1 || seconds > 3600)
            return line.usageError(QStringLiteral("--interval takes seconds from 0.1 to 3600"));
    }
    // The fraction of a millisecond is cut off, not rounded: 0.1239 gives 123. The lower limit of
    // 0.1 gives 100 and the upper limit of 3600 gives 3600000, which fits an int easily.
    settings.intervalMs = int(seconds * 1000);

    // Run by a service, standard input is often empty: that is the empty password.
    PasswordInput passwords(line.value(scanner.passwordFile), PasswordInput::AtEnd::EmptyPassword);
    const std::optional<QByteArray> password = askScannerPassword(passwords);
    if (!password)
        return ExitStatus::Usage;
    job.password = frames::filledPassword(*password);

    // Declared before the run, so it is destroyed after it and the job's listener pointer holds
    // for as long as the run exists. The job has to be filled in completely before the run is
    // built from it.
    CollectPrinter printer(CollectPrinter::Lines::PerUpload, CollectPrinter::Bar::Hidden,
                           line.isSet(scanner.json) ? CollectPrinter::Form::Json : CollectPrinter::Form::Text);
    job.listener = &printer;
    // The run calls this to get the line for a port. Each call makes a new serial port and a new
    // clock, so the ports' threads share neither.
    CollectionRun run(*targets, job, settings, [](const PortTarget &target) {
        return CollectionRun::PortLine{portFor(target), std::make_unique<SystemClock>()};
    });
    // The stopper belongs to the run, which sets the order: installed before start(), so that a
    // signal during the start is already caught, and released after wait() has returned and before
    // the run is destroyed.
    stopsignal::install(run.stopper());
    run.start();
    const ExitStatus ended = run.wait();
    stopsignal::release();
    return ended;
}
