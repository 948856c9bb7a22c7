// orvixctl upload: the scanned records from one scanner, or from several at the same time.
#include "cliio.h"
#include "commands.h"
#include "frames.h"
#include "passwordinput.h"
#include "quietline.h"
#include "scannerline.h"
#include "scannerlogin.h"
#include "terminalprogress.h"
#include "uploadarchive.h"
#include "uploadexchange.h"
#include "uploadmeter.h"
#include "uploadoptions.h"
#include "uploadoutputs.h"
#include "uploadtries.h"

#include <QDateTime>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace {

// A complete upload ends once the line has been quiet this long, not after the whole silence.
constexpr int kQuietAfterCompleteMs = 300;
// The first try is not counted as a retry, so 99 allows 100 tries in all.
constexpr int kMostRetries = 99;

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
                   "exit status 5: what came is still written, and --out-dir names end in -partial.\n"
                   "\n")
    + kScannerOptionsHelp + kTextOptionsHelp
    + QStringLiteral("  --raw FILE, --text FILE, --csv FILE   what to write, and where (one port)\n"
                     "  --out-dir DIR         the folder for several ports' files\n"
                     "  --retries N           ask again up to N times, 2 s apart, while the upload is incomplete,\n"
                     "                        the line is lost or the data request goes unanswered (default 0)\n");

// With --out-dir the three forms are switches; the parser sees them under names of their own.
const QString kRawSwitch = QStringLiteral("raw-in-dir");
const QString kTextSwitch = QStringLiteral("text-in-dir");
const QString kCsvSwitch = QStringLiteral("csv-in-dir");

// One form to write and where to write it; the path "-" stands for standard output.
struct Target
{
    UploadForm form;
    QString path;
};

// One port's upload and what became of it.
struct PortRun
{
    // Each run is changed only by the thread that uploads it, and read by runUpload once that work
    // is over, so its fields need no lock.
    PortTarget port;
    QList<Target> targets;
    ExitStatus status = ExitStatus::Done;
    QString summary;
};

// What all ports have in common. runUpload fills it before any thread starts and nothing changes
// the settings afterwards, so the threads read them without locking; only the mutex is used to
// keep them apart.
struct Shared
{
    QByteArray password;
    UploadTextOptions options;
    QString outDir;
    QList<UploadForm> dirForms;
    int retries = 0;
    // The archive and the files of one port are written one port at a time.
    std::mutex writing;
};

// Says what became of an upload that brought no upload stream; Done when it did bring one.
ExitStatus uploadFailure(const UploadResult &result, const PortTarget &port, SerialPort &line)
{
    const QString name = describe(port);
    switch (result.outcome) {
    case UploadOutcome::PortError:
        return portCannotOpen(port, line);
    case UploadOutcome::NoLink:
        cliio::error(name + QStringLiteral(": no answer to the link check"));
        return ExitStatus::NoAnswer;
    case UploadOutcome::NoFirstByte:
        cliio::error(name + QStringLiteral(": no data came within 5 s of the data request"));
        return ExitStatus::NoAnswer;
    case UploadOutcome::LineLost:
        cliio::error(name + QStringLiteral(": the line was lost during the upload (%1)").arg(line.errorString()));
        // The loss is reported either way, but when an upload stream did come, Done lets
        // uploadFrom go on and write it. If that stream is short of records, writeTargets turns
        // the status into Incomplete.
        return result.verdict.isUpload() ? ExitStatus::Done : ExitStatus::NoAnswer;
    case UploadOutcome::Received:
        break;
    }
    // A short upload passes here too: the question is only whether the bytes are an upload, not
    // whether they are complete.
    if (result.verdict.isUpload())
        return ExitStatus::Done;
    if (result.stream == frames::nakFrame())
        cliio::error(name + QStringLiteral(": the scanner answered the data request with a NAK frame"));
    else
        cliio::error(name
                     + QStringLiteral(": the scanner answered the data request with %1 bytes that are no upload")
                           .arg(result.stream.size()));
    return ExitStatus::Refused;
}

// Why a try is asked for again, for the note between two tries.
QString whatWentWrong(const UploadResult &result)
{
    switch (result.outcome) {
    case UploadOutcome::NoFirstByte:
        return QStringLiteral("got no answer to the data request");
    case UploadOutcome::LineLost:
        return QStringLiteral("lost the line");
    // The remaining outcomes are described by their counts, for instance "was incomplete (12 of 20
    // records)", where 20 is the number the header promises.
    default:
        break;
    }
    return QStringLiteral("was incomplete (%1 of %2 records)")
        .arg(result.verdict.terminators)
        .arg(result.verdict.headerCount);
}

