// The barcode length groups, the hex key filter and the pair reading, without windows.
#include "barcodelengths.h"
#include "hexdigits.h"
#include "tabcycle.h"

#include <QtTest>

using namespace barcode;

namespace {

// The lengths take three bytes in a row from first on; flagMask is the single bit of flagByte that
// selects the six-character form.
struct Bytes
{
    int first;
    int flagByte;
    int flagMask;
};

// Where each tab keeps its lengths and its flag.
Bytes bytesOf(Tab tab)
{
    // These offsets are kept apart from the program's own length groups, so a group that points at
    // the wrong byte fails the tests. The tabs' lengths follow one another, 16 to 18, 19 to 21, 22
    // to 24 and 25 to 27, while their flags share bytes 7 and 8 in pairs. A write must therefore
    // leave the other bits of a flag byte alone.
    switch (tab) {
    case Tab::Interleaved25:
        return {16, 7, 0x04};
    case Tab::Industrial25:
        return {19, 7, 0x20};
    case Tab::Matrix25:
        return {22, 8, 0x01};
    case Tab::ChinaPostage:
        return {25, 8, 0x08};
    default:
        break;
    }
    qFatal("no length group on this tab");
}

// Turns the null of a tab without lengths into the end of the run, so the tests can use the group
// without a check of their own.
const LengthGroup &groupOf(Tab tab)
{
    const LengthGroup *group = lengthGroupOf(tab);
    if (!group)
        qFatal("no length group on %s", tabCaption(tab));
    return *group;
}

} // namespace

// The data tables below carry these enums as columns, which go through Qt's meta-type system. The
// macro specialises a template of Qt's, so it has to stand outside any namespace and ahead of the
// first use.
Q_DECLARE_METATYPE(barcode::Tab)
Q_DECLARE_METATYPE(barcode::LengthProblem)

