/*
 * Turns an upload stream into raw, text or CSV bytes and writes them to a file or standard output.
 * Conversion comes first and a failed one returns before the path is touched, so no output is
 * written for it.
 */
#include "uploadoutputs.h"

#include "rawdatafile.h"
#include "safewrite.h"
#include "standardoutput.h"
#include "uploadcsv.h"
#include "uploadmessages.h"

std::optional<QByteArray> uploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                                     QString *error, const StreamPassed &passed, Conversion *counts)
{
    // Raw returns before any conversion: error and counts stay as the caller left them, and passed
    // is not used.
    if (form == UploadForm::Raw)
        return rawDataFile(stream);
    Conversion conversion;
    QByteArray bytes;
    if (form == UploadForm::Csv) {
        UploadTextOptions csvOptions = options;
        // The CSV has its own date setting, put in place of the text's on a copy of the options.
        csvOptions.realTimeClock = options.csvDates;
        bytes = uploadCsv(stream, csvOptions, &conversion, passed);
    } else {
        conversion = convertUpload(stream, options, {}, {}, passed);
        // Into the room the conversion left behind the text: no copy.
        bytes = std::move(conversion.text);
        bytes += "\r\n";
    }
    // Filled before the outcome is checked, so the caller gets the counts of a failed conversion
    // too. The text is cleared from them, as the bytes are returned separately.
    if (counts) {
        *counts = conversion;
        counts->text.clear();
    }
    if (conversion.outcome != ConversionOutcome::Converted) {
        *error = conversionFailure(conversion).text;
        return std::nullopt;
    }
    return bytes;
}

FormWrite writeFormBytes(const QByteArray &bytes, const QString &path)
{
    if (path == QLatin1String("-"))
        return {standardoutput::write(bytes), {}};
    QString error;
    if (!safeWrite(path, bytes, &error))
        return {false, QStringLiteral("%1: cannot be written: %2").arg(path, error)};
    return {true, {}};
}

FormWrite writeUploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                          const QString &path, const QString &source, const StreamPassed &passed)
{
    QString error;
    const std::optional<QByteArray> bytes = uploadForm(form, stream, options, &error, passed);
    if (!bytes) {
        // The window's sentence as a message line: "x.raw: the data does not start ... (byte 14)".
        if (error.endsWith(QLatin1Char('.')))
            error.chop(1);
        if (!error.isEmpty())
            error[0] = error.at(0).toLower();
        return {false, QStringLiteral("%1: %2").arg(source, error)};
    }
    return writeFormBytes(*bytes, path);
}
