// orvixctl upload: the scanned records from one scanner, or from several at the same time.
#include "cliio.h"
#include "commands.h"
#include "frames.h"
#include "passwordinput.h"
#include "scannerline.h"
#include "scannerlogin.h"
#include "terminalprogress.h"
#include "uploadarchive.h"
#include "uploadexchange.h"
#include "uploadmeter.h"
#include "uploadoptions.h"
#include "uploadoutputs.h"

#include <QDateTime>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <mutex>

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
                   "in the upload archive.\n"
                   "\n")
    + kScannerOptionsHelp + kTextOptionsHelp
    + QStringLiteral("  --raw FILE, --text FILE, --csv FILE   what to write, and where (one port)\n"
                     "  --out-dir DIR         the folder for several ports' files\n");

// With --out-dir the three forms are switches; the parser sees them under names of their own.
const QString kRawSwitch = QStringLiteral("raw-in-dir");
const QString kTextSwitch = QStringLiteral("text-in-dir");
const QString kCsvSwitch = QStringLiteral("csv-in-dir");

struct Target
{
    UploadForm form;
    QString path;
};

// One port's upload and what became of it.
struct PortRun
{
    PortTarget port;
    QList<Target> targets;
    ExitStatus status = ExitStatus::Done;
    QString summary;
};

struct Shared
{
    QByteArray password;
    UploadTextOptions options;
    QString outDir;
    QList<UploadForm> dirForms;
    // The archive and the files of one port are written one port at a time.
    std::mutex writing;
};

ExitStatus uploadFailure(UploadOutcome outcome, const PortTarget &port, SerialPort &line)
{
    const QString name = describe(port);
    switch (outcome) {
    case UploadOutcome::PortError:
        return portCannotOpen(port, line);
    case UploadOutcome::NoLink:
        cliio::error(name + QStringLiteral(": no answer to the link check"));
        return ExitStatus::NoAnswer;
    case UploadOutcome::NoFirstByte:
        cliio::error(name + QStringLiteral(": no data came within 5 s of the data request"));
        return ExitStatus::NoAnswer;
    case UploadOutcome::LineLost:
        cliio::error(
            name
            + QStringLiteral(": the line was lost during the upload (%1); what came is kept").arg(line.errorString()));
        return ExitStatus::NoAnswer;
    case UploadOutcome::Received:
        break;
    }
    return ExitStatus::Done;
}

QString dirFileBase(const PortRun &run, const QByteArray &stream, const QDateTime &now)
{
    QStringList parts{portFileName(run.port)};
    const QString id = machineIdForFileName(stream);
    if (!id.isEmpty())
        parts << id;
    parts << now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return parts.join(QLatin1Char('-'));
}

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

// Keeps the stream in the archive and writes the files asked for.
ExitStatus keepAndWrite(PortRun &run, const QByteArray &stream, Shared &shared)
{
    const std::lock_guard<std::mutex> lock(shared.writing);
    const QDateTime now = QDateTime::currentDateTime();
    QString why;
    UploadArchive archive;
    if (!archive.keep(stream, now, &why))
        cliio::error(why);
    QList<Target> targets = run.targets;
    if (!shared.outDir.isEmpty()) {
        const QString base = QDir(shared.outDir).filePath(dirFileBase(run, stream, now));
        for (UploadForm form : shared.dirForms)
            targets.append({form, base + extension(form)});
    }
    ExitStatus status = ExitStatus::Done;
    QStringList written;
    for (const Target &target : targets) {
        const ExitStatus one = writeUploadForm(target.form, stream, shared.options, target.path);
        status = worse(status, one);
        if (one == ExitStatus::Done && target.path != QLatin1String("-"))
            written << target.path;
    }
    const Conversion conversion = convertUpload(stream, shared.options);
    run.summary =
        QStringLiteral("%1: %2 bytes, %3 records").arg(run.port.given).arg(stream.size()).arg(conversion.lineCount);
    if (!written.isEmpty())
        run.summary += QStringLiteral(" -> ") + written.join(QStringLiteral(", "));
    return status;
}

void uploadFrom(PortRun &run, Shared &shared, bool showBar)
{
    std::unique_ptr<SerialPort> port = portFor(run.port);
    SystemClock clock;
    run.status = logIn(*port, clock, run.port, shared.password);
    if (run.status != ExitStatus::Done) {
        run.summary = run.port.given + QStringLiteral(": not uploaded");
        return;
    }
    TerminalProgress bar(QStringLiteral("upload"), QStringLiteral("bytes"));
    UploadMeter meter;
    UploadExchange exchange(*port, clock);
    if (showBar) {
        exchange.onBlock = [&](QByteArrayView bytes) {
            meter.add(bytes);
            bar.show(meter.bytes(), meter.percent());
        };
    }
    const UploadResult result = exchange.run(1, shared.password);
    bar.finish();
    run.status = uploadFailure(result.outcome, run.port, *port);
    if (result.stream.isEmpty()) {
        run.summary = run.port.given + QStringLiteral(": not uploaded");
        return;
    }
    run.status = worse(run.status, keepAndWrite(run, result.stream, shared));
}

// "--text" and the others become switches when --out-dir is given.
QStringList withDirSwitches(QStringList arguments)
{
    const bool inDir = std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument == QLatin1String("--out-dir") || argument.startsWith(QLatin1String("--out-dir="));
    });
    if (!inDir)
        return arguments;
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
    const QCommandLineOption rawSwitch(kRawSwitch);
    const QCommandLineOption textSwitch(kTextSwitch);
    const QCommandLineOption csvSwitch(kCsvSwitch);
    for (const QCommandLineOption &option : {raw, text, csv, outDir, rawSwitch, textSwitch, csvSwitch})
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
    if (ports.size() > 1 && shared.outDir.isEmpty())
        return line.usageError(QStringLiteral("several ports need --out-dir"));
    if (!shared.outDir.isEmpty()) {
        if (!QDir(shared.outDir).exists())
            return line.usageError(shared.outDir + QStringLiteral(" is not a folder"));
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
        if (!target)
            return line.usageError(error);
        runs.append({*target, {}, ExitStatus::Done, {}});
    }
    if (shared.outDir.isEmpty()) {
        QList<Target> &targets = runs.first().targets;
        if (line.isSet(raw))
            targets.append({UploadForm::Raw, line.value(raw)});
        if (line.isSet(text))
            targets.append({UploadForm::Text, line.value(text)});
        if (line.isSet(csv))
            targets.append({UploadForm::Csv, line.value(csv)});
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
        if (!shared.outDir.isEmpty())
            cliio::outLine(runs.first().summary);
        else if (runs.first().status == ExitStatus::Done)
            cliio::note(runs.first().summary);
        return runs.first().status;
    }
    // Each line carries its own 1920 bytes a second, so the scanners are read side by side.
    // QThreads, as the serial ports want them.
    std::vector<std::unique_ptr<QThread>> threads;
    for (PortRun &run : runs) {
        threads.emplace_back(QThread::create([&run, &shared] { uploadFrom(run, shared, false); }));
        threads.back()->start();
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    for (const PortRun &run : runs) {
        cliio::outLine(run.summary);
        status = worse(status, run.status);
    }
    return status;
}
