/*
 * Builds and checks the scanner's frames, without any state. frame and checkCommand share one
 * checksum, so what one builds the other accepts; settings frames have their own layout and go
 * through settingsCells and imageChecksum. settingsCells tests only length and nibble characters,
 * leaving password, "Z" and checksum to the caller.
 */
#include "simframes.h"

namespace simframes {

namespace {

constexpr int kTimeOffset = 16;
constexpr int kNibbleStart = 1 + kPasswordLength + 1;

// start lets sums be chained; masking at each step gives the same result as masking once at the
// end.
int sum7(const QByteArray &bytes, int start = 0)
{
    int sum = start;
    for (char c : bytes)
        sum = (sum + quint8(c)) & 0x7F;
    return sum;
}

} // namespace

QByteArray filledPassword(const QByteArray &password)
{
    QByteArray filled = password;
    while (filled.size() < kPasswordLength)
        filled += ' ';
    return filled;
}

char checksum(const QByteArray &body)
{
    // Bit 0x20 keeps the checksum from ever looking like STX or ETX. For ACK: 6 + 13 = 0x13, which
    // becomes 0x33, "3".
    return char(sum7(QByteArray(1, CR), sum7(body)) | 0x20);
}

QByteArray frame(const QByteArray &body)
{
    return STX + body + CR + checksum(body) + ETX;
}

QByteArray ack()
{
    return frame(QByteArray(1, ACK));
}

QByteArray nak()
{
    return frame(QByteArray(1, NAK));
}

CommandCheck checkCommand(const QByteArray &frame, QByteArray *body)
{
    const qsizetype n = frame.size();
    // Five is the shortest frame, with a body of one character.
    if (n < 5 || frame.at(0) != STX || frame.at(n - 1) != ETX || frame.at(n - 3) != CR)
        return CommandCheck::NoLayout;
    const QByteArray inside = frame.mid(1, n - 4);
    if (checksum(inside) != frame.at(n - 2))
        return CommandCheck::BadChecksum;
    if (body)
        *body = inside;
    return CommandCheck::Good;
}

QByteArray timeChars(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    QByteArray chars;
    for (int value : {d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second()})
        chars += char(value + kTimeOffset);
    return chars;
}

std::optional<QDateTime> fromTimeChars(const QByteArray &chars)
{
    if (chars.size() != kTimeCharCount)
        return std::nullopt;
    int v[kTimeCharCount];
    for (int n = 0; n < kTimeCharCount; ++n)
        v[n] = quint8(chars.at(n)) - kTimeOffset;
    // QDate would accept years outside the century, so they are refused here.
    if (v[0] < 0 || v[0] > 99)
        return std::nullopt;
    const QDate date(2000 + v[0], v[1], v[2]);
    const QTime time(v[3], v[4], v[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

quint8 imageChecksum(const QByteArray &password, const QByteArray &dataBytes)
{
    // Takes the 129 cells as well, leaving out their checksum. Eight blanks and all-zero data give
    // 0x5A, then 0x7A.
    const int sum = sum7(dataBytes.left(kImageBytes), sum7(filledPassword(password)) + 'Z');
    return quint8((sum & 0x7F) | 0x20);
}

int nibbleValue(char c)
{
    return c >= '0' && c <= '?' ? c - '0' : -1;
}

std::optional<QByteArray> settingsCells(const QByteArray &frame)
{
    if (frame.size() != kSettingsFrameLength)
        return std::nullopt;
    QByteArray cells;
    // Runs one past the data to take in the checksum; "4:" becomes 0x4A.
    for (int n = 0; n <= kImageBytes; ++n) {
        const int high = nibbleValue(frame.at(kNibbleStart + 2 * n));
        const int low = nibbleValue(frame.at(kNibbleStart + 2 * n + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        cells += char(high << 4 | low);
    }
    return cells;
}

} // namespace simframes
