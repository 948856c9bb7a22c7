// Settings patches in the form of the JSON listing: the round trip for every image, the pages' rules
// and their messages, and a refused patch changing nothing.
#include "barcodelengths.h"
#include "codeids.h"
#include "hexdigits.h"
#include "settingsfile.h"
#include "settingslisting.h"
#include "settingspatch.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The path is joined from a string macro that the build has to define, so the tests find the
// default image in the source tree whatever folder they are run from.
const QString kDefaults = QStringLiteral(ORVIX_SOURCE_DIR "/resources/Default.mag");

// Reads the file afresh on each call, so a test can change its copy without disturbing another
// row.
SettingsImage defaults()
{
    SettingsImage image;
    settingsfile::read(kDefaults, image);
    return image;
}

// Goes through the JSON text and back instead of building an object directly, so a patch made here
// holds what survives writing and parsing.
QJsonObject listingOf(const SettingsImage &image)
{
    return QJsonDocument::fromJson(listingJson(listSettings(image), image)).object();
}

// Text that is not valid JSON gives an empty object, not an error, and an empty patch is accepted.
// That is why refused() checks for emptiness before it applies a row.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Takes the first kDataBytes cells, so cells behind the data play no part in a comparison.
QByteArray dataBytes(const SettingsImage &image)
{
    QByteArray bytes;
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        bytes += char(image.byte(n));
    return bytes;
}

// The image with bytes changed: "16=05,17=20".
SettingsImage with(SettingsImage image, const QString &changes)
{
    // Without SkipEmptyParts an empty string would split into one empty part, and parts.at(1)
    // below would be out of range. Rows that expect no change pass an empty string and get the
    // image back as it came.
    for (const QString &change : changes.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = change.split(u'=');
        // The cell number is decimal and the value hexadecimal: "16=0A" puts 10 into byte 16.
        image.setByte(parts.at(0).toInt(), quint8(parts.at(1).toInt(nullptr, 16)));
    }
    return image;
}

} // namespace

// Turns images into listings and back, then applies small patches to the default image. Qt Test
// runs a function once for each row added by its _data partner; QFETCH looks columns up by name,
// so names and types must agree in both. Accepted rows are compared over the whole data block, so
// a side effect on another byte fails too, while refused rows are matched by a piece of their
// message.
class TestSettingsPatch : public QObject
{
    Q_OBJECT

private slots:
    void roundTripOfDefaults()
    {
        const SettingsImage image = defaults();
        // The base is a newly made image, not the defaults, so a byte the patch fails to carry
        // shows up wherever the two images differ.
        const PatchResult result = applyPatch(listingOf(image), SettingsImage());
        QVERIFY2(result.applied, qPrintable(result.problem));
        QCOMPARE(dataBytes(result.image), dataBytes(image));
        // The listing holds the image as hex text, two digits to a byte.
        QCOMPARE(listingOf(image).value(kImageKey).toString().size(), 2 * SettingsImage::kDataBytes);
    }

    // Any image, the bytes that name no choice and the half-set bit pairs among them.
    void roundTripOfRandomImages()
    {
        // The seed is fixed, so a failing round comes up again on the next run.
        QRandomGenerator random(20261231);
        for (int round = 0; round < 500; ++round) {
            SettingsImage image;
            for (int n = 0; n < SettingsImage::kDataBytes; ++n)
                image.setByte(n, quint8(random.bounded(256)));
            // The base differs from the random image on purpose: the result can match only if the
            // listing brings over what the defaults do not already hold.
            const PatchResult result = applyPatch(listingOf(image), defaults());
            QVERIFY2(result.applied, qPrintable(result.problem));
            QCOMPARE(dataBytes(result.image), dataBytes(image));
        }
    }

