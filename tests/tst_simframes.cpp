// The simulated scanner's own frame rules and settings file writer, pinned to bytes written out by hand.
#include "simframes.h"
#include "simsettingsfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length is passed along because a plain C string would end at its first zero byte. It has to
// be counted anew when a literal changes.
QByteArray bytes(const char *text, int size)
{
    return QByteArray(text, size);
}

// Sixteen values with their commas take 47 characters; the ">", the closing comma, CR and LF bring
// a line to 51, the step settingsFileText() uses to cut the text up.
QByteArray hexLine(const char *digits)
{
    return QByteArray(">") + digits + ",\r\n";
}

} // namespace

// Checks the simulator's frame helpers first and its settings file writer last. The helpers build
// on one another: a frame ends in a checksum, a settings frame carries nibble characters, and its
// trailer is an image checksum. A wrong rule in one of them can therefore fail several tests, and
// the checksum rows are the place to start.
class TestSimFrames : public QObject
{
    Q_OBJECT

private slots:
    // The rows agree with one rule: add the body and the CR, keep the low seven bits, then set bit
    // 0x20. For ACK, 0x06 + 0x0D = 0x13, which becomes 0x33, the character '3'. Setting the bit
    // keeps the checksum from looking like STX, ETX or CR.
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<char>("checksum");
        QTest::newRow("ACK body") << bytes("\x06", 1) << '3';
        QTest::newRow("NAK body") << bytes("\x15", 1) << '"';
        QTest::newRow("sum 0x7F") << bytes("\x72", 1) << '\x7F';
        // 0x73 + 0x0D = 0x80 leaves nothing in the low seven bits, so bit 0x20 alone remains: a
        // space. The row above is the largest sum that still fits.
        QTest::newRow("sum 0x80") << bytes("\x73", 1) << ' ';
        // The sum 0x20B runs past one byte; its low seven bits are 0x0B, and 0x2B is '+'.
        QTest::newRow("8-bit codes") << bytes("\xFF\xFF", 2) << '+';
        // 0x50, eight spaces and the CR make 0x15D. The low seven bits are 0x5D, and bit 0x20
        // turns that into 0x7D, '}'.
        QTest::newRow("login, blank password") << QByteArray("P        ") << '}';
        QTest::newRow("link check") << QByteArray("AB12    P") << 'c';
    }
    void checksum()
    {
        QFETCH(QByteArray, body);
        QFETCH(char, checksum);
        QCOMPARE(simframes::checksum(body), checksum);
    }

    void frames()
    {
        QCOMPARE(simframes::ack(), bytes("\x02\x06\x0D\x33\x03", 5));
        QCOMPARE(simframes::nak(), bytes("\x02\x15\x0D\x22\x03", 5));
        // The literal is split because a hex escape takes in as many hex digits as follow it:
        // "\x02" run together with "AB12", or "\x0D" with "c", would be read as one longer escape.
        QCOMPARE(simframes::frame("AB12    P"), bytes("\x02"
                                                      "AB12    P\x0D"
                                                      "c\x03",
                                                      13));
    }

    void checkCommand_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("check");
        QTest::addColumn<QByteArray>("body");
        // The enum values travel as int, so the type needs no registration with Qt's meta-type
        // system to serve as a column.
        const int good = int(simframes::CommandCheck::Good);
        const int badSum = int(simframes::CommandCheck::BadChecksum);
        const int noLayout = int(simframes::CommandCheck::NoLayout);
        QTest::newRow("ACK") << bytes("\x02\x06\x0D\x33\x03", 5) << good << bytes("\x06", 1);
        QTest::newRow("link check") << bytes("\x02"
                                             "AB12    P\x0D"
                                             "c\x03",
                                             13)
                                    << good << QByteArray("AB12    P");
        // The layout is right and the checksum is 0x34 instead of 0x33, so this must be told apart
        // from a frame with no valid layout.
        QTest::newRow("checksum one off") << bytes("\x02\x06\x0D\x34\x03", 5) << badSum << QByteArray();
        // The third byte is 0x06 where the CR belongs.
        QTest::newRow("no CR") << bytes("\x02\x06\x06\x33\x03", 5) << noLayout << QByteArray();
        QTest::newRow("too short") << bytes("\x02\x0D\x03", 3) << noLayout << QByteArray();
    }
    void checkCommand()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, check);
        QFETCH(QByteArray, body);
        // Starts out empty, so the comparison below also shows that a refused frame hands back no
        // body.
        QByteArray got;
        QCOMPARE(int(simframes::checkCommand(frame, &got)), check);
        QCOMPARE(got, body);
    }

    void filledPassword_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("filled");
        QTest::newRow("empty") << QByteArray() << QByteArray("        ");
        QTest::newRow("four") << QByteArray("AB12") << QByteArray("AB12    ");
        QTest::newRow("eight") << QByteArray("ABCDEFGH") << QByteArray("ABCDEFGH");
        // A password that is too long is passed through whole, not cut to eight characters.
        QTest::newRow("nine, unchanged") << QByteArray("ABCDEFGHI") << QByteArray("ABCDEFGHI");
    }
    void filledPassword()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, filled);
        QCOMPARE(simframes::filledPassword(password), filled);
    }

    // Each character is a number plus 16, in the order year since 2000, month, day, hour, minute,
    // second. For 2012-05-07 the first is 12 + 16 = 28, or 0x1C. The offset keeps even a zero
    // above the control codes STX, ETX and CR that mark out a frame.
    void timeChars_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("chars");
        QTest::newRow("2012-05-07 09:03:00")
            << QDateTime(QDate(2012, 5, 7), QTime(9, 3, 0)) << bytes("\x1C\x15\x17\x19\x13\x10", 6);
        QTest::newRow("2024-12-31 23:59:59")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << bytes("\x28\x1C\x2F\x27\x4B\x4B", 6);
        QTest::newRow("2000-01-01 00:00:00")
            << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << bytes("\x10\x11\x11\x10\x10\x10", 6);
        QTest::newRow("leap day 2024") << QDateTime(QDate(2024, 2, 29), QTime(12, 0))
                                       << bytes("\x28\x12\x2D\x1C\x10\x10", 6);
        QTest::newRow("2099-02-28") << QDateTime(QDate(2099, 2, 28), QTime(1, 2, 3))
                                    << bytes("\x73\x12\x2C\x11\x12\x13", 6);
    }
    void timeChars()
    {
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, chars);
        QCOMPARE(simframes::timeChars(time), chars);
        // Reads the same characters back, so both directions are held to one table.
        QCOMPARE(simframes::fromTimeChars(chars), std::optional<QDateTime>(time));
    }

    // Each row but the last has six characters and one impossible part. 0x1D is month 13, 0x4C is
    // minute 60, and 0x0F would be year -1.
    void noSuchTime_data()
    {
        QTest::addColumn<QByteArray>("chars");
        QTest::newRow("month 13") << bytes("\x1C\x1D\x17\x19\x13\x10", 6);
        QTest::newRow("30 February") << bytes("\x27\x12\x2E\x10\x10\x10", 6);
        // 0x2D is day 29, which the leap day row accepts for 2024; here 0x27 makes the year 2023,
        // so the day has to be checked against the year.
        QTest::newRow("29 February 2023") << bytes("\x27\x12\x2D\x10\x10\x10", 6);
        QTest::newRow("hour 24") << bytes("\x1C\x15\x17\x28\x10\x10", 6);
        QTest::newRow("minute 60") << bytes("\x1C\x15\x17\x19\x4C\x10", 6);
        QTest::newRow("below 16") << bytes("\x0F\x15\x17\x19\x13\x10", 6);
        QTest::newRow("five characters") << bytes("\x1C\x15\x17\x19\x13", 5);
    }
    void noSuchTime()
    {
        QFETCH(QByteArray, chars);
        QCOMPARE(simframes::fromTimeChars(chars), std::optional<QDateTime>());
    }

    // The rows agree with adding the password filled to eight characters, the letter Z and the
    // data bytes, then keeping seven bits and setting 0x20. Blank password and zeros: 0x100 + 0x5A
    // = 0x15A, low bits 0x5A, result 0x7A. Unlike the command checksum, no CR is added.
    void imageChecksum_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("checksum");
        QByteArray counting;
        for (int n = 0; n < 128; ++n)
            counting += char(n);
        QTest::newRow("zeros, blank password") << QByteArray() << QByteArray(128, 0) << 0x7A;
        QTest::newRow("0 to 127, blank password") << QByteArray("        ") << counting << 0x3A;
        // 128 equal bytes add up to a multiple of 128 and drop out of the low seven bits, so this
        // result comes from the password and the letter alone.
        QTest::newRow("all 0xFF, AB12") << QByteArray("AB12") << QByteArray(128, '\xFF') << 0x60;
        QTest::newRow("zeros, ZZZZZZZZ") << QByteArray("ZZZZZZZZ") << QByteArray(128, 0) << 0x2A;
        // Only the 128 data bytes count, not a trailer that happens to be there.
        QTest::newRow("trailer ignored") << QByteArray() << QByteArray(128, 0) + "\x7A\x03" << 0x7A;
    }
    void imageChecksum()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, data);
        QFETCH(int, checksum);
        QCOMPARE(int(simframes::imageChecksum(password, data)), checksum);
    }

    // The sixteen digits are the characters from '0' to '?', which follow one another in ASCII, so
    // ten is ':' and not 'A'. '/' and '@' are the neighbours just outside that range.
    void nibbles_data()
    {
        QTest::addColumn<char>("character");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << '0' << 0;
        QTest::newRow("9") << '9' << 9;
        QTest::newRow(":") << ':' << 10;
        QTest::newRow("?") << '?' << 15;
        QTest::newRow("/") << '/' << -1;
        QTest::newRow("@") << '@' << -1;
        QTest::newRow("A") << 'A' << -1;
        QTest::newRow("a") << 'a' << -1;
    }
    void nibbles()
    {
        QFETCH(char, character);
        QFETCH(int, value);
        QCOMPARE(simframes::nibbleValue(character), value);
    }

    // Two characters make one cell, high half first: ":;" is 0xAB. The result is the 128 data
    // cells and the checksum cell, and an empty cells column stands for a frame that is refused.
    void settingsCells_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("cells");
        const QByteArray head("\x02        Z");
        QTest::newRow("zeros") << head + QByteArray(256, '0') + "7:\x03" << QByteArray(128, 0) + "\x7A";
        // The trailer is still "7:" although these data would sum to 0x24, so the row also shows
        // that decoding does not compare the checksum.
        QTest::newRow("0xAB, 0xFF, then zeros")
            << head + ":;??" + QByteArray(252, '0') + "7:\x03" << QByteArray("\xAB\xFF") + QByteArray(126, 0) + "\x7A";
        QTest::newRow("one character short") << head + QByteArray(255, '0') + "7:\x03" << QByteArray();
        // One character is replaced, not added, so the length is right and the letter alone causes
        // the refusal.
        QTest::newRow("a letter") << head + "A" + QByteArray(255, '0') + "7:\x03" << QByteArray();
    }
    void settingsCells()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, cells);
        const std::optional<QByteArray> got = simframes::settingsCells(frame);
        QCOMPARE(got.has_value(), !cells.isEmpty());
        if (got)
            QCOMPARE(*got, cells);
        // STX, eight password characters and the letter make 10; 256 data characters, two for the
        // checksum and the ETX bring it to 269.
        QCOMPARE(simframes::kSettingsFrameLength, 269);
    }

    void settingsFileText()
    {
        QByteArray counting;
        for (int n = 0; n < 128; ++n)
            counting += char(n);
        const QByteArray text = simsettingsfile::toText(counting);
        // 128 bytes at sixteen to a line give eight lines of 51 characters.
        QCOMPARE(text.size(), 408);
        QCOMPARE(text.left(51), hexLine("00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F"));
        QCOMPARE(text.mid(51, 51), hexLine("10,11,12,13,14,15,16,17,18,19,1A,1B,1C,1D,1E,1F"));
        QCOMPARE(text.right(51), hexLine("70,71,72,73,74,75,76,77,78,79,7A,7B,7C,7D,7E,7F"));
        // The trailer cells never reach the file.
        QCOMPARE(simsettingsfile::toText(QByteArray(128, '\xFF') + "\x60\x03"),
                 hexLine("FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF").repeated(8));
    }

    void settingsFileSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("accepted.msr");
        QVERIFY(simsettingsfile::save(path, QByteArray(128, '\x0A')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), hexLine("0A,0A,0A,0A,0A,0A,0A,0A,0A,0A,0A,0A,0A,0A,0A,0A").repeated(8));

        QString error;
        // The folder does not exist, so the save has to fail and put a reason into the string
        // passed to it.
        QVERIFY(!simsettingsfile::save(dir.filePath("no/such/folder.msr"), QByteArray(128, 0), &error));
        QVERIFY(!error.isEmpty());
    }

    // A FIFO stays a FIFO: the text goes into it, nothing is renamed over it.
    void settingsFileIntoAFifo()
    {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // The reader has to be there before save() runs: opening a FIFO for writing normally waits
        // until someone reads. O_NONBLOCK lets this open return at once although there is no
        // writer yet.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(simsettingsfile::save(QFile::decodeName(fifo), QByteArray(128, 0)));
        // Larger than the 408 characters of the text, so text beyond the expected length would
        // show up in the comparison.
        char buffer[512];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        QCOMPARE(QByteArray(buffer, int(n)), hexLine("00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00").repeated(8));
        // The word struct is needed because a function named stat hides the type of the same name.
        struct stat info = {};
        QCOMPARE(::stat(fifo.constData(), &info), 0);
        // Had the writer renamed a finished file over the path, a regular file would be found
        // here.
        QVERIFY(S_ISFIFO(info.st_mode));
    }
};

QTEST_GUILESS_MAIN(TestSimFrames)
#include "tst_simframes.moc"
