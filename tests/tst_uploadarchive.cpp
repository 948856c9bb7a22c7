// The raw data file and the archive of finished uploads in the per-user data folder.
#include "rawdatafile.h"
#include "testfiles.h"
#include "uploadarchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime kNoon(QDate(2024, 5, 17), QTime(12, 34, 56));
const QByteArray kStream = QByteArray("\x02"
                                      "ORVIX00100001")
                           + "\x1C\x15\x17\x19\x13\x10" + "AABC-12,\r";

const UploadVerdict kComplete{Completeness::Complete, 1, 1};
const UploadVerdict kPartial{Completeness::Incomplete, 2, 1};

} // namespace

class TestUploadArchive : public QObject
{
    Q_OBJECT

private slots:
    void rawDataFile()
    {
        QCOMPARE(::rawDataFile(kStream), kStream + "\r\n");
        QCOMPARE(::rawDataFile({}), QByteArray("\r\n"));
        QCOMPARE(streamOfRawDataFile(::rawDataFile(kStream)), kStream);
        // A stream of its own ending in CR LF keeps it.
        QCOMPARE(streamOfRawDataFile(::rawDataFile("ab\r\n")), QByteArray("ab\r\n"));
        QCOMPARE(streamOfRawDataFile("no line end"), QByteArray("no line end"));
    }

    void namedFromTimeAndMachineId_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("name");
        QTest::newRow("machine ID") << kStream << "20240517-123456-ORVIX001.raw";
        QTest::newRow("no STX") << QByteArray("ORVIX00100001") << "20240517-123456.raw";
        QTest::newRow("too short for an ID") << QByteArray("\x02"
                                                           "ABC")
                                             << "20240517-123456.raw";
        QTest::newRow("blanks in the ID") << QByteArray("\x02"
                                                        "AB 1    00001")
                                          << "20240517-123456-AB1.raw";
        // The ID comes from the scanner: it never reaches outside the folder.
        QTest::newRow("path characters in the ID") << QByteArray("\x02"
                                                                 "../x/ A100001")
                                                   << "20240517-123456-xA1.raw";
    }
    void namedFromTimeAndMachineId()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data/uploads");
        UploadArchive archive(folder);
        QVERIFY(archive.keep(stream, kComplete, kNoon));
        QCOMPARE(filesIn(folder), QStringList{name});
        QCOMPARE(archive.lastKept(), folder + "/" + name);
        QCOMPARE(fileBytes(archive.lastKept()), stream + "\r\n");
    }

    void twoInOneSecondBothStay()
    {
        QTemporaryDir dir;
        UploadArchive archive(dir.path());
        QVERIFY(archive.keep("first", kComplete, kNoon));
        QVERIFY(archive.keep("second", kComplete, kNoon));
        QCOMPARE(filesIn(dir.path()), (QStringList{"20240517-123456-2.raw", "20240517-123456.raw"}));
        QCOMPARE(fileBytes(dir.filePath("20240517-123456.raw")), QByteArray("first\r\n"));
        QCOMPARE(fileBytes(dir.filePath("20240517-123456-2.raw")), QByteArray("second\r\n"));
    }

    void partialUploadsAreNamedSo()
    {
        QTemporaryDir dir;
        UploadArchive archive(dir.path());
        QVERIFY(archive.keep(kStream, kPartial, kNoon));
        QVERIFY(archive.keep(kStream, kPartial, kNoon));
        QVERIFY(archive.keep(kStream, kComplete, kNoon));
        QCOMPARE(filesIn(dir.path()),
                 (QStringList{"20240517-123456-ORVIX001-2-partial.raw", "20240517-123456-ORVIX001-partial.raw",
                              "20240517-123456-ORVIX001.raw"}));
        QCOMPARE(archive.lastKept(), dir.filePath("20240517-123456-ORVIX001.raw"));
    }

    void noUploadIsNotKept()
    {
        QTemporaryDir dir;
        UploadArchive archive(dir.filePath("uploads"));
        QString error;
        QVERIFY(!archive.keep(QByteArray("\x02\x15\r\x03"), UploadVerdict{}, kNoon, &error));
        QVERIFY(!QDir(dir.filePath("uploads")).exists());
        QVERIFY(archive.lastKept().isEmpty());
    }

    void theNewestHundredStay()
    {
        QTemporaryDir dir;
        // Files that are not the archive's own are never removed.
        for (const char *foreign : {"notes.txt", "mine.raw", "2024-old.raw"}) {
            QFile file(dir.filePath(foreign));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        UploadArchive archive(dir.path());
        // Partial uploads count as well.
        for (int n = 0; n < 100; ++n)
            QVERIFY(archive.keep(kStream, n % 2 ? kPartial : kComplete, kNoon.addSecs(n)));
        QCOMPARE(filesIn(dir.path()).size(), 103);

        QVERIFY(archive.keep(kStream, kComplete, kNoon.addDays(1)));
        const QStringList files = filesIn(dir.path());
        QCOMPARE(files.size(), 103);
        QVERIFY(!files.contains("20240517-123456-ORVIX001.raw"));
        QVERIFY(files.contains("20240517-123457-ORVIX001-partial.raw"));
        QVERIFY(files.contains("20240518-123456-ORVIX001.raw"));
        for (const char *foreign : {"notes.txt", "mine.raw", "2024-old.raw"})
            QVERIFY(files.contains(foreign));
    }

    void folderThatCannotBeMade()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QString error;
        UploadArchive underAFile(dir.filePath("file/uploads"));
        QVERIFY(!underAFile.keep(kStream, kComplete, kNoon, &error));
        QCOMPARE(error, "the folder " + dir.filePath("file/uploads") + " could not be made");
    }

    void fileThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(QDir(dir.path()).mkdir("locked"));
        QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        if (QFile(dir.filePath("locked/probe")).open(QIODevice::WriteOnly))
            QSKIP("running with rights that ignore folder permissions");
        UploadArchive locked(dir.filePath("locked"));
        QVERIFY(!locked.keep(kStream, kComplete, kNoon, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(locked.lastKept().isEmpty());
    }

    void defaultFolderIsTheUsersDataFolder()
    {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QCOMPARE(UploadArchive::defaultFolder(), dir.path() + "/Orvix850/uploads");
        qunsetenv("XDG_DATA_HOME");
    }
};

QTEST_GUILESS_MAIN(TestUploadArchive)
#include "tst_uploadarchive.moc"
