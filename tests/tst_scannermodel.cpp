// The simulated scanner through the fake port on the fake clock: answers, state, timing, faults, records.
#include "fakeclock.h"
#include "fakescannerport.h"
#include "frames.h"
#include "recordgenerator.h"
#include "recordsfile.h"
#include "scannermodel.h"
#include "settingsimage.h"
#include "testframes.h"

#include <QtTest>

namespace {

// A scanner on the line, the port open, on a clock that starts at 2024-05-17 12:34:56.
struct Line
{
    // Members are built in the order they are declared, so the clock and the model have to stand
    // before the port, which is built from both.
    FakeClock clock;
    ScannerModel model;
    FakeScannerPort port{model, clock};

    // An empty password leaves the scanner on its default one, which a login frame made from an
    // empty string matches.
    explicit Line(const QByteArray &password = {})
    {
        model.setPassword(password);
        port.open();
    }
    // Time moves only through waitMs, so an exchange also advances the scanner's clock by waitMs.
    // The default of 1100 ms outlasts the one-second erase delay plus the 2.6 ms the answer spends
    // on the line. An empty frame just lets time pass and collects what arrives.
    QByteArray exchange(const QByteArray &frame, int waitMs = 1100)
    {
        port.write(frame);
        clock.waitMs(waitMs);
        return port.readAll();
    }
};

// The checksum is the byte just before ETX, hence size - 2. The frame comes by value, so the
// caller's copy stays whole; it must hold at least two bytes.
QByteArray withChecksum(QByteArray frame, char checksum)
{
    frame[frame.size() - 2] = checksum;
    return frame;
}

// The pattern wraps at 256, as in byte 7: 7 * 37 + 5 = 264, stored as 8. Neighbouring bytes
// therefore differ, and a lost or swapped one shows up in the comparison.
SettingsImage sampleImage(const QByteArray &password)
{
    SettingsImage image;
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        image.setByte(n, quint8(n * 37 + 5));
    image.setByte(0, 0xAB);
    image.setByte(1, 0xFF);
    // The trailer is made from the password and the image, so it is filled in once the data bytes
    // are final. A later setByte would leave it out of step with the data.
    frames::fillTrailer(password, image);
    return image;
}

// As the utility sends it: the head in one write, then one nibble character a write, then ETX.
void sendInPieces(FakeScannerPort &port, const QByteArray &frame)
{
    // The nibble characters begin at index 10, after the head. The model must therefore collect
    // one frame from many writes and answer only when ETX has come.
    port.write(frame.left(10));
    for (qsizetype n = 10; n < frame.size(); ++n)
        port.write(frame.mid(n, 1));
}

// Each character is its value plus 16, with the year counted from 2000: 0x1C is 28, so year 12;
// 0x15 is month 5, 0x17 day 7, 0x19 hour 9, 0x13 minute 3 and 0x10 second 0.
const QByteArray kStamp2012("\x1C\x15\x17\x19\x13\x10", 6); // 2012-05-07 09:03:00

} // namespace

