// orvixctl convert: a raw data file, as the upload page saves it, into the upload text or CSV.
#include "cliio.h"
#include "commands.h"
#include "rawdatafile.h"
#include "uploadoptions.h"
#include "uploadoutputs.h"
#include "uploadverdict.h"

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl convert [--rtc|--no-rtc] [--mid|--no-mid] [--csv] [-o FILE] RAWFILE\n"
                   "Converts RAWFILE, a raw data file as the utility's raw upload saves it (or - for\n"
                   "standard input), into the upload text exactly as the utility's text viewer saves it,\n"
                   "or into CSV.\n"
                   "\n")
    + kTextOptionsHelp
    + QStringLiteral("  --csv                 CSV: date,time,data (machine_id first with the machine ID)\n"
                     "  -o FILE               write to FILE rather than to standard output (- is standard output)\n");

} // namespace

ExitStatus runConvert(const QStringList &arguments, UserStore &store)
{
    CommandLine line(QStringLiteral("convert"), kHelp);
    const TextOptions textOptions;
    textOptions.addTo(line);
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("FILE"));
    line.add(csv);
    line.add(output);
    if (const std::optional<ExitStatus> early = line.parse(arguments, 1, 1))
        return *early;
    ExitStatus status = ExitStatus::Done;
    const std::optional<UploadTextOptions> options = textOptions.resolve(line, store, &status);
    if (!options)
        return status;

    const QString rawPath = line.positional().first();
    std::optional<QByteArray> file = cliio::readFile(rawPath);
    if (!file)
        return ExitStatus::Usage;
    const QByteArray stream = streamOfRawDataFile(std::move(*file));
    const QString path = line.isSet(output) ? line.value(output) : QStringLiteral("-");
    const ExitStatus written = writeUploadForm(line.isSet(csv) ? UploadForm::Csv : UploadForm::Text, stream, *options,
                                               path, cliio::inputName(rawPath));
    if (written != ExitStatus::Done)
        return written;
    // What there is is converted, but a file short of its count is not passed as whole.
    const UploadVerdict verdict = judgeUpload(stream);
    if (verdict.completeness != Completeness::Incomplete)
        return ExitStatus::Done;
    cliio::error(QStringLiteral("%1: incomplete: %2 of %3 records; what came is in %4")
                     .arg(cliio::inputName(rawPath))
                     .arg(verdict.terminators)
                     .arg(verdict.headerCount)
                     .arg(path == QLatin1String("-") ? QStringLiteral("standard output") : path));
    return ExitStatus::Incomplete;
}
