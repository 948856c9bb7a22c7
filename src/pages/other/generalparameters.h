// The general parameter page's bytes and bits in the settings image: buzzer, scan delay, the
// hidden power-on beeper, machine-ID prefix and case mode; reading, storing and factory values.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

class SettingsImage;

namespace generalparameters {

inline const QString kHeading = QStringLiteral("General Parameter ");
inline const QString kValueRangeMessage = QStringLiteral("Value must be 0~255");
inline const QString kAcceptedMessage = QStringLiteral("General Parameter Setting O.K.");
inline const QString kDefaultQuestion =
    QStringLiteral("Current general parameter setting will be changed to factory default. Are you sure ?(Y/N) ");

// A whole byte typed into a box and followed by a slider.
struct NumberSetting
{
    const char *label; // as the page shows it, "  : " included
    int byte;
    quint8 factoryValue;
    const char *initialText; // what the box holds before the page first shows the image
    int sliderMaximum;
};
inline constexpr NumberSetting kBuzzerPitch{"Buzzer Pitch  : ", 57, 22, "22", 30};
inline constexpr NumberSetting kBuzzerDuration{"Buzzer Duration  : ", 58, 30, "4", 50};

// One bit, shown as a check box.
struct FlagSetting
{
    const char *caption;
    int byte;
    quint8 mask;
    bool shown; // whether the page shows its check box
};
inline constexpr FlagSetting kPowerOnBeeper{"Power On Beeper", 35, 0x04, false};
inline constexpr FlagSetting kMachineIdPrefix{"Prefixing Machine ID for Tethered Scanning", 29, 0x01, false};
inline constexpr FlagSetting kScanDelay{"Enable 3 Sec. Scan Delay for Same Barcode", 29, 0x02, true};

// The case mode: the low nibble of byte 52, in a group the page never shows.
enum class CaseMode {
    Upper,
    Lower,
    Universal,
    Alt,
};
struct CaseModeOption
{
    CaseMode mode;
    const char *caption;
    std::optional<quint8> value; // "ALT Mode" has none
};
inline constexpr int kCaseModeByte = 52;
inline constexpr quint8 kCaseModeMask = 0x0F;

// Every setting of the page, in the order the page shows them.
std::span<const NumberSetting> numberSettings();
std::span<const FlagSetting> flagSettings();
// In the order of the group's row, which is also the order Accept looks at them in.
std::span<const CaseModeOption> caseModeOptions();
const CaseModeOption &caseModeOption(CaseMode mode);

// The option that the case mode of the image selects; nothing when its nibble names none.
std::optional<CaseMode> caseModeOf(const SettingsImage &image);

// What the page's controls hold.
struct Controls
{
    QString pitch;
    QString duration;
    // On the way in: the first selected case-mode option, if any. On the way out: the option to
    // select, or nothing when the page is to leave its options as they are.
    std::optional<CaseMode> caseMode;
    bool powerOnBeeper = false;
    bool machineIdPrefix = false;
    bool scanDelay = false;

    bool operator==(const Controls &) const = default;
};

// The controls as the image sets them.
Controls controlsFor(const SettingsImage &image);

// The byte a box stands for: an empty box is 0; otherwise its leading number rounded to the
// nearest whole number, halves away from zero. Nothing when that lies outside 0 to 255.
std::optional<quint8> boxValue(const QString &text);
// Where the slider of a box stands: the box's whole number held to 0..maximum; text that is no
// number puts it at 0. It never changes the box.
int sliderPosition(const QString &text, int maximum);

enum class StoreOutcome {
    Stored,
    PitchRefused,
    DurationRefused,
};
// Writes the controls into the image, the pitch first. It stops at the first box that holds
// no byte: what came before it stays stored, nothing after it is written.
StoreOutcome store(const Controls &controls, SettingsImage &image);

// The factory values, written straight into the image. Byte 29 is written whole and byte 52
// keeps only its bits 0x10 and 0x40.
void writeFactoryValues(SettingsImage &image);

} // namespace generalparameters
