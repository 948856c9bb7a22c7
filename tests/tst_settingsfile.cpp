// The settings file: its exact text, reading, the overwrite question and safe writes.
#include "appstate.h"
#include "factorydefaults.h"
#include "settingsfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Gives the odd numbers 1, 3 and so on up to 127 * 2 + 1 = 255. No two bytes are equal and none is
// zero, so a lost, moved or unread byte is noticed.
SettingsImage countingImage()
{
    SettingsImage image;
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        image.setByte(n, quint8(n * 2 + 1));
    return image;
}

} // namespace

// Tests that touch the disk work in a QTemporaryDir of their own, which removes its contents at
// the end, so they can run in any order.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void textOfKnownImage()
    {
        SettingsImage image;
        for (int n = 0; n < 16; ++n)
            image.setByte(n, quint8(n));
        image.setByte(16, 10);
        image.setByte(127, 255);
        image.setCell(SettingsImage::kChecksumCell, 0x7A);
        image.setCell(SettingsImage::kEndMarkerCell, 3);

        const QByteArray text = settingsfile::toText(image);
        // A line is '>', 16 fields of two digits and a comma, then CR LF: 1 + 48 + 2 = 51
        // characters. Eight lines hold the 128 data bytes, so 8 * 51 = 408.
        QCOMPARE(text.size(), 408);
        QCOMPARE(text.left(51), QByteArray(">00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,\r\n"));
        QCOMPARE(text.mid(51, 51), QByteArray(">0A,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\r\n"));
        QVERIFY(text.endsWith(",00,FF,\r\n"));
        for (int line = 0; line < 8; ++line)
            QVERIFY(text.mid(51 * line, 51).endsWith(",\r\n"));
        // The trailer cells never reach a file.
        QVERIFY(!text.contains("7A"));
    }

    void roundTripThroughFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("round.msr");
        const SettingsImage written = countingImage();
        QVERIFY(settingsfile::save(path, written));
        QCOMPARE(fileBytes(path).size(), 408);

        SettingsImage read;
        QCOMPARE(settingsfile::read(path, read), settingsfile::ReadOutcome::Read);
        QVERIFY(read.sameData(written));
    }

    void wrongLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("407") << 407;
        QTest::newRow("409") << 409;
        // Two whole texts one after the other, to show that a longer file is refused and not read
        // up to its first 408 characters.
        QTest::newRow("double") << 816;
    }
    void wrongLength()
    {
        QFETCH(int, length);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.msr");
        QByteArray text = settingsfile::toText(countingImage());
        // left cuts the text and leftJustified pads it with F, so lengths on both sides of 408
        // come from one good text.
        text = length <= text.size() ? text.left(length) : text.leftJustified(length, 'F');
        QVERIFY(putFile(path, text));

        SettingsImage image;
        // The file would set byte 5 to 11 and byte 0 to 1. Finding 0x55 and 0 afterwards proves
        // that a refused file changes no part of the image.
        image.setByte(5, 0x55);
        QCOMPARE(settingsfile::read(path, image), settingsfile::ReadOutcome::WrongLength);
        QCOMPARE(image.byte(5), quint8(0x55));
        QCOMPARE(image.byte(0), quint8(0));
    }

    void missingFileIsReadErrorAndStaysMissing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("none.msr");
        SettingsImage image;
        image.setByte(1, 9);
        QCOMPARE(settingsfile::read(path, image), settingsfile::ReadOutcome::ReadError);
        QCOMPARE(image.byte(1), quint8(9));
        // Opening a file in a mode that also writes would create it, so the test makes sure that
        // reading leaves no empty file behind.
        QVERIFY(!QFile::exists(path));
        // A folder cannot be read as a file either.
        QCOMPARE(settingsfile::read(dir.path(), image), settingsfile::ReadOutcome::ReadError);
    }

    void fieldReading_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("upper") << QByteArray("AB") << 0xAB;
        QTest::newRow("lower") << QByteArray("ab") << 0xAB;
        QTest::newRow("mixed") << QByteArray("fF") << 0xFF;
        // Reading stops at the first character that is no hex digit and keeps what it has: "1G"
        // gives 1 and not 0x10, while "G1" gives 0. A bad field is no error.
        QTest::newRow("digit then non-digit") << QByteArray("1G") << 1;
        QTest::newRow("non-digit first") << QByteArray("G1") << 0;
        QTest::newRow("blanks") << QByteArray("  ") << 0;
        QTest::newRow("digit then blank") << QByteArray("C ") << 12;
    }
    void fieldReading()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, value);
        QByteArray text = settingsfile::toText(SettingsImage());
        // Byte 17 is line 1, field 1.
        text.replace(51 + 3 + 1, 2, field);
        SettingsImage image;
        QVERIFY(settingsfile::fromText(text, image));
        QCOMPARE(int(image.byte(17)), value);
    }

    void separatorsAreNotExamined()
    {
        QByteArray text = settingsfile::toText(countingImage());
        for (int pos = 0; pos < text.size(); ++pos) {
            const int inLine = pos % 51;
            // Within a line the digits stand where the position is no multiple of 3. The limit of
            // 48 is needed as well, because CR and LF at 49 and 50 would otherwise pass as digits.
            const bool digit = inLine < 48 && inLine % 3 != 0;
            if (!digit)
                text[pos] = ' ';
        }
        SettingsImage image;
        QVERIFY(settingsfile::fromText(text.toLower(), image));
        QVERIFY(image.sameData(countingImage()));
    }

    void saveReplacesWithoutAsking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.msr");
        QVERIFY(putFile(path, "old contents"));
        QVERIFY(settingsfile::save(path, countingImage()));
        QCOMPARE(fileBytes(path), settingsfile::toText(countingImage()));
    }

    void failedCreateReturnsFalse()
    {
        QTemporaryDir dir;
        // A regular file takes the place of the folder, so creating the file below it fails
        // whatever rights the user has.
        QVERIFY(putFile(dir.filePath("plain"), "x"));
        // A path under a regular file cannot be created.
        QVERIFY(!settingsfile::save(dir.filePath("plain/inside.msr"), countingImage()));
    }

    void failedWriteLeavesEarlierFileIntact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.msr");
        const QByteArray earlier = settingsfile::toText(SettingsImage());
        QVERIFY(putFile(path, earlier));

        // A file size limit stands in for a full disk, for root too.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error that save can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // The text has 408 bytes, so it breaks off at 100. Only the soft limit is lowered, which
        // allows raising it again afterwards.
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool ok = settingsfile::save(path, countingImage());
        // Limit and handler are put back before the checks, because a failing QVERIFY leaves the
        // function at once and later tests could then not write their files.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!ok);
        QCOMPARE(fileBytes(path), earlier);
        // The failed save must not leave a half-written helper file in the folder either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.msr"});
    }

    void factoryDefaultsLookup_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("found");
        QTest::newRow("beside the program") << true << false << "bin/Default.mag";
        QTest::newRow("installed share folder") << false << true << "share/orvix800/Default.mag";
        QTest::newRow("beside wins") << true << true << "bin/Default.mag";
        // With no file in either place the path beside the program is still returned, and loading
        // from it then fails.
        QTest::newRow("neither") << false << false << "bin/Default.mag";
    }
    void factoryDefaultsLookup()
    {
        QFETCH(bool, beside);
        QFETCH(bool, shared);
        QFETCH(QString, found);
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath("bin") && QDir(prefix.path()).mkpath("share/orvix800"));
        SettingsImage image;
        // Byte 3 tells the sources apart: 0x33 comes from the file beside the program, 0 from the
        // shared one, and 0x77, set below, means that nothing was loaded.
        image.setByte(3, 0x33);
        if (beside)
            QVERIFY(settingsfile::save(prefix.filePath("bin/Default.mag"), image));
        if (shared)
            QVERIFY(settingsfile::save(prefix.filePath("share/orvix800/Default.mag"), SettingsImage()));
        QCOMPARE(factoryDefaultsPath(prefix.filePath("bin")), prefix.filePath(found));

        AppState state;
        state.image.setByte(3, 0x77);
        QCOMPARE(loadFactoryDefaults(prefix.filePath("bin"), state), beside || shared);
        QCOMPARE(int(state.image.byte(3)), beside ? 0x33 : shared ? 0 : 0x77);
    }

    void factoryDefaults()
    {
        AppState state;
        // Both flags start as true to show the difference: loading turns the RS-232 view off but
        // leaves the mark for changed settings alone.
        state.rs232View = true;
        state.settingsChanged = true;
        QVERIFY(loadFactoryDefaults(ORVIX_SOURCE_DIR "/resources", state));
        QVERIFY(!state.rs232View);
        QVERIFY(state.settingsChanged);
        const QList<int> expected = {0, 0, 0xF1, 0x1A, 0x00, 0x08, 0x00, 0x92, 0x04, 0, 0x01, 0, 0xF7, 0x03};
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(int(state.image.byte(n)), expected.at(n));
        QCOMPARE(int(state.image.byte(57)), 22);
        QCOMPARE(int(state.image.byte(58)), 30);

        QTemporaryDir empty;
        AppState other;
        other.rs232View = true;
        other.image.setByte(2, 7);
        // The folder has no defaults file, so loading fails and has to leave both the view flag
        // and the image as they were.
        QVERIFY(!loadFactoryDefaults(empty.path(), other));
        QVERIFY(other.rs232View);
        QCOMPARE(int(other.image.byte(2)), 7);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
