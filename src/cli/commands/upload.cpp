// orvixctl upload: the scanned records from one scanner, or from several at the same time.
#include "cliio.h"
#include "collectionstop.h"
#include "collectprinter.h"
#include "commandtable.h"
#include "frames.h"
#include "heldline.h"
#include "jsonsummary.h"
#include "linelease.h"
#include "passwordinput.h"
#include "portholding.h"
#include "scannerline.h"
#include "sidebyside.h"
#include "stoppableline.h"
#include "stopsignal.h"
#include "storerecorder.h"
#include "uploadoptions.h"
#include "uploadsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl upload --port P [--raw FILE] [--text FILE] [--csv FILE] [options]\n"
                   "       orvixctl upload --port P1 --port P2 ... --out-dir DIR [--text] [--csv] [options]\n"
                   "Uploads the scanned records. With one port, --raw writes the raw data file (the stream and\n"
                   "CR LF, as the utility's raw upload saves it), --text the upload text and --csv the CSV; with\n"
                   "none of them the upload text goes to standard output. With --out-dir, every port named is\n"
                   "read at the same time and gets DIR/PORT-MACHINEID-DATE-TIME.raw, and .txt and .csv when\n"
                   "--text and --csv are given; one summary line per port is printed, and the exit status is\n"
                   "the worst of them all. All the scanners share the one password. Every upload is also kept\n"
                   "in the upload archive. An upload that is short of the record count in its header ends with\n"
                   "exit status 5: what came is still written, and --out-dir names end in -partial; so does one\n"
                   "of more than 16 MB, which is no scanner's. Two files that are one (- twice, or through a\n"
                   "link) are refused. A first SIGINT or SIGTERM stops the upload: what came is kept and\n"
                   "written, nothing is erased, exit status 130; a second ends it at once.\n"
                   "\n")
    + kScannerOptionsHelp + kTextOptionsHelp + kStoreOptionHelp
    + QStringLiteral("  --raw FILE, --text FILE, --csv FILE   what to write, and where (one port)\n"
                     "  --out-dir DIR         the folder for several ports' files\n"
                     "  --retries N           ask again up to N times, 2 s apart, while the upload is incomplete,\n"
                     "                        the line is lost or the data request goes unanswered (default 0)\n"
                     "  --erase-after         erase the scanner afterwards, but only when the upload is complete,\n"
                     "                        every file (standard output too) is written and synced to the disk,\n"
                     "                        and so is the archive copy, and its records are committed to the\n"
                     "                        records database; otherwise nothing is erased\n");

// With --out-dir the three forms are switches; the parser sees them under names of their own.
const QString kRawSwitch = QStringLiteral("raw-in-dir");
const QString kTextSwitch = QStringLiteral("text-in-dir");
const QString kCsvSwitch = QStringLiteral("csv-in-dir");

// One port of the command: what it asks for, what came of it, and its line of summary.
struct PortRun
{
    // Its targets are filled in only for a single port without --out-dir. In folder mode they stay
    // empty, and the shared job's folderOutputs says what to write.
    UploadRequest request;
    SessionResult result;
    // The text form of the outcome, set by uploadFrom on both of its ways out. With --json it is
    // not printed; jsonSummary builds its line from result instead.
    QString summary;
    // Set only after a session has run. It stays invalid when the port could not be held, which
    // jsonSummary allows for.
    QDateTime ended;
};

// Turns a finished run into the fields of its JSON line. It reads the result and not the summary
// text, so it must be called after uploadFrom has returned for this run.
JsonSummary jsonSummary(const PortRun &run)
{
    const SessionResult &result = run.result;
    JsonSummary summary = summaryOn(QStringLiteral("upload"), run.request.port);
    summary.status = result.status;
    summary.reason = result.reason;
    // A run that never held its line has no end time, so the time of writing the summary stands in
    // for it.
    summary.time = run.ended.isValid() ? run.ended : QDateTime::currentDateTime();
    // What only an upload stream tells is null without one.
    if (result.verdict.isUpload()) {
        summary.machineId = result.machineId;
        // The records are counted by their terminators in the stream. The header's own count goes
        // beside it, so a reader of the JSON can see a short upload from the two numbers.
        summary.records = int(result.verdict.terminators);
        summary.headerCount = result.verdict.headerCount;
        summary.files = result.written;
        summary.archive = result.archive;
        summary.tryNumber = result.tryNumber;
    }
    // These stand outside the test above because they have a meaning without a stream: a port held
    // by another exchange has no upload, yet its "not erased" and the reason must still reach the
    // JSON line when an erase was asked for.
    summary.stored = result.stored;
    summary.erased = result.erased;
    summary.notErased = result.notErased;
    return summary;
}

