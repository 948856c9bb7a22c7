#include "rawdatafile.h"

namespace {
const QByteArray kFileEnd = QByteArrayLiteral("\r\n");
}

QByteArray rawDataFile(const QByteArray &stream)
{
    return stream + kFileEnd;
}

QByteArray streamOfRawDataFile(const QByteArray &file)
{
    return file.endsWith(kFileEnd) ? file.chopped(kFileEnd.size()) : file;
}
