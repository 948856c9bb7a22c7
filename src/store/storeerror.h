// What the database said, as one Failure: its kind from the database's own code, its own words
// without Qt's driver suffixes ("Unable to fetch row"), and the files of a SQLite store that stand
// in the way.
#pragma once

#include "failure.h"
#include "storebackend.h"

#include <QString>

class QSqlError;

// A failure that Qt's driver reported.
Failure sqlFailure(const QSqlError &error, StoreBackend backend, const QString &where);
// A failure that libpq reported: the SQLSTATE (empty when none) and its message.
Failure postgresStateFailure(const QString &state, const QString &message, const QString &where);
// A failure that SQLite's own library reported: its result code and message.
Failure sqliteFailure(int code, const QString &message, const QString &where);

// Of a SQLite store at path: its folder, the file and its -wal and -shm files that this user may
// not write, as "PATH is read-only" sentences; empty when none of them is.
QString sqliteFilesInTheWay(const QString &path);

// A failure of a SQLite store at path told with the files that stand in the way, when the
// failure is one of writing or opening and any of them does.
Failure withSqliteFiles(Failure failure, const QString &path);
