// The simulator's writer of accepted settings: the 408-character settings file, 8 lines of
// ">XX,...,XX," CR LF, 16 bytes a line in upper-case hex.
#pragma once

#include <QByteArray>
#include <QString>

namespace simsettingsfile {

// The text of the first 128 bytes of dataBytes (missing bytes count as 0).
QByteArray toText(const QByteArray &dataBytes);
// Replaces a regular file whole, or writes into a FIFO or device straight; false with a reason.
bool save(const QString &path, const QByteArray &dataBytes, QString *error = nullptr);

} // namespace simsettingsfile
