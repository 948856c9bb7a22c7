/*
 * Moves the barcode lengths of the four 2 of 5 style tabs between the settings image and two text
 * boxes, one table row for each tab. A refresh turns three consecutive bytes into hex digits for
 * both boxes and picks the form in use from the flag bit. Accept goes the other way, but only
 * after both boxes pass the length check, and hands back a changed copy of the image.
 */
#include "barcodelengths.h"

#include "hexdigits.h"

#include <array>

namespace barcode {

namespace {

constexpr std::array kLengthGroups{
    LengthGroup{Tab::Interleaved25, "I25", 16, 7, 0x04, "0430", "043000", "chkI25Enable"},
    LengthGroup{Tab::Industrial25, "Ind25", 19, 7, 0x20, "0218", "021800", "chkInd25Enable"},
    LengthGroup{Tab::Matrix25, "Mat25", 22, 8, 0x01, "0228", "022800", "chkMat25Enable"},
    LengthGroup{Tab::ChinaPostage, "China", 25, 8, 0x08, "0228", "022800", "chkChinaEnable"},
};

constexpr int kLengthBytes = 3;

} // namespace

std::span<const LengthGroup> lengthGroups()
{
    return kLengthGroups;
}

const LengthGroup *lengthGroupOf(Tab tab)
{
    for (const LengthGroup &group : kLengthGroups)
        if (group.tab == tab)
            return &group;
    return nullptr;
}

LengthStates initialLengths()
{
    // Both boxes start empty, a state that lengthProblem reports as FourChars until a refresh,
    // Default or typing fills them.
    return {};
}

LengthStates defaultLengths(const LengthGroup &group)
{
    return {QString::fromLatin1(group.defaultFourChars), QString::fromLatin1(group.defaultSixChars), false};
}

LengthStates refreshLengths(const LengthGroup &group, const SettingsImage &image)
{
    LengthStates states;
    for (int n = 0; n < kLengthBytes; ++n) {
        const QString digits = hexByte(image.byte(group.firstByte + n));
        // Bytes 0 and 1 go to both boxes, byte 2 to the longer one only: 04 30 00 gives "0430" and
        // "043000".
        if (n < kFourCharLimit / 2)
            states.fourChars += digits;
        states.sixChars += digits;
    }
    states.sixCharsSelected = image.anyBit(group.flagByte, group.flagMask);
    return states;
}

LengthProblem lengthProblem(const LengthStates &states)
{
    if (states.fourChars.size() != kFourCharLimit)
        return LengthProblem::FourChars;
    if (states.sixChars.size() != kSixCharLimit)
        return LengthProblem::SixChars;
    return LengthProblem::None;
}

QString lengthProblemText(LengthProblem problem)
{
    switch (problem) {
    case LengthProblem::FourChars:
        return kFourCharsMessage;
    case LengthProblem::SixChars:
        return kSixCharsMessage;
    case LengthProblem::None:
        break;
    }
    return {};
}

SettingsImage acceptLengths(const LengthGroup &group, const LengthStates &states, SettingsImage image)
{
    if (lengthProblem(states) != LengthProblem::None)
        return image;
    const QString &text = states.sixCharsSelected ? states.sixChars : states.fourChars;
    for (int n = 0; n < kLengthBytes; ++n) {
        // With four characters the third byte has 2 * 2 = 4, not below 4, so it is written as 0
        // and keeps no digits of an earlier six-character length.
        const bool used = 2 * n < text.size();
        image.setByte(group.firstByte + n, used ? hexPair(QStringView(text).mid(2 * n, 2)) : 0);
    }
    image.setBits(group.flagByte, group.flagMask, states.sixCharsSelected);
    return image;
}

} // namespace barcode
