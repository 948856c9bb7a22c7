// The Qt side of the seams without windows: port names, the per-user store, the serial port.
#include "fakeuserstore.h"
#include "portnames.h"
#include "qtserialport.h"
#include "qtuserstore.h"
#include "testpty.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A per-user store folder of its own while it lives; then the test's folder again.
class StoreFolder
{
public:
    // setPath() affects only QSettings objects made afterwards, so a StoreFolder must come before
    // the store that is to use it.
    StoreFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path()); }
    ~StoreFolder()
    {
        // Runs before m_dir is destroyed, so the path no longer points to the folder when that is
        // deleted. The variable was set in initTestCase().
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Tests without a StoreFolder share the folder m_config for the whole run, so what one writes
// there the next can read. Tests that lay down a settings file by hand use a StoreFolder to stay
// apart.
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
        // Without an entry in the store, COM n is /dev/ttyS(n-1): 1 gives ttyS0 and 16 gives
        // ttyS15.
        QCOMPARE(portDeviceName(1, store), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(portDeviceName(16, store), QStringLiteral("/dev/ttyS15"));
        store.setValue("Ports", "COM3", "/dev/ttyUSB0");
        QCOMPARE(portDeviceName(3, store), QStringLiteral("/dev/ttyUSB0"));
        // The entry for COM3 must match the whole name, so COM13 still gets its default.
        QCOMPARE(portDeviceName(13, store), QStringLiteral("/dev/ttyS12"));
    }

    // A store that is there but cannot be read maps no COM number, never a guessed /dev/ttyS<n-1>,
    // and the port that is given no device fails to open at once.
    void unreadableStoreMapsNoPort()
    {
        // Differs from the readable fake only in reporting a problem, so the failure below can
        // come from nothing else.
        struct UnreadableStore : FakeUserStore
        {
            QString unreadable() const override { return QStringLiteral("~/.config/x.conf: cannot be read"); }
        };
        FakeUserStore readable;
        readable.setValue("Ports", "COM3", "/dev/ttyUSB0");
        QCOMPARE(mappedPortDevice(3, readable).value(), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(mappedPortDevice(1, readable).value(), QStringLiteral("/dev/ttyS0"));
        const UnreadableStore unreadable;
        // Port 1 has no entry and gave /dev/ttyS0 just above; here that fallback must not be used,
        // and the store's own message is handed on unchanged.
        const Result<QString> device = mappedPortDevice(1, unreadable);
        QVERIFY(!device.ok());
        QCOMPARE(device.failure().message(), QStringLiteral("~/.config/x.conf: cannot be read"));

        QtSerialPort port([](int) { return QString(); });
        QVERIFY(!port.open());
        QCOMPARE(port.errorString(), QStringLiteral("no device is known for the port"));
    }

    void userStoreKeepsValuesInItsOwnFile()
    {
        {
            // The block ends this store's life before the second one reads, so the values have to
            // outlast the object that wrote them.
            QtUserStore store;
            store.setValue("Data", "RTC", "True");
            store.setValue("Ports", "COM1", "/tmp/link");
        }
        QtUserStore again;
        QCOMPARE(again.value("Data", "RTC"), QStringLiteral("True"));
        // A key that was never written reads as an empty string, not as an error.
        QCOMPARE(again.value("Data", "MID"), QString());
        QCOMPARE(portDeviceName(1, again), QStringLiteral("/tmp/link"));

        QFile file(m_config.filePath("Orvix850/Orvix850.conf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("[Data]\nRTC=True"));
        QVERIFY(text.contains("[Ports]\nCOM1=/tmp/link"));
    }

    // QSettings reads an unquoted value with commas as a list; the store gives it back as text.
    void userStoreReadsValuesWithCommasAsWritten()
    {
        const StoreFolder folder;
        QVERIFY(QDir().mkpath(folder.path() + "/Orvix850"));
        QFile file(folder.path() + "/Orvix850/Orvix850.conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The unquoted list loses the blanks around its commas, so "item, ignore ,quantity" comes
        // back as "item,ignore,quantity"; the quoted value keeps its blank.
        file.write("[Records]\nLayout=item, ignore ,quantity\nLayout/ORVIX001=\"item, site\"\nEmpty=\n");
        file.close();
        QtUserStore store;
        QCOMPARE(store.value("Records", "Layout"), QStringLiteral("item,ignore,quantity"));
        QCOMPARE(store.value("Records", "Layout/ORVIX001"), QStringLiteral("item, site"));
        QCOMPARE(store.value("Records", "Empty"), QString());
        store.setValue("Records", "Layout", "a,b");
        QCOMPARE(QtUserStore().value("Records", "Layout"), QStringLiteral("a,b"));
    }

    // A write after the other side hung up is a failure, never reported as done.
    void writeAfterTheLineWentAway()
    {
        TestPty pty;
        QVERIFY(!pty.path().isEmpty());
        // Drops the test's own hold on the slave side, so the port's descriptor is the one that
        // counts; the master stays open and keeps the path usable.
        pty.closeSlave();
        const QString device = pty.path();
        QtSerialPort port([device](int) { return device; });
        QVERIFY(port.open());

        QVERIFY(port.write("ping"));
        char got[8] = {};
        // No event loop runs between the write and this read, so write() may not leave the bytes
        // queued for one. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(::read(pty.master(), got, sizeof got), ssize_t(4));
        QCOMPARE(QByteArray(got, 4), QByteArray("ping"));

        pty.closeMaster();
        QVERIFY(!port.write(QByteArray(64, 'x')));
        QVERIFY(!port.errorString().isEmpty());
        // The failure lasts: a later, shorter write must not be reported as done either.
        QVERIFY(!port.write("again"));
    }

    // A store that is there but cannot serve is told apart from one that is missing.
    void unreadableStore_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("settings") << QByteArray("[Ports]\nCOM1=/dev/ttyUSB0\n") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("broken section header") << QByteArray("[Ports\nCOM1=/dev/ttyUSB0\n") << "not a settings file";
        // The length is given because the data holds NUL bytes, at which a plain C string would
        // end.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not a settings file";
    }
    void unreadableStore()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        const StoreFolder folder;
        // With no file yet the store is merely missing, which is no problem to report.
        QCOMPARE(QtUserStore().unreadable(), QString());
        QVERIFY(QDir().mkpath(folder.path() + "/Orvix850"));
        QFile file(folder.path() + "/Orvix850/Orvix850.conf");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        QCOMPARE(QtUserStore().unreadable(), problem.isEmpty() ? problem : file.fileName() + ": " + problem);
    }
    void storeThatCannotBeRead()
    {
        {
            const StoreFolder folder;
            // Makes a directory where the settings file belongs, so opening it fails for every
            // user, root included.
            QVERIFY(QDir().mkpath(folder.path() + "/Orvix850/Orvix850.conf"));
            QCOMPARE(QtUserStore().unreadable(),
                     folder.path() + "/Orvix850/Orvix850.conf: cannot be read: file to open is a directory");
        }
        // Placed after the directory case so that root still runs that one; only the permission
        // case below depends on the user.
        if (geteuid() == 0)
            QSKIP("root reads a file of mode 000");
        const StoreFolder folder;
        QVERIFY(QDir().mkpath(folder.path() + "/Orvix850"));
        QFile file(folder.path() + "/Orvix850/Orvix850.conf");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Ports]\n") == 8);
        file.close();
        // Takes away all permissions. The temporary folder can still be removed, since deleting a
        // file needs rights on its directory and not on the file.
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        QCOMPARE(QtUserStore().unreadable(), file.fileName() + ": cannot be read: Permission denied");
    }

private:
    QTemporaryDir m_config;
};

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
