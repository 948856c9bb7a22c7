// The simulated scanner's line faults and its cradle, through the fake port on the fake clock.
#include "fakeclock.h"
#include "fakescannerport.h"
#include "recordgenerator.h"
#include "scannermodel.h"

#include <QtTest>

namespace {

// Blank password: the checksums are those of the letters alone, written out by hand.
const QByteArray kDataRequest("\x02        D\x0Dq\x03");
const QByteArray kLogin("\x02P        \x0D}\x03");
const QByteArray kErase("\x02        E\x0Dr\x03");
const QByteArray kAck("\x02\x06\x0D\x33\x03");

struct Line
{
    FakeClock clock;
    ScannerModel model;
    FakeScannerPort port{model, clock};

    explicit Line(int records = 400)
    {
        model.setRecords(recordgenerator::generate(records, clock.now()));
        port.open();
    }

    // As an upload reads: look every 50 ms, take what waits, until 5 s of silence or the line goes.
    QByteArray upload()
    {
        port.write(kDataRequest);
        QByteArray received;
        qint64 quietSince = clock.msecs();
        while (port.isOpen() && clock.msecs() - quietSince < 5000) {
            clock.waitMs(50);
            if (port.bytesWaiting() > 0) {
                received += port.readAll();
                quietSince = clock.msecs();
            }
        }
        return received;
    }
};

enum class After {
    Open,   // the port is still open, the scanner still answers
    HungUp, // the port has failed and the device does not open again
};

} // namespace

Q_DECLARE_METATYPE(After)

