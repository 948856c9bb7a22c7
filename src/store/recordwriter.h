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

} // namespace recordwriter
