/*
 * Adds the closing CR LF and removes at most one, so streams round-trip unchanged.
 */
#include "rawdatafile.h"

namespace {
const QByteArray kFileEnd = QByteArrayLiteral("\r\n");
}

QByteArray rawDataFile(const QByteArray &stream)
{
    return stream + kFileEnd;
}

QByteArray streamOfRawDataFile(QByteArray file)
{
    if (file.endsWith(kFileEnd))
        file.chop(kFileEnd.size());
    return file;
}
