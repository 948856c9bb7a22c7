// Transmitting to orvix-scanner-sim over a pseudo-terminal, with the real serial port and clock.
#include "heldport.h"
#include "qtserialport.h"
#include "settingsfile.h"
#include "settingsimage.h"
#include "simprocess.h"
#include "systemclock.h"
#include "transmitexchange.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// Sends a full settings image through TransmitExchange to a simulator process and compares the
// file it saves with the image sent. Port and clock are real, so the settle takes real time.
class TestTransmitE2e : public QObject
{
    Q_OBJECT

private slots:
    // Takes a few real seconds: the scanner's erase and the settle after it.
    void scannerKeepsWhatWasSent()
    {
        // Declared before sim, so the folder outlives the process that writes into it.
        QTemporaryDir dir;
        const QString saved = dir.filePath("received.msr");
        SimProcess sim({"--password", "abc", "--save-settings", saved, "--full-speed"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));

        SettingsImage image;
        // Values wrap at 256, for example n = 7 gives 270, stored as 14. The factor is odd, so the
        // 128 bytes all differ and a swapped pair would show.
        for (int n = 0; n < SettingsImage::kDataBytes; ++n)
            image.setByte(n, quint8(n * 37 + 11));
        image.setByte(0, 0xAB);
        image.setByte(127, 0xFF);

        // Ignores the port number and opens the simulator's pseudo-terminal.
        QtSerialPort port([&sim](int) { return sim.devicePath(); });
        HeldLine held = heldLine(port);
        SystemClock clock;
        TransmitExchange exchange(held, clock);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(exchange.run("abc     ", image), TransmitOutcome::Accepted);
        QVERIFY(!port.isOpen());
        QVERIFY(timer.elapsed() >= TransmitExchange::kSettleMs);

        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settingsfile::toText(image));
        QCOMPARE(sim.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTransmitE2e)
#include "tst_transmit_e2e.moc"
