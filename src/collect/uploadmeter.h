// How far an upload has come, for a progress bar: the bytes so far, and the records so far
// against the count the stream's header announces, as the upload's own verdict counts them.
#pragma once

#include "uploadverdict.h"

#include <QByteArrayView>

class UploadMeter
{
public:
    void add(QByteArrayView bytes) { m_tally.add(bytes); }

    qint64 bytes() const { return m_tally.size(); }
    UploadVerdict verdict() const { return m_tally.verdict(); }
    // The records' share that has come, 0 to 100; 0 until the header is known.
    int percent() const;

private:
    UploadTally m_tally;
};
