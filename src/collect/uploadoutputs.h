// What is made of an upload stream: the raw data file, the upload text, the CSV, and writing them.
#pragma once

#include "uploadconversion.h"

#include <QByteArray>
#include <QString>

#include <optional>

enum class UploadForm {
    Raw,  // the stream and CR LF, as the upload page saves it
    Text, // the upload text and CR LF, as the text viewer saves it
    Csv,
};

// The bytes of one form; nothing when the stream cannot be converted, with the reason (what
// was wrong and where) in error. passed as for convertUpload(); conversion, when given, gets the
// conversion's counts (those of the stream's only conversion for this form).
std::optional<QByteArray> uploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                                     QString *error, const StreamPassed &passed = {}, Conversion *conversion = nullptr);

struct FormWrite
{
    bool written = false;
    // The message when there is one: a failure of standard output itself is told once, when the
    // program ends, as for anything else written there.
    QString problem;
};

// Writes one form's bytes to path through the safe writer, or to standard output when path is "-".
FormWrite writeFormBytes(const QByteArray &bytes, const QString &path);

// Makes and writes one form; source names where the stream came from (a file, a port) in the
// message of a stream that cannot be converted.
FormWrite writeUploadForm(UploadForm form, const QByteArray &stream, const UploadTextOptions &options,
                          const QString &path, const QString &source, const StreamPassed &passed = {});
