// The record rows of one upload, as both back ends' fast writers take them.
#pragma once

#include "streamrecords.h"

#include <QString>
#include <vector>

struct RecordRows
{
    qint64 uploadId = 0;
    const std::vector<StreamRecord> *records = nullptr;
    QString localPcTime; // a record without a valid scan time is placed at the upload's time
    int repeats = 0;     // the leading records that repeat upload repeatOf
    qint64 repeatOf = -1;
};
