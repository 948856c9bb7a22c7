// A slow, plain reading of the upload stream, written from its rules alone, to hold the fast one to.
#pragma once

#include "uploadconversion.h"

#include <QList>

namespace reference {

// One normal record as its line shows it.
struct Line
{
    QByteArray timestamp; // "2012/05/07 09:03:00", or the placeholder
    bool placeholder = false;
    QByteArray data;
};

struct Reading
{
    Conversion conversion; // the text, the counts and where a fault lies, as the fast one gives them
    QList<Line> lines;     // empty unless converted
};

Reading readUpload(QByteArrayView stream, const UploadTextOptions &options);
Conversion convertUpload(QByteArrayView stream, const UploadTextOptions &options);
QByteArray uploadCsv(QByteArrayView stream, const UploadTextOptions &options, Conversion *conversion);

} // namespace reference
