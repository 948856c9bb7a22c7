// What orvixctl makes of an upload stream: the raw data file, the upload text, the CSV.
#pragma once

#include "exitstatus.h"
#include "uploadconversion.h"

#include <QByteArray>
#include <QString>

enum class UploadForm {
    Raw,  // the stream and CR LF, as the upload page saves it
    Text, // the upload text and CR LF, as the text viewer saves it
    Csv,
};

// The bytes of one form; nothing when the stream cannot be converted, with the reason (what
// was wrong and where) in error. passed as for convertUpload().
std::optional<QByteArray> uploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                                     QString *error, const StreamPassed &passed = {});

// Writes one form to path through the safe writer, or to standard output when path is "-".
// Done, or the message printed and Usage; source names where the stream came from (a file, a
// port) in the message of a stream that cannot be converted.
ExitStatus writeUploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                           const QString &path, const QString &source, const StreamPassed &passed = {});
