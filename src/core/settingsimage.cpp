#include "settingsimage.h"

#include <algorithm>

void SettingsImage::setBits(int n, quint8 mask, bool on)
{
    setByte(n, on ? quint8(byte(n) | mask) : quint8(byte(n) & ~mask));
}

bool SettingsImage::sameData(const SettingsImage &other) const
{
    return std::equal(m_cells.begin(), m_cells.begin() + kDataBytes, other.m_cells.begin());
}