class TestBarcodeLengths : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheFourTabsHaveLengths()
    {
        // Collected in the order of tabs(), so the comparison pins that order as well as the
        // choice of tabs.
        QList<Tab> found;
        for (const TabEntry &entry : tabs())
            if (lengthGroupOf(entry.tab))
                found << entry.tab;
        QCOMPARE(found, (QList<Tab>{Tab::Interleaved25, Tab::Industrial25, Tab::Matrix25, Tab::ChinaPostage}));
        QCOMPARE(kFourCharOptionCaption, QStringLiteral("Barcode Length Setting :"));
        QCOMPARE(kSixCharOptionCaption, QStringLiteral("Uset Define Length Setting :"));
    }

    void refresh_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("fourChars");
        QTest::addColumn<QString>("sixChars");
        // Both texts are filled whatever the flag says: the four characters come from the first
        // two bytes, the six from all three. Here 04 30 00 gives "0430" and "043000".
        QTest::newRow("interleaved, four") << Tab::Interleaved25 << QByteArray("\x04\x30\x00", 3) << false << "0430"
                                           << "043000";
        QTest::newRow("industrial, six") << Tab::Industrial25 << QByteArray("\x0A\xFF\x05", 3) << true << "0AFF"
                                         << "0AFF05";
        QTest::newRow("matrix, six") << Tab::Matrix25 << QByteArray("\x00\x00\x01", 3) << true << "0000"
                                     << "000001";
        QTest::newRow("china, four") << Tab::ChinaPostage << QByteArray("\xFE\x10\x0F", 3) << false << "FE10"
                                     << "FE100F";
    }
    void refresh()
    {
        QFETCH(Tab, tab);
        QFETCH(QByteArray, lengths);
        QFETCH(bool, flag);
        QFETCH(QString, fourChars);
        QFETCH(QString, sixChars);
        const Bytes bytes = bytesOf(tab);
        SettingsImage image;
        for (int n = 0; n < 3; ++n)
            image.setByte(bytes.first + n, quint8(lengths.at(n)));
        // The flag's neighbours say nothing.
        image.setByte(bytes.flagByte, quint8(flag ? bytes.flagMask : 0xFF & ~bytes.flagMask));
        // With the flag expected clear, its byte holds every other bit: for mask 0x04 that is
        // 0xFB. Code that tested the byte for non-zero instead of testing the bit would fail here.
        QCOMPARE(refreshLengths(groupOf(tab), image), (LengthStates{fourChars, sixChars, flag}));
    }

    void accept_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("fourChars");
        QTest::addColumn<QString>("sixChars");
        QTest::addColumn<bool>("sixSelected");
        QTest::addColumn<QByteArray>("written");
        // Only the selected text is read. The four-character form has no third pair, so the third
        // byte is written as 0 and the FFFFFF of the other box goes nowhere.
        QTest::newRow("matrix, four") << Tab::Matrix25 << "0A1F"
                                      << "FFFFFF" << false << QByteArray("\x0A\x1F\x00", 3);
        QTest::newRow("china, six") << Tab::ChinaPostage << "1234"
                                    << "0A0B0C" << true << QByteArray("\x0A\x0B\x0C", 3);
        // Read in pairs: "ff" gives 0xFF and "4/" gives 0x04, as the reading stops at the slash.
        QTest::newRow("interleaved, lower case and marks") << Tab::Interleaved25 << "ff4/"
                                                           << "000000" << false << QByteArray("\xFF\x04\x00", 3);
        // The pairs are " 5", "/4" and " -". A leading blank is skipped, so the first gives 5; a
        // mark ahead of any digit gives 0, so the other two do.
        QTest::newRow("industrial, blanks") << Tab::Industrial25 << "0000"
                                            << " 5/4 -" << true << QByteArray("\x05\x00\x00", 3);
    }
    void accept()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, fourChars);
        QFETCH(QString, sixChars);
        QFETCH(bool, sixSelected);
        QFETCH(QByteArray, written);
        const Bytes bytes = bytesOf(tab);
        // Two starting images are needed: a flag that should be set shows only against zeros, and
        // one that should be cleared only against ones. Together they also show that the third
        // length byte is really written.
        for (const quint8 start : {quint8(0x00), quint8(0xFF)}) {
            SettingsImage image;
            for (int n = 0; n < SettingsImage::kDataBytes; ++n)
                image.setByte(n, start);
            const SettingsImage after = acceptLengths(groupOf(tab), {fourChars, sixChars, sixSelected}, image);
            for (int n = 0; n < 3; ++n)
                QCOMPARE(after.byte(bytes.first + n), quint8(written.at(n)));
            // Only the flag's bit changes in its byte.
            const quint8 flagByte = sixSelected ? quint8(start | bytes.flagMask) : quint8(start & ~bytes.flagMask);
            // For Matrix 2 of 5 in the four-character form, 0xFF must become 0xFE and 0x00 must
            // stay; for China Postage in the six-character form, 0x00 becomes 0x08.
            QCOMPARE(after.byte(bytes.flagByte), flagByte);
        }
    }

    void lengthChecks_data()
    {
        QTest::addColumn<QString>("fourChars");
        QTest::addColumn<QString>("sixChars");
        QTest::addColumn<bool>("sixSelected");
        QTest::addColumn<LengthProblem>("problem");
        QTest::newRow("both right") << "0430"
                                    << "043000" << false << LengthProblem::None;
        QTest::newRow("three characters") << "043"
                                          << "043000" << false << LengthProblem::FourChars;
        // The four-character box is checked although the six-character form is in use.
        QTest::newRow("three characters, six selected") << "043"
                                                        << "043000" << true << LengthProblem::FourChars;
        // The count must be exact, so too many characters fail just as too few do.
        QTest::newRow("five from the keypad") << "04300"
                                              << "043000" << false << LengthProblem::FourChars;
        QTest::newRow("empty") << ""
                               << "043000" << false << LengthProblem::FourChars;
        // The reverse case: the six-character box is checked although the four-character form is
        // in use.
        QTest::newRow("five in the six box") << "0430"
                                             << "04300" << false << LengthProblem::SixChars;
        QTest::newRow("seven from the keypad") << "0430"
                                               << "0430000" << true << LengthProblem::SixChars;
        // Only one problem is reported, and the four-character box is checked first.
        QTest::newRow("both wrong") << "0"
                                    << "0" << true << LengthProblem::FourChars;
    }
    void lengthChecks()
    {
        QFETCH(QString, fourChars);
        QFETCH(QString, sixChars);
        QFETCH(bool, sixSelected);
        QFETCH(LengthProblem, problem);
        const LengthStates states{fourChars, sixChars, sixSelected};
        QCOMPARE(lengthProblem(states), problem);
        const QString text = problem == LengthProblem::FourChars  ? "Barcode length must four characters. "
                             : problem == LengthProblem::SixChars ? "User define length must six characters. "
                                                                  : "";
        QCOMPARE(lengthProblemText(problem), text);

        // A failed check writes neither the lengths nor the flag.
        SettingsImage image;
        // Both values are chosen to betray a write. The lengths "0430" would turn 0x11 into 0x04,
        // and 0x5A has the flag bit 0x04 clear, so selecting the six-character form would make it
        // 0x5E.
        image.setByte(16, 0x11);
        image.setByte(7, 0x5A);
        const SettingsImage after = acceptLengths(groupOf(Tab::Interleaved25), states, image);
        // Works in both directions: a passed check must change the image, and a failed one must
        // leave it as it was.
        QCOMPARE(after.sameData(image), problem != LengthProblem::None);
    }

    // The check boxes are written first; a failed length check keeps them written.
    void failedLengthCheckKeepsTheCheckBoxBits()
    {
        SettingsImage image;
        image.setByte(16, 0x01);
        image.setByte(17, 0x02);
        image.setByte(18, 0x03);
        TabControls controls = defaultControls(Tab::Interleaved25);
        controls.options.checked.fill(true);
        // One character short, so the length check fails while the options, all checked, are still
        // valid to write.
        controls.lengths->fourChars = "043";
        const TabAccept result = acceptTab(Tab::Interleaved25, controls, image);
        QCOMPARE(result.problem, LengthProblem::FourChars);
        QCOMPARE(result.image.byte(2), quint8(0x02));
        // The two check box bits lie in the same byte as the length flag, 0x04, which stays clear.
        QCOMPARE(result.image.byte(7), quint8(0x03));
        QCOMPARE(result.image.byte(16), quint8(0x01));
        QCOMPARE(result.image.byte(17), quint8(0x02));
        QCOMPARE(result.image.byte(18), quint8(0x03));
    }

    void defaults()
    {
        // In each group the six-character default is the four-character one with "00" after it, so
        // both pass the length checks, and the four-character form is selected.
        QCOMPARE(defaultLengths(groupOf(Tab::Interleaved25)), (LengthStates{"0430", "043000", false}));
        QCOMPARE(defaultLengths(groupOf(Tab::Industrial25)), (LengthStates{"0218", "021800", false}));
        QCOMPARE(defaultLengths(groupOf(Tab::Matrix25)), (LengthStates{"0228", "022800", false}));
        QCOMPARE(defaultLengths(groupOf(Tab::ChinaPostage)), (LengthStates{"0228", "022800", false}));
        QCOMPARE(initialLengths().sixCharsSelected, false);
    }

    void pair_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("0A") << "0A" << 10;
        QTest::newRow("4 and a slash") << "4/" << 4;
        // Nothing after a leading mark is read, so the 4 is lost; a leading blank, further down,
        // does not stop the reading.
        QTest::newRow("a slash and 4") << "/4" << 0;
        QTest::newRow("nothing") << "" << 0;
        QTest::newRow("one digit") << "7" << 7;
        QTest::newRow("blank first") << " 5" << 5;
        QTest::newRow("blank last") << "5 " << 5;
        QTest::newRow("lower case") << "ff" << 255;
        QTest::newRow("G then 1") << "G1" << 0;
        // An invalid second character leaves the first digit as the whole value: 1, not 0x10.
        QTest::newRow("1 then G") << "1G" << 1;
        QTest::newRow("two characters only") << "123" << 0x12;
    }
    void pair()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(hexPair(text)), value);
    }

    void keyFilter_data()
    {
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QChar>("arrives");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("0") << QChar(u'0') << QChar(u'0') << false;
        QTest::newRow("9") << QChar(u'9') << QChar(u'9') << false;
        QTest::newRow("F") << QChar(u'F') << QChar(u'F') << false;
        QTest::newRow("a in upper case") << QChar(u'a') << QChar(u'A') << false;
        QTest::newRow("f in upper case") << QChar(u'f') << QChar(u'F') << false;
        QTest::newRow("g") << QChar(u'g') << QChar(u'G') << true;
        QTest::newRow("G") << QChar(u'G') << QChar(u'G') << true;
        // The colon directly follows 9 in the character codes, so this row guards the gap between
        // the digits and the letter A.
        QTest::newRow("colon, one above 9") << QChar(u':') << QChar(u':') << true;
        // Characters with codes below that of 0 pass the filter, from the slash just under it down
        // to control characters. Marks can therefore reach a length box, and the pair reading
        // above has to cope with them.
        QTest::newRow("hyphen") << QChar(u'-') << QChar(u'-') << false;
        QTest::newRow("slash") << QChar(u'/') << QChar(u'/') << false;
        QTest::newRow("blank") << QChar(u' ') << QChar(u' ') << false;
        QTest::newRow("exclamation mark") << QChar(u'!') << QChar(u'!') << false;
        // A control character must come through unchanged, or the user could not delete.
        QTest::newRow("backspace") << QChar(8) << QChar(8) << false;
        // Upper case is applied beyond ASCII too: 0xE9 arrives as 0xC9, and is then rejected for
        // lying above F.
        QTest::newRow("e acute") << QChar(0xE9) << QChar(0xC9) << true;
    }
    void keyFilter()
    {
        QFETCH(QChar, typed);
        QFETCH(QChar, arrives);
        QFETCH(bool, rejected);
        QCOMPARE(typedHexKey(typed), arrives);
        // The rejection is judged on the converted key, not on the typed one, so a lower-case a to
        // f is accepted.
        QCOMPARE(hexKeyRejected(typedHexKey(typed)), rejected);
    }

    void formatErrorMessage()
    {
        // The line breaks and the blanks at the ends of the lines are part of the compared text.
        QCOMPARE(kFormatErrorText, QStringLiteral("Use the following characters only:   \r\n\r\n0123456789ABCDEF "));
        QCOMPARE(kFormatErrorTitle, QStringLiteral("Format Error"));
    }
};

QTEST_APPLESS_MAIN(TestBarcodeLengths)
#include "tst_barcode_lengths.moc"
