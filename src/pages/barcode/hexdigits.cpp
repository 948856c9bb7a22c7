/*
 * Filters the keys of the hex boxes and converts between bytes and hex text.
 */
#include "hexdigits.h"

namespace barcode {

namespace {

// The code of "0": everything up to it passes the filter.
constexpr char16_t kLastUncheckedCode = u'0';
constexpr int kPairLength = 2;

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    const QChar upper = c.toUpper();
    if (upper >= u'A' && upper <= u'F')
        return upper.unicode() - u'A' + 10;
    // Tells a character that is no digit apart from the digit 0, so that hexPair knows where to
    // stop.
    return -1;
}

} // namespace

QChar typedHexKey(QChar key)
{
    return key.toUpper();
}

bool hexKeyRejected(QChar key)
{
    return key.unicode() > kLastUncheckedCode && !kHexAlphabet.contains(key);
}

quint8 hexPair(QStringView text)
{
    int value = 0;
    for (QChar c : text.first(std::min<qsizetype>(text.size(), kPairLength))) {
        if (c == u' ')
            continue;
        const int digit = hexValue(c);
        if (digit < 0)
            break;
        // "1F" gives 1 * 16 + 15 = 31, and so does "1f"; two digits reach 255 at most, so the cast
        // below loses nothing.
        value = value * 16 + digit;
    }
    return quint8(value);
}

QString hexByte(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace barcode
