// Where an upload's records are committed to a records store, before the scanner may be erased.
#pragma once

#include "uploadverdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct RecordedUpload
{
    QString port;      // the port's label
    QString machineId; // as the stream's header gives it, made safe for a file name
    QByteArray stream;
    UploadVerdict verdict;
    QString archive; // the archive copy's path
    int tryNumber = 1;
    QDateTime pcTime; // when the upload was taken, on the PC's clock
};

// Called with the chosen try once its archive copy is written, and before any erase.
class UploadRecorder
{
public:
    virtual ~UploadRecorder() = default;
    // Empty when the records are committed; otherwise why not, and the scanner is not erased.
    virtual QString record(const RecordedUpload &upload) = 0;
};
