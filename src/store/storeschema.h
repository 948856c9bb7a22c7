// The records database's tables, by schema version, and the forward migrations between them.
#pragma once

#include "storebackend.h"

#include <QString>

class QSqlDatabase;

namespace storeschema {

// The version this program writes; a database of a later one is never altered.
constexpr int kLatestVersion = 2;

// The database's version: 0 when it holds no tables of the store yet; -1 with error when it
// cannot be read.
int version(QSqlDatabase &db, QString *error);

// Brings the database to the latest version in one transaction, or leaves it as it was and says
// why: also when it is newer than this program.
bool migrate(QSqlDatabase &db, StoreBackend backend, QString *error);

// The migrations from one version to another, inside the caller's transaction; for tests that
// make a database of an earlier version.
bool apply(QSqlDatabase &db, StoreBackend backend, int from, int to, QString *error);

// Opens and ends a write transaction as the back end needs it: SQLite takes its write lock at
// once, so that two writers wait for each other rather than fail in the middle.
bool begin(QSqlDatabase &db, StoreBackend backend, QString *error);
bool commit(QSqlDatabase &db, QString *error);
void rollback(QSqlDatabase &db);

} // namespace storeschema
