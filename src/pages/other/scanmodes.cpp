/*
 * Holds the fixed table of job modes, answers lookups by index, and moves the mode byte in and out
 * of the settings image. A byte read with storedMode() may be any value from 0 to 255, so callers
 * test it with isMode() before they index scanModes().
 */
#include "scanmodes.h"

#include "settingsimage.h"

#include <array>

namespace scanmodes {

namespace {

using enum DisplayLine;
constexpr std::array<bool, kDisplayLines> kNone{};

// Each entry must stand at the position its index gives, because modeLabel() and the page look
// modes up by position: position 2 yields "Mode 1".
constexpr std::array kModes{
    ScanMode{0, "Mode 0", true, {ItemNumber, ItemNumber, ItemNumber, ItemNumber}, {false, false, false, true}},
    ScanMode{1, "Mode 9", false, {DateTime, ItemNumber, DateTime, ItemNumber}, {false, false, true, true}},
    ScanMode{2, "Mode 1", true, {DateTime, ItemNumber, Quantity, Empty}, kNone},
    ScanMode{3, "Mode 3", false, {DateTime, ItemNumber, Site, Empty}, kNone},
    ScanMode{4, "Mode 4", false, {DateTime, ItemNumber, Quantity, Site}, kNone},
    ScanMode{5, "Mode 5", false, {ItemNumber, ItemNumber, Quantity, Site}, kNone},
    ScanMode{6, "Mode 6", false, {ItemNumber, ItemNumber, ItemNumber, Site}, kNone},
    ScanMode{7, "Mode 7", false, {DateTime, ItemNumber, ItemNumber, Site}, kNone},
    ScanMode{8, "Mode 8", false, {DateTime, ItemNumber, ItemNumber, Quantity}, kNone},
};

} // namespace

std::span<const ScanMode> scanModes()
{
    return kModes;
}

bool isMode(int index)
{
    return index >= 0 && index < int(kModes.size());
}

QString modeLabel(int index)
{
    return isMode(index) ? QLatin1String(kModes[index].caption) + QLatin1Char(':') : QString();
}

quint8 storedMode(const SettingsImage &image)
{
    return image.byte(kScanModeByte);
}

void storeMode(SettingsImage &image, quint8 index)
{
    image.setByte(kScanModeByte, index);
}

} // namespace scanmodes
