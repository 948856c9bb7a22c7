// The settings image's bit helpers and its guard against cells that do not exist.
#include "settingsimage.h"

#include <QProcess>
#include <QtTest>

class TestSettingsImage : public QObject
{
    Q_OBJECT

private slots:
    void bitsChangeOnlyTheirMask()
    {
        SettingsImage image;
        image.setByte(29, 0x31);
        QCOMPARE(image.bits(29, 0x30), quint8(0x30));
        QCOMPARE(image.bits(29, 0xC0), quint8(0));
        QVERIFY(image.anyBit(29, 0x01));
        image.setBits(29, 0xC0, true);
        QCOMPARE(image.byte(29), quint8(0xF1));
        image.setBits(29, 0x11, false);
        QCOMPARE(image.byte(29), quint8(0xE0));
        image.setBits(128, 0x80, true);
        QCOMPARE(image.cell(128), quint8(0x80));
    }

    // A cell outside 0 to 129 is a programming error: a debug build stops at an assertion, a
    // release build reads 0 and writes nothing. Either way nothing beyond the image is touched.
    void cellOutsideTheImage()
    {
        if (qEnvironmentVariableIsSet("ORVIX_OUTSIDE_CELL")) {
            SettingsImage image;
            image.setByte(130, 7);
            std::printf("read %d\n", image.byte(-1) + image.byte(130));
            std::exit(0);
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVIX_OUTSIDE_CELL"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // The test library reports the failed assertion on either channel.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("cellOutsideTheImage")});
        QVERIFY(child.waitForFinished(10000));
#ifdef QT_NO_DEBUG
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(child.readAll().contains("read 0"));
#else
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY(child.readAll().contains("cell index outside 0 to 129"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestSettingsImage)
#include "tst_settingsimage.moc"
