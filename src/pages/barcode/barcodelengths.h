// The "Barcode Length" groups of the four 2 of 5 style tabs: their bytes, flag bits and defaults,
// and their refresh, length checks and Accept.
#pragma once

#include "barcodetabs.h"
#include "settingsimage.h"

#include <QString>
#include <span>

namespace barcode {

inline const QString kLengthGroupCaption = QStringLiteral("Barcode Length");
inline const QString kFourCharOptionCaption = QStringLiteral("Barcode Length Setting :");
inline const QString kSixCharOptionCaption = QStringLiteral("Uset Define Length Setting :");

inline const QString kFourCharsMessage = QStringLiteral("Barcode length must four characters. ");
inline const QString kSixCharsMessage = QStringLiteral("User define length must six characters. ");

// Typing limits of the two boxes; text from the keypad may be longer.
inline constexpr int kFourCharLimit = 4;
inline constexpr int kSixCharLimit = 6;

struct LengthGroup
{
    Tab tab;
    // Prefix of the group's object names ("I25" gives optI25Length, txtI25UserLength, ...).
    const char *key;
    int firstByte; // the lengths are this byte and the two after it
    int flagByte;  // its bit set: the six-character form is in use
    quint8 flagMask;
    const char *defaultFourChars;
    const char *defaultSixChars;
    const char *master; // the tab's "Enable" box
};

// What a length group shows.
struct LengthStates
{
    QString fourChars;
    QString sixChars;
    bool sixCharsSelected = false;

    bool operator==(const LengthStates &) const = default;
};

enum class LengthProblem {
    None,
    FourChars, // the four-character box holds another number of characters
    SixChars,
};

std::span<const LengthGroup> lengthGroups();
// The tab's group, or nullptr when it has none.
const LengthGroup *lengthGroupOf(Tab tab);

LengthStates initialLengths();
LengthStates defaultLengths(const LengthGroup &group);
// Both boxes are filled whichever form the flag says is in use.
LengthStates refreshLengths(const LengthGroup &group, const SettingsImage &image);
// Both boxes are checked on every Accept, whichever form is selected.
LengthProblem lengthProblem(const LengthStates &states);
// The message of a problem; empty for none.
QString lengthProblemText(LengthProblem problem);
// The lengths and the flag written from the selected form; the image unchanged when a length check fails.
SettingsImage acceptLengths(const LengthGroup &group, const LengthStates &states, SettingsImage image);

} // namespace barcode
