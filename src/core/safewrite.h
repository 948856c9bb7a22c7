// Writing a whole file so that a failed or interrupted write never damages the file that was there.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QSaveFile;

// Writes bytes where path names: "-" is standard output; a regular file, or a path that does not
// exist yet, is replaced atomically (through a symbolic link, which stays a link), so that on
// failure the old file stays as it was and no temporary file is left behind; a FIFO, a device or
// a socket is opened and written directly, never replaced. On failure error (when given) holds
// the system's reason ("No space left on device").
bool safeWrite(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The last step of the atomic replacement, apart so that a test can make it fail.
using SaveCommit = std::function<bool(QSaveFile &file)>;
bool safeWrite(const QString &path, const QByteArray &bytes, QString *error, const SaveCommit &commit);
