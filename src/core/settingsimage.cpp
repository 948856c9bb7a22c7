#include "settingsimage.h"

#include <algorithm>

bool SettingsImage::sameData(const SettingsImage &other) const
{
    return std::equal(m_cells.begin(), m_cells.begin() + kDataBytes, other.m_cells.begin());
}
