// The program's standard output as one of the places an upload is written to: a failed write is
// remembered, nothing more is written after it, and the one who wrote learns of it.
#pragma once

#include <QByteArray>

namespace standardoutput {

// Writes and flushes the bytes; false when this or an earlier write or flush failed.
bool write(const QByteArray &bytes);
// Flushes and closes; false when this or an earlier write failed.
bool close();
// The errno of the first failure; 0 while none failed.
int failure();

} // namespace standardoutput
