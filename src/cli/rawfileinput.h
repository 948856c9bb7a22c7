// Reading the raw data files that orvixctl is given: never more than the largest upload.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// How --help names the bound: "16 MB".
QString rawDataFileLimitText();

// The stream of the raw data file at path ("-" standard input); nothing, with the reason printed,
// when it cannot be read or is larger than an upload at its limit and CR LF, which is refused
// before it is read to its end.
std::optional<QByteArray> readRawDataFile(const QString &path);
