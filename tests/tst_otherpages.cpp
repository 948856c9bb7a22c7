// The general parameter and scan mode pages without their windows: the leading-number reading,
// the bytes and bits each page reads and stores, and the factory values.
#include "generalparameters.h"
#include "leadingnumber.h"
#include "scanmodes.h"
#include "settingsimage.h"

#include <QtTest>
#include <limits>
#include <optional>

using namespace generalparameters;

// QFETCH moves column values through QVariant, so std::optional<CaseMode> needs a metatype. The
// declaration has to stand at global scope, ahead of the tests that add such a column.
Q_DECLARE_METATYPE(std::optional<CaseMode>)
Q_DECLARE_METATYPE(StoreOutcome)

namespace {

// Expected result for text whose value exceeds the range of double: the reader returns an
// infinity, with the text's sign, rather than zero.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Fills all data bytes first and then applies the pairs, so a listed byte overrides the fill and a
// later pair for the same byte wins. Values are cut to eight bits by the quint8 cast.
SettingsImage imageOf(std::initializer_list<std::pair<int, int>> bytes, int fill = 0)
{
    SettingsImage image;
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        image.setByte(n, quint8(fill));
    for (const auto &[n, value] : bytes)
        image.setByte(n, quint8(value));
    return image;
}

// The controls as they stand after a refresh from the image, with the boxes replaced.
Controls typed(const SettingsImage &image, const QString &pitch, const QString &duration)
{
    // Starting from controlsFor keeps the check boxes and the case mode in step with the image, so
    // a following store differs from it only in the two box texts.
    Controls controls = controlsFor(image);
    controls.pitch = pitch;
    controls.duration = duration;
    return controls;
}

} // namespace