// "COM1: 1234 bytes, 20 records -> a.raw (on try 2)"
QString summaryOf(const PortRun &run, const UploadJob &job)
{
    const QString given = portLabel(run.request.port);
    if (!run.result.verdict.isUpload())
        return given + QStringLiteral(": not uploaded");
    QString summary =
        QStringLiteral("%1: %2 bytes, %3 records").arg(given).arg(run.result.bytes).arg(run.result.records);
    // The arrow comes only when something was written. With a.raw and a.csv the line reads "COM1:
    // 1234 bytes, 20 records -> a.raw, a.csv".
    if (!run.result.written.isEmpty())
        summary += QStringLiteral(" -> ") + run.result.written.join(QStringLiteral(", "));
    // Whether retries were allowed decides this, not whether one was used: with --retries 2 and a
    // good first upload the line still ends with "(on try 1)".
    if (job.retries > 0)
        summary += QStringLiteral(" (on try %1)").arg(run.result.tryNumber);
    return summary;
}

// Uploads one port, and erases it after when the job asks and nothing can be lost by it. A stop
// ends its waits at once.
void uploadFrom(PortRun &run, UploadJob &job, const CollectionStop &stop)
{
    // The order of these locals matters. The stoppable port is built over this one and the held
    // line over the stoppable port, so they are destroyed in reverse: first the line, then the
    // wrapper, and the real port last.
    const std::unique_ptr<SerialPort> system = portFor(run.request.port);
    StoppablePort port(*system, stop);
    // The line is held until this function returns, so one hold covers the upload, its retries and
    // the erase. An empty result means that another exchange has the port; no session is started
    // then, and nothing is asked of the scanner.
    std::optional<HeldLine> line = holdPort(run.request.port, port);
    if (!line) {
        run.result.status = ExitStatus::PortError;
        run.result.reason = QStringLiteral("%1: %2").arg(describe(run.request.port), kLineBusy);
        run.summary = portLabel(run.request.port) + QStringLiteral(": not uploaded");
        // erased has three states: unset when there is nothing to say about erasing, false with a
        // reason in notErased, and true. A busy port sets false only if the job asked for an
        // erase, so that a plain upload does not report a refusal nobody asked about.
        if (job.after == AfterUpload::EraseWhenSafe) {
            run.result.erased = false;
            run.result.notErased = QStringLiteral("the port is held by another exchange");
        }
        return;
    }
    SystemClock systemClock;
    // The clock is wrapped like the port, since the session waits on both: on the line for bytes
    // and on the clock between tries. With only one of them wrapped, a stop would have to sit out
    // the other's wait.
    StoppableClock clock(systemClock, stop);
    // This replaces the whole result, so anything put into it earlier would be lost, and summaryOf
    // has to come after it because it reads the new values.
    run.result = UploadSession(*line, clock, run.request, job).run();
    run.summary = summaryOf(run, job);
    run.ended = clock.now();
    // This tests whether erased holds a value at all, and the next test looks at the value. Unset
    // leaves the summary as it is, true adds "; erased" to it, and false is reported with its
    // reason as an error while the summary stays unchanged.
    if (!run.result.erased)
        return;
    if (*run.result.erased)
        run.summary += QStringLiteral("; erased");
    else
        cliio::error(portLabel(run.request.port) + QStringLiteral(": nothing was erased: ") + run.result.notErased);
}

// The option that names a file of the upload, for the words of a usage error.
QString optionOf(UploadForm form)
{
    switch (form) {
    case UploadForm::Raw:
        return QStringLiteral("--raw");
    case UploadForm::Text:
        return QStringLiteral("--text");
    // Csv leaves the switch for the return at the end, so every path through the function returns
    // a string, and the switch has no default that would hide a form added later from the
    // compiler's warning.
    case UploadForm::Csv:
        break;
    }
    return QStringLiteral("--csv");
}

// What a path names, so that two names of one file are one: the file's device and inode when it is
// there (through any link), else its folder's real path and its name; standard output's file when
// it is one.
QString fileIdentity(const QString &path)
{
    struct stat status = {};
    if (path == QLatin1String("-")) {
        // A terminal, pipe or socket is no file that another option could overwrite, so it keeps
        // the plain name "-". Two uses of "-" still compare equal. When the shell has redirected
        // output to a regular file, the device and inode are used instead, so "--text - --csv
        // out.csv > out.csv" is found to name one file twice.
        if (::fstat(STDOUT_FILENO, &status) != 0 || S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)
            || S_ISSOCK(status.st_mode))
            return QStringLiteral("-");
    } else if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // The file is not there yet, so it has no inode to compare. Its folder is resolved through
        // links and the name added: if /tmp/l links to /data, then /tmp/l/a.raw and /data/a.raw
        // both give /data/a.raw.
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        // canonicalFilePath is empty for a folder that does not exist. The absolute path is taken
        // then, so that two files in different absent folders do not look alike.
        return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    }
    // An inode number is unique only within its device, so both are needed: device 2049 and inode
    // 77 give "2049:77".
    return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
}

