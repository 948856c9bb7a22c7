// Whether a held upload stream is all there: the header's record count (marker records
// included) against the record terminators "," CR that came.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The most an upload may hold: about 70 times the scanner's whole memory of 224 KB. A stream that
// goes on beyond it is no upload of a scanner; what came up to it is kept as an incomplete one.
constexpr qsizetype kUploadByteLimit = 16 * 1024 * 1024;

enum class Completeness {
    Complete,    // a valid header, and at least as many terminators as it counts
    Incomplete,  // a valid header, and fewer terminators
    NotAnUpload, // no valid header: no STX first, or a count that is short or not five digits
};

struct UploadVerdict
{
    Completeness completeness = Completeness::NotAnUpload;
    int headerCount = 0;       // what the header counts; 0 when not an upload
    qsizetype terminators = 0; // the records that came

    bool complete() const { return completeness == Completeness::Complete; }
    bool isUpload() const { return completeness != Completeness::NotAnUpload; }
    // The scanner holds nothing: a header that counts no record, and none came.
    bool empty() const { return complete() && headerCount == 0 && terminators == 0; }
};

// Keeps count as a stream comes in, so that a receiver can judge it at any moment without going
// over what came before.
class UploadTally
{
public:
    void add(QByteArrayView bytes);
    UploadVerdict verdict() const;
    qsizetype size() const { return m_size; }

private:
    QByteArray m_header;
    qsizetype m_size = 0;
    qsizetype m_terminators = 0;
    // The last byte after the header was the terminator's ",", so a CR first in the next piece ends a record.
    bool m_afterComma = false;
};

UploadVerdict judgeUpload(QByteArrayView stream);

// A stream that is whole by its count, but whose line was lost before it fell silent, is not to be
// trusted as whole.
UploadVerdict atBestIncomplete(UploadVerdict verdict);
