// Looking for bytes eight at a time, without a call for each short field.
#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <cstring>

namespace bytesearch {

constexpr quint64 kLowBits = 0x7f7f7f7f7f7f7f7full;
constexpr quint64 kHighBits = 0x8080808080808080ull;
constexpr quint64 kEveryByte = 0x0101010101010101ull;

// The high bit set in each byte of word that equals c, and in no other.
constexpr quint64 matches(quint64 word, char c)
{
    const quint64 x = word ^ (kEveryByte * quint8(c));
    return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}

// Eight bytes from at, the first in the lowest byte.
inline quint64 load(const char *at)
{
    quint64 word = 0;
    std::memcpy(&word, at, sizeof word);
    return qFromLittleEndian(word);
}

// How many of the bytes are a or b.
inline qsizetype count(QByteArrayView bytes, char a, char b)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype n = 0;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        const quint64 word = load(data + at);
        // One in each byte that matched, summed into the top byte: no call where the processor
        // is not known to count bits itself.
        const quint64 ones = (matches(word, a) >> 7) + (matches(word, b) >> 7);
        n += qsizetype((ones * kEveryByte) >> 56);
    }
    for (; at < size; ++at)
        n += data[at] == a || data[at] == b;
    return n;
}

// Whether any byte is one of the four.
inline bool containsAny(QByteArrayView bytes, char a, char b, char c, char d)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        const quint64 word = load(data + at);
        if (matches(word, a) | matches(word, b) | matches(word, c) | matches(word, d))
            return true;
    }
    for (; at < size; ++at) {
        if (data[at] == a || data[at] == b || data[at] == c || data[at] == d)
            return true;
    }
    return false;
}

} // namespace bytesearch