// Builds PORT-ID-DATE-TIME without folder or extension, so that all forms of one upload share the
// same base. Without a machine id that part is dropped, leaving PORT-DATE-TIME with no doubled
// hyphen.
QString dirFileBase(const PortRun &run, const QByteArray &stream, const QDateTime &now)
{
    QStringList parts{portFileName(run.port)};
    const QString id = machineIdForFileName(stream);
    if (!id.isEmpty())
        parts << id;
    parts << now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return parts.join(QLatin1Char('-'));
}

// Csv is answered after the switch, so the function returns a value on every path.
QString extension(UploadForm form)
{
    switch (form) {
    case UploadForm::Raw:
        return QStringLiteral(".raw");
    case UploadForm::Text:
        return QStringLiteral(".txt");
    case UploadForm::Csv:
        break;
    }
    return QStringLiteral(".csv");
}

// Keeps one try's stream in the archive; the file written, or nothing.
QString keepInArchive(const UploadResult &result, Shared &shared)
{
    const std::lock_guard<std::mutex> lock(shared.writing);
    UploadArchive archive;
    QString why;
    // A failure here is only reported: the empty name returned does not change the exit status,
    // and the files asked for are still written.
    if (!archive.keep(result.stream, result.verdict, QDateTime::currentDateTime(), &why)) {
        cliio::error(QStringLiteral("the upload could not be kept in the archive %1: %2").arg(archive.folder(), why));
        return {};
    }
    return archive.lastKept();
}

// Writes the files asked for; the summary names them, and an incomplete upload says where it went.
ExitStatus writeTargets(PortRun &run, const UploadTry &chosen, const QString &archived, Shared &shared)
{
    const std::lock_guard<std::mutex> lock(shared.writing);
    const QByteArray &stream = chosen.result.stream;
    const UploadVerdict &verdict = chosen.result.verdict;
    // A copy, to which the names in the folder are added; run.targets stays as the command line
    // gave it. With a folder run.targets is empty, so the two kinds of target do not mix.
    QList<Target> targets = run.targets;
    if (!shared.outDir.isEmpty()) {
        QString base = QDir(shared.outDir).filePath(dirFileBase(run, stream, QDateTime::currentDateTime()));
        // Added to the base before the extensions, so the raw, text and CSV files of a short
        // upload are all marked.
        if (!verdict.complete())
            base += QStringLiteral("-partial");
        for (UploadForm form : shared.dirForms)
            targets.append({form, base + extension(form)});
    }
    ExitStatus status = ExitStatus::Done;
    QStringList written;
    QString rawWritten;
    for (const Target &target : targets) {
        const ExitStatus one = writeUploadForm(target.form, stream, shared.options, target.path);
        // One form that cannot be written does not keep the others from being written; the worst
        // status is carried on.
        status = worse(status, one);
        // Only files that were really written are named later. Standard output is left out, since
        // it is no place to send the reader to.
        if (one != ExitStatus::Done || target.path == QLatin1String("-"))
            continue;
        written << target.path;
        if (target.form == UploadForm::Raw && rawWritten.isEmpty())
            rawWritten = target.path;
    }
    // Converted once more just for the record count, which the summary needs even when only the
    // raw form is written.
    const Conversion conversion = convertUpload(stream, shared.options);
    run.summary =
        QStringLiteral("%1: %2 bytes, %3 records").arg(run.port.given).arg(stream.size()).arg(conversion.lineCount);
    if (!written.isEmpty())
        run.summary += QStringLiteral(" -> ") + written.join(QStringLiteral(", "));
    // The try's number is shown whenever retries were allowed, even if the first one succeeded.
    if (shared.retries > 0)
        run.summary += QStringLiteral(" (on try %1)").arg(chosen.number);
    if (verdict.complete())
        return status;
    // The raw file is named first, because it holds the stream itself rather than a conversion of
    // it. Next comes the first other file written, then the archive's copy. With only --text to
    // standard output, for instance, the message names the archive file; if that could not be kept
    // either, no place is named.
    const QString where = !rawWritten.isEmpty() ? rawWritten : !written.isEmpty() ? written.first() : archived;
    QString message = QStringLiteral("%1: incomplete: %2 of %3 records")
                          .arg(run.port.given)
                          .arg(verdict.terminators)
                          .arg(verdict.headerCount);
    if (!where.isEmpty())
        message += QStringLiteral("; what came is in ") + where;
    cliio::error(message);
    // Incomplete is combined with what writing gave, so a worse write failure is not hidden by it.
    return worse(status, ExitStatus::Incomplete);
}

