/*
 * Reads a raw data file under a byte limit and hands on the upload stream in it.
 */
#include "rawfileinput.h"

#include "cliio.h"
#include "rawdatafile.h"

QString rawDataFileLimitText()
{
    // Shifting by 20 divides by 1048576, dropping any remainder.
    return QStringLiteral("%1 MB").arg(kUploadByteLimit >> 20);
}

std::optional<QByteArray> readRawDataFile(const QString &path)
{
    std::optional<QByteArray> file = cliio::readFile(
        path, kRawDataFileByteLimit,
        QStringLiteral("a raw data file holds (an upload of %1 and CR LF)").arg(rawDataFileLimitText()));
    if (!file)
        return std::nullopt;
    return streamOfRawDataFile(std::move(*file));
}
