// The records database's tables, by schema version, and the forward migrations between them.
#pragma once

#include "failure.h"

class StoreSql;

namespace storeschema {

// The version this program writes; a database of a later one is never altered.
constexpr int kLatestVersion = 3;

// The database's version: 0 when it holds no tables of the store yet.
Result<int> version(const StoreSql &sql);

// Brings the database to the latest version in one transaction, or leaves it as it was and says
// why: also when it is newer than this program (Failure::Kind::TooNew).
Outcome migrate(const StoreSql &sql);

// The migrations from one version to another, inside the caller's transaction; for tests that
// make a database of an earlier version.
Outcome apply(const StoreSql &sql, int from, int to);

} // namespace storeschema
