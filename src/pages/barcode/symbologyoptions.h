// Which byte and bits each check box and option group of the symbology tabs stands for, and the
// refresh, Accept and Default that move them between the controls and the settings image.
#pragma once

#include "barcodetabs.h"
#include "settingsimage.h"

#include <QList>
#include <QtGlobal>
#include <span>

namespace barcode {

enum class Storage {
    SetWhenChecked,   // the mask's bits are set while the box is checked
    SetWhenUnchecked, // the mask's bits are set while the box is unchecked
    // The box's value is part of a byte that Accept writes whole: the sum of the values of the
    // byte's checked boxes. The box shows checked when the byte's bits under the mask equal its value.
    WholeByte,
    None, // the box stands for nothing in the image
};

struct CheckOption
{
    Tab tab;
    const char *name;    // object name of the check box
    const char *group;   // caption of the group box it stands in, or nullptr
    const char *caption; // a doubled ampersand shows as one
    Storage storage;
    int byte;
    quint8 mask;
    quint8 value; // WholeByte only
    bool initiallyChecked;
    bool byDefault;
    const char *master; // name of the check box that enables it, or nullptr
};

struct OptionChoice
{
    const char *name;
    const char *caption;
    // The group's field under its masks: the first byte's bits low, the second byte's bits high.
    quint16 code;
    // Refresh selects the choice when the field under this mask equals the code under it; the
    // choices are tried in order and a field that matches none keeps the current selection.
    quint16 readMask;
};

struct OptionGroup
{
    Tab tab;
    const char *name;
    const char *caption;
    int byte;
    quint8 mask;
    int secondByte; // kNoByte when the field lies in one byte
    quint8 secondMask;
    std::span<const OptionChoice> choices;
    int byDefault; // also the choice selected as the page is created
    int otherwise; // what Accept writes when no choice is selected
    const char *master;
};

// What a symbology tab's controls show.
struct OptionStates
{
    QList<bool> checked; // the tab's check boxes, in table order
    QList<int> selected; // the tab's option groups, in table order: the selected choice, -1 none

    bool operator==(const OptionStates &) const = default;
};

std::span<const CheckOption> checkOptions();
std::span<const OptionGroup> optionGroups();
// One tab's share of the tables, in table order.
QList<const CheckOption *> checkOptionsOf(Tab tab);
QList<const OptionGroup *> optionGroupsOf(Tab tab);

OptionStates initialOptions(Tab tab);
OptionStates defaultOptions(Tab tab);
// The image's values; what matches nothing in the image stays as shown.
OptionStates refreshOptions(Tab tab, const SettingsImage &image, const OptionStates &shown);
// The image with the tab's bytes and bits written from the states; nothing else changes.
SettingsImage acceptOptions(Tab tab, const OptionStates &states, SettingsImage image);

} // namespace barcode
