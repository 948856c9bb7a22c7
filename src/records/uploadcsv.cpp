#include "uploadcsv.h"

#include "bytesearch.h"
#include "outputbuffer.h"

#include <algorithm>
#include <array>

namespace {

const QByteArrayView kRowEnd("\r\n");
const QByteArrayView kHeaderRow("date,time,data\r\n");
const QByteArrayView kHeaderRowWithMachineId("machine_id,date,time,data\r\n");
constexpr qsizetype kDateLength = 10; // YYYY/MM/DD, then a blank, then the time
// The most a row adds to its record's data: a quoted machine ID of eight quotes and its comma, the
// date and its comma, the longest time and its comma, the data's guard and quotes, CR LF.
constexpr qsizetype kLongestRowFrame = 19 + 1 + kDateLength + 1 + 15 + 1 + 3 + 2;

constexpr char kFormulaGuard = '\'';
// The length of "YYYY/MM/DD HH:MM:SS": such a time is never guarded nor quoted.
constexpr qsizetype kPlainTimestampLength = 19;

// A spreadsheet runs a cell that starts with one of these as a formula.
constexpr std::array<bool, 256> formulaStarts()
{
    std::array<bool, 256> starts{};
    for (char c : {'=', '+', '-', '@', '\t', '\r'})
        starts[quint8(c)] = true;
    return starts;
}
constexpr std::array<bool, 256> kFormulaStarts = formulaStarts();

// Writes one field: one scan, eight characters at a time, tells whether it is quoted. A cell from
// the scanner is guarded.
void putField(OutputBuffer &out, QByteArrayView field, bool fromScanner)
{
    const bool guarded = fromScanner && !field.isEmpty() && kFormulaStarts[quint8(field.front())];
    const bool quoted = bytesearch::containsAny(field, ',', '"', '\r', '\n');
    const qsizetype quotes = quoted ? std::count(field.begin(), field.end(), '"') : 0;
    out.reserve(field.size() + quotes + 3);
    if (quoted)
        out.put('"');
    if (guarded)
        out.put(kFormulaGuard);
    if (quotes == 0) {
        out.put(field);
    } else {
        for (char c : field) {
            out.put(c);
            if (c == '"')
                out.put(c);
        }
    }
    if (quoted)
        out.put('"');
}

// A timestamp's date and time, split at the blank between them. A field of three digits or a sign
// makes the date longer than its usual ten characters.
QByteArrayView datePart(QByteArrayView timestamp)
{
    if (timestamp.size() == kPlainTimestampLength)
        return timestamp.first(kDateLength);
    const qsizetype blank = timestamp.indexOf(' ');
    return blank < 0 ? timestamp : timestamp.first(blank);
}

// A record's date with "-" between its parts, written in place. Digits and dashes from the "20"
// of the year on: never guarded, never quoted.
void putDate(OutputBuffer &out, QByteArrayView date, bool plain)
{
    out.reserve(date.size());
    char *at = out.cursor();
    out.put(date);
    if (plain) {
        at[4] = '-';
        at[7] = '-';
        return;
    }
    for (char *c = at; c < at + date.size(); ++c) {
        if (*c == '/')
            *c = '-';
    }
}

} // namespace

QByteArray csvField(QByteArrayView field)
{
    OutputBuffer out;
    out.start(field.size() + 3);
    putField(out, field, false);
    return out.finish();
}

QByteArray csvDataField(QByteArrayView field)
{
    OutputBuffer out;
    out.start(field.size() + 3);
    putField(out, field, true);
    return out.finish();
}

QByteArray uploadCsv(QByteArrayView stream, const UploadTextOptions &options, Conversion *conversion,
                     const StreamPassed &passed)
{
    const bool withMachineId = options.machineIdLine;
    OutputBuffer csv;
    // Every line ends in a CR; every quote in the data is doubled.
    const qsizetype crAndQuotes = bytesearch::count(stream, '\r', '"');
    csv.start(kHeaderRowWithMachineId.size() + kLongestRowFrame * crAndQuotes + stream.size() + crAndQuotes);
    csv.reserve(kHeaderRowWithMachineId.size());
    csv.put(withMachineId ? kHeaderRowWithMachineId : kHeaderRow);
    QByteArray machineIdField;
    const UploadRecordSink addRow = [&](const UploadRecord &record) {
        if (withMachineId) {
            if (machineIdField.isEmpty())
                machineIdField = csvDataField(record.machineId) + ',';
            csv.reserve(machineIdField.size());
            csv.put(machineIdField);
        }
        if (options.realTimeClock && !record.placeholder) {
            const bool plain = record.timestamp.size() == kPlainTimestampLength;
            const QByteArrayView date = datePart(record.timestamp);
            putDate(csv, date, plain);
            csv.reserve(1);
            csv.put(',');
            const QByteArrayView time = record.timestamp.sliced(std::min(date.size() + 1, record.timestamp.size()));
            if (plain) {
                csv.reserve(time.size());
                csv.put(time);
            } else {
                putField(csv, time, false);
            }
        } else {
            csv.reserve(1);
            csv.put(',');
        }
        csv.reserve(1);
        csv.put(',');
        putField(csv, record.data, true);
        csv.reserve(kRowEnd.size());
        csv.put(kRowEnd);
    };
    Conversion result = convertUploadRecords(stream, options, addRow, passed);
    QByteArray bytes;
    if (result.outcome == ConversionOutcome::Converted)
        bytes = csv.finish();
    if (conversion)
        *conversion = std::move(result);
    return bytes;
}
