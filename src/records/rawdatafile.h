// The raw data file: the upload stream as it came, one byte a character, then CR LF.
#pragma once

#include <QByteArray>

QByteArray rawDataFile(const QByteArray &stream);
// The stream inside a raw data file; a file that does not end with CR LF is taken whole. A file
// handed over with std::move is cut in place, without a copy.
QByteArray streamOfRawDataFile(QByteArray file);