// Runs one port from login to written files and leaves status and summary in run, with a summary
// on every path because runUpload may print it. Port and clock are created here, so they belong to
// the thread that does the upload.
void uploadFrom(PortRun &run, Shared &shared, bool showBar)
{
    std::unique_ptr<SerialPort> port = portFor(run.port);
    SystemClock clock;
    // Logging in is done once, ahead of the tries: a retry repeats the exchange, not the login,
    // and a failed login is not retried.
    run.status = logIn(*port, clock, run.port, shared.password);
    if (run.status != ExitStatus::Done) {
        run.summary = run.port.given + QStringLiteral(": not uploaded");
        return;
    }
    TerminalProgress bar(QStringLiteral("upload"), QStringLiteral("bytes"));
    UploadMeter meter;
    UploadExchange exchange(*port, clock);
    exchange.quietAfterCompleteMs = kQuietAfterCompleteMs;
    // Only a port uploaded alone gets a bar; several would overwrite each other on the same
    // terminal line.
    if (showBar) {
        exchange.onBlock = [&](QByteArrayView bytes) {
            meter.add(bytes);
            bar.show(meter.bytes(), meter.percent());
        };
    }
    UploadTries tries(exchange, clock);
    // Holds one entry for each try, an empty one when nothing was kept, so that try N is always
    // found at N - 1.
    QList<QString> archivedByTry;
    tries.onTry = [&](const UploadTry &done) {
        // The bar's line is ended before messages are printed, and the meter starts afresh so that
        // the next try does not count on from this one's bytes.
        bar.finish();
        meter = UploadMeter();
        // Each try that brought an upload is archived, also when it is short or another try is
        // chosen in the end.
        archivedByTry.append(done.result.verdict.isUpload() ? keepInArchive(done.result, shared) : QString());
        // With --retries 2 the note can follow tries 1 and 2, but not 3, after which nothing more
        // is asked.
        if (done.number <= shared.retries && worthRetrying(done.result))
            cliio::error(QStringLiteral("%1: try %2 %3; trying again")
                             .arg(describe(run.port))
                             .arg(done.number)
                             .arg(whatWentWrong(done.result)));
    };
    // Bytes still coming from the failed try must not be taken for the start of the next one's
    // answer.
    tries.beforeRetry = [&] { quietline::waitForQuietLine(*port, clock); };
    const UploadTry chosen = tries.run(shared.password, shared.retries);
    // Judged on the chosen try alone; failures of the others were only noted in onTry.
    run.status = uploadFailure(chosen.result, run.port, *port);
    if (!chosen.result.verdict.isUpload()) {
        run.summary = run.port.given + QStringLiteral(": not uploaded");
        return;
    }
    // The archive name is looked up by the chosen try's number, not taken from the end of the
    // list, so the message names the copy of the stream being written.
    run.status = worse(run.status, writeTargets(run, chosen, archivedByTry.value(chosen.number - 1), shared));
}

// "--text" and the others become switches when --out-dir is given.
QStringList withDirSwitches(QStringList arguments)
{
    // Both spellings, "--out-dir DIR" and "--out-dir=DIR", are recognised, wherever they stand
    // among the arguments.
    const bool inDir = std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument == QLatin1String("--out-dir") || argument.startsWith(QLatin1String("--out-dir="));
    });
    if (!inDir)
        return arguments;
    // The parser needs to know beforehand whether an option takes a value. With --out-dir, "--text
    // --csv" would otherwise make "--csv" the file name of --text; renamed to "--text-in-dir
    // --csv-in-dir", both are plain switches.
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

