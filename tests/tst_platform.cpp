// The Qt side of the seams without windows: port names, the per-user store.
#include "fakeuserstore.h"
#include "portnames.h"
#include "qtuserstore.h"

#include <QTemporaryDir>
#include <QtTest>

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

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
