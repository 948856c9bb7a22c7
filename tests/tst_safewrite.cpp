// The safe writer: regular files replaced atomically, links kept, FIFOs, devices and sockets
// written in place, and every failure with the system's reason; the sync after a FIFO.
#include "devicenode.h"
#include "disksync.h"
#include "filesizelimit.h"
#include "safewrite.h"
#include "testfifo.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// 17 bytes against the 5000 of kNew, so a file left half written or merely overwritten at its
// start matches neither.
const QByteArray kOld("the old content\r\n");
const QByteArray kNew(5000, 'n');

// The expected text is built from the errno code with strerror when the test runs, so a comparison
// doesn't depend on one wording or language of the system's messages.
QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// QDir::System brings in FIFOs, sockets, device nodes and dangling links, which a plain listing
// leaves out; QDir::Hidden brings in dot files. A temporary file left beside the target therefore
// shows up as an extra name. Names come sorted, so "link.txt" stands before "target.txt".
QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Each test makes its own temporary folder, puts one kind of target in it, calls safeWrite on it
// and then checks three things: what arrived, what kind of node the path still is, and through
// entries() that nothing else stayed in the folder. No state is shared between tests, so they can
// run alone or in another order.
class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void regularFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }
    void regularFile()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        if (existing)
            QVERIFY(putFile(path, kOld));
        QString error;
        QVERIFY(safeWrite(path, kNew, &error));
        QCOMPARE(fileBytes(path), kNew);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(entries(dir), QStringList{"out.txt"});
    }

    void fifoIsWrittenNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe");
        // The reader has to be there before the write: opening a FIFO for writing waits for a
        // reader, or fails at once if non-blocking.
        TestFifo reader(path);
        QVERIFY(reader.isOpen());
        QString error;
        QVERIFY2(safeWrite(path, kNew, &error), qPrintable(error));
        QCOMPARE(reader.received(), kNew);
        QVERIFY(isFifo(path));
        QCOMPARE(entries(dir), QStringList{"pipe"});
    }

    void symbolicLinkStaysALink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to a file") << true;
        // With a dangling link the write has to create the target through the link; both rows then
        // end with the same two names in the folder.
        QTest::newRow("dangling") << false;
    }
    void symbolicLinkStaysALink()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString target = dir.filePath("target.txt");
        const QString link = dir.filePath("link.txt");
        if (targetExists)
            QVERIFY(putFile(target, kOld));
        QVERIFY(QFile::link(target, link));
        QVERIFY(safeWrite(link, kNew));
        // A rename onto the link's own path would leave a regular file here and the target
        // untouched.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(fileBytes(target), kNew);
        QCOMPARE(entries(dir), (QStringList{"link.txt", "target.txt"}));
    }

    // Nodes made here, never the machine's own /dev/null or /dev/full.
    void deviceNodeIsWrittenNotReplaced_data()
    {
        QTest::addColumn<unsigned>("minor");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a null device") << 3u << true << QString();
        QTest::newRow("a full device") << 7u << false << systemReason(ENOSPC);
    }
    void deviceNodeIsWrittenNotReplaced()
    {
        QFETCH(unsigned, minor);
        QFETCH(bool, written);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("device");
        // Making a device node takes a privilege that an ordinary user or a container often lacks,
        // so the row is skipped rather than failed.
        if (!makeDeviceNode(path, 1, minor))
            QSKIP("device nodes cannot be made here");
        QString error;
        QCOMPARE(safeWrite(path, kNew, &error), written);
        QCOMPARE(error, reason);
        struct stat node = {};
        // lstat looks at the path itself without following a link. Type and device number together
        // show that the node is the one made above.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &node), 0);
        QVERIFY(S_ISCHR(node.st_mode));
        QCOMPARE(node.st_rdev, makedev(1, minor));
        QCOMPARE(entries(dir), QStringList{"device"});
    }

    void socketIsWrittenNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sock");
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address{};
        // Strictly less, so that one byte of the zeroed address is left to end the path, which is
        // copied below without its terminator.
        QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        // Non-blocking, so that a writer that never connected fails the test instead of hanging it.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        QVERIFY(listener >= 0);
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
        // Once the socket listens, the kernel completes a connection and holds its bytes until
        // accept. That lets one thread write first and accept afterwards, with a message of 13
        // bytes that fits the buffer.
        QCOMPARE(::listen(listener, 1), 0);
        const QByteArray bytes("a few bytes\r\n");
        QString error;
        QVERIFY2(safeWrite(path, bytes, &error), qPrintable(error));
        const int peer = ::accept(listener, nullptr, nullptr);
        QVERIFY(peer >= 0);
        QByteArray got(100, '\0');
        got.resize(::read(peer, got.data(), size_t(got.size())));
        ::close(peer);
        ::close(listener);
        QCOMPARE(got, bytes);
        struct stat node = {};
        QCOMPARE(::lstat(native.constData(), &node), 0);
        QVERIFY(S_ISSOCK(node.st_mode));
    }

    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.txt");
        QVERIFY(putFile(path, kOld));
        QString error;
        bool ok = true;
        {
            // The limit of 100 bytes stands in for a full disk: the 5000 bytes of kNew can't fit.
            // The block ends it before the checks, so it covers the write alone; ok is declared
            // outside to outlive it.
            const FileSizeLimit full(100);
            ok = safeWrite(path, kNew, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, systemReason(EFBIG));
        QCOMPARE(fileBytes(path), kOld);
        QCOMPARE(entries(dir), QStringList{"kept.txt"});
    }

    void failedCommitKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.txt");
        QVERIFY(putFile(path, kOld));
        bool committed = false;
        const auto failingCommit = [&committed](QSaveFile &file) {
            // After cancelWriting, QSaveFile's commit returns false and discards the temporary
            // file, which gives a failure at the very last step, when all the bytes have been
            // written.
            file.cancelWriting();
            committed = file.commit();
            return committed;
        };
        QString error;
        QVERIFY(!safeWrite(path, kNew, &error, failingCommit));
        QVERIFY(!committed);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(path), kOld);
        QCOMPARE(entries(dir), QStringList{"kept.txt"});
    }

    // Once written, a FIFO has nothing on the disk; the sync must not wait for another writer.
    void syncAfterWritingAFifo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe");
        {
            // The block closes the reader before the sync, so the FIFO has nobody at its other
            // end. A sync that opened it and waited for a peer would hang here.
            TestFifo reader(path);
            QVERIFY(reader.isOpen());
            QVERIFY(safeWrite(path, kNew));
            QCOMPARE(reader.received(), kNew);
        }
        QString error;
        QVERIFY2(syncToDisk(path, &error), qPrintable(error));
        QVERIFY(isFifo(path));
    }

    void folderIsRefused()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!safeWrite(dir.path(), kNew, &error));
        QCOMPARE(error, systemReason(EISDIR));
        QVERIFY(QFileInfo(dir.path()).isDir());
    }

    void missingFolderSaysWhy()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!safeWrite(dir.filePath("no/such/folder/out.txt"), kNew, &error));
        // "Unknown error" is what Qt gives when no reason was recorded, so that text counts as a
        // missing reason.
        QVERIFY2(!error.isEmpty() && !error.contains("Unknown error"), qPrintable(error));
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
