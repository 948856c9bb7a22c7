/*
 * Turns settings bytes into fixed-length hex text and writes it out. A line is 16 times 3
 * characters plus comma, CR and LF, 51 in all, and 8 lines make 408.
 */
#include "simsettingsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace simsettingsfile {

namespace {

constexpr int kBytes = 128;
constexpr int kBytesPerLine = 16;

} // namespace

QByteArray toText(const QByteArray &dataBytes)
{
    const char *const digits = "0123456789ABCDEF";
    QByteArray text;
    for (int n = 0; n < kBytes; ++n) {
        const quint8 value = n < dataBytes.size() ? quint8(dataBytes.at(n)) : 0;
        text += n % kBytesPerLine == 0 ? '>' : ',';
        text += digits[value >> 4];
        text += digits[value & 0x0F];
        if (n % kBytesPerLine == kBytesPerLine - 1)
            text += ",\r\n";
    }
    return text;
}

bool save(const QString &path, const QByteArray &dataBytes, QString *error)
{
    const QByteArray text = toText(dataBytes);
    const QFileInfo target(path);
    // A save file renames over the path: that would replace a FIFO or a device with a plain file.
    if (target.exists() && !target.isFile()) {
        QFile file(path);
        // A short write counts as failure, and the flush brings out errors that buffering would
        // hold back. A directory also comes this way and fails to open.
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() && file.commit())
        return true;
    // Read before cancelWriting, which can set an error text of its own. Without a commit the old
    // file stays as it was.
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

} // namespace simsettingsfile
