/*
 * Describes the check boxes and option groups of the symbology tabs as table rows, and moves their
 * states to and from the settings image by walking those rows. A state list holds one entry for
 * each row of its tab in table order, so position alone ties a state to its row. Refresh reads the
 * image and falls back on what is shown where the image gives no answer; Accept writes into a copy
 * and returns it. Several tabs share bytes, so writes are masked to the bits a row owns, except
 * for the bytes that are stored whole.
 */
#include "symbologyoptions.h"

#include <array>

namespace barcode {

namespace {

// Short names for the storage column of the table. With Checked the mask's bits are set while the
// box is checked, with Unchecked they are set while it is not, and with Whole the byte is rebuilt
// from the values of the checked boxes alone.
constexpr auto Checked = Storage::SetWhenChecked;
constexpr auto Unchecked = Storage::SetWhenUnchecked;
constexpr auto Whole = Storage::WholeByte;

// clang-format off
constexpr std::array kCheckOptions{
    // tab, name, group, caption, storage, byte, mask, value, initially, by default, master
    CheckOption{Tab::Code39, "chkCode39Enable", "Code 39", "Enable", Checked, 2, 0x01, 0, true, true, nullptr},
    CheckOption{Tab::Code39, "chkCode39FullASCII", "Code 39", "Full ASCII", Checked, 5, 0x01, 0, false, false, "chkCode39Enable"},
    CheckOption{Tab::Code39, "chkCode39StartEnd", "Code 39", "Transmit Start / End Character", Checked, 5, 0x02, 0, false, false, "chkCode39Enable"},
    CheckOption{Tab::Code39, "chkCode39SendCheck", "Code 39", "Transmit Check Character", Checked, 5, 0x08, 0, true, true, "chkCode39Enable"},
    CheckOption{Tab::Code39, "chkCode39VerifyCheck", "Code 39", "Verify Checksum", Checked, 5, 0x04, 0, false, false, "chkCode39Enable"},
    CheckOption{Tab::Code39, "chkCode32Enable", "Code 32", "Enable", Checked, 5, 0x40, 0, false, false, nullptr},
    CheckOption{Tab::Code39, "chkCode32VerifyStrict", "Code 32", "Verify Strick", Checked, 5, 0x80, 0, false, false, "chkCode32Enable"},

    CheckOption{Tab::Interleaved25, "chkI25Enable", nullptr, "Enable", Checked, 2, 0x02, 0, false, false, nullptr},
    CheckOption{Tab::Interleaved25, "chkI25SendCheck", nullptr, "Transmit Check Character", Checked, 7, 0x02, 0, true, true, "chkI25Enable"},
    CheckOption{Tab::Interleaved25, "chkI25VerifyCheck", nullptr, "Verify Checksum", Checked, 7, 0x01, 0, false, false, "chkI25Enable"},

    CheckOption{Tab::Industrial25, "chkInd25Enable", nullptr, "Enable", Checked, 2, 0x04, 0, false, false, nullptr},
    CheckOption{Tab::Industrial25, "chkInd25SendCheck", nullptr, "Transmit Check Character", Checked, 7, 0x10, 0, true, true, "chkInd25Enable"},
    CheckOption{Tab::Industrial25, "chkInd25VerifyCheck", nullptr, "Verify Checksum", Checked, 7, 0x08, 0, false, false, "chkInd25Enable"},
    CheckOption{Tab::Industrial25, "chkInd25IATA", nullptr, "IATA", Checked, 4, 0x04, 0, false, false, "chkInd25Enable"},

    CheckOption{Tab::Matrix25, "chkMat25Enable", nullptr, "Enable", Checked, 2, 0x08, 0, false, false, nullptr},
    CheckOption{Tab::Matrix25, "chkMat25SendCheck", nullptr, "Transmit Check Character", Checked, 7, 0x80, 0, true, true, "chkMat25Enable"},
    CheckOption{Tab::Matrix25, "chkMat25VerifyCheck", nullptr, "Verify Checksum", Checked, 7, 0x40, 0, false, false, "chkMat25Enable"},

    CheckOption{Tab::ChinaPostage, "chkChinaEnable", nullptr, "Enable", Checked, 3, 0x20, 0, false, false, nullptr},
    CheckOption{Tab::ChinaPostage, "chkChinaSendCheck", nullptr, "Transmit Check Character", Checked, 8, 0x04, 0, true, true, "chkChinaEnable"},
    CheckOption{Tab::ChinaPostage, "chkChinaVerifyCheck", nullptr, "Verify Checksum", Checked, 8, 0x02, 0, false, false, "chkChinaEnable"},

    CheckOption{Tab::Code128, "chkCode128Enable", nullptr, "Enable", Checked, 3, 0x02, 0, true, true, nullptr},
    CheckOption{Tab::Code128, "chkCode128Checkdigit", nullptr, "Checkdigit (not send checkdigit)", Unchecked, 30, 0x10, 0, true, true, "chkCode128Enable"},
    CheckOption{Tab::Code128, "chkCode128UCC", nullptr, "UCC / EAN / 128", Checked, 11, 0x01, 0, false, false, "chkCode128Enable"},

    CheckOption{Tab::Code11, "chkCode11Enable", nullptr, "Enable", Checked, 3, 0x08, 0, true, true, nullptr},
    CheckOption{Tab::Code11, "chkCode11SendCheck", nullptr, "Transmit Check Character.", Checked, 6, 0x02, 0, false, false, "chkCode11Enable"},
    CheckOption{Tab::Code11, "chkCode11Checkdigit", nullptr, "Checkdigit", Checked, 30, 0x04, 0, true, true, "chkCode11Enable"},

    CheckOption{Tab::Code93, "chkCode93Enable", nullptr, "Enable", Checked, 3, 0x04, 0, false, false, nullptr},
    CheckOption{Tab::Code93, "chkCode93Checkdigit", nullptr, "Checkdigit", Unchecked, 30, 0x08, 0, true, true, "chkCode93Enable"},

    CheckOption{Tab::MsiPlessey, "chkMSIEnable", nullptr, "Enable", Checked, 3, 0x10, 0, true, true, nullptr},
    // Checked as the page is created, unchecked by Default.
    CheckOption{Tab::MsiPlessey, "chkMSIVerifyCheck", nullptr, "Verify Checkdigit.", Checked, 30, 0x01, 0, true, false, "chkMSIEnable"},

    CheckOption{Tab::Codabar, "chkCodabarEnable", nullptr, "Enable", Checked, 2, 0x10, 0, true, true, nullptr},
    // Owns both bits: shows checked only when both are set, Accept sets or clears them together.
    CheckOption{Tab::Codabar, "chkCodabarStartEnd", nullptr, "Transmit Start/End Character.", Checked, 10, 0xC0, 0, false, false, "chkCodabarEnable"},

    CheckOption{Tab::Code4, "chkCode4Enable", nullptr, "Enable", Storage::None, kNoByte, 0, 0, true, true, nullptr},

    // Byte 2 bit 0x20 is the "Enable" of both EAN-13 and UPC-A, and byte 3 bit 0x01 the "ADD-ON 2/5"
    // of all four EAN/UPC tabs: accepting one tab changes what the others show next.
    CheckOption{Tab::Ean13, "chkEAN13Enable", nullptr, "Enable", Checked, 2, 0x20, 0, true, true, nullptr},
    CheckOption{Tab::Ean13, "chkEAN13AddOn", nullptr, "ADD-ON 2/5", Checked, 3, 0x01, 0, false, false, "chkEAN13Enable"},
    CheckOption{Tab::Ean13, "chkEAN13SendCheck", nullptr, "Transmit Check Character.", Checked, 12, 0x04, 0, true, true, "chkEAN13Enable"},
    CheckOption{Tab::Ean13, "chkEAN13TruncateFirst", nullptr, "Truncate 1st digit.", Unchecked, 12, 0x01, 0, false, false, "chkEAN13Enable"},
    CheckOption{Tab::Ean13, "chkEAN13TruncateSecond", nullptr, "Truncate 2nd digit.", Unchecked, 12, 0x02, 0, false, false, "chkEAN13Enable"},
    CheckOption{Tab::Ean13, "chkEAN13Checkdigit", nullptr, "Checkdigit.", Unchecked, 30, 0x02, 0, true, true, "chkEAN13Enable"},

    CheckOption{Tab::UpcA, "chkUPCAEnable", nullptr, "Enable", Checked, 2, 0x20, 0, true, true, nullptr},
    CheckOption{Tab::UpcA, "chkUPCAAddOn", nullptr, "ADD-ON 2/5", Checked, 3, 0x01, 0, false, false, "chkUPCAEnable"},
    CheckOption{Tab::UpcA, "chkUPCASendCheck", nullptr, "Transmit Check Character.", Checked, 12, 0x20, 0, true, true, "chkUPCAEnable"},
    CheckOption{Tab::UpcA, "chkUPCATruncateLeading", nullptr, "Truncate Leading Digit.", Unchecked, 12, 0x10, 0, false, false, "chkUPCAEnable"},
    CheckOption{Tab::UpcA, "chkUPCAToEAN13", nullptr, "UPC-A Convert to EAN-13.", Checked, 12, 0x08, 0, false, false, "chkUPCAEnable"},

    CheckOption{Tab::Ean8, "chkEAN8Enable", nullptr, "Enable", Checked, 2, 0x40, 0, true, true, nullptr},
    CheckOption{Tab::Ean8, "chkEAN8AddOn", nullptr, "ADD-ON 2/5", Checked, 3, 0x01, 0, false, false, "chkEAN8Enable"},
    CheckOption{Tab::Ean8, "chkEAN8SendCheck", nullptr, "Transmit Check Character.", Checked, 12, 0x80, 0, true, true, "chkEAN8Enable"},
    CheckOption{Tab::Ean8, "chkEAN8TruncateLeading", nullptr, "Truncate Leading Digit.", Unchecked, 12, 0x40, 0, false, false, "chkEAN8Enable"},

    CheckOption{Tab::UpcE, "chkUPCEEnable", nullptr, "Enable", Checked, 2, 0x80, 0, true, true, nullptr},
    CheckOption{Tab::UpcE, "chkUPCEAddOn", nullptr, "ADD-ON 2/5", Checked, 3, 0x01, 0, false, false, "chkUPCEEnable"},
    CheckOption{Tab::UpcE, "chkUPCESendCheck", nullptr, "Transmit Check Character.", Checked, 13, 0x02, 0, true, true, "chkUPCEEnable"},
    CheckOption{Tab::UpcE, "chkUPCETruncateLeading", nullptr, "Truncate Leading Digit.", Unchecked, 13, 0x01, 0, false, false, "chkUPCEEnable"},
    CheckOption{Tab::UpcE, "chkUPCEToUPCA", nullptr, "UPC-E Convert to UPC-A", Checked, 13, 0x04, 0, false, false, "chkUPCEEnable"},

    // Byte 14 is 0x66 or nothing: any other value shows unchecked.
    CheckOption{Tab::Isbn, "chkISBNEnable", nullptr, "Enable", Whole, 14, 0xFF, 0x66, false, false, nullptr},

    CheckOption{Tab::Rss14, "chkRSS14Enable", nullptr, "Enable", Whole, 32, 0x80, 0x80, false, false, nullptr},
    CheckOption{Tab::Rss14, "chkRSS14Checkdigit", nullptr, "Checkdigit (not send checkdigit)", Whole, 32, 0x40, 0x40, false, false, nullptr},
    CheckOption{Tab::Rss14, "chkRSS14ToUCC128", nullptr, "Translate RSS14 to UCC128", Whole, 32, 0x20, 0x20, false, false, nullptr},
};

// A single bit decides, so one of the two choices matches whatever the byte holds: 1 is "One", 0
// is "Two".
constexpr std::array kCode11CheckCount{
    OptionChoice{"optCode11One", "One", 0x01, 0x01},
    OptionChoice{"optCode11Two", "Two", 0x00, 0x01},
};
// 0x30 matches no choice.
constexpr std::array kMsiMod{
    OptionChoice{"optMSIMod1010", "MOD 10-10", 0x10, 0x30},
    OptionChoice{"optMSIMod10", "MOD 10", 0x00, 0x30},
    OptionChoice{"optMSIMod1110", "MOD 11-10", 0x20, 0x30},
};
// 0x80 matches no choice.
constexpr std::array kMsiCheckdigit{
    OptionChoice{"optMSITruncateFirst", "Truncate 1st checkdigit.", 0x40, 0xC0},
    OptionChoice{"optMSISendCheck", "Transmit checkdigit.", 0x00, 0xC0},
    OptionChoice{"optMSITruncateBoth", "Truncate 1st && 2nd checkdigit.", 0xC0, 0xC0},
};
// The four codes cover each value of the two bits, so a refresh finds a match every time.
constexpr std::array kCodabarStartEnd{
    OptionChoice{"optCodabarUpper", "ABCD/ABCD", 0, 0x03},
    OptionChoice{"optCodabarLower", "abcd/abcd", 1, 0x03},
    OptionChoice{"optCodabarUpperTN", "ABCD/TN*E", 2, 0x03},
    OptionChoice{"optCodabarLowerTN", "abcd/tn*e", 3, 0x03},
};
// Byte 11 bit 0x02 (low) and byte 13 bit 0x08 (high): the bit of byte 11 alone selects the first.
constexpr std::array kEan8ToEan13{
    OptionChoice{"optEAN8ToEAN13Front", "Enable 1            (add zeros in the front of barcode)", 0x0802, 0x0002},
    OptionChoice{"optEAN8ToEAN13Middle", "Enable 2            (add zeros in the middle of barcode)", 0x0800, 0x0802},
    OptionChoice{"optEAN8ToEAN13Off", "Disable", 0x0000, 0x0802},
};

// "By default" and "otherwise" are positions in the group's choices, counted from 0, so reordering
// a choice list means changing them too. For "Enable MOD", 1 is "MOD 10" and 2 is "MOD 11-10". The
// first is used by Default and as the page is created, the second by Accept when no valid choice
// is selected.
const std::array kOptionGroups{
    // tab, name, caption, byte, mask, second byte, second mask, choices, by default, otherwise, master
    OptionGroup{Tab::Code11, "fraCode11CheckCount", "Number of Check Character", 6, 0x01, kNoByte, 0, kCode11CheckCount, 1, 1, "chkCode11Enable"},
    OptionGroup{Tab::MsiPlessey, "fraMSIMod", "Enable MOD", 29, 0x30, kNoByte, 0, kMsiMod, 1, 2, "chkMSIEnable"},
    OptionGroup{Tab::MsiPlessey, "fraMSICheckdigit", "Transmit/Truncate Checkdigit", 29, 0xC0, kNoByte, 0, kMsiCheckdigit, 1, 2, "chkMSIEnable"},
    OptionGroup{Tab::Codabar, "fraCodabarStartEnd", "Start/End Transmit Type", 10, 0x03, kNoByte, 0, kCodabarStartEnd, 1, 3, "chkCodabarEnable"},
    OptionGroup{Tab::Ean8, "fraEAN8ToEAN13", "EAN-8 Convert to EAN-13", 11, 0x02, 13, 0x08, kEan8ToEan13, 2, 1, "chkEAN8Enable"},
};
// clang-format on

constexpr int kSecondByteShift = 8;

// Tells whether a box is to show checked; shown is its present state, returned only when the
// option has no storage.
bool showsChecked(const CheckOption &option, const SettingsImage &image, bool shown)
{
    switch (option.storage) {
    case Storage::SetWhenChecked:
        // A mask of several bits needs them all: with 0xC0, a byte holding just 0x40 shows
        // unchecked.
        return image.bits(option.byte, option.mask) == option.mask;
    case Storage::SetWhenUnchecked:
        // The inverted form: "Truncate 1st digit." on the EAN-13 tab shows checked while bit 0x01
        // of byte 12 is clear.
        return image.bits(option.byte, option.mask) != option.mask;
    case Storage::WholeByte:
        // The mask limits the comparison to the box's own part. With 0xC0 in byte 32, the first
        // two RSS-14 boxes show checked and the third does not, while the ISBN box compares its
        // entire byte with 0x66.
        return image.bits(option.byte, option.mask) == option.value;
    case Storage::None:
        // The image says nothing about such a box, as with the "Enable" of Code 4, so it stays as
        // it is.
        break;
    }
    return shown;
}

// Joins the group's bits into one number that can be compared with the choice codes: the first
// byte's bits stay in the low half, the second byte's move to the high half. For EAN-8, bit 0x02
// of byte 11 and bit 0x08 of byte 13 together give 0x0002 | 0x0800 = 0x0802.
quint16 fieldOf(const OptionGroup &group, const SettingsImage &image)
{
    quint16 field = image.bits(group.byte, group.mask);
    if (group.secondByte != kNoByte)
        field |= quint16(image.bits(group.secondByte, group.secondMask) << kSecondByteShift);
    return field;
}

// The first match wins, so the order of the choices matters where their read masks differ. An
// EAN-8 field of 0x0802 or 0x0002 stops at the first choice, 0x0800 reaches the second and 0x0000
// the third. With no match, such as 0x30 for "Enable MOD", the choice shown stays.
int choiceFor(const OptionGroup &group, quint16 field, int shown)
{
    for (int n = 0; n < int(group.choices.size()); ++n) {
        const OptionChoice &choice = group.choices[n];
        // The code is masked as well, because it may hold bits that are written but not read. The
        // first EAN-8 choice writes 0x0802 and reads only 0x0002; compared unmasked, it could
        // never match.
        if ((field & choice.readMask) == (choice.code & choice.readMask))
            return n;
    }
    return shown;
}

// Replaces the group's own bits and keeps the rest of each byte, which belongs to other options.
// Byte 29 holds both MSI groups: writing "MOD 11-10" over 0x50 gives (0x50 & ~0x30) | 0x20 = 0x60,
// and the checkdigit bits 0x40 survive.
void writeField(const OptionGroup &group, quint16 code, SettingsImage &image)
{
    image.setByte(group.byte, quint8((image.byte(group.byte) & ~group.mask) | (code & group.mask)));
    if (group.secondByte != kNoByte) {
        // Undoes the shift of fieldOf: code 0x0802 leaves 0x08 for the second byte.
        const quint8 high = quint8(code >> kSecondByteShift);
        image.setByte(group.secondByte,
                      quint8((image.byte(group.secondByte) & ~group.secondMask) | (high & group.secondMask)));
    }
}

// Collects a tab's rows in table order, the order on which the state lists rely. The pointers lead
// into the constant tables, so they stay valid for the whole run; a tab without rows gives an
// empty list.
template <class Row, std::size_t N>
QList<const Row *> rowsOf(const std::array<Row, N> &table, Tab tab)
{
    QList<const Row *> rows;
    for (const Row &row : table)
        if (row.tab == tab)
            rows.append(&row);
    return rows;
}

} // namespace

std::span<const CheckOption> checkOptions()
{
    return kCheckOptions;
}

std::span<const OptionGroup> optionGroups()
{
    return kOptionGroups;
}

QList<const CheckOption *> checkOptionsOf(Tab tab)
{
    return rowsOf(kCheckOptions, tab);
}

QList<const OptionGroup *> optionGroupsOf(Tab tab)
{
    return rowsOf(kOptionGroups, tab);
}

OptionStates initialOptions(Tab tab)
{
    OptionStates states;
    for (const CheckOption *option : checkOptionsOf(tab))
        states.checked.append(option->initiallyChecked);
    // Groups have no starting choice of their own, so they begin with the one Default gives.
    for (const OptionGroup *group : optionGroupsOf(tab))
        states.selected.append(group->byDefault);
    return states;
}

OptionStates defaultOptions(Tab tab)
{
    OptionStates states;
    for (const CheckOption *option : checkOptionsOf(tab))
        states.checked.append(option->byDefault);
    for (const OptionGroup *group : optionGroupsOf(tab))
        states.selected.append(group->byDefault);
    return states;
}

OptionStates refreshOptions(Tab tab, const SettingsImage &image, const OptionStates &shown)
{
    // Starting from the shown states gives showsChecked and choiceFor something to fall back on.
    OptionStates states = shown;
    const QList<const CheckOption *> options = checkOptionsOf(tab);
    const QList<const OptionGroup *> groups = optionGroupsOf(tab);
    // Brings lists of another length to the tab's row count, so that the loops below can index
    // them. Boxes added here start unchecked, and groups start at -1, meaning no choice.
    states.checked.resize(options.size());
    states.selected.resize(groups.size(), -1);
    for (int n = 0; n < options.size(); ++n)
        states.checked[n] = showsChecked(*options[n], image, states.checked[n]);
    for (int n = 0; n < groups.size(); ++n)
        states.selected[n] = choiceFor(*groups[n], fieldOf(*groups[n], image), states.selected[n]);
    return states;
}

// Writes the tab's states into the copy of the image it was given. The master column plays no part
// here: an option is stored as it stands even when the box that governs it is unchecked.
SettingsImage acceptOptions(Tab tab, const OptionStates &states, SettingsImage image)
{
    const QList<const CheckOption *> options = checkOptionsOf(tab);
    // Whole bytes start from nothing; every checked box adds its value.
    for (const CheckOption *option : options)
        if (option->storage == Storage::WholeByte)
            image.setByte(option->byte, 0);
    // The clearing above needs a pass of its own, because three RSS-14 rows share byte 32: done
    // inside this loop, it would wipe out what earlier rows had added. With the first two boxes
    // checked the byte becomes 0x80 | 0x40 = 0xC0.
    for (int n = 0; n < options.size(); ++n) {
        const CheckOption &option = *options[n];
        // A box missing from a short list counts as unchecked, which clears the bits of a Checked
        // row but sets those of an Unchecked one.
        const bool checked = states.checked.value(n);
        switch (option.storage) {
        case Storage::SetWhenChecked:
            image.setBits(option.byte, option.mask, checked);
            break;
        case Storage::SetWhenUnchecked:
            image.setBits(option.byte, option.mask, !checked);
            break;
        case Storage::WholeByte:
            if (checked)
                image.setByte(option.byte, quint8(image.byte(option.byte) | option.value));
            break;
        case Storage::None:
            break;
        }
    }
    // In each tab the groups and boxes own different bits, even within one byte: in byte 10 the
    // Codabar box has 0xC0 and the group 0x03. Writing the groups second therefore undoes nothing
    // done above.
    const QList<const OptionGroup *> groups = optionGroupsOf(tab);
    for (int n = 0; n < groups.size(); ++n) {
        const OptionGroup &group = *groups[n];
        int selected = states.selected.value(n, -1);
        // Covers both the -1 of a refresh that found no match and a position past the end. If
        // "Enable MOD" read 0x30 with nothing shown before, Accept takes choice 2 and stores 0x20.
        if (selected < 0 || selected >= int(group.choices.size()))
            selected = group.otherwise;
        writeField(group, group.choices[selected].code, image);
    }
    return image;
}

} // namespace barcode
