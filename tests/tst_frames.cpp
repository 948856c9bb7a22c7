// The device frames byte for byte, and the port-open procedure.
#include "fakeserialport.h"
#include "frames.h"
#include "heldport.h"
#include "portopen.h"
#include "settingsimage.h"

#include <QDateTime>
#include <QtTest>

namespace {

// STX body CR checksum ETX, spelled out.
QByteArray framed(const QByteArray &body, char checksum)
{
    // The chain starts from a QByteArray, so each + appends; "\r" + checksum on its own would be
    // pointer arithmetic.
    return QByteArray("\x02") + body + "\r" + checksum + "\x03";
}

// The reference checksum: the body's codes plus CR, AND 0x7F, OR 0x20.
char reference(const QByteArray &body)
{
    // The sum starts at 13, the code of CR, so the body is passed without its CR.
    int sum = 13;
    for (char c : body)
        sum += quint8(c);
    // Body 0x06: 6 + 13 = 19 = 0x13, OR 0x20 = 0x33, the character '3'. Bit 5 is set in every
    // result, so a checksum can't be mistaken for STX, ETX or CR.
    return char((sum & 0x7F) | 0x20);
}

} // namespace

// Checks the frame builders against bytes that are written out or put together by framed() and
// reference(), which share no code with them. The known settings image also leans on passwordSum()
// and nibbleChar(), which have tests of their own here.
class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    void replyFrames()
    {
        QCOMPARE(frames::ackFrame(), QByteArray("\x02\x06\x0D\x33\x03", 5));
        // 0x15 is 21, and 21 + 13 = 34 = 0x22, which has bit 5 set already, so the OR changes
        // nothing.
        QCOMPARE(frames::nakFrame(), QByteArray("\x02\x15\x0D\x22\x03", 5));
        QCOMPARE(frames::checksum("\x06"), '3');
        QCOMPARE(frames::checksum("\x15"), '"');
        QVERIFY(frames::isAck(frames::ackFrame()));
        // Only the whole frame counts as an ACK: one byte more, or a missing ETX, and it is
        // refused.
        QVERIFY(!frames::isAck(frames::ackFrame() + 'x'));
        QVERIFY(!frames::isAck(frames::ackFrame().left(4)));
        QVERIFY(!frames::isNak(frames::ackFrame()));
        QVERIFY(frames::isNak(frames::nakFrame()));
    }

    void checksumEdges()
    {
        // Bytes plus CR adding up to 0x7F, and to 0x80.
        QCOMPARE(frames::checksum(QByteArray(1, char(0x7F - 13))), char(0x7F));
        // 115 + 13 = 128, whose low seven bits are 0, so only the 0x20 is left.
        QCOMPARE(frames::checksum(QByteArray(1, char(0x80 - 13))), char(0x20));
        // Reduction at every step gives the same as at the end.
        const QByteArray high("\xFF\xFF\xFF\x80");
        // 3 * 255 + 128 + 13 = 906; AND 0x7F leaves 10, OR 0x20 gives 0x2A.
        QCOMPARE(frames::checksum(high), reference(high));
    }

    void passwordSum_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("filled");
        QTest::addColumn<int>("sum");
        // Eight blanks are 8 * 32 = 256, which is 0 in seven bits.
        QTest::newRow("empty") << QByteArray() << QByteArray("        ") << 0;
        // The four blanks of the filling add 128, which the AND drops, so the letters alone give
        // the sum: 394 AND 0x7F = 10.
        QTest::newRow("four") << QByteArray("abcd") << QByteArray("abcd    ") << ((97 + 98 + 99 + 100) & 0x7F);
        QTest::newRow("eight") << QByteArray("ABCD1234") << QByteArray("ABCD1234")
                               << ((65 + 66 + 67 + 68 + 49 + 50 + 51 + 52) & 0x7F);
        // Eight is the least length, not the greatest: a ninth character is kept and summed.
        QTest::newRow("nine") << QByteArray("ABCD12345") << QByteArray("ABCD12345")
                              << ((65 + 66 + 67 + 68 + 49 + 50 + 51 + 52 + 53) & 0x7F);
    }
    void passwordSum()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, filled);
        QFETCH(int, sum);
        QCOMPARE(frames::filledPassword(password), filled);
        QCOMPARE(frames::passwordSum(password), sum);
    }

    void commandFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("body");
        const QByteArray pw("ab12");
        const QByteArray filled("ab12    ");
        const QByteArray time("\x1C\x15\x17\x19\x13\x4B", 6);
        // Login alone puts its letter before the password; the link check has the same "P" after
        // it.
        QTest::newRow("login") << frames::loginFrame(pw) << "P" + filled;
        QTest::newRow("link check") << frames::linkCheckFrame(pw) << filled + "P";
        QTest::newRow("erase") << frames::eraseFrame(pw) << filled + "E";
        QTest::newRow("data request") << frames::dataRequestFrame(pw) << filled + "D";
        QTest::newRow("time set") << frames::timeSetFrame(pw, time) << filled + "T" + time;
        QTest::newRow("read back") << frames::timeReadBackFrame(pw, time) << filled + "R" + time;
        // The new password is filled with blanks to eight characters, just like the current one.
        QTest::newRow("password change") << frames::passwordChangeFrame(pw, "NEW9") << filled + "C" + "NEW9    ";
        QTest::newRow("login, nine characters") << frames::loginFrame("ABCDEFGHI") << QByteArray("PABCDEFGHI");
        QTest::newRow("login, empty") << frames::loginFrame("") << QByteArray("P        ");
    }
    void commandFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, body);
        // The body goes through the test's own framing and checksum, so a wrong letter, order,
        // filling or sum shows up here.
        QCOMPARE(frame, framed(body, reference(body)));
    }

    void knownFramesLiterally()
    {
        // Eight blanks sum to 0: "P" 80 + CR 13 = 93 -> 0x7D.
        QCOMPARE(frames::loginFrame(""), QByteArray("\x02P        \r}\x03"));
        // "E" 69 + 13 = 82 = 0x52, OR 0x20 = 0x72.
        QCOMPARE(frames::eraseFrame(""), QByteArray("\x02        E\rr\x03"));
        // STX, eight blanks, the letter, CR, checksum and ETX make 13; a password change has eight
        // more for the new password.
        QCOMPARE(frames::eraseFrame("").size(), 13);
        QCOMPARE(frames::passwordChangeFrame("", "").size(), 21);
    }

    void timeCharacters()
    {
        // Each character is its value plus 16, the year by its last two digits: 12 gives 0x1C, 5
        // gives 0x15, and 0 seconds give 0x10. No value can thus come out as STX, ETX or CR.
        QCOMPARE(frames::timeChars(QDateTime(QDate(2012, 5, 7), QTime(9, 3, 0))),
                 QByteArray("\x1C\x15\x17\x19\x13\x10"));
        QCOMPARE(frames::timeChars(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))),
                 QByteArray("\x73\x1C\x2F\x27\x4B\x4B"));
    }

    void nibbleChars()
    {
        // A nibble is 0x30 plus its value, so 10 to 15 become ':' to '?' and not the letters A to
        // F.
        const QByteArray expected("0123456789:;<=>?");
        for (int v = 0; v < 16; ++v)
            QCOMPARE(frames::nibbleChar(v), expected.at(v));
    }

    void settingsFrameOfZeroImage()
    {
        SettingsImage image;
        // The trailer is filled before the frame is made, since the frame carries the checksum
        // cell. Here the sum is 0 + 'Z' 90 = 0x5A, OR 0x20 = 0x7A; no CR is counted in.
        frames::fillTrailer("        ", image);
        QCOMPARE(int(image.cell(SettingsImage::kChecksumCell)), 0x7A);
        QCOMPARE(int(image.cell(SettingsImage::kEndMarkerCell)), 3);

        const QByteArray frame = frames::settingsFrame("        ", image);
        // STX, password and 'Z' take 10, the 128 bytes take two characters each, the checksum 2
        // and ETX 1: 269.
        QCOMPARE(frame.size(), 269);
        QCOMPARE(frame.left(10), QByteArray("\x02        Z"));
        QCOMPARE(frame.mid(10, 256), QByteArray(256, '0'));
        // The checksum 0x7A goes out as two nibble characters, high one first: 7 is '7', 10 is
        // ':'.
        QCOMPARE(frame.mid(266, 2), QByteArray("7:"));
        QCOMPARE(frame.at(268), '\x03');
    }

    void settingsFrameOfKnownImage()
    {
        SettingsImage image;
        // The first, last and a middle byte are set, to pin byte n to offset 10 + 2n of the frame.
        image.setByte(0, 0xAB);
        image.setByte(127, 0xFF);
        image.setByte(64, 0x5C);
        const QByteArray pw("PASS");
        frames::fillTrailer(pw, image);
        // 55 + 90 + 171 + 255 + 92 = 663, AND 0x7F = 23 = 0x17; with 0x20 the cell holds 0x37.
        const int sum = (frames::passwordSum(pw) + 'Z' + 0xAB + 0xFF + 0x5C) & 0x7F;
        QCOMPARE(int(image.cell(SettingsImage::kChecksumCell)), sum | 0x20);

        const QByteArray frame = frames::settingsFrame(pw, image);
        QCOMPARE(frame.size(), 269);
        QCOMPARE(frame.left(10), QByteArray("\x02PASS    Z"));
        QCOMPARE(frame.mid(10, 2), QByteArray(":;"));
        QCOMPARE(frame.mid(10 + 2 * 64, 2), QByteArray("5<"));
        QCOMPARE(frame.mid(10 + 2 * 127, 2), QByteArray("??"));
        QCOMPARE(frame.mid(266, 1).at(0), frames::nibbleChar((sum | 0x20) >> 4));
        // Unlike the command frames, this one has no CR before its checksum.
        QVERIFY(!frame.contains('\r'));
    }

    void portOpen()
    {
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        port.deliver("stale");
        port.bindTo(3);
        QVERIFY(openPort(held));
        QVERIFY(port.isOpen());
        // What was delivered before the opening must be gone, or it would be read as the answer to
        // the first command.
        QCOMPARE(port.bytesWaiting(), 0);

        // Reopening closes first.
        port.bindTo(4);
        QVERIFY(openPort(held));
        QCOMPARE(port.openedPorts, (QList<int>{3, 4}));
        // One close for two openings: the first found the port closed and had nothing to close.
        QCOMPARE(port.closes, 1);

        port.unopenablePorts = {5};
        port.bindTo(5);
        QVERIFY(!openPort(held));
        // The port was open on 4 until now, so a failed opening must not leave that earlier line
        // open.
        QVERIFY(!port.isOpen());
        QCOMPARE(port.errorString(), QStringLiteral("no such device"));
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
