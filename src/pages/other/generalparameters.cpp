/*
 * Translates between what the page's controls hold and the bytes of a settings image.
 * controlsFor() reads the image, store() checks the controls and writes them back, and
 * writeFactoryValues() goes to the image without them. Bytes 29 and 52 also hold bits outside
 * these settings, so store() changes them under masks.
 */
#include "generalparameters.h"

#include "leadingnumber.h"
#include "settingsimage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace generalparameters {

namespace {

constexpr std::array kNumbers{kBuzzerPitch, kBuzzerDuration};
constexpr std::array kFlags{kPowerOnBeeper, kMachineIdPrefix, kScanDelay};
constexpr std::array kCaseModes{
    CaseModeOption{CaseMode::Upper, "Upper Case", 2},
    CaseModeOption{CaseMode::Lower, "Lower Case", 0},
    CaseModeOption{CaseMode::Universal, "Universal", 8},
    CaseModeOption{CaseMode::Alt, "ALT Mode", std::nullopt},
};

// What stays of byte 52 when the factory values are written: decimal 80, the bits 0x10 and 0x40.
constexpr quint8 kCaseByteFactoryKeep = 0x50;
// Turns the machine-ID prefix (0x01) on and the scan delay (0x02) off, since both flags live in
// byte 29.
constexpr quint8 kMachineIdByteFactoryValue = 0x01;

bool flag(const SettingsImage &image, const FlagSetting &setting)
{
    return image.anyBit(setting.byte, setting.mask);
}

void setFlag(SettingsImage &image, const FlagSetting &setting, bool on)
{
    image.setBits(setting.byte, setting.mask, on);
}

} // namespace

std::span<const NumberSetting> numberSettings()
{
    return kNumbers;
}

std::span<const FlagSetting> flagSettings()
{
    return kFlags;
}

std::span<const CaseModeOption> caseModeOptions()
{
    return kCaseModes;
}

// Each CaseMode needs an entry in kCaseModes, because the search result is dereferenced directly.
const CaseModeOption &caseModeOption(CaseMode mode)
{
    return *std::find_if(kCaseModes.begin(), kCaseModes.end(),
                         [mode](const CaseModeOption &option) { return option.mode == mode; });
}

std::optional<CaseMode> caseModeOf(const SettingsImage &image)
{
    const quint8 nibble = image.bits(kCaseModeByte, kCaseModeMask);
    // A byte of 0x58 has the nibble 8 and gives Universal; 0x53 matches no option. The empty value
    // of "ALT Mode" equals no nibble, so that mode is never read back.
    for (const CaseModeOption &option : kCaseModes)
        if (option.value == nibble)
            return option.mode;
    return std::nullopt;
}

Controls controlsFor(const SettingsImage &image)
{
    Controls controls;
    controls.pitch = QString::number(image.byte(kBuzzerPitch.byte));
    controls.duration = QString::number(image.byte(kBuzzerDuration.byte));
    controls.caseMode = caseModeOf(image);
    controls.powerOnBeeper = flag(image, kPowerOnBeeper);
    controls.machineIdPrefix = flag(image, kMachineIdPrefix);
    controls.scanDelay = flag(image, kScanDelay);
    return controls;
}

// "2.5" gives 3 and "255.4" gives 255, while "255.5" rounds to 256 and is refused.
std::optional<quint8> boxValue(const QString &text)
{
    const double rounded = std::round(leadingNumber(text));
    // An infinity lies outside the range as well.
    if (!(rounded >= 0 && rounded <= 255))
        return std::nullopt;
    return quint8(rounded);
}

int sliderPosition(const QString &text, int maximum)
{
    const double rounded = std::round(leadingNumber(text));
    // Clamped while still a double, since converting an infinity or a huge number to int is
    // undefined. "300" with a maximum of 30 gives 30.
    return int(std::clamp(rounded, 0.0, double(maximum)));
}

StoreOutcome store(const Controls &controls, SettingsImage &image)
{
    const std::optional<quint8> pitch = boxValue(controls.pitch);
    if (!pitch)
        return StoreOutcome::PitchRefused;
    image.setByte(kBuzzerPitch.byte, *pitch);

    const std::optional<quint8> duration = boxValue(controls.duration);
    if (!duration)
        return StoreOutcome::DurationRefused;
    image.setByte(kBuzzerDuration.byte, *duration);

    // "ALT Mode", or no option at all, leaves the case mode as it is.
    if (controls.caseMode) {
        // Tests whether the option has a value, not whether that value is nonzero, so the 0 of
        // "Lower Case" is written too.
        if (const std::optional<quint8> value = caseModeOption(*controls.caseMode).value) {
            // Changing 0x58 to upper case: 0x58 & 0xF0 = 0x50, then 0x50 | 2 = 0x52.
            const quint8 kept = image.byte(kCaseModeByte) & quint8(~kCaseModeMask);
            image.setByte(kCaseModeByte, kept | *value);
        }
    }
    setFlag(image, kPowerOnBeeper, controls.powerOnBeeper);
    setFlag(image, kMachineIdPrefix, controls.machineIdPrefix);
    setFlag(image, kScanDelay, controls.scanDelay);
    return StoreOutcome::Stored;
}

void writeFactoryValues(SettingsImage &image)
{
    image.setByte(kBuzzerPitch.byte, kBuzzerPitch.factoryValue);
    image.setByte(kBuzzerDuration.byte, kBuzzerDuration.factoryValue);
    // The low nibble becomes 0, which caseModeOf() reads as "Lower Case".
    image.setByte(kCaseModeByte, image.byte(kCaseModeByte) & kCaseByteFactoryKeep);
    setFlag(image, kPowerOnBeeper, true);
    // The whole byte, the barcode page's bits 0x30 and 0xC0 included.
    image.setByte(kMachineIdPrefix.byte, kMachineIdByteFactoryValue);
}

} // namespace generalparameters
