// The symbology tabs' check boxes and option groups against the settings image, without windows.
#include "barcodetabs.h"
#include "symbologyoptions.h"
#include "tabcycle.h"

#include <QtTest>

using namespace barcode;

namespace {

// The rows of the check-box table as the page's documentation gives them.
struct Row
{
    // Must match a tab's caption character for character, since tabCalled() compares the whole
    // string, punctuation and spacing included.
    const char *tab;
    const char *group; // nullptr: not in a group
    const char *control;
    // Index of the byte in the settings image, also used as the index into the allowed array of
    // acceptTouchesOnlyItsOwnBits().
    int byte;
    // The bits the box owns in that byte. Usually one bit, but the start/end box of CODABAR / NW7
    // owns two (0xC0), and those are read and written together.
    quint8 mask;
    // False for a box stored the other way round: checked means the bits are clear. The Code 128
    // check digit box is one, so byte 30 with 0x10 set shows it unchecked.
    bool setWhenChecked;
    // The state defaultOptions() must give. It is not necessarily the state of a new page: "Verify
    // Checkdigit." is false here although initialOptions() has it checked.
    bool byDefault;
};

// Feeds two tests: checkRows() runs once for each entry, and acceptTouchesOnlyItsOwnBits() takes
// the masks as the bits a tab may write, so adding a row also widens that permission. Several tabs
// may name the same bit, as with 0x20 of byte 2 for EAN-13 and UPC-A. CODE 4, ISBN/ISSN and RSS-14
// have check boxes but no rows here, because those boxes do not follow the plain scheme or are
// tested as a whole byte; their own tests are further down.
const Row kRows[] = {
    {"Code 39 / Code 32", "Code 39", "Enable", 2, 0x01, true, true},
    {"Code 39 / Code 32", nullptr, "Full ASCII", 5, 0x01, true, false},
    {"Code 39 / Code 32", nullptr, "Transmit Start / End Character", 5, 0x02, true, false},
    {"Code 39 / Code 32", nullptr, "Transmit Check Character", 5, 0x08, true, true},
    {"Code 39 / Code 32", nullptr, "Verify Checksum", 5, 0x04, true, false},
    {"Code 39 / Code 32", "Code 32", "Enable", 5, 0x40, true, false},
    {"Code 39 / Code 32", nullptr, "Verify Strick", 5, 0x80, true, false},
    {"Interleaved 2 of 5", nullptr, "Enable", 2, 0x02, true, false},
    {"Interleaved 2 of 5", nullptr, "Transmit Check Character", 7, 0x02, true, true},
    {"Interleaved 2 of 5", nullptr, "Verify Checksum", 7, 0x01, true, false},
    {"Industrial 2 of 5 / IATA", nullptr, "Enable", 2, 0x04, true, false},
    {"Industrial 2 of 5 / IATA", nullptr, "Transmit Check Character", 7, 0x10, true, true},
    {"Industrial 2 of 5 / IATA", nullptr, "Verify Checksum", 7, 0x08, true, false},
    {"Industrial 2 of 5 / IATA", nullptr, "IATA", 4, 0x04, true, false},
    {"Matrix 2 of 5", nullptr, "Enable", 2, 0x08, true, false},
    {"Matrix 2 of 5", nullptr, "Transmit Check Character", 7, 0x80, true, true},
    {"Matrix 2 of 5", nullptr, "Verify Checksum", 7, 0x40, true, false},
    {"China Postage", nullptr, "Enable", 3, 0x20, true, false},
    {"China Postage", nullptr, "Transmit Check Character", 8, 0x04, true, true},
    {"China Postage", nullptr, "Verify Checksum", 8, 0x02, true, false},
    {"Code 128", nullptr, "Enable", 3, 0x02, true, true},
    {"Code 128", nullptr, "Checkdigit (not send checkdigit)", 30, 0x10, false, true},
    {"Code 128", nullptr, "UCC / EAN / 128", 11, 0x01, true, false},
    {"Code 11", nullptr, "Enable", 3, 0x08, true, true},
    {"Code 11", nullptr, "Transmit Check Character.", 6, 0x02, true, false},
    {"Code 11", nullptr, "Checkdigit", 30, 0x04, true, true},
    {"Code 93", nullptr, "Enable", 3, 0x04, true, false},
    {"Code 93", nullptr, "Checkdigit", 30, 0x08, false, true},
    {"MSI- PLESSEY", nullptr, "Enable", 3, 0x10, true, true},
    {"MSI- PLESSEY", nullptr, "Verify Checkdigit.", 30, 0x01, true, false},
    {"CODABAR / NW7", nullptr, "Enable", 2, 0x10, true, true},
    {"CODABAR / NW7", nullptr, "Transmit Start/End Character.", 10, 0xC0, true, false},
    {"EAN-13/ JAN-13", nullptr, "Enable", 2, 0x20, true, true},
    {"EAN-13/ JAN-13", nullptr, "ADD-ON 2/5", 3, 0x01, true, false},
    {"EAN-13/ JAN-13", nullptr, "Transmit Check Character.", 12, 0x04, true, true},
    {"EAN-13/ JAN-13", nullptr, "Truncate 1st digit.", 12, 0x01, false, false},
    {"EAN-13/ JAN-13", nullptr, "Truncate 2nd digit.", 12, 0x02, false, false},
    {"EAN-13/ JAN-13", nullptr, "Checkdigit.", 30, 0x02, false, true},
    {"UPC-A", nullptr, "Enable", 2, 0x20, true, true},
    {"UPC-A", nullptr, "ADD-ON 2/5", 3, 0x01, true, false},
    {"UPC-A", nullptr, "Transmit Check Character.", 12, 0x20, true, true},
    {"UPC-A", nullptr, "Truncate Leading Digit.", 12, 0x10, false, false},
    {"UPC-A", nullptr, "UPC-A Convert to EAN-13.", 12, 0x08, true, false},
    {"EAN-8 / JAN-8", nullptr, "Enable", 2, 0x40, true, true},
    {"EAN-8 / JAN-8", nullptr, "ADD-ON 2/5", 3, 0x01, true, false},
    {"EAN-8 / JAN-8", nullptr, "Transmit Check Character.", 12, 0x80, true, true},
    {"EAN-8 / JAN-8", nullptr, "Truncate Leading Digit.", 12, 0x40, false, false},
    {"UPC-E", nullptr, "Enable", 2, 0x80, true, true},
    {"UPC-E", nullptr, "ADD-ON 2/5", 3, 0x01, true, false},
    {"UPC-E", nullptr, "Transmit Check Character.", 13, 0x02, true, true},
    {"UPC-E", nullptr, "Truncate Leading Digit.", 13, 0x01, false, false},
    {"UPC-E", nullptr, "UPC-E Convert to UPC-A", 13, 0x04, true, false},
};

// Bits each tab may change besides those of its check-box rows: option groups and whole bytes.
struct Field
{
    // Matched against the tab's caption like Row::tab, but a misspelt caption here matches no tab
    // and simply grants no bits, so the tab's own write would then be reported.
    const char *tab;
    int byte;
    quint8 mask;
};
// Only acceptTouchesOnlyItsOwnBits() reads this. A tab may have several entries, and their masks
// are added to those from kRows. A mask of 0xFF means that Accept may rewrite the whole byte. A
// tab found in neither table, such as CODE 4, must leave the image as it was.
const Field kOtherFields[] = {
    {"Code 11", 6, 0x01},        {"MSI- PLESSEY", 29, 0xF0}, {"CODABAR / NW7", 10, 0x03}, {"EAN-8 / JAN-8", 11, 0x02},
    {"EAN-8 / JAN-8", 13, 0x08}, {"ISBN/ISSN", 14, 0xFF},    {"RSS-14", 32, 0xFF},
};

// Turns a caption from the test tables into the enum value the tested functions take.
Tab tabCalled(const QString &caption)
{
    for (const TabEntry &entry : tabs())
        if (caption == QLatin1String(entry.caption))
            return entry.tab;
    // qFatal() ends the whole run instead of failing one row, since an unknown caption is a
    // mistake in the test's tables. It does not return, so no value is needed after it.
    qFatal("no tab %s", qPrintable(caption));
}

// The index of the tab's check box; a group narrows it down where one caption stands twice.
int checkIndex(Tab tab, const QString &caption, const char *group = nullptr)
{
    // The position in this list is also the position in OptionStates::checked, which is why the
    // tests use the result to index that list. Without a group the first match wins, so "Enable"
    // on the Code 39 / Code 32 tab needs the group to tell its two boxes apart.
    const QList<const CheckOption *> options = checkOptionsOf(tab);
    for (int n = 0; n < options.size(); ++n)
        if (caption == QLatin1String(options[n]->caption)
            && (!group || (options[n]->group && QLatin1String(group) == QLatin1String(options[n]->group))))
            return n;
    qFatal("no check box %s on %s", qPrintable(caption), tabCaption(tab));
}

// The result indexes both optionGroupsOf() and OptionStates::selected, which run in the same
// order.
int groupIndex(Tab tab, const QString &caption)
{
    const QList<const OptionGroup *> groups = optionGroupsOf(tab);
    for (int n = 0; n < groups.size(); ++n)
        if (caption == QLatin1String(groups[n]->caption))
            return n;
    qFatal("no group %s on %s", qPrintable(caption), tabCaption(tab));
}

int choiceIndex(Tab tab, const QString &group, const QString &caption)
{
    // The reference is to the group that the list's pointer leads to, not to an element of the
    // list, so it stays valid after the returned list is gone.
    const OptionGroup &found = *optionGroupsOf(tab).at(groupIndex(tab, group));
    for (int n = 0; n < int(found.choices.size()); ++n)
        if (caption == QLatin1String(found.choices[n].caption))
            return n;
    qFatal("no option %s in %s", qPrintable(caption), qPrintable(group));
}

// An image with one value in each data byte. Starting from 0x00 shows which bits a function sets,
// and from 0xFF which bits it clears.
SettingsImage filled(quint8 value)
{
    SettingsImage image;
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        image.setByte(n, value);
    return image;
}

// What the box would show after a refresh of a newly created page. The initial states go in as the
// shown ones, so for a box that refresh does not read, the answer would be its initial state and
// not something taken from the image.
bool checked(Tab tab, const SettingsImage &image, const QString &caption)
{
    return refreshOptions(tab, image, initialOptions(tab)).checked.at(checkIndex(tab, caption));
}

} // namespace