// Options, folder and port names are all checked before the password is asked for and before a
// line is opened, so a mistake in the command line ends it without touching a scanner. One port is
// then read on the calling thread, several on a thread each.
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
    const QCommandLineOption retries(QStringLiteral("retries"), QString(), QStringLiteral("N"));
    // Declared without a value name, which makes these three switches, unlike raw, text and csv
    // above.
    const QCommandLineOption rawSwitch(kRawSwitch);
    const QCommandLineOption textSwitch(kTextSwitch);
    const QCommandLineOption csvSwitch(kCsvSwitch);
    for (const QCommandLineOption &option : {raw, text, csv, outDir, retries, rawSwitch, textSwitch, csvSwitch})
        line.add(option);
    if (const std::optional<ExitStatus> early = line.parse(withDirSwitches(arguments), 0, 0))
        return *early;

    ExitStatus status = ExitStatus::Done;
    const std::optional<UploadTextOptions> options = textOptions.resolve(line, store, &status);
    if (!options)
        return status;
    const QStringList ports = line.values(scanner.port);
    if (ports.isEmpty())
        return line.usageError(QStringLiteral("--port is required"));
    Shared shared;
    shared.options = *options;
    shared.outDir = line.value(outDir);
    if (line.isSet(retries)) {
        bool number = false;
        shared.retries = line.value(retries).toInt(&number);
        // toInt clears number for text that is no integer or does not fit, so "abc", "-1" and
        // "100" are all refused.
        if (!number || shared.retries < 0 || shared.retries > kMostRetries)
            return line.usageError(QStringLiteral("--retries takes a number from 0 to %1").arg(kMostRetries));
    }
    // A single port may use --out-dir as well; only the reverse, several ports without a folder,
    // is refused.
    if (ports.size() > 1 && shared.outDir.isEmpty())
        return line.usageError(QStringLiteral("several ports need --out-dir"));
    if (!shared.outDir.isEmpty()) {
        if (!QDir(shared.outDir).exists())
            return line.usageError(shared.outDir + QStringLiteral(" is not a folder"));
        // The raw file is written to the folder even without --raw; the other two forms only on
        // request.
        shared.dirForms.append(UploadForm::Raw);
        if (line.isSet(textSwitch))
            shared.dirForms.append(UploadForm::Text);
        if (line.isSet(csvSwitch))
            shared.dirForms.append(UploadForm::Csv);
    }

    QList<PortRun> runs;
    for (const QString &given : ports) {
        QString error;
        const std::optional<PortTarget> target = resolvePort(given, store, &error);
        // One name that cannot be resolved refuses the whole command, before any of the other
        // ports is read.
        if (!target)
            return line.usageError(error);
        runs.append({*target, {}, ExitStatus::Done, {}});
    }
    // Without a folder there is exactly one run: an empty list and several ports were both turned
    // away above.
    if (shared.outDir.isEmpty()) {
        QList<Target> &targets = runs.first().targets;
        if (line.isSet(raw))
            targets.append({UploadForm::Raw, line.value(raw)});
        if (line.isSet(text))
            targets.append({UploadForm::Text, line.value(text)});
        if (line.isSet(csv))
            targets.append({UploadForm::Csv, line.value(csv)});
        // The text goes to standard output only when no form was asked for; --csv FILE alone
        // writes just the CSV.
        if (targets.isEmpty())
            targets.append({UploadForm::Text, QStringLiteral("-")});
    }

    PasswordInput passwords(line.value(scanner.passwordFile));
    const std::optional<QByteArray> password = askScannerPassword(passwords);
    if (!password)
        return ExitStatus::Usage;
    shared.password = frames::filledPassword(*password);

    if (runs.size() == 1) {
        uploadFrom(runs.first(), shared, true);
        // Without a folder, standard output may carry the upload text itself, so the summary is
        // not printed with outLine but passed to note, and only on success.
        if (!shared.outDir.isEmpty())
            cliio::outLine(runs.first().summary);
        else if (runs.first().status == ExitStatus::Done)
            cliio::note(runs.first().summary);
        return runs.first().status;
    }
    // Each line carries its own 1920 bytes a second, so the scanners are read side by side.
    // QThreads, as the serial ports want them.
    std::vector<std::unique_ptr<QThread>> threads;
    // The threads keep references to the elements of runs, so the list must not grow or shrink
    // until all of them have been waited for.
    for (PortRun &run : runs) {
        threads.emplace_back(QThread::create([&run, &shared] { uploadFrom(run, shared, false); }));
        threads.back()->start();
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    // Read only after every thread has ended. The summaries therefore come in the order the ports
    // were given, not the order in which they finished, and one failed port is enough to make the
    // exit status a failure.
    for (const PortRun &run : runs) {
        cliio::outLine(run.summary);
        status = worse(status, run.status);
    }
    return status;
}
