// orvixctl convert: a raw data file, as the upload page saves it, into the upload text or CSV.
#include "cliio.h"
#include "commandtable.h"
#include "controlchars.h"
#include "rawfileinput.h"
#include "uploadoptions.h"
#include "uploadoutputs.h"
#include "uploadverdict.h"

#include <functional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const QString kHelp =
    QStringLiteral("Usage: orvixctl convert [--rtc|--no-rtc] [--mid|--no-mid] [--csv] [-o FILE] RAWFILE\n"
                   "Converts RAWFILE, a raw data file as the utility's raw upload saves it (or - for\n"
                   "standard input), into the upload text exactly as the utility's text viewer saves it,\n"
                   "or into CSV. A raw data file holds an upload of %1 at most; a larger one is refused.\n"
                   "\n")
        .arg(rawDataFileLimitText())
    + kTextOptionsHelp
    + QStringLiteral("  --csv                 CSV: date,time,data (machine_id first with the machine ID)\n"
                     "  -o FILE               write to FILE rather than to standard output (- is standard output)\n");

// Gives the pages of the stream that the conversion has passed back to the system, a few at a
// time, so that the stream and its conversion are not held whole side by side.
class PassedPages
{
public:
    explicit PassedPages(const QByteArray &stream)
        : m_start(quintptr(stream.constData()))
        , m_page(quintptr(::sysconf(_SC_PAGESIZE)))
        // Whole pages after the array's own header only.
        , m_released((m_start + m_page - 1) & ~(m_page - 1))
    {
    }

    void operator()(qsizetype upTo)
    {
        const quintptr to = (m_start + quintptr(upTo)) & ~(m_page - 1);
        if (to < m_released + kStep)
            return;
        ::madvise(reinterpret_cast<void *>(m_released), to - m_released, MADV_DONTNEED);
        m_released = to;
    }

private:
    static constexpr quintptr kStep = 1024 * 1024;
    quintptr m_start;
    quintptr m_page;
    quintptr m_released;
};

// Why a stream without a valid header is none: an upload starts with STX, the machine ID and a
// five-digit record count.
QString whyNoUpload(const QByteArray &stream)
{
    if (stream.isEmpty())
        return QStringLiteral("the file is empty");
    if (stream.front() != ascii::STX)
        return QStringLiteral("it does not start with STX");
    return QStringLiteral("no five-digit record count after the machine ID");
}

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
    const std::optional<QByteArray> read = readRawDataFile(rawPath);
    if (!read)
        return ExitStatus::Usage;
    const QByteArray &stream = *read;
    const QString path = line.isSet(output) ? line.value(output) : QStringLiteral("-");
    // Judged first: the conversion gives the stream's pages back as it goes, and nothing reads
    // the stream after it.
    const UploadVerdict verdict = judgeUpload(stream);
    if (!verdict.isUpload()) {
        cliio::error(cliio::inputName(rawPath) + QStringLiteral(": not an upload: ") + whyNoUpload(stream));
        return ExitStatus::Usage;
    }
    PassedPages passed(stream);
    // A failure of standard output is told when the program ends.
    const FormWrite written = writeUploadForm(line.isSet(csv) ? UploadForm::Csv : UploadForm::Text, stream, *options,
                                              path, cliio::inputName(rawPath), std::ref(passed));
    if (!written.problem.isEmpty()) {
        cliio::error(written.problem);
        return ExitStatus::Usage;
    }
    // What there is is converted, but a file short of its count is not passed as whole.
    if (verdict.completeness != Completeness::Incomplete)
        return ExitStatus::Done;
    cliio::error(QStringLiteral("%1: incomplete: %2 of %3 records; what came is in %4")
                     .arg(cliio::inputName(rawPath))
                     .arg(verdict.terminators)
                     .arg(verdict.headerCount)
                     .arg(path == QLatin1String("-") ? QStringLiteral("standard output") : path));
    return ExitStatus::Incomplete;
}
