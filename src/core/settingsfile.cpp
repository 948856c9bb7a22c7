#include "settingsfile.h"

#include "regularfile.h"
#include "safewrite.h"

#include <QFile>

namespace settingsfile {

namespace {

constexpr int kBytesPerLine = 16;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads up to two hex digits, stopping at the first non-digit.
quint8 readField(char first, char second)
{
    const int high = hexDigit(first);
    if (high < 0)
        return 0;
    const int low = hexDigit(second);
    return quint8(low < 0 ? high : high * 16 + low);
}

} // namespace

QByteArray toText(const SettingsImage &image)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text;
    text.reserve(kFileLength);
    for (int n = 0; n < SettingsImage::kDataBytes; ++n) {
        text += n % kBytesPerLine == 0 ? '>' : ',';
        text += digits[image.byte(n) >> 4];
        text += digits[image.byte(n) & 0x0F];
        if (n % kBytesPerLine == kBytesPerLine - 1)
            text += ",\r\n";
    }
    return text;
}

bool fromText(const QByteArray &text, SettingsImage &image)
{
    if (text.size() != kFileLength)
        return false;
    for (int line = 0; line < 8; ++line) {
        for (int k = 0; k < kBytesPerLine; ++k) {
            const int pos = kLineLength * line + 3 * k + 1;
            image.setByte(kBytesPerLine * line + k, readField(text.at(pos), text.at(pos + 1)));
        }
    }
    return true;
}

ReadOutcome read(const QString &path, SettingsImage &image)
{
    // A FIFO or a device is no settings file, and opening one could hold the window.
    const Result<std::unique_ptr<QFile>> opened = openRegularFile(path);
    if (!opened.ok())
        return ReadOutcome::ReadError;
    QFile &file = *opened.value();
    // Read one byte past the size so that a longer file is seen as such.
    const QByteArray text = file.read(kFileLength + 1);
    if (file.error() != QFileDevice::NoError)
        return ReadOutcome::ReadError;
    return fromText(text, image) ? ReadOutcome::Read : ReadOutcome::WrongLength;
}

bool save(const QString &path, const SettingsImage &image)
{
    return safeWrite(path, toText(image));
}

} // namespace settingsfile
