// Writes an upload's records into PostgreSQL a few thousand at a time: each column of a batch goes
// as one bound array value, so that the server parses one statement rather than one a row.
#pragma once

#include "recordrows.h"

#include <QSqlDatabase>
#include <QString>

class PostgresRecordWriter
{
public:
    // Rows a statement: one round trip each, the literal kept to a few hundred kilobytes.
    static constexpr int kBatchRows = 5000;

    // Empty when every row went in, else the reason. Runs inside the caller's transaction.
    static QString write(const QSqlDatabase &db, const RecordRows &rows);
};
