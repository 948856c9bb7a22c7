/*
 * Turns frames into log text: exchange() builds two lines from a frame and its answer, cut to a
 * readable length, while frameLine() keeps the frame uncut on one line.
 */
#include "framelog.h"

namespace framelog {

namespace {

// Enough for every command frame and an upload's header and first record.
constexpr int kShownBytes = 48;

QString readable(const QByteArray &bytes)
{
    QString text;
    for (char c : bytes) {
        switch (c) {
        case 0x02:
            text += QStringLiteral("<STX>");
            break;
        case 0x03:
            text += QStringLiteral("<ETX>");
            break;
        case 0x06:
            text += QStringLiteral("<ACK>");
            break;
        case 0x0D:
            text += QStringLiteral("<CR>");
            break;
        case 0x15:
            text += QStringLiteral("<NAK>");
            break;
        default:
            // Bytes from 0x80 up fail this test whether char is signed or not. The quint8 cast
            // then keeps their hex at two digits: 0xE9 becomes \xe9. A backslash passes through as
            // it is.
            if (c >= 0x20 && c <= 0x7E)
                text += QChar(c);
            else
                text += QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QChar('0'));
        }
    }
    return text;
}

QString line(const char *direction, const QByteArray &bytes)
{
    // The bytes 02 41 0D give "02 41 0d  <STX>A<CR>". Exactly 48 bytes are shown without a suffix;
    // 60 bytes show the first 48, then " ... (60 bytes)".
    const QByteArray shown = bytes.left(kShownBytes);
    QString text =
        QString::fromLatin1(direction) + QString::fromLatin1(shown.toHex(' ')) + QStringLiteral("  ") + readable(shown);
    if (bytes.size() > kShownBytes)
        text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return text;
}

} // namespace

QString exchange(const QByteArray &frame, const QByteArray &answer, const QString &note)
{
    QString text = line("<- ", frame) + QStringLiteral("  [") + note + QStringLiteral("]\n");
    text += answer.isEmpty() ? QStringLiteral("-> (no answer)") : line("-> ", answer);
    return text + QLatin1Char('\n');
}

QString frameLine(const QByteArray &frame, const QString &note)
{
    return QString::fromLatin1(frame.toHex()) + QLatin1Char(' ') + note + QLatin1Char('\n');
}

} // namespace framelog
