// Turning the upload stream into the upload text: a heading, then one line for each record.
#pragma once

#include "progress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// The stream: STX, the machine ID (8 characters), the record count (5 digits); then for every
// record six timestamp characters (year in the century, month, day, hour, minute, second, each
// as its value + 16), a lead character, the record's data and the terminator "," CR.
// A record starting with "%" and NUL is the scanner's own marker: counted, never shown.

enum class ConversionOutcome {
    Converted,
    HeaderCut,         // the header ends before its five count digits
    BadFirstTimestamp, // a character below code 16 in the first timestamp
    FirstTimestampCut, // the stream ends inside the first timestamp
    EmptyFirstRecord,  // nothing between the first timestamp and its terminator
};

struct UploadTextOptions
{
    bool realTimeClock = false; // each line starts with its record's date and time
    bool machineIdLine = false; // the text starts with "Machine ID: " and the header's ID
    int currentYear = 2000;     // the PC's; a first timestamp after it is not believed
    // The CSV's date and time columns, which the display setting behind realTimeClock does not
    // govern: only a plain "no" to the dates empties them.
    bool csvDates = true;
};

struct Conversion
{
    ConversionOutcome outcome = ConversionOutcome::Converted;
    // Where in the stream the fault lies, counted from 0; -1 when converted.
    qsizetype errorAt = -1;
    // The upload text with CR LF line breaks; empty unless converted. Room for two more bytes
    // is left behind it, so that a saved text's closing CR LF is appended in place.
    QByteArray text;
    QByteArray machineId;
    int recordCount = 0; // as the header says, markers included
    int markerCount = 0;
    int lineCount = 0; // records shown
};

// One normal record as the upload text shows it, for readers other than the text.
struct UploadRecord
{
    // "2012/05/07 09:03:00"; the placeholder "2000/01/01 00:00:00" when the stamp is out of range.
    // Only when the options show the date and time: otherwise that of the first record.
    QByteArrayView timestamp;
    bool placeholder = false;
    QByteArrayView data;
    // The header's, as the machine-ID line shows it.
    QByteArrayView machineId;
};
// Called for every line of the text, in order; the views last until it returns.
using UploadRecordSink = std::function<void(const UploadRecord &record)>;
// Called after every record: the conversion reads nothing before upTo again, so that the stream's
// owner may give those pages back.
using StreamPassed = std::function<void(qsizetype upTo)>;

// A pure function of its arguments. The stream is read in place, never copied or cut into
// pieces, so a record converts the same wherever it lies and the stream can be converted again.
// Faults before the first record end the conversion; after it, a record with nothing in it is
// left out and the conversion goes on. The progress goes round 0 to 100, a step and a serve for
// every record.
Conversion convertUpload(QByteArrayView stream, const UploadTextOptions &options, const Progress &progress = {},
                         const UploadRecordSink &records = {}, const StreamPassed &passed = {});
// The same records to the sink, without the text: the conversion for readers other than the text.
Conversion convertUploadRecords(QByteArrayView stream, const UploadTextOptions &options,
                                const UploadRecordSink &records, const StreamPassed &passed = {});