// QtTest runs each private slot as a test, and one ending in _data only fills the table for the
// slot of the same name. The tests share no members: each builds its images and states from
// scratch, so any of them can be run alone. A failing QCOMPARE or QVERIFY leaves its function at
// once, so later steps and loop turns are then not reached.
class TestBarcodeOptions : public QObject
{
    Q_OBJECT

private slots:
    void tabsAndTheirControls()
    {
        QStringList shown;
        for (const TabEntry &entry : tabs())
            shown << entry.caption;
        // Compares order as well as text, so moving a tab is noticed just like renaming one.
        QCOMPARE(shown, kBarcodeTabCaptions);

        // Check boxes in order, then each group with its options.
        const QMap<QString, QStringList> controls = {
            {"Code 39 / Code 32",
             {"Code 39: Enable", "Code 39: Full ASCII", "Code 39: Transmit Start / End Character",
              "Code 39: Transmit Check Character", "Code 39: Verify Checksum", "Code 32: Enable",
              "Code 32: Verify Strick"}},
            {"Interleaved 2 of 5", {"Enable", "Transmit Check Character", "Verify Checksum"}},
            {"Industrial 2 of 5 / IATA", {"Enable", "Transmit Check Character", "Verify Checksum", "IATA"}},
            {"Matrix 2 of 5", {"Enable", "Transmit Check Character", "Verify Checksum"}},
            {"China Postage", {"Enable", "Transmit Check Character", "Verify Checksum"}},
            {"Code 128", {"Enable", "Checkdigit (not send checkdigit)", "UCC / EAN / 128"}},
            {"Code 11", {"Enable", "Transmit Check Character.", "Checkdigit", "[Number of Check Character] One | Two"}},
            {"Code 93", {"Enable", "Checkdigit"}},
            {"MSI- PLESSEY",
             {"Enable", "Verify Checkdigit.", "[Enable MOD] MOD 10-10 | MOD 10 | MOD 11-10",
              "[Transmit/Truncate Checkdigit] Truncate 1st checkdigit. | Transmit checkdigit. | "
              "Truncate 1st && 2nd checkdigit."}},
            {"CODABAR / NW7",
             {"Enable", "Transmit Start/End Character.",
              "[Start/End Transmit Type] ABCD/ABCD | abcd/abcd | ABCD/TN*E | abcd/tn*e"}},
            {"CODE 4", {"Enable"}},
            {"EAN-13/ JAN-13",
             {"Enable", "ADD-ON 2/5", "Transmit Check Character.", "Truncate 1st digit.", "Truncate 2nd digit.",
              "Checkdigit."}},
            {"UPC-A",
             {"Enable", "ADD-ON 2/5", "Transmit Check Character.", "Truncate Leading Digit.",
              "UPC-A Convert to EAN-13."}},
            {"EAN-8 / JAN-8",
             {"Enable", "ADD-ON 2/5", "Transmit Check Character.", "Truncate Leading Digit.",
              "[EAN-8 Convert to EAN-13] Enable 1            (add zeros in the front of barcode) | "
              "Enable 2            (add zeros in the middle of barcode) | Disable"}},
            {"UPC-E",
             {"Enable", "ADD-ON 2/5", "Transmit Check Character.", "Truncate Leading Digit.",
              "UPC-E Convert to UPC-A"}},
            {"ISBN/ISSN", {"Enable"}},
            {"Code ID Setting", {}},
            {"RSS-14", {"Enable", "Checkdigit (not send checkdigit)", "Translate RSS14 to UCC128"}},
        };
        // Flattens each tab's controls into strings and compares the lists in order. The order
        // matters because the checked and selected lists refer to controls by position. A tab
        // without an entry in the map is expected to have no controls, since value() then gives an
        // empty list.
        for (const TabEntry &entry : tabs()) {
            QStringList found;
            // The group name goes in front only where there is one, which keeps the two "Enable"
            // boxes of the first tab distinct: "Code 39: Enable" and "Code 32: Enable".
            for (const CheckOption *option : checkOptionsOf(entry.tab))
                found << (option->group ? QString::fromLatin1(option->group) + ": " : QString()) + option->caption;
            for (const OptionGroup *group : optionGroupsOf(entry.tab)) {
                QStringList choices;
                for (const OptionChoice &choice : group->choices)
                    choices << choice.caption;
                // A group becomes one string with its options in index order, for example "[Number
                // of Check Character] One | Two".
                found << QStringLiteral("[%1] %2").arg(group->caption, choices.join(" | "));
            }
            QCOMPARE(found, controls.value(entry.caption));
        }
    }

