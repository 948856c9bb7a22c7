// Uploading a full memory from orvix-scanner-sim over a pseudo-terminal, with the real serial port and clock.
#include "qtserialport.h"
#include "simprocess.h"
#include "systemclock.h"
#include "uploadconversion.h"
#include "uploadexchange.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRecords = 10000;
// Data lengths that make the stream exactly the scanner's 224 KB.
constexpr int kLongRecords = 9362;
constexpr int kFullMemory = 224 * 1024;

QByteArray stampChars(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    const int values[] = {d.year() - 2000, d.month(), d.day(), t.hour(), t.minute(), t.second()};
    QByteArray chars;
    for (int value : values)
        chars += char(value + 16);
    return chars;
}

} // namespace

class TestUploadE2e : public QObject
{
    Q_OBJECT

private slots:
    // Takes about four real seconds: the link check and the closing silence.
    void fullMemoryByteForByte()
    {
        QTemporaryDir dir;
        const QString recordsPath = dir.filePath("records.txt");
        QByteArray recordsFile;
        QByteArray expected = QByteArray("\x02"
                                         "ORVIX001")
                              + QByteArray::number(kRecords);
        const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
        for (int n = 0; n < kRecords; ++n) {
            const QDateTime time = first.addSecs(n * 37);
            const QByteArray data = QByteArray::number(n).rightJustified(n < kLongRecords ? 14 : 13, '0');
            recordsFile += time.toString("yyyy-MM-dd HH:mm:ss").toLatin1() + ',' + data + '\n';
            expected += stampChars(time) + 'A' + data + ",\r";
        }
        QCOMPARE(expected.size(), kFullMemory);
        QFile file(recordsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(recordsFile);
        file.close();

        SimProcess sim({"--records", recordsPath, "--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        SystemClock clock;
        const UploadResult result = UploadExchange(port, clock).run(1, {});

        QCOMPARE(result.outcome, UploadOutcome::Received);
        QCOMPARE(result.stream.size(), expected.size());
        QVERIFY(result.stream == expected);
        QVERIFY(!port.isOpen());

        const Conversion conversion = convertUpload(result.stream, {true, false, 2024});
        QVERIFY(conversion.text.startsWith("10000 record(s) received\r\n \r\n2024/01/01 00:00:00,00000000000000\r\n"));
        QCOMPARE(conversion.lineCount, kRecords);
        QCOMPARE(sim.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUploadE2e)
#include "tst_upload_e2e.moc"
