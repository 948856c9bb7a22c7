// Uploading a full memory from orvix-scanner-sim over a pseudo-terminal, with the real serial port and clock.
#include "fullmemory.h"
#include "heldport.h"
#include "qtserialport.h"
#include "simprocess.h"
#include "systemclock.h"
#include "uploadconversion.h"
#include "uploadexchange.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Sends a full scanner memory, 224 * 1024 bytes, from a simulator process through the serial port
// class and checks that what arrives equals what was generated. The generated records go into a
// temporary file that the simulator reads, the port opens the path the simulator reports, and the
// received stream is then converted to text. The port's lambda refers to the simulator, which is
// therefore declared before the port and outlives it.
class TestUploadE2e : public QObject
{
    Q_OBJECT

private slots:
    // Takes about four real seconds: the link check and the closing silence.
    void fullMemoryByteForByte()
    {
        const FullMemory memory = fullMemory();
        QCOMPARE(memory.stream.size(), 224 * 1024);
        QTemporaryDir dir;
        QFile file(dir.filePath("records.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(memory.recordsFile);
        // Closing flushes the records to the file; the simulator is another process and would
        // otherwise read too few.
        file.close();

        SimProcess sim({"--records", file.fileName(), "--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        HeldLine held = heldLine(port);
        SystemClock clock;
        const UploadResult result = UploadExchange(held, clock).run({});

        QCOMPARE(result.outcome, UploadOutcome::Received);
        QCOMPARE(result.stream.size(), memory.stream.size());
        QVERIFY(result.stream == memory.stream);
        QVERIFY(!port.isOpen());

        const Conversion conversion = convertUpload(result.stream, {true, false, 2024});
        QVERIFY(conversion.text.startsWith("10000 record(s) received\r\n \r\n2024/01/01 00:00:00,00000000000000\r\n"));
        QCOMPARE(conversion.lineCount, 10000);
        QCOMPARE(sim.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUploadE2e)
#include "tst_upload_e2e.moc"
