// The Qt side of the seams without windows: port names, the per-user store, the serial port.
#include "fakeuserstore.h"
#include "portnames.h"
#include "qtserialport.h"
#include "qtuserstore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before the first QSettings, so the real home is never written.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void portNames()
    {
        FakeUserStore store;
        QCOMPARE(portDeviceName(1, store), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(portDeviceName(16, store), QStringLiteral("/dev/ttyS15"));
        store.setValue("Ports", "COM3", "/dev/ttyUSB0");
        QCOMPARE(portDeviceName(3, store), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(portDeviceName(13, store), QStringLiteral("/dev/ttyS12"));
    }

    void userStoreKeepsValuesInItsOwnFile()
    {
        {
            QtUserStore store;
            store.setValue("Data", "RTC", "True");
            store.setValue("Ports", "COM1", "/tmp/link");
        }
        QtUserStore again;
        QCOMPARE(again.value("Data", "RTC"), QStringLiteral("True"));
        QCOMPARE(again.value("Data", "MID"), QString());
        QCOMPARE(portDeviceName(1, again), QStringLiteral("/tmp/link"));

        QFile file(m_config.filePath("Orvix850/Orvix850.conf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("[Data]\nRTC=True"));
        QVERIFY(text.contains("[Ports]\nCOM1=/tmp/link"));
    }

    // A write after the other side hung up is a failure, never reported as done.
    void writeAfterTheLineWentAway()
    {
        termios raw{};
        cfmakeraw(&raw);
        int master = -1;
        int slave = -1;
        char name[256] = {};
        QCOMPARE(::openpty(&master, &slave, name, &raw, nullptr), 0);
        ::close(slave);
        const QString device = QString::fromLocal8Bit(name);
        QtSerialPort port([device](int) { return device; });
        QVERIFY(port.open());

        QVERIFY(port.write("ping"));
        char got[8] = {};
        QCOMPARE(::read(master, got, sizeof got), ssize_t(4));
        QCOMPARE(QByteArray(got, 4), QByteArray("ping"));

        ::close(master);
        QVERIFY(!port.write(QByteArray(64, 'x')));
        QVERIFY(!port.errorString().isEmpty());
        QVERIFY(!port.write("again"));
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
