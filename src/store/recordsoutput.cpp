#include "recordsoutput.h"

#include "recordstore.h"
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

Outcome writeRecordRows(const RecordStore &store, const RecordFilter &filter, RowsForm form,
                        const RowsWriter::Sink &sink, qint64 limit)
{
    RowsWriter writer(form,
                      {QStringLiteral("scan_time"), QStringLiteral("scanner"), QStringLiteral("barcode"),
                       QStringLiteral("upload_time"), QStringLiteral("upload_id")},
                      sink);
    qint64 written = 0;
    const Outcome read = store.forEachRecord(filter, [&](const StoredRecord &record) {
        writer.row({{record.scanTime.isNull() ? QVariant() : QVariant(record.scanTime)},
                    {record.scanner, true},
                    {record.barcode, true},
                    {record.uploadTime},
                    {record.uploadId}});
        return limit <= 0 || ++written < limit;
    });
    if (read.ok())
        writer.finish();
    return read;
}