// Qt Test runs the private slots as tests and feeds each row of a slot ending in _data to the slot
// of the same name without that ending. Every test or row builds its own Line, so no scanner state
// carries over.
class TestScannerModel : public QObject
{
    Q_OBJECT

private slots:
    // Most refusal rows spoil one thing in an otherwise good frame, so a NAK points to a single
    // check. The scanner's password is AB12 except in the two default password rows.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("scannerPassword");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray pw("AB12");
        const QByteArray time = kStamp2012;
        QTest::newRow("login") << pw << frames::loginFrame(pw) << kAck;
        QTest::newRow("login, wrong password") << pw << frames::loginFrame("AB13") << kNak;
        QTest::newRow("login, other case") << pw << frames::loginFrame("ab12") << kNak;
        QTest::newRow("login, wrong checksum") << pw << withChecksum(frames::loginFrame(pw), '!') << kNak;
        // The first eight characters equal the padded password, so a comparison that stopped after
        // eight would wrongly accept this frame.
        QTest::newRow("login, nine characters") << pw << frames::loginFrame("AB12    X") << kNak;
        // Built by hand as the letter P and seven characters, one short of the padded length,
        // since the password must fill eight places.
        QTest::newRow("login, seven characters") << pw << frames::build("PAB12   ") << kNak;
        QTest::newRow("login, default password, empty box") << QByteArray() << frames::loginFrame("") << kAck;
        QTest::newRow("login, default password, typed") << QByteArray() << frames::loginFrame("A") << kNak;
        QTest::newRow("link check") << pw << frames::linkCheckFrame(pw) << kAck;
        QTest::newRow("link check, wrong password") << pw << frames::linkCheckFrame("XB12") << kNak;
        QTest::newRow("link check, wrong checksum") << pw << withChecksum(frames::linkCheckFrame(pw), 'x') << kNak;
        QTest::newRow("erase") << pw << frames::eraseFrame(pw) << kAck;
        QTest::newRow("erase, wrong password") << pw << frames::eraseFrame("") << kNak;
        QTest::newRow("data request, wrong password") << pw << frames::dataRequestFrame("AB") << kNak;
        QTest::newRow("time set") << pw << frames::timeSetFrame(pw, time) << kAck;
        QTest::newRow("time set, wrong password") << pw << frames::timeSetFrame("", time) << kNak;
        QTest::newRow("time set, five characters") << pw << frames::timeSetFrame(pw, time.left(5)) << kNak;
        // The second character is 0x1D, which is 29 - 16 = 13. The length is right, so the refusal
        // has to come from checking the date itself.
        QTest::newRow("time set, month 13") << pw << frames::timeSetFrame(pw, "\x1C\x1D\x17\x19\x13\x10") << kNak;
        QTest::newRow("read back, wrong password") << pw << frames::timeReadBackFrame("", time) << kNak;
        QTest::newRow("password change") << pw << frames::passwordChangeFrame(pw, "NEW9") << kAck;
        QTest::newRow("password change, wrong current") << pw << frames::passwordChangeFrame("AB21", "NEW9") << kNak;
        QTest::newRow("password change, new too long") << pw << frames::passwordChangeFrame(pw, "NEW9NEW9X") << kNak;
        // The password is right and padded, so only the command letter can be the reason for the
        // NAK.
        QTest::newRow("unknown letter") << pw << frames::build(frames::filledPassword(pw) + 'X') << kNak;
        // STX and ETX are both there, so the scanner takes it as a frame and refuses it. Bytes
        // that never reach an ETX get no answer at all.
        QTest::newRow("no frame layout") << pw << QByteArray("\x02hello\x03") << kNak;
    }
    void answers()
    {
        QFETCH(QByteArray, scannerPassword);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, answer);
        Line line(scannerPassword);
        QCOMPARE(line.exchange(frame), answer);
        // One answer per frame, then silence.
        QCOMPARE(line.exchange({}, 10000), QByteArray());
    }

    // A refused change must leave the old password in force, and an accepted one applies from the
    // very next frame. The model reports the password padded with blanks to eight characters.
    void passwordChangeTakesEffect()
    {
        Line line("AB12");
        QCOMPARE(line.exchange(frames::passwordChangeFrame("AB21", "NEW9")), kNak);
        QCOMPARE(line.model.password(), QByteArray("AB12    "));
        QCOMPARE(line.exchange(frames::passwordChangeFrame("AB12", "NEW9")), kAck);
        QCOMPARE(line.model.password(), QByteArray("NEW9    "));
        QCOMPARE(line.exchange(frames::loginFrame("AB12")), kNak);
        QCOMPARE(line.exchange(frames::loginFrame("NEW9")), kAck);
        QCOMPARE(line.exchange(frames::eraseFrame("NEW9")), kAck);
    }

    // The value -1 means that the test leaves the delay unset and so checks the model's own
    // default.
    void eraseAnswersAfterItsDelay_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("default, one second") << -1;
        QTest::newRow("a quarter second") << 250;
        QTest::newRow("at once") << 0;
    }
    void eraseAnswersAfterItsDelay()
    {
        QFETCH(int, delayMs);
        Line line;
        line.model.setRecords({{QDateTime(QDate(2024, 1, 1), QTime(8, 0)), 'A', "123"}});
        if (delayMs >= 0)
            line.model.setEraseDelayMs(delayMs);
        const int delay = delayMs >= 0 ? delayMs : 1000;
        line.port.write(frames::eraseFrame(""));
        // The records go as soon as the frame is in; only the answer is delayed. A program that
        // gives up waiting too early may therefore face a scanner that is already empty.
        QVERIFY(line.model.records().isEmpty());
        // When the delay has just run out, no byte has crossed the line yet, because the answer
        // starts its line time only then. This holds for a delay of 0 too.
        line.clock.waitMs(delay);
        QCOMPARE(line.port.bytesWaiting(), 0);
        // Five bytes at 1920 a second take 2.6 ms.
        line.clock.waitMs(3);
        QCOMPARE(line.port.readAll(), kAck);
        // With no records the upload is the header alone: STX, the eight-character machine id
        // ORVIX001 and the count 00000, 14 bytes in all.
        QCOMPARE(line.exchange(frames::dataRequestFrame("")), QByteArray("\x02ORVIX00100000"));
    }

    void settingsFrame_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("accepted");
        const QByteArray pw("AB12");
        const SettingsImage image = sampleImage(pw);
        const QByteArray good = frames::settingsFrame(pw, image);
        QByteArray badSum = good;
        // Ten head bytes and 2 * 128 data nibbles put the checksum at indexes 266 and 267.
        // Flipping one bit there keeps the length right and the data untouched.
        badSum[267] = char(badSum.at(267) ^ 0x01);
        QByteArray notNibble = good;
        notNibble[20] = 'A';
        QByteArray dataChanged = good;
        // Index 11 is the second nibble character of the data. The checksum is left as it was, so
        // the two no longer agree.
        dataChanged[11] = char(dataChanged.at(11) ^ 0x02);
        QTest::newRow("accepted") << good << true;
        QTest::newRow("wrong image checksum") << badSum << false;
        QTest::newRow("data changed on the way") << dataChanged << false;
        // The image is built with the same wrong password, so the frame agrees with itself and
        // fails only because the scanner holds AB12.
        QTest::newRow("wrong password") << frames::settingsFrame("AB13", sampleImage("AB13")) << false;
        // remove and insert change the array they are called on, so both rows work on a copy and
        // good stays whole for the rows around them.
        QTest::newRow("one nibble missing") << QByteArray(good).remove(100, 1) << false;
        QTest::newRow("one nibble too many") << QByteArray(good).insert(100, '0') << false;
        QTest::newRow("a letter for a nibble") << notNibble << false;
    }
    void settingsFrame()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, accepted);
        Line line("AB12");
        sendInPieces(line.port, frame);
        line.clock.waitMs(100);
        QCOMPARE(line.port.readAll(), accepted ? kAck : kNak);
        QCOMPARE(line.model.settingsAccepted(), accepted ? 1 : 0);
        // After a refusal the model must still hold an untouched image. A frame that fails at its
        // checksum may not leave part of its data behind.
        const SettingsImage expected = accepted ? sampleImage("AB12") : SettingsImage();
        QCOMPARE(line.model.settings().size(), SettingsImage::kCells);
        // The loop runs over the cells, not just the data bytes, so the trailer is compared as
        // well.
        for (int n = 0; n < SettingsImage::kCells; ++n)
            QCOMPARE(quint8(line.model.settings().at(n)), expected.cell(n));
    }

    // The exchanges advance the clock, so their order and waiting times are part of the expected
    // values. Adding or moving one shifts the seconds read back later.
    void clockSetAndReadBack()
    {
        Line line("AB12");
        // The scanner's clock follows the PC's until it is set.
        QCOMPARE(line.exchange(frames::timeReadBackFrame("AB12", kStamp2012), 2000),
                 frames::build(QByteArray("\x28\x15\x21\x1C\x32\x48", 6))); // 2024-05-17 12:34:56
        // The offset is added to the PC's time. The first exchange took 2000 ms, so the scanner
        // now reads 12:34:58 on the 16th: 0x20 is 32 - 16 = 16 and 0x4A is 74 - 16 = 58.
        line.model.setClockOffsetSecs(-86400);
        QCOMPARE(line.exchange(frames::timeReadBackFrame("AB12", kStamp2012)).mid(1, 6),
                 QByteArray("\x28\x15\x20\x1C\x32\x4A", 6)); // a day behind, 12:34:58

        QCOMPARE(line.exchange(frames::timeSetFrame("AB12", kStamp2012), 2000), kAck);
        // The offset was fixed when the frame arrived, 2000 ms before now, so the wait is taken
        // off before measuring the distance to the new time.
        QCOMPARE(line.model.clockOffsetSecs(),
                 line.clock.now().addMSecs(-2000).secsTo(QDateTime(QDate(2012, 5, 7), QTime(9, 3))));
        // Two seconds later the scanner reads 09:03:02; a failed read-back leaves the clock alone.
        const QByteArray back = line.exchange(frames::timeReadBackFrame("AB12", kStamp2012));
        // Framing adds four bytes to the six time characters. The time follows STX, which is why
        // mid(1, 6) picks it out.
        QCOMPARE(back.size(), 10);
        QCOMPARE(back.mid(1, 6), QByteArray("\x1C\x15\x17\x19\x13\x12", 6));
        QCOMPARE(line.exchange(frames::timeSetFrame("AB13", "\x28\x15\x21\x1C\x32\x48")), kNak);
        // Two default waits of 1100 ms have passed since 09:03:02, one for the last read-back and
        // one for the refused set. That makes 09:03:04, and 0x14 is 20 - 16 = 4.
        QCOMPARE(line.exchange(frames::timeReadBackFrame("AB12", kStamp2012)).mid(1, 6),
                 QByteArray("\x1C\x15\x17\x19\x13\x14", 6));
    }

    // After the 14-byte header each record is six time characters, the lead, the data, a comma and
    // a carriage return. A comma inside the data is sent as it is, so the last record ends in
    // ",3,".
    void uploadStreamLayout()
    {
        Line line("AB12");
        line.model.setMachineId("AB123456");
        line.model.setRecords({
            {QDateTime(QDate(2012, 5, 7), QTime(9, 3, 0)), 'A', "ABC-12"},
            ScannerRecord::marker(QDateTime(QDate(2012, 5, 7), QTime(9, 4, 0))),
            {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 'F', "4006381333931,3"},
        });
        // The literals are split after hex escapes because \x takes in every hex digit that
        // follows: "\x02AB" would be read as one character. The marker's part needs its length of
        // 10, since its data is a zero byte that would end a C string.
        const QByteArray expected = QByteArray("\x02"
                                               "AB123456"
                                               "00003")
                                    + kStamp2012 + "AABC-12,\r"
                                    + QByteArray("\x1C\x15\x17\x19\x14\x10"
                                                 "%\0,\r",
                                                 10)
                                    + "\x28\x1C\x2F\x27\x4B\x4B"
                                      "F4006381333931,3,\r";
        QCOMPARE(line.model.uploadStream(), expected);
        QCOMPARE(line.exchange(frames::dataRequestFrame("AB12")), expected);
        QCOMPARE(line.exchange({}, 10000), QByteArray());
        // The request is all the PC has written, so the scanner sends the whole stream without
        // waiting for a confirmation.
        QCOMPARE(line.port.written(), frames::dataRequestFrame("AB12"));
    }

    void lineRateAndFullSpeed()
    {
        Line line;
        line.port.write(frames::loginFrame(""));
        line.clock.waitMs(2);
        // At 1920 bytes a second 2 ms carry 3.84 bytes, and only whole ones count. After 3 ms 5.76
        // could have passed, so the five-byte answer is complete.
        QCOMPARE(line.port.bytesWaiting(), 3);
        line.clock.waitMs(1);
        QCOMPARE(line.port.readAll(), kAck);

        // At full speed the answer is there before the clock moves at all.
        line.model.setFullSpeed(true);
        line.port.write(frames::loginFrame(""));
        QCOMPARE(line.port.readAll(), kAck);
    }

    void fullMemoryAtTheLineRateTakesAboutTwoMinutes()
    {
        Line line;
        line.model.setRecords(recordgenerator::generate(10000, line.clock.now()));
        const qsizetype size = line.model.uploadStream().size();
        QVERIFY2(size > 215000 && size < 235000, qPrintable(QString::number(size)));
        // Adding 1919 before dividing rounds up to the millisecond in which the last byte is in.
        // Five bytes give 6919 / 1920 = 3 ms.
        const qint64 endMs = (size * 1000 + 1919) / 1920;
        QVERIFY(endMs > 110000 && endMs < 125000);

        line.port.write(frames::dataRequestFrame(""));
        QByteArray received;
        // The clock has not moved before the request, so its milliseconds can be compared with
        // endMs directly. The last step is shortened to stop exactly 1 ms before the end.
        while (line.clock.msecs() < endMs - 1) {
            line.clock.waitMs(int(std::min<qint64>(250, endMs - 1 - line.clock.msecs())));
            received += line.port.readAll();
        }
        // One millisecond carries 1.92 bytes, so just before the end at least one byte and at most
        // two are still missing.
        QVERIFY(received.size() < size && received.size() >= size - 2);
        line.clock.waitMs(1);
        received += line.port.readAll();
        QCOMPARE(received, line.model.uploadStream());
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("answer");
        // The upload of a scanner without records, which is the answer a data request gets when no
        // fault changes it.
        const QByteArray stream("\x02ORVIX00100000");
        QTest::newRow("silent, login") << "silent" << frames::loginFrame("") << QByteArray();
        QTest::newRow("silent, data request") << "silent" << frames::dataRequestFrame("") << QByteArray();
        QTest::newRow("nak, login") << "nak" << frames::loginFrame("") << kNak;
        QTest::newRow("nak, data request") << "nak" << frames::dataRequestFrame("") << kNak;
        QTest::newRow("garbage, login") << "garbage" << frames::loginFrame("") << ScannerModel::garbageAnswer();
        QTest::newRow("garbage, data request")
            << "garbage" << frames::dataRequestFrame("") << ScannerModel::garbageAnswer();
        QTest::newRow("extra byte, login") << "extra-byte" << frames::loginFrame("") << kAck + '\0';
        // The extra zero byte comes after a refusal too, so the fault does not depend on whether
        // the frame was accepted.
        QTest::newRow("extra byte, refused") << "extra-byte" << frames::loginFrame("X") << kNak + '\0';
        QTest::newRow("extra byte, data request") << "extra-byte" << frames::dataRequestFrame("") << stream + '\0';
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, answer);
        Line line;
        // A reference into the model, so the assignments below change the running scanner. Each
        // row turns on one fault and leaves the other three off.
        ScannerFaults &faults = line.model.faults();
        faults.silent = fault == "silent";
        faults.nak = fault == "nak";
        faults.garbage = fault == "garbage";
        faults.extraByte = fault == "extra-byte";
        // Ten seconds leave room for anything late, so the comparison also proves that nothing
        // follows the expected answer.
        QCOMPARE(line.exchange(frame, 10000), answer);
        if (faults.garbage) // long enough for every wait, and no frame
            QVERIFY(answer.size() >= 10 && !frames::isAck(answer) && !frames::isNak(answer)
                    && !answer.endsWith('\x03'));
    }

    void refusingFaultsLeaveTheScannerAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("silent") << "silent";
        QTest::newRow("nak") << "nak";
        QTest::newRow("garbage") << "garbage";
    }
    // The frames carry the right password and valid contents, so without the fault each would
    // change something. The answers are ignored; only the state afterwards counts.
    void refusingFaultsLeaveTheScannerAlone()
    {
        QFETCH(QString, fault);
        Line line("AB12");
        line.model.setRecords({{QDateTime(QDate(2024, 1, 1), QTime(8, 0)), 'A', "123"}});
        line.model.faults().silent = fault == "silent";
        line.model.faults().nak = fault == "nak";
        line.model.faults().garbage = fault == "garbage";
        line.exchange(frames::eraseFrame("AB12"));
        line.exchange(frames::passwordChangeFrame("AB12", "NEW9"));
        line.exchange(frames::timeSetFrame("AB12", kStamp2012));
        sendInPieces(line.port, frames::settingsFrame("AB12", sampleImage("AB12")));
        QCOMPARE(line.model.records().size(), 1);
        QCOMPARE(line.model.password(), QByteArray("AB12    "));
        QCOMPARE(line.model.clockOffsetSecs(), 0);
        QCOMPARE(line.model.settingsAccepted(), 0);
    }

    void slowFirstByte()
    {
        Line line;
        // Full speed takes the line time away, so the whole upload appears in the very millisecond
        // the delay ends.
        line.model.setFullSpeed(true);
        line.model.faults().slowFirstByteMs = 6000;
        // Only the upload is slow.
        QCOMPARE(line.exchange(frames::loginFrame(""), 0), kAck);
        line.port.write(frames::dataRequestFrame(""));
        line.clock.waitMs(5999);
        QCOMPARE(line.port.bytesWaiting(), 0);
        line.clock.waitMs(1);
        QCOMPARE(line.port.readAll(), line.model.uploadStream());
    }

    void stallInMidUpload()
    {
        Line line;
        line.model.setFullSpeed(true);
        line.model.setRecords(recordgenerator::generate(100, line.clock.now()));
        const QByteArray stream = line.model.uploadStream();
        line.model.faults().stallMs = 4000;
        line.port.write(frames::dataRequestFrame(""));
        // The pause falls after size / 2 bytes, rounded down, so with an odd size the second half
        // is one byte longer.
        QCOMPARE(line.port.readAll(), stream.left(stream.size() / 2));
        line.clock.waitMs(3999);
        QCOMPARE(line.port.bytesWaiting(), 0);
        line.clock.waitMs(1);
        QCOMPARE(line.port.readAll(), stream.mid(stream.size() / 2));

        // At the line rate the pause comes on top of the line time.
        line.model.setFullSpeed(false);
        const qint64 start = line.clock.msecs();
        line.port.write(frames::dataRequestFrame(""));
        // Each half is rounded up by itself because each starts on a whole millisecond. A stream
        // of 2001 bytes would take 521 ms for 1000 bytes, 4000 ms of pause and 522 ms for 1001
        // bytes, 5043 ms together.
        const qint64 endMs = start + (stream.size() / 2 * 1000 + 1919) / 1920 + 4000
                             + ((stream.size() - stream.size() / 2) * 1000 + 1919) / 1920;
        line.clock.waitMs(int(endMs - start - 1));
        QVERIFY(line.port.bytesWaiting() < stream.size());
        line.clock.waitMs(1);
        QCOMPARE(line.port.readAll(), stream);
    }

    void cutLine()
    {
        Line line;
        line.model.setRecords(recordgenerator::generate(20, line.clock.now()));
        // Twenty records make a stream well over 100 bytes, so the cut falls among the records and
        // the remainder never comes.
        line.model.faults().cutAfterBytes = 100;
        QCOMPARE(line.exchange(frames::dataRequestFrame(""), 10000), line.model.uploadStream().left(100));
        QCOMPARE(line.exchange({}, 10000), QByteArray());
        // The next command is heard again.
        QCOMPARE(line.exchange(frames::loginFrame("")), kAck);
    }

    void framesAssembleAcrossWrites_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QByteArray>("answers");
        const QByteArray login = frames::loginFrame("");
        QList<QByteArray> byByte;
        for (char c : login)
            byByte << QByteArray(1, c);
        QTest::newRow("one byte a write") << byByte << kAck;
        // The length of 4 is needed because the noise begins with a zero byte. What comes before
        // STX is dropped without an answer.
        QTest::newRow("noise before STX") << QList<QByteArray>{QByteArray("\x00\x7Fxy", 4) + login} << kAck;
        // An STX inside an unfinished frame starts a new one. The six stale bytes get no NAK, so
        // only one answer comes.
        QTest::newRow("unfinished frame, then a whole one") << QList<QByteArray>{login.left(6), login} << kAck;
        // The second frame has a wrong password, so the two answers differ and their order can be
        // checked.
        QTest::newRow("two frames in one write") << QList<QByteArray>{login + frames::loginFrame("Q")} << kAck + kNak;
        QTest::newRow("no ETX yet") << QList<QByteArray>{login.chopped(1)} << QByteArray();
    }
    void framesAssembleAcrossWrites()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QByteArray, answers);
        Line line;
        for (const QByteArray &bytes : writes)
            line.port.write(bytes);
        line.clock.waitMs(1000);
        QCOMPARE(line.port.readAll(), answers);
        // The port keeps each write as a separate entry, which lets a test check how the bytes
        // were grouped as well as what they were.
        QCOMPARE(line.port.writes, writes);
    }

    void answersArrivingWhileClosedAreLost()
    {
        Line line;
        line.port.write(frames::loginFrame(""));
        line.port.close();
        // The five bytes arrive while the port is closed, and opening it again does not bring them
        // back.
        line.clock.waitMs(100);
        QVERIFY(line.port.open());
        QCOMPARE(line.port.readAll(), QByteArray());
        // Half an upload missed while closed; the rest still comes.
        line.model.setRecords(recordgenerator::generate(10, line.clock.now()));
        const QByteArray stream = line.model.uploadStream();
        line.port.write(frames::dataRequestFrame(""));
        line.port.close();
        // Fifty milliseconds at 1920 bytes a second carry 96 bytes, which are lost. Reading after
        // the reopening therefore starts at byte 96.
        line.clock.waitMs(50);
        line.port.open();
        line.clock.waitMs(1000);
        QCOMPARE(line.port.readAll(), stream.mid(96));
    }

    void recordsFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<QByteArray>>("records"); // lead + data
        QTest::addColumn<QStringList>("times");
        // A marker has no time in the file. It takes that of the record before it, or of the first
        // record after it when none came before, so the opening marker gets 09:03:00. Lines may
        // end in CR LF or LF, and records get the lead A.
        QTest::newRow("records and markers")
            << QByteArray("%\r\n2012-05-07 09:03:00,ABC-12\r\n\r\n%\n2024-12-31 23:59:59,4006381333931,3\n")
            << QString() << QList<QByteArray>{QByteArray("%\0", 2), "AABC-12", QByteArray("%\0", 2), "A4006381333931,3"}
            << QStringList{"2012-05-07T09:03:00", "2012-05-07T09:03:00", "2012-05-07T09:03:00", "2024-12-31T23:59:59"};
        // A record may have no data, and the last line needs no line end.
        QTest::newRow("empty data") << QByteArray("2020-01-01 00:00:00,") << QString() << QList<QByteArray>{"A"}
                                    << QStringList{"2020-01-01T00:00:00"};
        QTest::newRow("only blank lines") << QByteArray("\n \n") << QString() << QList<QByteArray>{} << QStringList{};
        QTest::newRow("no comma") << QByteArray("2020-01-01 00:00:00,1\n2020-01-01 00:00:00 2\n")
                                  << "line 2: expected YYYY-MM-DD HH:MM:SS,DATA or %" << QList<QByteArray>{}
                                  << QStringList{};
        QTest::newRow("no such day") << QByteArray("2021-02-29 00:00:00,1")
                                     << "line 1: expected YYYY-MM-DD HH:MM:SS,DATA or %" << QList<QByteArray>{}
                                     << QStringList{};
        // A time character holds only the years since 2000, so the parser limits the century.
        QTest::newRow("last century") << QByteArray("1999-12-31 23:59:59,1")
                                      << "line 1: the year must lie between 2000 and 2099" << QList<QByteArray>{}
                                      << QStringList{};
        // A carriage return ends a record in the upload, so one inside the data would split it.
        // Only the one directly before a line feed is taken as part of the line end.
        QTest::newRow("carriage return inside")
            << QByteArray("2020-01-01 00:00:00,1,\r2\n") << "line 1: a record cannot hold a carriage return"
            << QList<QByteArray>{} << QStringList{};
    }
    void recordsFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QFETCH(QList<QByteArray>, records);
        QFETCH(QStringList, times);
        // The list starts with one marker to show what parse does with earlier contents: success
        // replaces them, failure leaves them, so the size stays 1.
        QList<ScannerRecord> parsed{ScannerRecord::marker({})};
        QString message;
        QCOMPARE(recordsfile::parse(text, parsed, &message), error.isEmpty());
        QCOMPARE(message, error);
        if (!error.isEmpty()) {
            QCOMPARE(parsed.size(), 1);
            return;
        }
        QList<QByteArray> got;
        QStringList gotTimes;
        for (const ScannerRecord &r : parsed) {
            got << r.lead + r.data;
            gotTimes << r.time.toString(Qt::ISODate);
        }
        QCOMPARE(got, records);
        QCOMPARE(gotTimes, times);
    }

    void generatedRecordsArePlausible()
    {
        // The 789 ms are there to show that generated times are cut to whole seconds, as the
        // upload has no place for fractions.
        const QDateTime now(QDate(2024, 5, 17), QTime(12, 34, 56, 789));
        const QList<ScannerRecord> records = recordgenerator::generate(3000, now);
        QCOMPARE(records.size(), 3000);
        // Weights 3 and 1 alternate from the right, so one function serves 12 and 11 digits. Here
        // the sum is 89 and 1 is missing to 90; for the next code it is 58 and 2 is missing to 60.
        QCOMPARE(recordgenerator::checkDigit("400638133393"), '1');
        QCOMPARE(recordgenerator::checkDigit("03600029145"), '2');
        QSet<char> leads;
        int withQuantity = 0;
        for (qsizetype n = 0; n < records.size(); ++n) {
            const ScannerRecord &r = records.at(n);
            QVERIFY(r.time <= now && r.time >= now.addDays(-366));
            // Records must be in time order, with equal times allowed. The test for n == 0 comes
            // first, as it keeps at(n - 1) from reaching index -1.
            QVERIFY(n == 0 || records.at(n - 1).time <= r.time);
            QCOMPARE(r.time.time().msec(), 0);
            const QList<QByteArray> fields = r.data.split(',');
            const QByteArray code = fields.first();
            // The comparison adds 1 for a record with a field after the code, which is its
            // quantity.
            withQuantity += fields.size() > 1;
            leads << r.lead;
            if (r.lead == recordgenerator::kEan13Lead || r.lead == recordgenerator::kUpcALead) {
                QCOMPARE(code.size(), r.lead == recordgenerator::kEan13Lead ? 13 : 12);
                QCOMPARE(code.back(), recordgenerator::checkDigit(code.chopped(1)));
            } else {
                QCOMPARE(r.lead, recordgenerator::kCode39Lead);
                QVERIFY(QRegularExpression("^[0-9A-Z-]{8,16}$").match(QString::fromLatin1(code)).hasMatch());
            }
        }
        QCOMPARE(leads.size(), 3);
        // The share with a quantity is random, so the bounds are wide: from a fifth to three
        // fifths of 3000 records.
        QVERIFY(withQuantity > 600 && withQuantity < 1800);
        // The same seed, the same records.
        QCOMPARE(recordgenerator::generate(3000, now).at(1234).data, records.at(1234).data);
    }
};

// The test needs no window system, so it runs on a core application. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestScannerModel)
#include "tst_scannermodel.moc"
