// The maintenance commands without windows: the erase, the password change and the clock sync
// against the simulated scanner or a scripted one on the fake clock, and the change-password rules.
#include "clocksync.h"
#include "eraseexchange.h"
#include "fakeclock.h"
#include "fakescannerport.h"
#include "frames.h"
#include "heldport.h"
#include "passwordchange.h"
#include "passwordchangeform.h"
#include "scannermodel.h"
#include "simframes.h"
#include "testframes.h"

#include <QtTest>

// Runs the erase, password-change and clock-sync exchanges to their end on a clock that moves only
// in the test, then checks the outcome, the frames written and the time used. Most tests build a
// SimLine, where a scanner model answers through a fake port and can be told to misbehave;
// clockReadBack scripts the answers itself to get read-backs of its choosing. Slots ending in
// _data supply rows to the slot of the same name, which runs once per row with fresh objects, so
// no state passes between rows. The key filter, the judging of the boxes and the read-back check
// are called directly, with no port.
Q_DECLARE_METATYPE(EraseOutcome)
Q_DECLARE_METATYPE(PasswordChangeOutcome)
Q_DECLARE_METATYPE(ClockSyncOutcome)

namespace {

// Filled with blanks to eight characters, the width a password has in a frame; the command letter
// after it depends on that width.
const QByteArray kPassword = "ab12    ";

// How the simulated scanner misbehaves for a whole test; SimLine turns the value into at most one
// of the model's fault switches.
enum class Fault {
    None,
    Silent,
    Nak,
    ExtraByte
};

// The order of the members matters: port is built from model and clock, and held from port, and
// C++ initialises members in the order they are declared.
struct SimLine
{
    FakeClock clock;
    ScannerModel model;
    FakeScannerPort port{model, clock};
    HeldLine held = heldLine(port);

    explicit SimLine(Fault fault = Fault::None)
    {
        model.setPassword(kPassword);
        // One record to start with, so that an empty list after the erase proves something was
        // removed.
        model.setRecords({{clock.now(), 'A', "X1"}});
        model.faults().silent = fault == Fault::Silent;
        model.faults().nak = fault == Fault::Nak;
        model.faults().extraByte = fault == Fault::ExtraByte;
    }
};

// A read-back answer: the frame the scanner sends for the given time.
QByteArray readBackOf(const QDateTime &time)
{
    return simframes::frame(simframes::timeChars(time));
}

} // namespace