// The usage error when two of the files are one, for they would overwrite each other; empty when
// each is a file of its own.
QString sameFileTwice(const QList<UploadTarget> &targets)
{
    // Each pair is compared once: with three targets these are 0-1, 0-2 and 1-2. The first pair
    // that matches gives the message.
    for (qsizetype i = 0; i < targets.size(); ++i) {
        for (qsizetype j = i + 1; j < targets.size(); ++j) {
            if (fileIdentity(targets.at(i).path) != fileIdentity(targets.at(j).path))
                continue;
            // Prefers a real path over "-" in the message, since that tells the user more. Only
            // when both are "-" does it stay "-", which is then spelled out as standard output.
            const QString one = targets.at(i).path == QLatin1String("-") ? targets.at(j).path : targets.at(i).path;
            // The three texts go into one arg call, which fills the places in a single pass, so a
            // file name that itself contains "%1" is not filled in again.
            return QStringLiteral("%1 and %2 name the same file (%3); give each a file of its own")
                .arg(optionOf(targets.at(i).form), optionOf(targets.at(j).form),
                     one == QLatin1String("-") ? QStringLiteral("standard output") : one);
        }
    }
    return {};
}

// "--text" and the others become switches when --out-dir is given.
QStringList withDirSwitches(QStringList arguments)
{
    // This looks at the raw words because the parser must know beforehand whether --text takes a
    // value. Both spellings count, "--out-dir DIR" and "--out-dir=DIR".
    const bool inDir = std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument == QLatin1String("--out-dir") || argument.startsWith(QLatin1String("--out-dir="));
    });
    if (!inDir)
        return arguments;
    // Only the exact word is replaced, so "--text" becomes "--text-in-dir" and then no longer
    // swallows the argument after it as a file name.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("--raw"))
            argument = QStringLiteral("--") + kRawSwitch;
        else if (argument == QLatin1String("--text"))
            argument = QStringLiteral("--") + kTextSwitch;
        else if (argument == QLatin1String("--csv"))
            argument = QStringLiteral("--") + kCsvSwitch;
    }
    return arguments;
}

} // namespace

