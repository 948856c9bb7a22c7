#include "settingsimage.h"

#include <algorithm>

bool SettingsImage::isCell(int n)
{
    const bool inside = n >= 0 && n < kCells;
    Q_ASSERT_X(inside, "SettingsImage", "cell index outside 0 to 129");
    return inside;
}

void SettingsImage::setBits(int n, quint8 mask, bool on)
{
    setByte(n, on ? quint8(byte(n) | mask) : quint8(byte(n) & ~mask));
}

bool SettingsImage::sameData(const SettingsImage &other) const
{
    return std::equal(m_cells.begin(), m_cells.begin() + kDataBytes, other.m_cells.begin());
}