class TestMaintenanceExchanges : public QObject
{
    Q_OBJECT

private slots:
    void erase_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<EraseOutcome>("outcome");
        QTest::addColumn<int>("framesSent");
        QTest::newRow("ACK") << Fault::None << EraseOutcome::Erased << 2;
        // The link check's answer is not looked at: a NAK there still lets the erase frame go.
        QTest::newRow("NAK") << Fault::Nak << EraseOutcome::OtherAnswer << 2;
        // An ACK counts only when it is the whole answer; one byte more makes it another answer.
        QTest::newRow("ACK and one more") << Fault::ExtraByte << EraseOutcome::OtherAnswer << 2;
        // With no answer to the link check the run stops there, so the erase frame is never sent.
        QTest::newRow("silent") << Fault::Silent << EraseOutcome::NoLink << 1;
    }
    void erase()
    {
        QFETCH(Fault, fault);
        QFETCH(EraseOutcome, outcome);
        QFETCH(int, framesSent);
        SimLine line(fault);
        line.port.bindTo(3);
        const EraseResult result = EraseExchange(line.held, line.clock).run(kPassword);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(line.port.writes.size(), framesSent);
        // The last frame tells how far the run got: 'P' is the link check, 'E' the erase itself.
        QCOMPARE(line.port.writes.last(), simframes::frame(kPassword + (framesSent == 1 ? 'P' : 'E')));
        // One entry although two frames may go out: the port is opened once and held for both.
        QCOMPARE(line.port.openedPorts, QList<int>{3});
        QVERIFY(!line.port.isOpen());
        if (fault == Fault::None)
            QVERIFY(line.model.records().isEmpty());
    }

    // The answer comes after a second; the ten seconds still run out, with a step each tenth.
    void eraseWaitsTheFullTenSeconds()
    {
        SimLine line;
        QList<qint64> steps;
        EraseExchange exchange(line.held, line.clock);
        exchange.progress.onStep = [&](qint64 done, qint64 total) {
            // QCOMPARE returns from the lambda only, so a mismatch here marks the test as failed
            // but does not stop the exchange.
            QCOMPARE(total, 100);
            steps << done;
        };
        const qint64 start = line.clock.msecs();
        QCOMPARE(exchange.run(kPassword).outcome, EraseOutcome::Erased);
        // The ten seconds plus 250 ms that the run spends besides them. An early ACK must not
        // shorten this.
        QCOMPARE(line.clock.msecs() - start, 250 + 10000);
        QCOMPARE(line.clock.secondsWaits, 100);
        // One more than the 100 waits, because step 0 is reported as well: 0, 1, ... 100.
        QCOMPARE(steps.size(), 101);
        QCOMPARE(steps.first(), 0);
        QCOMPARE(steps.last(), 100);
    }

    void eraseOnAPortThatCannotBeOpened()
    {
        SimLine line;
        // The line is not bound to a port here, so the expected PortError relies on port 1 being
        // the one it opens.
        line.port.unopenablePorts = {1};
        QCOMPARE(EraseExchange(line.held, line.clock).run(kPassword).outcome, EraseOutcome::PortError);
        QVERIFY(line.port.writes.isEmpty());
    }

    void passwordChange_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<PasswordChangeOutcome>("outcome");
        QTest::newRow("ACK") << kPassword << Fault::None << PasswordChangeOutcome::Changed;
        // Differs from the stored password only in case, which is enough for a refusal.
        QTest::newRow("wrong current") << QByteArray("AB12    ") << Fault::None << PasswordChangeOutcome::Refused;
        QTest::newRow("ACK and one more") << kPassword << Fault::ExtraByte << PasswordChangeOutcome::OtherAnswer;
        QTest::newRow("silent") << kPassword << Fault::Silent << PasswordChangeOutcome::NoAnswer;
    }
    void passwordChange()
    {
        QFETCH(QByteArray, current);
        QFETCH(Fault, fault);
        QFETCH(PasswordChangeOutcome, outcome);
        SimLine line(fault);
        const QByteArray fresh = "New9    ";
        line.port.bindTo(2);
        const PasswordChangeResult result = PasswordChangeExchange(line.held, line.clock).run(current, fresh);
        QCOMPARE(result.outcome, outcome);
        // A single frame, with no link check before it, unlike the erase.
        QCOMPARE(line.port.writes, QList<QByteArray>{simframes::frame(current + 'C' + fresh)});
        // Every row takes the full second, in ten waits, whether an answer comes or not.
        QCOMPARE(line.clock.msecs(), 1000);
        QCOMPARE(line.clock.msWaits, 10);
        QVERIFY(!line.port.isOpen());
        // With the extra byte the scanner has already taken the new password, although the
        // exchange reports OtherAnswer. An outcome other than Changed therefore does not prove
        // that the old password still holds.
        const bool changed = outcome == PasswordChangeOutcome::Changed || fault == Fault::ExtraByte;
        QCOMPARE(line.model.password(), changed ? fresh : kPassword);
    }

    // Eight blanks and the "C" at the ninth place: both passwords are always eight characters.
    void passwordChangeFrameBody()
    {
        const QByteArray frame = frames::passwordChangeFrame(frames::filledPassword("ab"), kBlanks);
        // Skips the lead byte and takes 8 + 1 + 8 = 17 characters.
        QCOMPARE(frame.mid(1, 17), QByteArray("ab      C        "));
    }

    void keyFilter_data()
    {
        QTest::addColumn<int>("code");
        // Characters already in the box before the key is pressed.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letter") << int('q') << 0 << true;
        QTest::newRow("capital, seventh to eighth") << int('Z') << 7 << true;
        QTest::newRow("digit in a full box") << int('5') << 8 << false;
        // The first 8 is the code of Backspace, the second the length. Editing keys must pass at
        // full length, or a full box could not be corrected.
        QTest::newRow("Backspace in a full box") << 8 << 8 << true;
        QTest::newRow("blank") << int(' ') << 0 << false;
        QTest::newRow("hyphen") << int('-') << 0 << false;
        QTest::newRow("letter with accent") << 0xE9 << 0 << false;
    }
    void keyFilter()
    {
        QFETCH(int, code);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        QCOMPARE(passwordform::keyAccepted(code, length), accepted);
    }

    void boxes_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("fresh");
        QTest::addColumn<QByteArray>("confirmation");
        QTest::addColumn<passwordform::BoxesVerdict>("verdict");
        using V = passwordform::BoxesVerdict;
        QTest::newRow("all right") << QByteArray("ab12") << QByteArray("x") << QByteArray("x") << V::Ready;
        // An empty new password is allowed, as long as the confirmation is empty too.
        QTest::newRow("empty new and confirmation") << QByteArray("ab12") << QByteArray() << QByteArray() << V::Ready;
        QTest::newRow("current in other case")
            << QByteArray("AB12") << QByteArray("x") << QByteArray("x") << V::WrongCurrent;
        QTest::newRow("new differs in case")
            << QByteArray("ab12") << QByteArray("Secret") << QByteArray("secret") << V::NewDiffers;
        // What no key could type, pasted into both boxes: the one rule orvixctl passwd also keeps.
        QTest::newRow("pasted blanks") << QByteArray("ab12") << QByteArray("a b") << QByteArray("a b")
                                       << V::NotAPassword;
        QTest::newRow("pasted nine") << QByteArray("ab12") << QByteArray("abcdefghi") << QByteArray("abcdefghi")
                                     << V::NotAPassword;
        // Eight is the longest password accepted; the row above is one over.
        QTest::newRow("eight") << QByteArray("ab12") << QByteArray("abcdEF78") << QByteArray("abcdEF78") << V::Ready;
    }
    void boxes()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, fresh);
        QFETCH(QByteArray, confirmation);
        QFETCH(passwordform::BoxesVerdict, verdict);
        // The stored password comes with its filling blanks while the boxes hold bare text, so
        // "ab12" has to match "ab12    ".
        QCOMPARE(passwordform::judgeBoxes(current, fresh, confirmation, kPassword), verdict);
    }

    // The scanner takes the PC's time and reads it back a little over a second later.
    void clockSyncConfirmed()
    {
        SimLine line;
        line.model.setClockOffsetSecs(-7200);
        const QDateTime pressed = line.clock.now();
        const ClockSyncResult result = ClockSync(line.held, line.clock).run(kPassword, pressed);
        QCOMPARE(result.outcome, ClockSyncOutcome::Confirmed);
        const QByteArray chars = simframes::timeChars(pressed);
        // Both frames carry the time of the press, not the time at which each is sent. The outer
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(line.port.writes, (QList<QByteArray>{simframes::frame(kPassword + 'T' + chars),
                                                      simframes::frame(kPassword + 'R' + chars)}));
        // The scanner started 7200 seconds behind, so a remainder of at most 2 shows that its
        // clock was really set.
        QVERIFY(qAbs(line.model.clockOffsetSecs()) <= 2);
        QVERIFY(!line.port.isOpen());
    }

    void clockSyncFailures_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<ClockSyncOutcome>("outcome");
        QTest::addColumn<int>("framesSent");
        QTest::newRow("silent") << Fault::Silent << ClockSyncOutcome::NoAnswer << 1;
        QTest::newRow("NAK") << Fault::Nak << ClockSyncOutcome::NotAcknowledged << 1;
        QTest::newRow("ACK and one more") << Fault::ExtraByte << ClockSyncOutcome::NotAcknowledged << 1;
    }
    void clockSyncFailures()
    {
        QFETCH(Fault, fault);
        QFETCH(ClockSyncOutcome, outcome);
        QFETCH(int, framesSent);
        SimLine line(fault);
        QCOMPARE(ClockSync(line.held, line.clock).run(kPassword, line.clock.now()).outcome, outcome);
        QCOMPARE(line.port.writes.size(), framesSent);
        // All three failures end after the 500 ms given to the time-set frame; the read-back is
        // not asked for.
        QCOMPARE(line.clock.msecs(), 500);
    }

    // A read-back that does not match sends the time once more; one that never comes waits 3 s.
    void clockReadBack_data()
    {
        QTest::addColumn<int>("readBackShift"); // seconds from the time sent; -1: no read-back at all
        QTest::addColumn<ClockSyncOutcome>("outcome");
        QTest::addColumn<int>("framesSent");
        QTest::newRow("matches") << 1 << ClockSyncOutcome::Confirmed << 2;
        // 86400 seconds is the same time on the next date. The three frames are time-set,
        // read-back request and time-set again, with no second request.
        QTest::newRow("a day later") << 86400 << ClockSyncOutcome::NotConfirmed << 3;
        QTest::newRow("none") << -1 << ClockSyncOutcome::NoReadBack << 2;
    }
    void clockReadBack()
    {
        QFETCH(int, readBackShift);
        QFETCH(ClockSyncOutcome, outcome);
        QFETCH(int, framesSent);
        FakeClock clock;
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        const QDateTime pressed = clock.now();
        port.onWrite = [&](const QByteArray &frame) {
            // Byte 0 is the lead byte and 1 to 8 the password, so the command letter is at 9.
            if (frame.at(9) == 'T')
                port.deliver(kAck);
            else if (readBackShift >= 0)
                port.deliver(readBackOf(pressed.addSecs(readBackShift)));
        };
        QCOMPARE(ClockSync(held, clock).run(kPassword, pressed).outcome, outcome);
        QCOMPARE(port.writes.size(), framesSent);
        if (outcome == ClockSyncOutcome::NoReadBack)
            QCOMPARE(clock.msecs(), 500 + 1100 + 3000);
    }

    // The date turns over between the time-set frame and the read-back: not confirmed, sent again.
    void clockSyncAcrossMidnight()
    {
        // One second before the new year: the read-back comes more than a second after the time
        // was sent, so the scanner already answers with 1 January 2027.
        FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        ScannerModel model;
        FakeScannerPort port(model, clock);
        HeldLine held = heldLine(port);
        const ClockSyncResult result = ClockSync(held, clock).run(kBlanks, clock.now());
        QCOMPARE(result.outcome, ClockSyncOutcome::NotConfirmed);
        QCOMPARE(port.writes.size(), 3);
    }

    void readBackCheck_data()
    {
        // Plain numbers, before the offset used on the line is added: 0x18 0x05 0x11 is 24, 5, 17,
        // for 17 May 2024.
        QTest::addColumn<QByteArray>("fields"); // year, month, day, hour, minute, second
        QTest::addColumn<bool>("confirms");
        QTest::newRow("seconds 59") << QByteArray("\x18\x05\x11\x0C\x22\x3B") << true;
        // The upper limits are inclusive: 24, 60 and 60 still pass.
        QTest::newRow("hour 24, minute and second 60") << QByteArray("\x18\x05\x11\x18\x3C\x3C") << true;
        QTest::newRow("hour 25") << QByteArray("\x18\x05\x11\x19\x00\x00") << false;
        QTest::newRow("second 61") << QByteArray("\x18\x05\x11\x00\x00\x3D") << false;
        QTest::newRow("the day before") << QByteArray("\x18\x05\x10\x0C\x00\x00") << false;
        QTest::newRow("another year") << QByteArray("\x19\x05\x11\x0C\x00\x00") << false;
        QTest::newRow("too short") << QByteArray("\x18\x05\x11\x0C\x22") << false;
    }
    void readBackCheck()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, confirms);
        QByteArray answer = "\x02";
        // Each field travels as its value plus 16, so year 24 becomes byte 40.
        for (char value : fields)
            answer += char(value + 16);
        // Only a date is handed over, so the time fields can be checked for their range but not
        // against the time sent.
        QCOMPARE(readBackConfirms(answer, QDate(2024, 5, 17)), confirms);
    }
};

// Starts a QCoreApplication without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestMaintenanceExchanges)
#include "tst_maintenanceexchanges.moc"
