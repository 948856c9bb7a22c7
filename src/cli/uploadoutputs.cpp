/*
 * Converts an upload stream into one output form and delivers it to a file or standard output.
 * writeUploadForm() has uploadForm() build all the bytes before it touches path, so a stream that
 * fails to convert leaves an existing file as it was. A failed conversion and a failed write both
 * end in Usage.
 */
#include "uploadoutputs.h"

#include "cliio.h"
#include "rawdatafile.h"
#include "safewrite.h"
#include "uploadcsv.h"
#include "uploadmessages.h"

std::optional<QByteArray> uploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                                     QString *error, const StreamPassed &passed)
{
    // Raw returns before any conversion, so it yields bytes even for a stream the other forms
    // reject.
    if (form == UploadForm::Raw)
        return rawDataFile(stream);
    Conversion conversion;
    QByteArray bytes;
    if (form == UploadForm::Csv) {
        // A copy, since the CSV takes its dates from csvDates and the caller's options are const.
        UploadTextOptions csvOptions = options;
        csvOptions.realTimeClock = options.csvDates;
        bytes = uploadCsv(stream, csvOptions, &conversion, passed);
    } else {
        conversion = convertUpload(stream, options, {}, {}, passed);
        // Into the room the conversion left behind the text: no copy.
        bytes = std::move(conversion.text);
        bytes += "\r\n";
    }
    // Checked for both forms at once; bytes already built are dropped on failure.
    if (conversion.outcome != ConversionOutcome::Converted) {
        *error = conversionFailure(conversion).text;
        return std::nullopt;
    }
    return bytes;
}

ExitStatus writeUploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                           const QString &path, const QString &source, const StreamPassed &passed)
{
    QString error;
    const std::optional<QByteArray> bytes = uploadForm(form, stream, options, &error, passed);
    if (!bytes) {
        // The window's sentence as a message line: "x.raw: the data does not start ... (byte 14)".
        if (error.endsWith(QLatin1Char('.')))
            error.chop(1);
        // A message that was empty or just "." has no first character left to lower.
        if (!error.isEmpty())
            error[0] = error.at(0).toLower();
        cliio::error(QStringLiteral("%1: %2").arg(source, error));
        return ExitStatus::Usage;
    }
    // Only the exact "-" means standard output; "./-" names a file.
    if (path == QLatin1String("-")) {
        cliio::out(*bytes);
        return ExitStatus::Done;
    }
    if (!safeWrite(path, *bytes, &error)) {
        cliio::error(QStringLiteral("%1: cannot be written: %2").arg(path, error));
        return ExitStatus::Usage;
    }
    return ExitStatus::Done;
}
