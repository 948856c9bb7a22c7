// The rows of orvixctl records as text, CSV or JSON, written as they come.
#pragma once

#include "failure.h"
#include "recordfilter.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

enum class RowsForm {
    Text, // a heading line, then one line per row, the cells apart by TABs, control characters escaped
    Csv,  // as the upload CSV: RFC 4180, CR LF, the scanner's cells guarded against formulas
    Json, // an array of objects
};

struct RowCell
{
    QVariant value;           // null: none; a number stays a number in JSON
    bool fromScanner = false; // a barcode or machine ID: guarded in CSV
};

class RowsWriter
{
public:
    using Sink = std::function<void(const QByteArray &bytes)>;

    RowsWriter(RowsForm form, const QStringList &columns, Sink sink);
    void row(const std::vector<RowCell> &cells);
    // Ends the output (the JSON array's close).
    void finish();

private:
    RowsForm m_form;
    QStringList m_columns;
    Sink m_sink;
    bool m_first = true;
};

class RecordStore;

// The rows of "records list" (scan time, scanner, barcode, upload time, upload id) of the filter
// into sink, without holding them all, the first limit of them (0: all); the failure when the
// store could not be read.
Outcome writeRecordRows(const RecordStore &store, const RecordFilter &filter, RowsForm form,
                        const RowsWriter::Sink &sink, qint64 limit = 0);
