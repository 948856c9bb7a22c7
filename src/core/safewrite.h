// Writing a whole file so that a failed or interrupted write never damages the file that was there.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes; on failure the old file stays as it was, no temporary
// file is left behind, and error (when given) says why.
bool safeWrite(const QString &path, const QByteArray &bytes, QString *error = nullptr);
