// Who records an upload while it arrives, so that the next program to open the store can tell an
// upload whose recorder went away (killed mid-upload) from one that is still coming.
#pragma once

#include <QString>

namespace recorderidentity {

// This process: its host, the host's boot, its process ID and when it started.
QString ofThisProcess();

enum class Liveness {
    Alive,
    Gone,
    Unknown, // another host's: nothing can be told from here
};
Liveness of(const QString &identity);

// PostgreSQL's session lock that a recorder holds on its arriving upload: it goes with the
// recorder's connection, however that ends.
qint64 lockKey(qint64 uploadId);

} // namespace recorderidentity