    // The listing without its image, applied to the image it came from, changes nothing either.
    void listingWithoutImageChangesNothing()
    {
        QRandomGenerator random(7);
        for (int round = 0; round < 100; ++round) {
            SettingsImage image;
            for (int n = 0; n < SettingsImage::kDataBytes; ++n)
                image.setByte(n, quint8(random.bounded(256)));
            QJsonObject patch = listingOf(image);
            // With the image gone, the named settings alone are applied. Values that no choice on
            // a page describes must then survive from the base, which is the same image.
            patch.remove(kImageKey);
            const PatchResult result = applyPatch(patch, image);
            QVERIFY2(result.applied, qPrintable(result.problem));
            QCOMPARE(dataBytes(result.image), dataBytes(image));
        }
    }

    // The changes column lists what may differ from the defaults, in the form with() reads. An
    // empty string means the patch is accepted but leaves the data as it was.
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("changes");
        QTest::newRow("empty patch") << QByteArray("{}") << QString();
        // The expected byte is worked out from the defaults, with bit 0x02 added, so the row does
        // not depend on the other bits of byte 2.
        QTest::newRow("a check box") << QByteArray(R"({"Barcode":{"Interleaved 2 of 5":{"Enable":true}}})")
                                     << "2=" + QString::number(defaults().byte(2) | 0x02, 16);
        // Lower-case digits are taken in pairs: "0a1b2c" becomes 0A, 1B, 2C in bytes 16 to 18. The
        // patch also has to select this form, bit 0x04 of byte 7; without that it is refused, as
        // the row "the form not in use" shows.
        QTest::newRow("the six-character form")
            << QByteArray(R"({"Barcode":{"Interleaved 2 of 5":{"Uset Define Length Setting":"0a1b2c",)"
                          R"("Barcode Length in use":"Uset Define Length Setting"}}})")
            << "16=0A,17=1B,18=2C,7=" + QString::number(defaults().byte(7) | 0x04, 16);
        // "0520" fills bytes 22 and 23, and byte 24 must become 00 instead of keeping an older
        // third value.
        QTest::newRow("four characters clear the third byte")
            << QByteArray(R"({"Barcode":{"Matrix 2 of 5":{"Barcode Length Setting":"0520"}}})")
            << QStringLiteral("22=05,23=20,24=00");
        // Null is how a patch switches a code ID off; it is stored as 00.
        QTest::newRow("a code ID, and one switched off")
            << QByteArray(R"({"Barcode":{"Code ID Setting":{"EAN-8":"4a","UPC-A":null}}})")
            << QStringLiteral("65=4A,15=00");
        // The group lies in the two lowest bits of byte 10: they are cleared with ~0x03 before the
        // choice's value 2 goes in, so the upper six bits stay.
        QTest::newRow("an option group") << QByteArray(
            R"({"Barcode":{"CODABAR / NW7":{"Start/End Transmit Type":"ABCD/TN*E"}}})")
                                         << "10=" + QString::number((defaults().byte(10) & ~0x03) | 0x02, 16);
        // 12.6 is rounded up to 13, which is 0x0D, and a number written as a string is accepted as
        // well.
        QTest::newRow("a number rounded as the box reads it")
            << QByteArray(R"({"General Parameter":{"Buzzer Pitch":12.6,"Buzzer Duration":"7"}})")
            << QStringLiteral("57=0D,58=07");
        QTest::newRow("an offered scan mode")
            << QByteArray(R"({"Scan Mode":{"Scan Mode":"Mode 1"}})") << QStringLiteral("93=02");
        // Naming a fixed setting is allowed as long as the patch gives the value it already has;
        // the row "a fixed value" in refused_data() gives the other one.
        QTest::newRow("fixed values as they are")
            << QByteArray(R"({"Barcode":{"CODE 4":{"Enable":true},"Code ID Setting":{"Code 4":null}}})") << QString();
        QTest::newRow("a byte no page owns, as it is") << QByteArray(
            R"({"Bytes no page owns":{"Byte 0":")" + barcode::hexByte(defaults().byte(0)).toLatin1() + R"("}})")
                                                       << QString();
    }
    void accepted()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QString, changes);
        const PatchResult result = applyPatch(parsed(patch), defaults());
        QVERIFY2(result.applied, qPrintable(result.problem));
        QCOMPARE(dataBytes(result.image), dataBytes(with(defaults(), changes)));
    }

    // Byte 29's MSI fields: 0x30 under 0x30 and 0x80 under 0xC0 select no choice. A tab that a
    // patch changes starts as a page not shown before, whose groups keep their designed choices
    // ("MOD 10", "Transmit checkdigit.", both 0x00); a patch that leaves the tab alone writes nothing.
    void msiGroupsThatSelectNothing_data()
    {
        // The fields column is the upper half of byte 29 before the patch, and written is what
        // that half must hold afterwards.
        QTest::addColumn<int>("fields");
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<int>("written");
        // This touches a different setting on the MSI tab, which is enough to have the tab's two
        // groups written again.
        const QByteArray verify = R"({"Barcode":{"MSI- PLESSEY":{"Verify Checkdigit.":true}}})";
        QTest::newRow("MOD selects none") << 0x30 << verify << 0x00;
        QTest::newRow("checkdigit selects none") << 0x80 << verify << 0x00;
        QTest::newRow("both select none") << 0xB0 << verify << 0x00;
        // 0x70 is 0x30 under mask 0x30, which selects nothing and falls back to 0x00, plus 0x40
        // under mask 0xC0, which is a real choice and stays. The result is 0x40.
        QTest::newRow("one selects none, the other is kept") << 0x70 << verify << 0x40;
        QTest::newRow("the tab left alone") << 0xB0 << QByteArray(R"({"Scan Mode":{"Scan Mode":"Mode 1"}})") << 0xB0;
    }
    void msiGroupsThatSelectNothing()
    {
        QFETCH(int, fields);
        QFETCH(QByteArray, patch);
        QFETCH(int, written);
        SettingsImage base = defaults();
        // Replaces the upper half and keeps the default lower half, so the row decides both groups
        // and nothing else.
        base.setByte(29, quint8((base.byte(29) & 0x0F) | fields));
        const PatchResult result = applyPatch(parsed(patch), base);
        QVERIFY2(result.applied, qPrintable(result.problem));
        QCOMPARE(result.image.byte(29) & 0xF0, written);
        QCOMPARE(result.image.byte(29) & 0x0F, base.byte(29) & 0x0F);
    }

    // The problem column may be just a part of the message. Rows that spell out page, tab and
    // setting also pin the path put in front of the reason.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("problem");
        QTest::newRow("four characters short")
            << QByteArray(R"({"Barcode":{"Interleaved 2 of 5":{"Barcode Length Setting":"043"}}})")
            << "Barcode / Interleaved 2 of 5 / Barcode Length Setting: " + barcode::kFourCharsMessage.trimmed();
        QTest::newRow("six characters long")
            << QByteArray(R"({"Barcode":{"China Postage":{"Uset Define Length Setting":"0228000"}}})")
            << "Barcode / China Postage / Uset Define Length Setting: " + barcode::kSixCharsMessage.trimmed();
        QTest::newRow("not a hex digit") << QByteArray(
            R"({"Barcode":{"Matrix 2 of 5":{"Barcode Length Setting":"04G0"}}})")
                                         << QStringLiteral("Use the following characters only");
        QTest::newRow("duplicate code ID")
            << QByteArray(R"({"Barcode":{"Code ID Setting":{"EAN-8":"41","UPC-A":"41"}}})")
            << barcode::kDuplicateCodeIdMessage.trimmed();
        QTest::newRow("code ID too long") << QByteArray(R"({"Barcode":{"Code ID Setting":{"EAN-8":"411"}}})")
                                          << QStringLiteral("EAN-8: at most 2 characters");
        // 256 is the first value that no longer fits in a byte.
        QTest::newRow("pitch above 255") << QByteArray(R"({"General Parameter":{"Buzzer Pitch":256}})")
                                         << "General Parameter / Buzzer Pitch: "
                                                + generalparameters::kValueRangeMessage;
        QTest::newRow("duration below 0")
            << QByteArray(R"({"General Parameter":{"Buzzer Duration":"-1"}})") << generalparameters::kValueRangeMessage;
        QTest::newRow("unknown setting") << QByteArray(R"({"General Parameter":{"Volume":3}})")
                                         << QStringLiteral("General Parameter / Volume: no page has this setting");
        QTest::newRow("unknown tab") << QByteArray(R"({"Barcode":{"Code 49":{"Enable":true}}})")
                                     << QStringLiteral("Barcode / Code 49 / Enable: no page has this setting");
        // The page is refused for its name even though the patch sets nothing in it.
        QTest::newRow("unknown page") << QByteArray(R"({"Printer":{}})")
                                      << QStringLiteral("Printer: no page has this setting");
        // A check box takes a JSON boolean; 1 is not converted to true.
        QTest::newRow("a check box given a number")
            << QByteArray(R"({"Barcode":{"Code 93":{"Enable":1}}})") << QStringLiteral("must be true or false");
        QTest::newRow("no such choice") << QByteArray(
            R"({"Barcode":{"Code 11":{"Number of Check Character":"Three"}}})")
                                        << QStringLiteral("must be one of: One, Two");
        QTest::newRow("a mode the page does not offer") << QByteArray(R"({"Scan Mode":{"Scan Mode":"Mode 5"}})")
                                                        << QStringLiteral("the page offers Mode 0, Mode 1 only");
        QTest::newRow("a fixed value") << QByteArray(R"({"Barcode":{"CODE 4":{"Enable":false}}})")
                                       << QStringLiteral("Barcode / CODE 4 / Enable: fixed at true");
        QTest::newRow("a byte no page owns") << QByteArray(R"({"Bytes no page owns":{"Byte 0":"7F"}})")
                                             << QStringLiteral("Byte 0: no page sets this byte");
        // Both tabs own byte 2's bit 0x20; the later Accept would undo the earlier one.
        QTest::newRow("two tabs on one bit")
            << QByteArray(R"({"Barcode":{"EAN-13/ JAN-13":{"Enable":false},"UPC-A":{"Enable":true}}})")
            << QStringLiteral("EAN-13/ JAN-13 / Enable: the pages would keep true, not false");
        // The same pair the other way round: the base already holds the first tab's value.
        QTest::newRow("two tabs on one bit, the first as the base holds it")
            << QByteArray(R"({"Barcode":{"EAN-13/ JAN-13":{"Enable":true},"UPC-A":{"Enable":false}}})")
            << QStringLiteral("EAN-13/ JAN-13 / Enable: the pages would keep false, not true");
        // The default length is in the four-character form, so new six-character text would not be
        // kept unless the patch also switched the form in use.
        QTest::newRow("the form not in use")
            << QByteArray(R"({"Barcode":{"Interleaved 2 of 5":{"Uset Define Length Setting":"123456"}}})")
            << QStringLiteral("the pages would keep \"043000\", not \"123456\"");
        // "00" is one byte, where the full image takes 256 hex digits.
        QTest::newRow("a short image") << QByteArray(R"({"image":"00"})")
                                       << QStringLiteral("image: must be the 128 bytes");
    }
    void refused()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QString, problem);
        const QJsonObject object = parsed(patch);
        // Catches a row whose JSON does not parse, which would otherwise reach applyPatch() as an
        // empty patch.
        QVERIFY(!object.isEmpty());
        const PatchResult result = applyPatch(object, defaults());
        QVERIFY(!result.applied);
        QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc output is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsPatch)
#include "tst_settingspatch.moc"
