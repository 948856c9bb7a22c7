// The scanner's 128 settings bytes and the two trailer cells a transmission fills.
#pragma once

#include <QtGlobal>
#include <array>

class SettingsImage
{
public:
    static constexpr int kDataBytes = 128;
    static constexpr int kChecksumCell = 128;
    static constexpr int kEndMarkerCell = 129;
    static constexpr int kCells = 130;

    // n runs from 0 to 129; any other index is a programming error, stopped by an assertion
    // in debug builds. A release build reads 0 there and writes nothing.
    quint8 byte(int n) const { return isCell(n) ? m_cells[n] : 0; }
    void setByte(int n, quint8 value)
    {
        if (isCell(n))
            m_cells[n] = value;
    }

    // Any cell, trailer cells included.
    quint8 cell(int n) const { return byte(n); }
    void setCell(int n, quint8 value) { setByte(n, value); }

    // The bits of byte n under mask, as they stand in the byte.
    quint8 bits(int n, quint8 mask) const { return byte(n) & mask; }
    bool anyBit(int n, quint8 mask) const { return bits(n, mask) != 0; }
    // Sets or clears the bits under mask; the other bits of the byte stay as they are.
    void setBits(int n, quint8 mask, bool on);

    bool sameData(const SettingsImage &other) const;

    // Inline, so that the compiler sees the guard before every access.
    static bool isCell(int n)
    {
        const bool inside = n >= 0 && n < kCells;
        Q_ASSERT_X(inside, "SettingsImage", "cell index outside 0 to 129");
        return inside;
    }

private:
    std::array<quint8, kCells> m_cells{};
};
