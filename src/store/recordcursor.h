// The rows of a records query read through the database's own library (SQLite's, libpq), each
// column a plain value or a view of the library's bytes: what a listing of a hundred thousand
// records needs so that it costs no more than the database's own reading of them.
#pragma once

#include "failure.h"
#include "storesql.h"

#include <QByteArrayView>

#include <functional>

// One row of recordqueries::records(); the views last until the visitor returns.
struct RecordRowView
{
    qint64 time = 0;
    bool rawKept = false;
    QByteArrayView raw;
    QByteArrayView scanner; // UTF-8
    int lead = 0;
    QByteArrayView barcode; // UTF-8, the text column
    qint64 pcTime = 0;
    int pcOffset = 0;
    qint64 uploadId = 0;
    int position = 0;
    bool repeat = false;
    bool complete = false;
};

namespace recordcursor {

// Runs sql (of recordqueries::records()) and hands each row to visit, which returns false to stop.
Outcome forEach(const StoreSql &sql, const BoundSql &query, const std::function<bool(const RecordRowView &)> &visit);

} // namespace recordcursor