    void initialStates()
    {
        // As the page is created; only "Verify Checkdigit." differs from what Default gives.
        const QMap<QString, QStringList> checkedAtFirst = {
            {"Code 39 / Code 32", {"Enable", "Transmit Check Character"}},
            {"Interleaved 2 of 5", {"Transmit Check Character"}},
            {"Industrial 2 of 5 / IATA", {"Transmit Check Character"}},
            {"Matrix 2 of 5", {"Transmit Check Character"}},
            {"China Postage", {"Transmit Check Character"}},
            {"Code 128", {"Enable", "Checkdigit (not send checkdigit)"}},
            {"Code 11", {"Enable", "Checkdigit"}},
            {"Code 93", {"Checkdigit"}},
            {"MSI- PLESSEY", {"Enable", "Verify Checkdigit."}},
            {"CODABAR / NW7", {"Enable"}},
            {"CODE 4", {"Enable"}},
            {"EAN-13/ JAN-13", {"Enable", "Transmit Check Character.", "Checkdigit."}},
            {"UPC-A", {"Enable", "Transmit Check Character."}},
            {"EAN-8 / JAN-8", {"Enable", "Transmit Check Character."}},
            {"UPC-E", {"Enable", "Transmit Check Character."}},
        };
        // Collects the captions of the checked boxes only. Tabs left out of the map, such as
        // ISBN/ISSN and RSS-14, must therefore start with no box checked.
        for (const TabEntry &entry : tabs()) {
            const QList<const CheckOption *> options = checkOptionsOf(entry.tab);
            const OptionStates states = initialOptions(entry.tab);
            QStringList found;
            for (int n = 0; n < options.size(); ++n)
                if (states.checked.at(n))
                    found << options[n]->caption;
            QCOMPARE(found, checkedAtFirst.value(entry.caption));
        }
        const Tab msi = Tab::MsiPlessey;
        // Compares the whole list, so it also pins that this tab has exactly two groups and that
        // the MOD group comes first.
        QCOMPARE(initialOptions(msi).selected,
                 (QList<int>{choiceIndex(msi, "Enable MOD", "MOD 10"),
                             choiceIndex(msi, "Transmit/Truncate Checkdigit", "Transmit checkdigit.")}));
        QCOMPARE(initialOptions(Tab::Code11).selected.at(0),
                 choiceIndex(Tab::Code11, "Number of Check Character", "Two"));
    }