// Qt Test calls each private slot as a test. A slot whose name ends in _data only builds the table
// for the slot of the same name, which then runs once per row and picks up the columns with
// QFETCH. The column names and types in both must match, or the fetch fails at run time.
class TestOtherPages : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumberReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("digits") << "22" << 22.0;
        // Blanks are skipped even between digits, so the two 2s join to 22 instead of the reading
        // ending after the first.
        QTest::newRow("blanks anywhere") << " 2 2 " << 22.0;
        QTest::newRow("tab and line feed") << "\t1\n5" << 15.0;
        QTest::newRow("minus") << "-5" << -5.0;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("sign after blanks") << " - 3" << -3.0;
        // Only one sign is taken. The second one ends the reading before any digit was seen, which
        // gives 0.
        QTest::newRow("two signs") << "+-1" << 0.0;
        QTest::newRow("a sign alone") << "-" << 0.0;
        QTest::newRow("letters after digits") << "12abc" << 12.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("comma ends it") << "1,5" << 1.0;
        QTest::newRow("fraction") << "22.5" << 22.5;
        QTest::newRow("fraction without integer part") << ".5" << 0.5;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("exponent with sign") << "2.5E-1" << 0.25;
        QTest::newRow("exponent with plus") << "3E+1" << 30.0;
        QTest::newRow("exponent letter without digits") << "12e" << 12.0;
        // An exponent counts only if at least one digit follows it. Otherwise the letter and its
        // sign are dropped and the 12 read so far stands.
        QTest::newRow("exponent sign without digits") << "12e+x" << 12.0;
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        QTest::newRow("hexadecimal lower case") << "&hff" << 255.0;
        QTest::newRow("hexadecimal, letters after") << "&H1FZ" << 31.0;
        QTest::newRow("hexadecimal without digits") << "&H" << 0.0;
        // Blanks are skipped inside the prefix as well: the text reads as &H10, which is 16.
        QTest::newRow("hexadecimal with blanks") << "& H 1 0" << 16.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // 8 is no octal digit, so it ends the number as a letter would: 17 octal is 1 * 8 + 7 =
        // 15.
        QTest::newRow("octal stops at 8") << "&o178" << 15.0;
        QTest::newRow("octal without digits") << "&O9" << 0.0;
        QTest::newRow("ampersand alone") << "&" << 0.0;
        QTest::newRow("ampersand and other letter") << "&X12" << 0.0;
        // The ampersand prefix is recognised only at the start of the number. After a sign it is
        // just a character that ends the reading, hence 0 and not -16.
        QTest::newRow("sign before ampersand") << "-&H10" << 0.0;
        // QChar::isDigit accepts digits of other scripts, so a reader built on it would fail this
        // row and the next. Only 0 to 9 count.
        QTest::newRow("digits of another script") << QString::fromUtf8("\u0661\u0662") << 0.0;
        QTest::newRow("full-width digits") << QString::fromUtf8("\uff11\uff12") << 0.0;
        QTest::newRow("too large") << "1e400" << kInfinity;
        QTest::newRow("too large, negative") << "-1e400" << -kInfinity;
        QTest::newRow("too large in digits") << QString(400, QLatin1Char('9')) << kInfinity;
        QTest::newRow("too small") << "1e-400" << 0.0;
        // The exponent does not fit a 32-bit int. The reader must still arrive at infinity and not
        // at a wrapped exponent.
        QTest::newRow("huge exponent") << "0.1e99999999999999" << kInfinity;
    }
    void leadingNumberReading()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        // For doubles QCOMPARE compares with a relative tolerance, so a value such as 1.2 need not
        // match to the last bit.
        QCOMPARE(leadingNumber(text), number);
    }

    void refreshFromTheImage()
    {
        // 0x31 has bit 0x01 set and bit 0x02 clear, so the prefix is on and the delay off. 0x04 in
        // byte 35 is the beeper, and the low nibble 8 of 0x98 is Universal.
        const SettingsImage image = imageOf({{57, 22}, {58, 30}, {29, 0x31}, {35, 0x04}, {52, 0x98}});
        const Controls controls = controlsFor(image);
        QCOMPARE(controls.pitch, QStringLiteral("22"));
        QCOMPARE(controls.duration, QStringLiteral("30"));
        QCOMPARE(controls.caseMode, std::optional<CaseMode>(CaseMode::Universal));
        QVERIFY(controls.powerOnBeeper);
        QVERIFY(controls.machineIdPrefix);
        QVERIFY(!controls.scanDelay);

        // These bytes are the complements of the masks: 0xFC clears only 0x01 and 0x02, 0xFB only
        // 0x04. With every other bit set, a flag read through too wide a mask would show up as
        // checked.
        const Controls cleared = controlsFor(imageOf({{29, 0xFC}, {35, 0xFB}, {57, 255}}));
        QCOMPARE(cleared.pitch, QStringLiteral("255"));
        QVERIFY(!cleared.machineIdPrefix && !cleared.scanDelay && !cleared.powerOnBeeper);
    }

    void caseModeNibble_data()
    {
        QTest::addColumn<int>("byte52");
        QTest::addColumn<std::optional<CaseMode>>("shown");
        // Only the low nibble selects the mode: 2 is Upper, 0 is Lower and 8 is Universal. The
        // high nibble varies between the rows and must not matter.
        QTest::newRow("0x92 upper") << 0x92 << std::optional<CaseMode>(CaseMode::Upper);
        QTest::newRow("0xF0 lower") << 0xF0 << std::optional<CaseMode>(CaseMode::Lower);
        QTest::newRow("0x08 universal") << 0x08 << std::optional<CaseMode>(CaseMode::Universal);
        // A nibble that matches no mode yields an empty optional, so no case mode is shown as
        // selected.
        QTest::newRow("0x9A none") << 0x9A << std::optional<CaseMode>();
        QTest::newRow("0x01 none") << 0x01 << std::optional<CaseMode>();
    }
    void caseModeNibble()
    {
        QFETCH(int, byte52);
        QFETCH(std::optional<CaseMode>, shown);
        QCOMPARE(caseModeOf(imageOf({{52, byte52}})), shown);
    }

    // What a box stores, through Accept's store: halves round away from zero, then 0 to 255.
    void boxNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored"); // -1: refused
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("256") << "256" << -1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("-1") << "-1" << -1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("&H1F") << "&H1F" << 31;
        QTest::newRow("&HFF") << "&HFF" << 255;
        QTest::newRow("&H100") << "&H100" << -1;
        // Eighty bits of ones. The value must be refused as too large; an integer that overflowed
        // or was cut to its low byte could pass as 255.
        QTest::newRow("&HFFFFFFFFFFFFFFFFFFFF") << "&HFFFFFFFFFFFFFFFFFFFF" << -1;
        QTest::newRow("12abc") << "12abc" << 12;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("22.5") << "22.5" << 23;
        QTest::newRow("22.4") << "22.4" << 22;
        QTest::newRow("-0.4") << "-0.4" << 0;
        // The range check follows the rounding: -0.4 becomes 0 and is stored, while -0.5 becomes
        // -1 and is refused. At the upper end 255.4 passes and 255.5 becomes 256.
        QTest::newRow("-0.5") << "-0.5" << -1;
        QTest::newRow("255.4") << "255.4" << 255;
        QTest::newRow("255.5") << "255.5" << -1;
        QTest::newRow("2.55e2") << "2.55e2" << 255;
        QTest::newRow("1e400") << "1e400" << -1;
        QTest::newRow("-1e400") << "-1e400" << -1;
    }
    void boxNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        // No row stores 7 or 9, so finding these values afterwards proves that a refused box left
        // its byte alone.
        SettingsImage image = imageOf({{57, 7}, {58, 9}});
        // The duration text "9" is valid, so the outcome depends on the pitch text alone.
        const StoreOutcome outcome = store(typed(image, text, QStringLiteral("9")), image);
        QCOMPARE(outcome, stored < 0 ? StoreOutcome::PitchRefused : StoreOutcome::Stored);
        QCOMPARE(int(image.byte(57)), stored < 0 ? 7 : stored);

        // The duration box is read the same way.
        image = imageOf({{57, 7}, {58, 9}});
        // The pitch is checked first, so it needs a valid text here for the duration to be reached
        // at all.
        QCOMPARE(store(typed(image, QStringLiteral("7"), text), image),
                 stored < 0 ? StoreOutcome::DurationRefused : StoreOutcome::Stored);
        QCOMPARE(int(image.byte(58)), stored < 0 ? 9 : stored);
    }

    void storeStopsAtTheFirstRefusedBox()
    {
        // A valid pitch with a duration of 300: the pitch is kept, nothing after it is written.
        SettingsImage image = imageOf({{57, 22}, {58, 30}, {29, 0x00}, {35, 0x00}, {52, 0x90}});
        // Everything set below differs from what the image holds: the delay would add 0x02 to byte
        // 29, the beeper 0x04 to byte 35, and Universal would turn 0x90 into 0x98. A write past
        // the refused duration would therefore be noticed.
        Controls controls = typed(image, QStringLiteral("40"), QStringLiteral("300"));
        controls.scanDelay = true;
        controls.powerOnBeeper = true;
        controls.caseMode = CaseMode::Universal;
        QCOMPARE(store(controls, image), StoreOutcome::DurationRefused);
        QCOMPARE(image.byte(57), quint8(40));
        QCOMPARE(image.byte(58), quint8(30));
        QCOMPARE(image.byte(29), quint8(0x00));
        QCOMPARE(image.byte(35), quint8(0x00));
        QCOMPARE(image.byte(52), quint8(0x90));

        // A refused pitch keeps the duration from being stored as well.
        controls.pitch = QStringLiteral("256");
        // 5 is a valid duration, so byte 58 staying at 30 shows that the refused pitch ended the
        // store. The image is carried over from the first store, which is why byte 57 is expected
        // to be 40 and not 22.
        controls.duration = QStringLiteral("5");
        QCOMPARE(store(controls, image), StoreOutcome::PitchRefused);
        QCOMPARE(image.byte(57), quint8(40));
        QCOMPARE(image.byte(58), quint8(30));
    }

    void storeWritesOnlyItsBits_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("powerOnBeeper");
        QTest::addColumn<bool>("machineIdPrefix");
        QTest::addColumn<bool>("scanDelay");
        QTest::addColumn<int>("after");
        // Machine-ID on with the MSI bits 0x30 of the barcode page: the 3-second delay joins them.
        QTest::newRow("29 = 0x31, delay checked") << 29 << 0x31 << false << true << true << 0x33;
        // Both flags of byte 29 are cleared and the other six bits survive: 0xFF without 0x03 is
        // 0xFC.
        QTest::newRow("29 = 0xFF, both unchecked") << 29 << 0xFF << false << false << false << 0xFC;
        QTest::newRow("29 = 0x00, prefix checked") << 29 << 0x00 << false << true << false << 0x01;
        QTest::newRow("35 = 0x00, beeper checked") << 35 << 0x00 << true << false << false << 0x04;
        QTest::newRow("35 = 0xFF, beeper unchecked") << 35 << 0xFF << false << false << false << 0xFB;
    }
    void storeWritesOnlyItsBits()
    {
        QFETCH(int, byte);
        QFETCH(int, before);
        QFETCH(bool, powerOnBeeper);
        QFETCH(bool, machineIdPrefix);
        QFETCH(bool, scanDelay);
        QFETCH(int, after);
        // All other bytes are 0, so both boxes read "0", which is in range. The store gets past
        // them to the flags.
        SettingsImage image = imageOf({{byte, before}});
        Controls controls = controlsFor(image);
        controls.powerOnBeeper = powerOnBeeper;
        controls.machineIdPrefix = machineIdPrefix;
        controls.scanDelay = scanDelay;
        QCOMPARE(store(controls, image), StoreOutcome::Stored);
        QCOMPARE(int(image.byte(byte)), after);
    }

    void storeCaseMode_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<std::optional<CaseMode>>("selected");
        QTest::addColumn<int>("after");
        QTest::newRow("0x92 upper") << 0x92 << std::optional<CaseMode>(CaseMode::Upper) << 0x92;
        QTest::newRow("0x92 lower") << 0x92 << std::optional<CaseMode>(CaseMode::Lower) << 0x90;
        // The low nibble is replaced, not combined: 0x92 keeps its 0x90 and takes 8, giving 0x98.
        // Or-ing the 8 in would give 0x9A, which names no mode.
        QTest::newRow("0x92 universal") << 0x92 << std::optional<CaseMode>(CaseMode::Universal) << 0x98;
        // Selecting Alt leaves this byte at 0x92, the value that caseModeOf reads as Upper.
        QTest::newRow("0x92 alt") << 0x92 << std::optional<CaseMode>(CaseMode::Alt) << 0x92;
        // With no mode selected the unmatched nibble is kept, so refreshing and accepting does not
        // alter a byte the page cannot show.
        QTest::newRow("0x9A none") << 0x9A << std::optional<CaseMode>() << 0x9A;
        QTest::newRow("0x9A upper") << 0x9A << std::optional<CaseMode>(CaseMode::Upper) << 0x92;
    }
    void storeCaseMode()
    {
        QFETCH(int, before);
        QFETCH(std::optional<CaseMode>, selected);
        QFETCH(int, after);
        SettingsImage image = imageOf({{52, before}});
        Controls controls = controlsFor(image);
        controls.caseMode = selected;
        QCOMPARE(store(controls, image), StoreOutcome::Stored);
        QCOMPARE(int(image.byte(52)), after);
    }

    void factoryValues_data()
    {
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("byte29");
        QTest::addColumn<int>("byte35");
        QTest::addColumn<int>("byte52");
        // The fills tell a plain assignment from a masked one. Byte 29 becomes 0x01 whatever it
        // held, byte 35 keeps its bits and gains 0x04 (0x31 gives 0x35), and byte 52 keeps only
        // the bits in 0x50 (0x92 gives 0x10).
        QTest::newRow("all 0xFF") << 0xFF << 0x01 << 0xFF << 0x50;
        QTest::newRow("all 0x00") << 0x00 << 0x01 << 0x04 << 0x00;
        QTest::newRow("all 0x31") << 0x31 << 0x01 << 0x35 << 0x10;
        QTest::newRow("all 0x92") << 0x92 << 0x01 << 0x96 << 0x10;
        QTest::newRow("all 0x9A") << 0x9A << 0x01 << 0x9E << 0x10;
    }
    void factoryValues()
    {
        QFETCH(int, fill);
        QFETCH(int, byte29);
        QFETCH(int, byte35);
        QFETCH(int, byte52);
        SettingsImage image = imageOf({}, fill);
        writeFactoryValues(image);
        // Walks the whole image, not just the five bytes with factory values, so a write to any
        // other byte fails as well.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n) {
            int expected = fill;
            switch (n) {
            case 29:
                expected = byte29;
                break;
            case 35:
                expected = byte35;
                break;
            case 52:
                expected = byte52;
                break;
            case 57:
                expected = 22;
                break;
            case 58:
                expected = 30;
                break;
            }
            QCOMPARE(int(image.byte(n)), expected);
        }
    }

    void sliderPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("22 of 30") << "22" << 30 << 22;
        QTest::newRow("30 of 50") << "30" << 50 << 30;
        // The slider clamps where the store refuses: 300 moves it to its maximum, and -5 further
        // down moves it to 0.
        QTest::newRow("300 of 30") << "300" << 30 << 30;
        QTest::newRow("255 of 50") << "255" << 50 << 50;
        QTest::newRow("-5") << "-5" << 30 << 0;
        QTest::newRow("empty") << "" << 30 << 0;
        QTest::newRow("abc") << "abc" << 30 << 0;
        QTest::newRow("12abc") << "12abc" << 30 << 12;
        QTest::newRow("22.5") << "22.5" << 30 << 23;
        QTest::newRow("&H1F") << "&H1F" << 50 << 31;
        // Converting an infinity to int is undefined in C++, so the limits have to be applied
        // while the value is still a double.
        QTest::newRow("1e400") << "1e400" << 30 << 30;
        QTest::newRow("-1e400") << "-1e400" << 30 << 0;
    }
    void sliderPositions()
    {
        QFETCH(QString, text);
        QFETCH(int, maximum);
        QFETCH(int, position);
        QCOMPARE(sliderPosition(text, maximum), position);
    }

    // What a settings listing reads: every setting with its caption and place in the image.
    void settingsByCaption()
    {
        QStringList numbers;
        for (const NumberSetting &setting : numberSettings())
            numbers << QStringLiteral("%1@%2").arg(QLatin1String(setting.label)).arg(setting.byte);
        // Captions are compared exactly, including the two blanks before the colon and the one
        // after it, and so is the order of the settings.
        QCOMPARE(numbers, (QStringList{"Buzzer Pitch  : @57", "Buzzer Duration  : @58"}));
        QStringList flags;
        for (const FlagSetting &setting : flagSettings())
            flags << QStringLiteral("%1@%2/%3").arg(QLatin1String(setting.caption)).arg(setting.byte).arg(setting.mask);
        // Masks are printed in decimal: 4 is the beeper bit of byte 35, 1 and 2 are the prefix and
        // delay bits of byte 29.
        QCOMPARE(flags, (QStringList{"Power On Beeper@35/4", "Prefixing Machine ID for Tethered Scanning@29/1",
                                     "Enable 3 Sec. Scan Delay for Same Barcode@29/2"}));
        QStringList cases;
        for (const CaseModeOption &option : caseModeOptions())
            cases << QLatin1String(option.caption);
        QCOMPARE(cases, (QStringList{"Upper Case", "Lower Case", "Universal", "ALT Mode"}));
    }

    void scanModeTable()
    {
        using scanmodes::DisplayLine;
        // D date and time, I item number, Q quantity, S site, - empty; upper case highlighted.
        const QStringList expected = {"Mode 0 shown iiiI",  "Mode 9 hidden diDI", "Mode 1 shown diq-",
                                      "Mode 3 hidden dis-", "Mode 4 hidden diqs", "Mode 5 hidden iiqs",
                                      "Mode 6 hidden iiis", "Mode 7 hidden diis", "Mode 8 hidden diiq"};
        QStringList modes;
        for (const scanmodes::ScanMode &mode : scanmodes::scanModes()) {
            QString screen;
            for (int n = 0; n < scanmodes::kDisplayLines; ++n) {
                // The enumerator's numeric value indexes the string, so the letters must stay in
                // the declaration order of DisplayLine. A new enumerator needs a letter here too.
                const char letter = "diqs-"[int(mode.lines[n])];
                // A dash has no upper case, so highlighting on an empty line would not show in the
                // text.
                screen += mode.highlighted[n] ? QChar(letter).toUpper() : QChar(letter);
            }
            // Checked before the append, when the size of the list equals the position of the
            // current mode. The table must therefore be ordered by index without gaps.
            QCOMPARE(int(mode.index), modes.size());
            modes << QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(mode.caption),
                              mode.offered ? QLatin1String("shown") : QLatin1String("hidden"), screen);
        }
        QCOMPARE(modes, expected);
    }

    void scanModeLabels_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "Mode 0:";
        // The index is a position in the table and not the number in the caption: index 1 is Mode
        // 9, index 2 is Mode 1.
        QTest::newRow("1") << 1 << "Mode 9:";
        QTest::newRow("2") << 2 << "Mode 1:";
        QTest::newRow("8") << 8 << "Mode 8:";
        // The table has nine modes, so 9 is the first index past its end.
        QTest::newRow("9 names none") << 9 << "";
        QTest::newRow("255 names none") << 255 << "";
        QTest::newRow("-1 names none") << -1 << "";
    }
    void scanModeLabels()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(scanmodes::modeLabel(index), label);
        // Ties the two functions together: an index is a mode exactly when it has a label.
        QCOMPARE(scanmodes::isMode(index), !label.isEmpty());
    }

    void scanModeByte()
    {
        // 200 names no mode, yet storedMode must return it as it stands. The neighbours 0xAA and
        // 0xBB reveal a write that spills over byte 93.
        SettingsImage image = imageOf({{92, 0xAA}, {93, 200}, {94, 0xBB}});
        QCOMPARE(int(scanmodes::storedMode(image)), 200);
        // The table index is what gets stored, so 2 stands for the entry labelled Mode 1.
        scanmodes::storeMode(image, 2);
        QCOMPARE(image.byte(93), quint8(2));
        QCOMPARE(image.byte(92), quint8(0xAA));
        QCOMPARE(image.byte(94), quint8(0xBB));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestOtherPages)
#include "tst_otherpages.moc"