class TestSimFaults : public QObject
{
    Q_OBJECT

private slots:
    void uploadFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("fullSpeed");
        QTest::addColumn<int>("firstBytes");  // -1: the whole stream
        QTest::addColumn<int>("secondBytes"); // of a second upload, when the line is still there
        QTest::addColumn<After>("after");
        QTest::newRow("cut") << "cut" << 1000 << false << 1000 << 1000 << After::Open;
        QTest::newRow("cut, full speed") << "cut" << 1000 << true << 1000 << 1000 << After::Open;
        QTest::newRow("cut-once") << "cut-once" << 1000 << false << 1000 << -1 << After::Open;
        QTest::newRow("cut-once, full speed") << "cut-once" << 1000 << true << 1000 << -1 << After::Open;
        QTest::newRow("cut-once at 0") << "cut-once" << 0 << true << 0 << -1 << After::Open;
        QTest::newRow("cut-once beyond the stream") << "cut-once" << 1000000 << true << -1 << -1 << After::Open;
        QTest::newRow("hangup") << "hangup" << 1000 << false << 1000 << 0 << After::HungUp;
        QTest::newRow("hangup, full speed") << "hangup" << 1000 << true << 1000 << 0 << After::HungUp;
        QTest::newRow("hangup at 0") << "hangup" << 0 << true << 0 << 0 << After::HungUp;
        QTest::newRow("hangup beyond the stream") << "hangup" << 1000000 << true << -1 << -1 << After::Open;
    }
    void uploadFaults()
    {
        QFETCH(QString, fault);
        QFETCH(int, bytes);
        QFETCH(bool, fullSpeed);
        QFETCH(int, firstBytes);
        QFETCH(int, secondBytes);
        QFETCH(After, after);
        Line line;
        line.model.setFullSpeed(fullSpeed);
        ScannerFaults &faults = line.model.faults();
        (fault == "cut"        ? faults.cutAfterBytes
         : fault == "cut-once" ? faults.cutOnceAfterBytes
                               : faults.hangUpAfterBytes) = bytes;
        const QByteArray stream = line.model.uploadStream();
        QVERIFY(stream.size() > 5000);

        QCOMPARE(line.upload(), firstBytes < 0 ? stream : stream.left(firstBytes));
        if (after == After::HungUp) {
            QVERIFY(!line.port.isOpen());
            QCOMPARE(line.port.errorString(), QStringLiteral("the device went away"));
            QVERIFY(!line.port.open());
            QVERIFY(!line.port.write(kLogin));
            return;
        }
        QVERIFY(line.port.isOpen());
        QCOMPARE(line.upload(), secondBytes < 0 ? stream : stream.left(secondBytes));
        line.port.write(kLogin);
        line.clock.waitMs(100);
        QCOMPARE(line.port.readAll(), kAck);
    }

    // Half a second after the last byte the line goes; a reader that comes late still gets every byte.
    void hangUpComesAfterTheLastByte()
    {
        Line line;
        line.model.faults().hangUpAfterBytes = 1000;
        line.clock.advance(10000);
        line.port.write(kDataRequest);
        // 1000 bytes at 1920 a second: the last one is in after 521 ms.
        QCOMPARE(line.model.hangUpMs(), std::optional<qint64>(10000 + 521 + 500));
        line.clock.waitMs(60000);
        QCOMPARE(line.port.bytesWaiting(), 1000);
        QVERIFY(line.port.isOpen());
        QCOMPARE(line.port.readAll(), line.model.uploadStream().left(1000));
        QCOMPARE(line.port.bytesWaiting(), 0);
        QVERIFY(!line.port.isOpen());

        Line onTime;
        onTime.model.faults().hangUpAfterBytes = 1000;
        onTime.port.write(kDataRequest);
        onTime.clock.waitMs(1020);
        QCOMPARE(onTime.port.readAll().size(), 1000);
        QCOMPARE(onTime.port.bytesWaiting(), 0);
        QVERIFY(onTime.port.isOpen());
        onTime.clock.waitMs(1);
        QCOMPARE(onTime.port.bytesWaiting(), 0);
        QVERIFY(!onTime.port.isOpen());
    }

    // A stall before the hang-up still brings exactly the bytes asked for.
    void hangUpAfterAStall()
    {
        Line line;
        line.model.setFullSpeed(true);
        line.model.faults().stallMs = 4000;
        line.model.faults().hangUpAfterBytes = 3000;
        QString note;
        line.model.onExchange = [&note](const QByteArray &, const QByteArray &, const QString &n) { note = n; };
        const QByteArray stream = line.model.uploadStream();
        line.port.write(kDataRequest);
        // The --verbose log says what the fault did.
        QCOMPARE(note, QStringLiteral("upload of 400 records, the line goes away after 3000 bytes"));
        QCOMPARE(line.port.readAll(), stream.left(1500));
        line.clock.waitMs(4000);
        QCOMPARE(line.port.readAll(), stream.mid(1500, 1500));
        line.clock.waitMs(499);
        QCOMPARE(line.port.bytesWaiting(), 0);
        QVERIFY(line.port.isOpen());
        line.clock.waitMs(1);
        QCOMPARE(line.port.bytesWaiting(), 0);
        QVERIFY(!line.port.isOpen());
    }

    // Only uploads are cut or hung up; other answers come whole and leave the fault for the upload.
    void otherAnswersAreWhole()
    {
        Line line;
        line.model.setFullSpeed(true);
        line.model.faults().cutOnceAfterBytes = 3;
        QString note;
        line.model.onExchange = [&note](const QByteArray &, const QByteArray &, const QString &n) { note = n; };
        line.port.write(kLogin);
        QCOMPARE(line.port.readAll(), kAck);
        QCOMPARE(note, QStringLiteral("login"));
        const QByteArray stream = line.model.uploadStream();
        QCOMPARE(line.upload(), stream.left(3));
        QCOMPARE(note, QStringLiteral("upload of 400 records, cut after 3 of %1 bytes").arg(stream.size()));

        Line hanging;
        hanging.model.setFullSpeed(true);
        hanging.model.faults().hangUpAfterBytes = 3;
        hanging.port.write(kLogin);
        hanging.clock.waitMs(1000);
        QCOMPARE(hanging.port.readAll(), kAck);
        QCOMPARE(hanging.model.hangUpMs(), std::optional<qint64>());
        QCOMPARE(hanging.upload(), hanging.model.uploadStream().left(3));
        QVERIFY(!hanging.port.isOpen());
    }

    // Out of its cradle the scanner hears nothing: no answer, no erase; docked again it answers.
    void undockedAnswersNothing()
    {
        Line line(3);
        line.model.setDocked(false);
        QVERIFY(!line.model.docked());
        for (const QByteArray &frame : {kLogin, kErase, kDataRequest}) {
            line.port.write(frame);
            line.clock.waitMs(10000);
            QCOMPARE(line.port.readAll(), QByteArray());
        }
        QCOMPARE(line.model.records().size(), 3);

        // Half a frame before the dock is lost with it.
        line.port.write(kLogin.left(6));
        line.model.setDocked(true);
        line.port.write(kLogin.mid(6));
        line.clock.waitMs(100);
        QCOMPARE(line.port.readAll(), QByteArray());
        line.port.write(kLogin);
        line.clock.waitMs(100);
        QCOMPARE(line.port.readAll(), kAck);
    }

    // Taken out in mid-upload: the rest never comes, and the next answer after docking is not held up by it.
    void undockedInMidUpload()
    {
        Line line;
        const QByteArray stream = line.model.uploadStream();
        line.port.write(kDataRequest);
        line.clock.waitMs(1000);
        const QByteArray first = line.port.readAll();
        QCOMPARE(first, stream.left(1920));
        line.model.setDocked(false);
        line.clock.waitMs(60000);
        QCOMPARE(line.port.readAll(), QByteArray());
        line.model.setDocked(true);
        line.port.write(kLogin);
        line.clock.waitMs(3);
        QCOMPARE(line.port.readAll(), kAck);
    }

    // After an erase the scanner holds no records, through a trip out of the cradle too.
    void eraseLeavesNoRecords()
    {
        Line line(5);
        line.model.setFullSpeed(true);
        line.model.setEraseDelayMs(0);
        line.port.write(kErase);
        QCOMPARE(line.port.readAll(), kAck);
        QVERIFY(line.model.records().isEmpty());
        line.model.setDocked(false);
        line.model.setDocked(true);
        QCOMPARE(line.upload(), QByteArray("\x02ORVIX00100000"));
    }
};

QTEST_GUILESS_MAIN(TestSimFaults)
#include "tst_simfaults.moc"
