// The 408-character settings file: 8 lines of ">XX,...,XX," CR LF.
#pragma once

#include "settingsimage.h"

#include <QByteArray>
#include <QString>

namespace settingsfile {

constexpr int kFileLength = 408;
constexpr int kLineLength = 51;

enum class ReadOutcome {
    Read,
    WrongLength,
    ReadError
};

QByteArray toText(const SettingsImage &image);
// Fills the data bytes from a text of exactly 408 characters; false (image untouched) otherwise.
bool fromText(const QByteArray &text, SettingsImage &image);

// Never creates a file; a failed read leaves the image as it was. Reads 409 characters at most, and
// a FIFO or a device is a ReadError at once, never waited on.
ReadOutcome read(const QString &path, SettingsImage &image);
// Replaces any existing file without asking; a failed write leaves the old file as it was.
bool save(const QString &path, const SettingsImage &image);

} // namespace settingsfile
