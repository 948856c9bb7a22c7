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

    quint8 byte(int n) const { return m_cells.at(n); }
    void setByte(int n, quint8 value) { m_cells.at(n) = value; }

    // Any cell, trailer cells included.
    quint8 cell(int n) const { return m_cells.at(n); }
    void setCell(int n, quint8 value) { m_cells.at(n) = value; }

    bool sameData(const SettingsImage &other) const;

private:
    std::array<quint8, kCells> m_cells{};
};
