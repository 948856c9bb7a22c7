// Every setting of a settings image by page and caption, as `orvixctl settings` prints them.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "barcodetabs.h"
#include "generalparameters.h"
#include "symbologyoptions.h"

class SettingsImage;

// Which control of which page a setting is, so that a patch can be applied through the page's rules.
enum class SettingKind {
    Check,     // a symbology check box: index in checkOptionsOf(tab)
    Choice,    // a symbology option group: index in optionGroupsOf(tab)
    FourChars, // the length group's boxes and the form in use
    SixChars,
    LengthInUse,
    CodeId, // index in codeIdRows()
    Number, // index in generalparameters::numberSettings()
    Flag,   // index in generalparameters::flagSettings()
    CaseMode,
    ScanMode,
    Fixed,   // shown by a page, but stands for no byte
    Unowned, // index is the byte
};

struct SettingEntry
{
    QString page;    // "Barcode", "General Parameter", "Scan Mode", "Bytes no page owns"
    QString section; // the barcode page's tab; empty on the other pages
    QString caption; // the control's caption, with the group it stands in
    // true/false for a check box, a number, a text for a choice or a code; null for a code ID
    // that is off.
    QJsonValue value;
    SettingKind kind = SettingKind::Unowned;
    barcode::Tab tab = barcode::Tab::Code39; // the barcode page's settings only
    int index = 0;

    // "Barcode / Code 39 / Enable"
    QString path() const;
};

// What a field shows that names no choice.
inline const QString kNoChoice = QStringLiteral("(none)");

// The values as the listing writes them.
QString choiceCaption(const barcode::OptionGroup &group, int choice);
QString lengthFormCaption(bool sixChars);
QString caseModeCaption(generalparameters::CaseMode mode);
// "Mode 0 (byte 93 = 0)"
QString scanModeText(int index);
// A symbology tab's controls after a refresh from the image, with no choice selected before it.
barcode::OptionStates refreshedOptions(barcode::Tab tab, const SettingsImage &image);

// In the order of the pages, their tabs and their controls; the bytes no page owns last.
QList<SettingEntry> listSettings(const SettingsImage &image);

// "on", "off", the number, the text; "off" for a code ID that is off.
QString valueText(const QJsonValue &value);
// The text listing's value: valueText, and " (fixed)" for a value that no byte stands for.
QString entryText(const SettingEntry &entry);
// One line per setting, under a heading per page and tab.
QByteArray listingText(const QList<SettingEntry> &entries);
// One JSON object: page, then tab where there is one, then caption; and "image", the 128 bytes in
// hexadecimal, so that nothing of the image is lost.
QByteArray listingJson(const QList<SettingEntry> &entries, const SettingsImage &image);
inline const QString kImageKey = QStringLiteral("image");
QString imageHex(const SettingsImage &image);
// The data bytes from 256 hexadecimal digits; false (image untouched) for any other text.
bool imageFromHex(const QString &hex, SettingsImage &image);
