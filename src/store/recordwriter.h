// Writes an upload's record rows in the back end's fastest way: SQLite through its own library
// (Qt's driver looks up each bound value among all of a statement's), PostgreSQL by COPY through
// libpq. Inside the caller's transaction.
#pragma once

#include "failure.h"
#include "recordrow.h"
#include "storesql.h"

#include <vector>

namespace recordwriter {

Outcome write(const StoreSql &sql, qint64 uploadId, const std::vector<RecordRow> &rows);

// The rows of several uploads at once: on PostgreSQL in one COPY.
struct UploadRows
{
    qint64 uploadId = 0;
    const RecordRow *rows = nullptr;
    size_t count = 0;
};
Outcome writeMany(const StoreSql &sql, const std::vector<UploadRows> &uploads);

} // namespace recordwriter
