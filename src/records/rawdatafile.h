// The raw data file: the upload stream as it came, one byte a character, then CR LF.
#pragma once

#include "uploadverdict.h"

#include <QByteArray>

// The largest raw data file: an upload at its limit, and CR LF.
constexpr qsizetype kRawDataFileByteLimit = kUploadByteLimit + 2;

QByteArray rawDataFile(const QByteArray &stream);
// The stream inside a raw data file; a file that does not end with CR LF is taken whole. A file
// handed over with std::move is cut in place, without a copy.
QByteArray streamOfRawDataFile(QByteArray file);
