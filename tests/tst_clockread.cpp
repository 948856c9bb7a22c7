// Reading the scanner's clock without setting it: the read-back answer decoded, and the reading
// against the simulated scanner on the fake clock.
#include "clocksync.h"
#include "fakeclock.h"
#include "fakescannerport.h"
#include "heldport.h"
#include "scannermodel.h"
#include "simframes.h"

#include <QtTest>

// Checks the decoding of a read-back answer by itself, then a whole clock reading over a simulated
// line. The decoding rows build an answer byte by byte and compare the result with a QDateTime, an
// invalid one standing for no result. The reading tests let ClockSync work on a held line whose
// port and clock are fakes, then look at such things as the reading, the frames written, the fake
// time spent and whether the port was closed again.
Q_DECLARE_METATYPE(ClockReadOutcome)

namespace {

const QByteArray kPassword = "ab12    ";

enum class Fault {
    None,
    Silent,
    Garbage
};

} // namespace

class TestClockRead : public QObject
{
    Q_OBJECT

private slots:
    void readBackTime_data()
    {
        QTest::addColumn<QByteArray>("fields"); // year in the century, month, day, hour, minute, second
        QTest::addColumn<QDateTime>("time");    // invalid: nothing
        QTest::newRow("new year's eve") << QByteArray("\x1A\x0C\x1F\x08\x29\x07")
                                        << QDateTime(QDate(2026, 12, 31), QTime(8, 41, 7));
        QTest::newRow("leap day, last second")
            << QByteArray("\x18\x02\x1D\x17\x3B\x3B") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        // The length 6 is given because the first byte is zero: without it QByteArray would take
        // the literal as an empty C string.
        QTest::newRow("year 00") << QByteArray("\x00\x01\x01\x00\x00\x00", 6)
                                 << QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        QTest::newRow("30 February") << QByteArray("\x18\x02\x1E\x0C\x00\x00") << QDateTime();
        QTest::newRow("month 13") << QByteArray("\x18\x0D\x01\x0C\x00\x00") << QDateTime();
        // The sync's check lets hour 24 and minute 60 pass; as a time they are none.
        QTest::newRow("hour 24") << QByteArray("\x18\x05\x11\x18\x00\x00") << QDateTime();
        QTest::newRow("minute 60") << QByteArray("\x18\x05\x11\x0C\x3C\x00") << QDateTime();
        QTest::newRow("year 100") << QByteArray("\x64\x05\x11\x0C\x00\x00") << QDateTime();
        QTest::newRow("too short") << QByteArray("\x18\x05\x11\x0C\x22") << QDateTime();
    }
    void readBackTime()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QDateTime, time);
        // Fields travel as value plus 16, behind a leading 0x02: year 26 goes as 42 and month 12
        // as 28. The three bytes 0D 20 03 close the answer.
        QByteArray answer = "\x02";
        for (char value : fields)
            answer += char(value + 16);
        // The leading :: is needed, as the slot of the same name hides the free function here.
        const std::optional<QDateTime> read = ::readBackTime(answer + "\x0D\x20\x03");
        QCOMPARE(read.has_value(), time.isValid());
        if (read)
            QCOMPARE(*read, time);
        // A code below 16 is no field at all.
        if (fields.size() == 6) {
            // Index 1 is the first field, behind the leading 0x02, and 0x0F is one below the
            // lowest code.
            answer[1] = '\x0F';
            QVERIFY(!::readBackTime(answer).has_value());
        }
    }

    // One read-back frame, nothing set: the scanner's clock stays an hour ahead.
    void readClock()
    {
        FakeClock clock;
        ScannerModel model;
        model.setPassword(kPassword);
        model.setClockOffsetSecs(3600);
        FakeScannerPort port(model, clock);
        HeldLine held = heldLine(port);
        // Taken before the call, so that the frame and the reading are both checked against one
        // fixed time.
        const QDateTime pcTime = clock.now();

        const ClockReading reading = ClockSync(held, clock).readClock(kPassword, pcTime);
        QCOMPARE(reading.outcome, ClockReadOutcome::Read);
        QCOMPARE(reading.time, pcTime.addSecs(3600));
        QCOMPARE(port.writes, (QList<QByteArray>{simframes::frame(kPassword + 'R' + simframes::timeChars(pcTime))}));
        QCOMPARE(model.clockOffsetSecs(), 3600);
        QVERIFY(!port.isOpen());
    }

    void readClockFailures_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<ClockReadOutcome>("outcome");
        QTest::addColumn<int>("waitedMs");
        // A silent scanner costs the whole read-back timeout of fake time; garbage is turned down
        // with no time passed, hence 0.
        QTest::newRow("silent") << Fault::Silent << ClockReadOutcome::NoReadBack << ClockSync::kReadBackTimeoutMs;
        QTest::newRow("garbage") << Fault::Garbage << ClockReadOutcome::NotATime << 0;
    }
    void readClockFailures()
    {
        QFETCH(Fault, fault);
        QFETCH(ClockReadOutcome, outcome);
        QFETCH(int, waitedMs);
        FakeClock clock;
        ScannerModel model;
        model.setFullSpeed(true);
        model.faults().silent = fault == Fault::Silent;
        model.faults().garbage = fault == Fault::Garbage;
        FakeScannerPort port(model, clock);
        HeldLine held = heldLine(port);

        const ClockReading reading = ClockSync(held, clock).readClock(kPassword, clock.now());
        QCOMPARE(reading.outcome, outcome);
        QVERIFY(!reading.time.isValid());
        QCOMPARE(clock.msecs(), qint64(waitedMs));
        QCOMPARE(port.writes.size(), 1);
        QVERIFY(!port.isOpen());
    }

    void readClockOnAPortThatCannotBeOpened()
    {
        FakeClock clock;
        FakeSerialPort port;
        HeldLine held = heldLine(port);
        // Port 1 is barred after heldLine has wrapped the port and before readClock asks for it,
        // so the failure shows as the reading's outcome.
        port.unopenablePorts.insert(1);
        const ClockReading reading = ClockSync(held, clock).readClock(kPassword, clock.now());
        QCOMPARE(reading.outcome, ClockReadOutcome::PortError);
        QVERIFY(port.writes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClockRead)
#include "tst_clockread.moc"
