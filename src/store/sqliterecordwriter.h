// Writes an upload's records into SQLite through the library itself: Qt's driver looks up each
// bound value among all of a statement's, which costs more than SQLite's own work.
#pragma once

#include "recordrows.h"

#include <QSqlDatabase>
#include <QString>

class SqliteRecordWriter
{
public:
    // Empty when every row went in, else the reason. Runs inside the caller's transaction.
    static QString write(const QSqlDatabase &db, const RecordRows &rows);
};