// Everything that can be wrong with the command line is checked first, then the password is asked
// for, and only then does uploadFrom take a line. A usage error therefore never leaves a half-done
// upload. One port gives its own status; several give the worst of theirs.
ExitStatus runUpload(const QStringList &arguments, UserStore &store)
{
    CommandLine line(QStringLiteral("upload"), kHelp);
    const ScannerOptions scanner;
    scanner.addTo(line);
    const TextOptions textOptions;
    textOptions.addTo(line);
    const QCommandLineOption raw(QStringLiteral("raw"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption text(QStringLiteral("text"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption outDir(QStringLiteral("out-dir"), QString(), QStringLiteral("DIR"));
    const RetriesOption retries;
    const StoreOption database;
    const QCommandLineOption eraseAfter(QStringLiteral("erase-after"));
    const QCommandLineOption rawSwitch(kRawSwitch);
    const QCommandLineOption textSwitch(kTextSwitch);
    const QCommandLineOption csvSwitch(kCsvSwitch);
    for (const QCommandLineOption &option :
         {raw, text, csv, outDir, retries.option, database.option, eraseAfter, rawSwitch, textSwitch, csvSwitch})
        line.add(option);
    // With --out-dir the forms are switches: a file after one is the user's mistake, said as such.
    line.addStrayRule([](const QString &, const QString &before) {
        // The parser has seen the renamed switch, so the message has to go back to the user's
        // spelling: for "--out-dir d --text a.txt" the word before the stray a.txt is
        // "--text-in-dir", and the error speaks of "--text".
        for (const auto &[form, option] :
             {std::pair{kRawSwitch, "--raw"}, {kTextSwitch, "--text"}, {kCsvSwitch, "--csv"}})
            if (before == QStringLiteral("--") + form)
                return QStringLiteral("%1 takes no file with --out-dir: the files there are named "
                                      "PORT-MACHINEID-DATE-TIME")
                    .arg(QLatin1String(option));
        return QString();
    });
    // The options and the stray rule must all be added before this call. A status that comes back
    // ends the command here.
    if (const std::optional<ExitStatus> early = line.parse(withDirSwitches(arguments), 0, 0))
        return *early;

    // The resolvers below write their failure into this and return nothing. When they all succeed
    // it is still Done, the starting value for the worst status over several ports at the end.
    ExitStatus status = ExitStatus::Done;
    const std::optional<UploadTextOptions> options = textOptions.resolve(line, store, &status);
    if (!options)
        return status;
    const std::optional<QList<PortTarget>> targets = resolvePorts(line, scanner, store, &status);
    if (!targets)
        return status;
    const std::optional<int> tries = retries.value(line, 0, &status);
    if (!tries)
        return status;
    const std::unique_ptr<StoreRecorder> recorder = database.recorder(line, store, &status);
    if (!recorder)
        return status;
    // One job serves all the ports. It borrows the recorder, the stop and the printer by pointer,
    // so those have to live until the last upload has ended.
    UploadJob shared;
    shared.options = *options;
    shared.recorder = recorder.get();
    const QString folder = line.value(outDir);
    shared.setUpFor(FrontEnd::UploadCommand, line.isSet(eraseAfter));
    // Set after setUpFor, so the number from the command line is the one that stands.
    shared.retries = *tries;
    // This also guards the branch for named files below, which gives its targets to the first run
    // alone.
    if (targets->size() > 1 && folder.isEmpty())
        return line.usageError(QStringLiteral("several ports need --out-dir"));
    if (!folder.isEmpty()) {
        if (!QDir(folder).exists())
            return line.usageError(folder + QStringLiteral(" is not a folder"));
        shared.folderOutputs = FolderOutputs::of(folder, line.isSet(textSwitch), line.isSet(csvSwitch));
    }

    QList<PortRun> runs;
    for (const PortTarget &target : *targets)
        runs.append(PortRun{UploadRequest{target, {}}, {}, {}});
    if (folder.isEmpty()) {
        // A reference, so what is appended here lands in the run itself and uploadFrom finds it
        // there.
        QList<UploadTarget> &files = runs.first().request.targets;
        if (line.isSet(raw))
            files.append({UploadForm::Raw, line.value(raw)});
        if (line.isSet(text))
            files.append({UploadForm::Text, line.value(text)});
        if (line.isSet(csv))
            files.append({UploadForm::Csv, line.value(csv)});
        // The default counts as standard output in the check that follows, so --json with one port
        // and no file named is refused.
        if (files.isEmpty())
            files.append({UploadForm::Text, QStringLiteral("-")});
        // Standard output holds the summary then.
        const bool toStandardOutput = std::any_of(
            files.begin(), files.end(), [](const UploadTarget &target) { return target.path == QLatin1String("-"); });
        if (line.isSet(scanner.json) && toStandardOutput)
            return line.usageError(
                QStringLiteral("--json puts the summary on standard output; write the upload to files"));
        // Before the scanner is asked: one file would hold only the last of two.
        const QString twice = sameFileTwice(files);
        if (!twice.isEmpty())
            return line.usageError(twice);
    }

    PasswordInput passwords(line.value(scanner.passwordFile));
    const std::optional<QByteArray> password = askScannerPassword(passwords);
    if (!password)
        return ExitStatus::Usage;
    shared.password = frames::filledPassword(*password);

    // A first SIGINT or SIGTERM stops the upload as it stops the watch: what came is kept, the
    // summary said, nothing erased.
    CollectionStop stop;
    shared.stop = &stop;
    // From here a signal reaches the local stop object. Both branches below call release() once
    // the uploads are over, before stop goes out of scope; a new way out has to do so too.
    stopsignal::install(stop);
    if (runs.size() == 1) {
        // The progress bar is for one port only. Several ports working at the same time share one
        // printer, with the bar hidden.
        CollectPrinter printer(CollectPrinter::Lines::None, CollectPrinter::Bar::Shown);
        shared.listener = &printer;
        PortRun &run = runs.first();
        uploadFrom(run, shared, stop);
        stopsignal::release();
        // Without --json or a folder, the summary is given only for a finished or a stopped
        // upload; other outcomes show in the exit status returned below.
        if (line.isSet(scanner.json))
            cliio::out(jsonLine(jsonSummary(run)));
        else if (!folder.isEmpty())
            cliio::summaryLine(run.summary);
        else if (run.result.status == ExitStatus::Done || run.result.status == ExitStatus::Stopped)
            cliio::summaryNote(run.summary);
        return run.result.status;
    }
    CollectPrinter printer(CollectPrinter::Lines::None, CollectPrinter::Bar::Hidden);
    shared.listener = &printer;
    // Every call gets a PortRun of its own to write to, while the job, its printer and the stop
    // are shared between them. Whatever uploadFrom changes must therefore stay in its run.
    sideBySide(runs, [&shared, &stop](PortRun &run) { uploadFrom(run, shared, stop); });
    stopsignal::release();
    // The summaries are printed after all the ports are done, so they come in the order of the
    // list and not in the order in which the scanners finished.
    for (const PortRun &run : runs) {
        if (line.isSet(scanner.json))
            cliio::out(jsonLine(jsonSummary(run)));
        else
            cliio::summaryLine(run.summary);
        status = worse(status, run.result.status);
    }
    return status;
}
