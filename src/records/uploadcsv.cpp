#include "uploadcsv.h"

namespace {

const QByteArrayView kRowEnd("\r\n");
constexpr qsizetype kDateLength = 10; // YYYY/MM/DD, then a blank, then the time

// The cells already written as fields.
void appendRow(QByteArray &csv, std::initializer_list<QByteArray> cells)
{
    bool first = true;
    for (const QByteArray &cell : cells) {
        if (!first)
            csv += ',';
        csv += cell;
        first = false;
    }
    csv += kRowEnd;
}

} // namespace

QByteArray csvField(QByteArrayView field)
{
    const bool quoted = field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n');
    if (!quoted)
        return field.toByteArray();
    QByteArray text = field.toByteArray();
    text.replace('"', "\"\"");
    return '"' + text + '"';
}

QByteArray csvDataField(QByteArrayView field)
{
    static constexpr QByteArrayView kFormulaStarts("=+-@\t\r");
    if (!field.isEmpty() && kFormulaStarts.contains(field.front()))
        return csvField('\'' + field.toByteArray());
    return csvField(field);
}

QByteArray uploadCsv(QByteArrayView stream, const UploadTextOptions &options, Conversion *conversion)
{
    const bool withMachineId = options.machineIdLine;
    QByteArray csv;
    if (withMachineId)
        appendRow(csv, {"machine_id", "date", "time", "data"});
    else
        appendRow(csv, {"date", "time", "data"});
    // Dates and times are ours; only the scanner's cells need the formula guard.
    const UploadRecordSink addRow = [&](const UploadRecord &record) {
        QByteArray date;
        QByteArray time;
        if (options.realTimeClock && !record.placeholder) {
            date = record.timestamp.first(kDateLength).toByteArray().replace('/', '-');
            time = record.timestamp.sliced(kDateLength + 1).toByteArray();
        }
        if (withMachineId)
            appendRow(csv, {csvDataField(record.machineId), csvField(date), csvField(time), csvDataField(record.data)});
        else
            appendRow(csv, {csvField(date), csvField(time), csvDataField(record.data)});
    };
    Conversion result = convertUpload(stream, options, {}, addRow);
    if (result.outcome != ConversionOutcome::Converted)
        csv.clear();
    if (conversion)
        *conversion = std::move(result);
    return csv;
}
