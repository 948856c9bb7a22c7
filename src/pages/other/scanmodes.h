// The scan mode page's byte in the settings image: the job mode index and its nine modes.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <span>

class SettingsImage;

namespace scanmodes {

inline const QString kAcceptedMessage = QStringLiteral("Scan Mode Setting O.K.");
inline const QString kDefaultQuestion =
    QStringLiteral("Current scan mode will be changed to factory default. Are you sure ?(Y/N) ");

inline constexpr int kScanModeByte = 93;
inline constexpr quint8 kFactoryMode = 0;

// What one line of the scanner's display asks for while a record is collected.
enum class DisplayLine {
    DateTime,   // YY/MM/DD HH:MM:SS
    ItemNumber, // Item No. with a scan prompt
    Quantity,   // Q'ty with the up, enter and down keys
    Site,       // Site with a scan prompt
    Empty,
};
inline constexpr int kDisplayLines = 4;

// The index is what byte 93 holds; it is not the number in the caption ("Mode 1" is index 2).
struct ScanMode
{
    quint8 index;
    const char *caption;
    bool offered; // whether the page shows its option
    // The display for one record, top to bottom, and which of its lines stand highlighted.
    std::array<DisplayLine, kDisplayLines> lines;
    std::array<bool, kDisplayLines> highlighted;
};

// All nine, by index.
std::span<const ScanMode> scanModes();
// True for the indices 0 to 8; any other byte names no mode.
bool isMode(int index);

// The mode label for an index: its caption and ":", or empty when the index names no mode.
QString modeLabel(int index);

quint8 storedMode(const SettingsImage &image);
void storeMode(SettingsImage &image, quint8 index);

} // namespace scanmodes