    void checkRows_data()
    {
        // Only the index goes through the QtTest table. A column needs a type known to Qt's
        // meta-type system, which int is and Row is not.
        QTest::addColumn<int>("row");
        for (int n = 0; n < int(std::size(kRows)); ++n)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(kRows[n].tab, kRows[n].control))) << n;
    }
    void checkRows()
    {
        QFETCH(int, row);
        // One row is checked in three steps: reading the bits on refresh, writing them on accept,
        // and the state after Default.
        const Row &r = kRows[row];
        const Tab tab = tabCalled(r.tab);
        const int index = checkIndex(tab, r.control, r.group);

        // Only the row's own bits count: everything else set, or everything else clear.
        SettingsImage bitsSet = filled(0x00);
        // For "Truncate 1st digit." this gives byte 12 the value 0x01 with all else 0x00. That box
        // is stored inverted, so it must show unchecked here, and checked for the opposite image,
        // where byte 12 is 0xFE and all else 0xFF.
        bitsSet.setByte(r.byte, r.mask);
        SettingsImage bitsClear = filled(0xFF);
        // The operator ~ widens the mask to int, so the cast is needed to get back to one byte:
        // 0xC0 becomes 0x3F.
        bitsClear.setByte(r.byte, quint8(~r.mask));
        const OptionStates shown = initialOptions(tab);
        QCOMPARE(refreshOptions(tab, bitsSet, shown).checked.at(index), r.setWhenChecked);
        QCOMPARE(refreshOptions(tab, bitsClear, shown).checked.at(index), !r.setWhenChecked);

        // Both box states on both starting images make four runs, so the bits are seen to be set
        // where they were clear, cleared where they were set, and left alone where they were right
        // already.
        for (const bool on : {true, false}) {
            for (const quint8 start : {quint8(0x00), quint8(0xFF)}) {
                // Refreshing from the same image that Accept will get leaves the tested box as the
                // only deliberate change.
                OptionStates states = refreshOptions(tab, filled(start), shown);
                states.checked[index] = on;
                const SettingsImage after = acceptOptions(tab, states, filled(start));
                // The bits must be set when the box state equals the polarity. For the Code 93
                // check digit box (0x08, inverted), checked expects 0 and unchecked expects 0x08.
                QCOMPARE(after.bits(r.byte, r.mask), quint8(on == r.setWhenChecked ? r.mask : 0));
            }
        }
        QCOMPARE(defaultOptions(tab).checked.at(index), r.byDefault);
    }

    // Accept changes only the bits that the tab's rows name, from any image and any control states.
    void acceptTouchesOnlyItsOwnBits()
    {
        for (const TabEntry &entry : tabs()) {
            // The braces zero the array, so a byte that no table entry names for this tab allows
            // no change at all.
            std::array<quint8, SettingsImage::kDataBytes> allowed{};
            for (const Row &r : kRows)
                if (QLatin1String(r.tab) == QLatin1String(entry.caption))
                    allowed[r.byte] |= r.mask;
            for (const Field &f : kOtherFields)
                if (QLatin1String(f.tab) == QLatin1String(entry.caption))
                    allowed[f.byte] |= f.mask;

            const OptionStates initial = initialOptions(entry.tab);
            // The two passes use opposite ends: all boxes checked with the first option of each
            // group, then all boxes unchecked with the last option.
            for (const bool on : {true, false}) {
                OptionStates states = initial;
                states.checked.fill(on);
                for (int n = 0; n < states.selected.size(); ++n)
                    states.selected[n] = on ? 0 : int(optionGroupsOf(entry.tab).at(n)->choices.size()) - 1;
                // 0x5A has four bits set and four clear, so it would show a byte being overwritten
                // with either constant.
                for (const quint8 start : {quint8(0x00), quint8(0xFF), quint8(0x5A)}) {
                    const SettingsImage after = acceptOptions(entry.tab, states, filled(start));
                    // The exclusive or leaves the bits that Accept changed, and masking out the
                    // allowed ones must leave nothing. If 0x5A becomes 0x5B and 0x01 is allowed,
                    // the difference is 0x01 and the result is 0.
                    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
                        QVERIFY2(((after.byte(n) ^ start) & ~allowed[n]) == 0,
                                 qPrintable(QStringLiteral("%1 changed byte %2").arg(entry.caption).arg(n)));
                }
            }
        }
    }

    void defaultThenAcceptFromAllZeros()
    {
        // Passes one image through all the tabs in order, each Accept working on the result of the
        // one before, so a bit shared by tabs ends up as the last of them writes it. It uses
        // defaultControls() and acceptTab(), so settings outside the check boxes and groups are
        // covered too.
        SettingsImage image;
        for (const TabEntry &entry : tabs())
            image = acceptTab(entry.tab, defaultControls(entry.tab), image).image;
        // The values are the sum of what the tabs write. Byte 2 is 0x01 + 0x10 + 0x20 + 0x40 +
        // 0x80 = 0xF1, one bit for each Enable box there that is on by default. Byte 12 is 0xF7:
        // three check character boxes that are on (0xA4) and four inverted truncate boxes that are
        // off (0x53), while the convert bit 0x08 stays clear.
        const QMap<int, quint8> expected = {
            {2, 0xF1},  {3, 0x1A},  {4, 0x00},  {5, 0x08},  {6, 0x00},  {7, 0x92},  {8, 0x04},  {10, 0x01}, {11, 0x00},
            {12, 0xF7}, {13, 0x03}, {14, 0x00}, {29, 0x00}, {30, 0x04}, {32, 0x00}, {16, 0x04}, {17, 0x30}, {18, 0x00},
            {19, 0x02}, {20, 0x18}, {21, 0x00}, {22, 0x02}, {23, 0x28}, {24, 0x00}, {25, 0x02}, {26, 0x28}, {27, 0x00},
        };
        // Bytes missing from the map are expected to be 0, so a write to an unexpected place fails
        // as well.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            QVERIFY2(image.byte(n) == expected.value(n, 0),
                     qPrintable(QStringLiteral("byte %1 is 0x%2").arg(n).arg(image.byte(n), 2, 16, QLatin1Char('0'))));
    }

    // Five tabs keep a check digit box in byte 30, and they do not agree on polarity. With all
    // bits set, the inverted boxes of Code 128, Code 93 and EAN-13 show unchecked, while those of
    // Code 11 and MSI- PLESSEY show checked.
    void byte30AllSet()
    {
        const SettingsImage image = filled(0x00);
        SettingsImage allSet = image;
        allSet.setByte(30, 0xFF);
        QCOMPARE(checked(Tab::Code128, allSet, "Checkdigit (not send checkdigit)"), false);
        QCOMPARE(checked(Tab::Code93, allSet, "Checkdigit"), false);
        QCOMPARE(checked(Tab::Code11, allSet, "Checkdigit"), true);
        QCOMPARE(checked(Tab::MsiPlessey, allSet, "Verify Checkdigit."), true);
        QCOMPARE(checked(Tab::Ean13, allSet, "Checkdigit."), false);

        // Code 128 with its box checked clears 0x10 and leaves the other seven bits.
        OptionStates states = refreshOptions(Tab::Code128, allSet, initialOptions(Tab::Code128));
        states.checked[checkIndex(Tab::Code128, "Checkdigit (not send checkdigit)")] = true;
        QCOMPARE(acceptOptions(Tab::Code128, states, allSet).byte(30), quint8(0xEF));
    }

    void codabarStartEndOwnsTwoBits_data()
    {
        // One of the two bits alone is not enough to show the box checked. The 0xC3 row adds the
        // transmit type's low bits, which must have no influence on it.
        QTest::addColumn<int>("byte10");
        QTest::addColumn<bool>("shows");
        QTest::newRow("0x40") << 0x40 << false;
        QTest::newRow("0x80") << 0x80 << false;
        QTest::newRow("0xC0") << 0xC0 << true;
        QTest::newRow("0xC3") << 0xC3 << true;
    }
    void codabarStartEndOwnsTwoBits()
    {
        QFETCH(int, byte10);
        QFETCH(bool, shows);
        SettingsImage image;
        image.setByte(10, quint8(byte10));
        QCOMPARE(checked(Tab::Codabar, image, "Transmit Start/End Character."), shows);

        // Accept sets or clears both bits, then the transmit type's number goes into the low bits.
        OptionStates states = refreshOptions(Tab::Codabar, image, initialOptions(Tab::Codabar));
        // Flipping what was shown makes Accept really change the two bits in each row.
        states.checked[checkIndex(Tab::Codabar, "Transmit Start/End Character.")] = !shows;
        // Set after the refresh, which would otherwise replace the choice with the one read from
        // the low bits.
        states.selected[0] = choiceIndex(Tab::Codabar, "Start/End Transmit Type", "ABCD/TN*E");
        // From 0xC3 the box goes off: the upper two bits are cleared and choice number 2 replaces
        // the 3, giving 0x02. From 0x40 the box goes on and the result is 0xC0 + 0x02 = 0xC2.
        QCOMPARE(acceptOptions(Tab::Codabar, states, image).byte(10), quint8(shows ? 0x02 : 0xC2));
    }

    void isbnIsAWholeByte()
    {
        SettingsImage image;
        // 0x67 contains every bit of 0x66, so an unchecked box here shows that the byte is
        // compared as a whole and not tested bit by bit.
        image.setByte(14, 0x67);
        QCOMPARE(checked(Tab::Isbn, image, "Enable"), false);
        OptionStates states = refreshOptions(Tab::Isbn, image, initialOptions(Tab::Isbn));
        // Unchecked writes 0x00 over the byte, so a refresh followed by Accept does not preserve a
        // value such as 0x67.
        QCOMPARE(acceptOptions(Tab::Isbn, states, image).byte(14), quint8(0x00));

        image.setByte(14, 0x66);
        QCOMPARE(checked(Tab::Isbn, image, "Enable"), true);
        // Starting from all ones shows that checked stores exactly 0x66 and does not merely add
        // bits to what was there.
        image.setByte(14, 0xFF);
        states.checked[0] = true;
        QCOMPARE(acceptOptions(Tab::Isbn, states, image).byte(14), quint8(0x66));
    }

    void rss14IsAWholeByte()
    {
        SettingsImage image;
        // Sets only the five low bits, which belong to none of the three boxes. The boxes stay
        // unchecked, and Accept still clears those bits because it rebuilds the whole byte.
        image.setByte(32, 0x1F);
        OptionStates states = refreshOptions(Tab::Rss14, image, initialOptions(Tab::Rss14));
        QCOMPARE(states.checked, (QList<bool>{false, false, false}));
        QCOMPARE(acceptOptions(Tab::Rss14, states, image).byte(32), quint8(0x00));

        // Refresh reads the three bits one by one.
        image.setByte(32, 0xBF);
        states = refreshOptions(Tab::Rss14, image, states);
        QCOMPARE(states.checked.at(checkIndex(Tab::Rss14, "Enable")), true);
        QCOMPARE(states.checked.at(checkIndex(Tab::Rss14, "Checkdigit (not send checkdigit)")), false);
        QCOMPARE(states.checked.at(checkIndex(Tab::Rss14, "Translate RSS14 to UCC128")), true);
        QCOMPARE(acceptOptions(Tab::Rss14, states, image).byte(32), quint8(0xA0));
        states.checked.fill(true);
        // With all three boxes checked the byte is 0x80 + 0x40 + 0x20 = 0xE0.
        QCOMPARE(acceptOptions(Tab::Rss14, states, image).byte(32), quint8(0xE0));
    }

    void groupsOnRefresh_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("selects"); // empty: keeps what is shown
        const QString code11 = "Code 11", msi = "MSI- PLESSEY", codabar = "CODABAR / NW7";
        const QString count = "Number of Check Character", mod = "Enable MOD", digit = "Transmit/Truncate Checkdigit";
        const QString type = "Start/End Transmit Type";
        // Many values carry bits from outside the group to show that they are ignored: 0xFE
        // selects "Two" because only 0x01 counts, and 0x1F selects "MOD 10-10" because 0x1F masked
        // with 0x30 is 0x10.
        QTest::newRow("Code 11 0x01") << code11 << count << 6 << 0x01 << "One";
        QTest::newRow("Code 11 0xFE") << code11 << count << 6 << 0xFE << "Two";
        QTest::newRow("MOD 0x10") << msi << mod << 29 << 0x1F << "MOD 10-10";
        QTest::newRow("MOD 0x00") << msi << mod << 29 << 0xC3 << "MOD 10";
        QTest::newRow("MOD 0x20") << msi << mod << 29 << 0x20 << "MOD 11-10";
        // No option stands for 0x30, so the selection already shown must survive the refresh. The
        // same goes for 0x80 in the check digit group below.
        QTest::newRow("MOD 0x30") << msi << mod << 29 << 0x30 << "";
        QTest::newRow("checkdigit 0x00") << msi << digit << 29 << 0x3F << "Transmit checkdigit.";
        QTest::newRow("checkdigit 0x40") << msi << digit << 29 << 0x40 << "Truncate 1st checkdigit.";
        QTest::newRow("checkdigit 0xC0") << msi << digit << 29 << 0xC0 << "Truncate 1st && 2nd checkdigit.";
        QTest::newRow("checkdigit 0x80") << msi << digit << 29 << 0x80 << "";
        QTest::newRow("codabar 0") << codabar << type << 10 << 0xFC << "ABCD/ABCD";
        QTest::newRow("codabar 1") << codabar << type << 10 << 0x01 << "abcd/abcd";
        QTest::newRow("codabar 2") << codabar << type << 10 << 0x02 << "ABCD/TN*E";
        QTest::newRow("codabar 3") << codabar << type << 10 << 0x03 << "abcd/tn*e";
    }
    void groupsOnRefresh()
    {
        QFETCH(QString, tab);
        QFETCH(QString, group);
        QFETCH(int, byte);
        QFETCH(int, value);
        QFETCH(QString, selects);
        const Tab t = tabCalled(tab);
        const int g = groupIndex(t, group);
        SettingsImage image;
        image.setByte(byte, quint8(value));
        const int choices = int(optionGroupsOf(t).at(g)->choices.size());
        // From every selection, so that "keeps" is seen to keep each of them.
        for (int shownChoice = 0; shownChoice < choices; ++shownChoice) {
            OptionStates shown = initialOptions(t);
            shown.selected[g] = shownChoice;
            const int selected = refreshOptions(t, image, shown).selected.at(g);
            // The caption is looked up only when there is one. An empty caption would find no
            // option and end the run in choiceIndex().
            QCOMPARE(selected, selects.isEmpty() ? shownChoice : choiceIndex(t, group, selects));
        }
    }

    void groupsOnAccept_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("choice"); // empty: none selected
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("written");
        const QString code11 = "Code 11", msi = "MSI- PLESSEY", codabar = "CODABAR / NW7";
        const QString count = "Number of Check Character", mod = "Enable MOD", digit = "Transmit/Truncate Checkdigit";
        const QString type = "Start/End Transmit Type";
        // The last column holds the bits in their place within the byte, not shifted down, so "MOD
        // 11-10" is 0x20 and not 2.
        QTest::newRow("One") << code11 << count << "One" << 6 << 0x01 << 0x01;
        QTest::newRow("Two") << code11 << count << "Two" << 6 << 0x01 << 0x00;
        QTest::newRow("MOD 10-10") << msi << mod << "MOD 10-10" << 29 << 0x30 << 0x10;
        QTest::newRow("MOD 10") << msi << mod << "MOD 10" << 29 << 0x30 << 0x00;
        QTest::newRow("MOD 11-10") << msi << mod << "MOD 11-10" << 29 << 0x30 << 0x20;
        // With nothing selected Accept still writes the field, using the value of the group's last
        // option: 0x20 here, 0xC0 for the check digit group and 3 for the transmit type.
        QTest::newRow("MOD none") << msi << mod << "" << 29 << 0x30 << 0x20;
        QTest::newRow("truncate 1st") << msi << digit << "Truncate 1st checkdigit." << 29 << 0xC0 << 0x40;
        QTest::newRow("transmit") << msi << digit << "Transmit checkdigit." << 29 << 0xC0 << 0x00;
        QTest::newRow("truncate both") << msi << digit << "Truncate 1st && 2nd checkdigit." << 29 << 0xC0 << 0xC0;
        QTest::newRow("checkdigit none") << msi << digit << "" << 29 << 0xC0 << 0xC0;
        QTest::newRow("ABCD/ABCD") << codabar << type << "ABCD/ABCD" << 10 << 0x03 << 0;
        QTest::newRow("abcd/abcd") << codabar << type << "abcd/abcd" << 10 << 0x03 << 1;
        QTest::newRow("ABCD/TN*E") << codabar << type << "ABCD/TN*E" << 10 << 0x03 << 2;
        QTest::newRow("abcd/tn*e") << codabar << type << "abcd/tn*e" << 10 << 0x03 << 3;
        QTest::newRow("codabar none") << codabar << type << "" << 10 << 0x03 << 3;
    }
    void groupsOnAccept()
    {
        QFETCH(QString, tab);
        QFETCH(QString, group);
        QFETCH(QString, choice);
        QFETCH(int, byte);
        QFETCH(int, mask);
        QFETCH(int, written);
        const Tab t = tabCalled(tab);
        const int g = groupIndex(t, group);
        for (const quint8 start : {quint8(0x00), quint8(0xFF)}) {
            OptionStates states = initialOptions(t);
            // An index of -1 stands for no selection.
            states.selected[g] = choice.isEmpty() ? -1 : choiceIndex(t, group, choice);
            const SettingsImage after = acceptOptions(t, states, filled(start));
            // Checked from both starting images because either alone could pass by luck: "Two"
            // expects 0x00, which an image of zeros already holds, so only the 0xFF start proves
            // that the bit is cleared.
            QCOMPARE(after.bits(byte, quint8(mask)), quint8(written));
        }
    }

    // Byte 29 bits 0x01 and 0x02 belong to another page; 0x30 is never written back.
    void msiKeepsTheOtherBitsOfByte29()
    {
        SettingsImage image;
        // 0x33 is 0x30, which matches no MOD option, plus the two foreign bits. The refresh keeps
        // the initial "MOD 10", Accept then writes 0x00 into both groups, and only 0x03 is left.
        image.setByte(29, 0x33);
        const OptionStates states = refreshOptions(Tab::MsiPlessey, image, initialOptions(Tab::MsiPlessey));
        QCOMPARE(states.selected.at(0), choiceIndex(Tab::MsiPlessey, "Enable MOD", "MOD 10"));
        QCOMPARE(acceptOptions(Tab::MsiPlessey, states, image).byte(29), quint8(0x03));
    }

    void ean8ConvertSpansTwoBytes_data()
    {
        QTest::addColumn<int>("byte11");
        QTest::addColumn<int>("byte13");
        QTest::addColumn<QString>("selects");
        QTest::addColumn<int>("written11");
        QTest::addColumn<int>("written13");
        const QString front = "Enable 1            (add zeros in the front of barcode)";
        const QString middle = "Enable 2            (add zeros in the middle of barcode)";
        QTest::newRow("both set") << 0x02 << 0x08 << front << 0x02 << 0x08;
        // The bit of byte 11 alone selects the first option; Accept then sets byte 13's bit too.
        QTest::newRow("byte 11 only") << 0x02 << 0x00 << front << 0x02 << 0x08;
        // 0xFD is every bit but 0x02, and 0xF7 in the next row is every bit but 0x08. The
        // neighbouring bits are thus set where the option's own bit is clear, and must come
        // through Accept unchanged.
        QTest::newRow("byte 13 only") << 0xFD << 0x08 << middle << 0xFD << 0x08;
        QTest::newRow("both clear") << 0xFD << 0xF7 << "Disable" << 0xFD << 0xF7;
    }
    void ean8ConvertSpansTwoBytes()
    {
        QFETCH(int, byte11);
        QFETCH(int, byte13);
        QFETCH(QString, selects);
        QFETCH(int, written11);
        QFETCH(int, written13);
        SettingsImage image;
        image.setByte(11, quint8(byte11));
        image.setByte(13, quint8(byte13));
        const Tab tab = Tab::Ean8;
        // Accept follows directly on the refresh with no change by the user, so each row shows
        // what merely opening the tab and accepting does to the two bytes.
        const OptionStates states = refreshOptions(tab, image, initialOptions(tab));
        QCOMPARE(states.selected.at(0), choiceIndex(tab, "EAN-8 Convert to EAN-13", selects));
        const SettingsImage after = acceptOptions(tab, states, image);
        QCOMPARE(after.byte(11), quint8(written11));
        QCOMPARE(after.byte(13), quint8(written13));
    }

    void eanAndUpcShareBits()
    {
        SettingsImage image;
        // The defaults agree on the shared bits, with Enable on and ADD-ON 2/5 off, so no tab here
        // undoes what an earlier one wrote.
        for (const Tab tab : {Tab::Ean13, Tab::UpcA, Tab::Ean8, Tab::UpcE})
            image = acceptOptions(tab, defaultOptions(tab), image);
        QCOMPARE(checked(Tab::Ean13, image, "Enable"), true);

        // UPC-A's Enable is EAN-13's.
        OptionStates upcA = refreshOptions(Tab::UpcA, image, initialOptions(Tab::UpcA));
        upcA.checked[checkIndex(Tab::UpcA, "Enable")] = false;
        image = acceptOptions(Tab::UpcA, upcA, image);
        QCOMPARE(image.anyBit(2, 0x20), false);
        QCOMPARE(checked(Tab::Ean13, image, "Enable"), false);

        // One ADD-ON 2/5 for all four tabs.
        OptionStates ean13 = refreshOptions(Tab::Ean13, image, initialOptions(Tab::Ean13));
        ean13.checked[checkIndex(Tab::Ean13, "ADD-ON 2/5")] = true;
        image = acceptOptions(Tab::Ean13, ean13, image);
        for (const Tab tab : {Tab::UpcA, Tab::Ean8, Tab::UpcE})
            QVERIFY(checked(tab, image, "ADD-ON 2/5"));
        // Turned off from a different tab than the one that turned it on, to show that no tab owns
        // the bit.
        OptionStates upcE = refreshOptions(Tab::UpcE, image, initialOptions(Tab::UpcE));
        upcE.checked[checkIndex(Tab::UpcE, "ADD-ON 2/5")] = false;
        image = acceptOptions(Tab::UpcE, upcE, image);
        for (const Tab tab : {Tab::Ean13, Tab::UpcA, Tab::Ean8})
            QVERIFY(!checked(tab, image, "ADD-ON 2/5"));
    }

    void code4StandsForNothing()
    {
        const Tab tab = Tab::Code4;
        OptionStates shown = initialOptions(tab);
        // Comparing the whole list also pins that the tab has exactly one box.
        QCOMPARE(shown.checked, QList<bool>{true});
        shown.checked[0] = false;
        // Refresh reads nothing, so the box keeps what the user made of it; Accept writes nothing.
        QCOMPARE(refreshOptions(tab, filled(0xFF), shown).checked, QList<bool>{false});
        for (const bool on : {true, false}) {
            shown.checked[0] = on;
            TabControls controls;
            controls.options = shown;
            // The whole image is compared after a full acceptTab(), so neither box state may
            // change a single data byte.
            QVERIFY(acceptTab(tab, controls, filled(0x5A)).image.sameData(filled(0x5A)));
        }
        QCOMPARE(defaultOptions(tab).checked, QList<bool>{true});
    }
};

// Provides a main() without an application object, which is enough because no test creates a
// widget or needs an event loop. The .moc file has to be included below since the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestBarcodeOptions)
#include "tst_barcode_options.moc"
