#include "recordsoutput.h"

#include "recordcursor.h"
#include "recordqueries.h"
#include "recordstore.h"
#include "recordtime.h"
#include "streamrecords.h"
#include "terminaltext.h"
#include "uploadcsv.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray kNone("none");

QByteArray textOf(const QVariant &value)
{
    return value.toString().toUtf8();
}

} // namespace

RowsWriter::RowsWriter(RowsForm form, const QStringList &columns, Sink sink)
    : m_form(form)
    , m_columns(columns)
    , m_sink(std::move(sink))
{
    switch (m_form) {
    case RowsForm::Text:
        m_sink(columns.join(QLatin1Char('\t')).toUtf8() + '\n');
        break;
    case RowsForm::Csv: {
        QByteArray heading;
        for (const QString &column : columns)
            heading += (heading.isEmpty() ? "" : ",") + csvField(column.toUtf8());
        m_sink(heading + "\r\n");
        break;
    }
    case RowsForm::Json:
        m_sink("[");
        break;
    }
}

void RowsWriter::row(const std::vector<RowCell> &cells)
{
    QByteArray line;
    switch (m_form) {
    case RowsForm::Text:
        // One line a row, and nothing of the scanner's that a terminal would take as a command.
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                line += '\t';
            line += cells[i].value.isNull() ? kNone : terminalText(cells[i].value.toString()).toUtf8();
        }
        line += '\n';
        break;
    case RowsForm::Csv:
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                line += ',';
            const QByteArray text = cells[i].value.isNull() ? QByteArray() : textOf(cells[i].value);
            line += cells[i].fromScanner ? csvDataField(text) : csvField(text);
        }
        line += "\r\n";
        break;
    case RowsForm::Json: {
        QJsonObject object;
        for (size_t i = 0; i < cells.size(); ++i)
            object.insert(m_columns.value(qsizetype(i)), cells[i].value.isNull()
                                                             ? QJsonValue(QJsonValue::Null)
                                                             : QJsonValue::fromVariant(cells[i].value));
        line = (m_first ? "\n" : ",\n") + QJsonDocument(object).toJson(QJsonDocument::Compact);
        break;
    }
    }
    m_first = false;
    m_sink(line);
}

void RowsWriter::finish()
{
    if (m_form == RowsForm::Json)
        m_sink(m_first ? "]\n" : "\n]\n");
}

namespace {

// Scanner text (UTF-8) as the text form shows it: NUL (U+FFFD in the column) as NUL, every control
// character escaped. Text of printable ASCII alone, as nearly every barcode is, goes as it is.
void appendShown(QByteArray &line, QByteArrayView text, bool column)
{
    bool plain = true;
    for (const char c : text)
        plain = plain && quint8(c) >= 0x20 && quint8(c) < 0x7f;
    if (plain) {
        line += text;
        return;
    }
    const QString decoded = QString::fromUtf8(text);
    line += terminalText(column ? shownText(decoded) : decoded).toUtf8();
}

// The text column's bytes with NUL back in place of U+FFFD, for CSV and JSON.
QByteArray withNul(QByteArrayView text)
{
    QByteArray bytes = text.toByteArray();
    if (bytes.contains("\xef\xbf\xbd"))
        bytes.replace("\xef\xbf\xbd", QByteArray(1, '\0'));
    return bytes;
}

// A JSON string as QJsonDocument writes it: quote and backslash escaped, control characters below
// U+0020 as \b \t \n \f \r or \u00xx, the rest as UTF-8.
void appendJsonString(QByteArray &line, QByteArrayView text)
{
    static const char kHex[] = "0123456789abcdef";
    line += '"';
    for (const char c : text) {
        const quint8 byte = quint8(c);
        switch (c) {
        case '"':
            line += "\\\"";
            break;
        case '\\':
            line += "\\\\";
            break;
        case '\b':
            line += "\\b";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\f':
            line += "\\f";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            if (byte < 0x20) {
                line += "\\u00";
                line += kHex[byte >> 4];
                line += kHex[byte & 0xf];
            } else {
                line += c;
            }
        }
    }
    line += '"';
}

} // namespace

Outcome writeRecordRows(const RecordStore &store, const RecordFilter &filter, RowsForm form,
                        const RowsWriter::Sink &sink, qint64 limit)
{
    const Result<BoundSql> sql = recordqueries::records(filter);
    if (!sql.ok())
        return sql.failure();
    QByteArray line;
    switch (form) {
    case RowsForm::Text:
        line = "scan_time\tscanner\tbarcode\tupload_time\tupload_id\n";
        break;
    case RowsForm::Csv:
        line = "scan_time,scanner,barcode,upload_time,upload_id\r\n";
        break;
    case RowsForm::Json:
        line = "[";
        break;
    }
    // Records come in runs of one upload: its time is made once for the run.
    qint64 timedUpload = -1;
    QByteArray uploadTime;
    qint64 written = 0;
    QByteArray scanTime;
    const Outcome read = recordcursor::forEach(store.sql(), sql.value(), [&](const RecordRowView &row) {
        if (row.uploadId != timedUpload) {
            timedUpload = row.uploadId;
            uploadTime.clear();
            recordtime::appendIsoWithOffset(uploadTime, row.pcTime, row.pcOffset);
        }
        scanTime.clear();
        if (const std::optional<qint64> scanned = row.rawKept ? recordtime::ofStamp(row.raw) : row.time)
            recordtime::appendText(scanTime, *scanned);
        switch (form) {
        case RowsForm::Text:
            line += scanTime.isEmpty() ? QByteArray("none") : scanTime;
            line += '\t';
            appendShown(line, row.scanner, false);
            line += '\t';
            appendShown(line, row.barcode, true);
            line += '\t';
            line += uploadTime;
            line += '\t';
            line += QByteArray::number(row.uploadId);
            line += '\n';
            break;
        case RowsForm::Csv:
            line += scanTime;
            line += ',';
            line += csvDataField(row.scanner);
            line += ',';
            line += csvDataField(withNul(row.barcode));
            line += ',';
            line += uploadTime;
            line += ',';
            line += QByteArray::number(row.uploadId);
            line += "\r\n";
            break;
        case RowsForm::Json:
            // The keys in the order QJsonObject gives them, as every other JSON of the records has.
            line += written == 0 ? "\n{\"barcode\":" : ",\n{\"barcode\":";
            appendJsonString(line, withNul(row.barcode));
            line += ",\"scan_time\":";
            if (scanTime.isEmpty())
                line += "null";
            else
                appendJsonString(line, scanTime);
            line += ",\"scanner\":";
            appendJsonString(line, row.scanner);
            line += ",\"upload_id\":";
            line += QByteArray::number(row.uploadId);
            line += ",\"upload_time\":";
            appendJsonString(line, uploadTime);
            line += '}';
            break;
        }
        ++written;
        // Each row to the sink (which gathers them, or hands them to a terminal as they come).
        sink(line);
        line.resize(0);
        return limit <= 0 || written < limit;
    });
    if (!read.ok())
        return read;
    if (form == RowsForm::Json)
        line += written == 0 ? "]\n" : "\n]\n";
    sink(line);
    return Outcome::success();
}
