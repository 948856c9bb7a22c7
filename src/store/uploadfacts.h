// What the uploads table keeps of one upload, and the statements that keep it.
#pragma once

#include "failure.h"
#include "storesql.h"
#include "uploadverdict.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct UploadFacts
{
    QString machineId; // the header's, without its padding
    QString port;      // the port's label, "COM1" or a device path; "import" for files
    QString host;      // the PC's host name
    QString session;   // the tries of one upload on one port share it; empty for none
    QString archive;   // the archive copy; empty when none was written
    int attempt = 1;   // the try of the collection that brought it
    int tries = 1;     // the tries made so far, this one among them
    qint64 pcTime = 0; // UTC, seconds since 1970
    int pcOffset = 0;  // seconds east of UTC
    UploadVerdict verdict;
    QByteArray streamSha256; // hexadecimal
    int recordCount = 0;
    QByteArray recordsSha256; // of the records in order, hexadecimal (RecordsDigest)
};

namespace uploadfacts {

// An upload's state in the uploads table.
enum class State {
    Kept = 0,     // settled: the queries see it
    Arriving = 1, // its records are coming; never counted
    Dropped = 2,  // another try of a kept upload: its records go
};

// One writer of a scanner's uploads at a time on PostgreSQL, so that each is compared with the
// one before it (SQLite's write lock already is one); inside the caller's transaction.
Outcome lockScanner(const StoreSql &sql, const QString &machineId);

// The kept upload of this stream from this scanner, if any.
Result<std::optional<qint64>> keptBefore(const StoreSql &sql, const QString &machineId, const QByteArray &streamSha256);
// A further arrival of kept upload id: a try of it, its records not added again.
Outcome addTry(const StoreSql &sql, qint64 id, const UploadFacts &facts);

// A new row; its id.
Result<qint64> insert(const StoreSql &sql, const UploadFacts &facts, State state, const QString &recorder = {});
// The row's facts and state, its repeats left as they are.
Outcome update(const StoreSql &sql, qint64 id, const UploadFacts &facts, State state);
Outcome setState(const StoreSql &sql, qint64 id, State state);

} // namespace uploadfacts
