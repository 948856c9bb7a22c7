// The repeat rule: records that a scanner sent again because it was not erased in between count
// once. A complete upload that begins with exactly the records of the scanner's previous complete
// upload repeats those; an incomplete upload's records that the next complete upload begins with
// are repeats of that one (and an incomplete upload that begins with the previous complete one
// repeats those). Each upload keeps how many of its first records are repeats, and of which upload.
#pragma once

#include "failure.h"
#include "storesql.h"
#include "uploadfacts.h"

#include <QByteArray>

#include <functional>

namespace uploadrepeats {

// The digest (RecordsDigest) of an upload's first count records.
using PrefixDigest = std::function<QByteArray(int count)>;

// Decides the repeats of the kept upload id, of the incomplete uploads before it that it begins
// with, and of the next complete upload of the scanner (an older file kept late); its repeats.
// Inside the caller's transaction, with the scanner locked. beforeReading (if any) writes the
// rows that are waiting before another upload's stored records are read.
Result<int> decide(const StoreSql &sql, qint64 id, const UploadFacts &facts, const PrefixDigest &prefix,
                   const std::function<Outcome()> &beforeReading = {});

// The same digest of the first count records of an upload kept in the store.
Result<QByteArray> storedPrefixDigest(const StoreSql &sql, qint64 id, int count);

// For every incomplete upload, whether the next complete upload of its scanner begins with its
// records: for a store of an older version, which knew only repeats of complete uploads.
Outcome markCoveredIncomplete(const StoreSql &sql);

} // namespace uploadrepeats
