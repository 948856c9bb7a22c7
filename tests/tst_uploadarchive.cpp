// The raw data file, the archive of finished uploads in the per-user data folder, the files under
// names of the program's own making, and the machine ID as the header gives it.
#include "freshfiles.h"
#include "rawdatafile.h"
#include "testfiles.h"
#include "uploadarchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keeps uploads in temporary folders and checks the names, bytes and number of the files that
// result, the errors when a folder fails, and how the machine ID is read from a stream. The time
// goes into keep() as an argument, so the expected names can be written out in full. kStream is
// one whole upload: STX, an eight-byte ID, a five-digit count and one record. writeFreshFiles() is
// tested apart from the archive.
const QDateTime kNoon(QDate(2024, 5, 17), QTime(12, 34, 56));
const QByteArray kStream = QByteArray("\x02"
                                      "ORVIX00100001")
                           + "\x1C\x15\x17\x19\x13\x10" + "AABC-12,\r";

// The archive goes by the verdict passed in: kStream is kept under both of these, and only the one
// with kPartial gets "-partial" in its name.
const UploadVerdict kComplete{Completeness::Complete, 1, 1};
const UploadVerdict kPartial{Completeness::Incomplete, 2, 1};

} // namespace

class TestUploadArchive : public QObject
{
    Q_OBJECT

private slots:
    void rawDataFile()
    {
        // The :: picks the free function, which the test slot of the same name hides inside the
        // class.
        QCOMPARE(::rawDataFile(kStream), kStream + "\r\n");
        QCOMPARE(::rawDataFile({}), QByteArray("\r\n"));
        QCOMPARE(streamOfRawDataFile(::rawDataFile(kStream)), kStream);
        // A stream of its own ending in CR LF keeps it.
        QCOMPARE(streamOfRawDataFile(::rawDataFile("ab\r\n")), QByteArray("ab\r\n"));
        QCOMPARE(streamOfRawDataFile("no line end"), QByteArray("no line end"));
    }

    void namedFromTimeAndMachineId_data()
    {
        // The ID is the eight bytes after STX, and only its letters and digits go into the name:
        // "../x/ A1" gives "xA1". Where there is no ID, the hyphen before it goes too.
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
        // Neither data nor uploads exists yet, so keep() has to make both levels.
        QVERIFY(archive.keep(stream, kComplete, kNoon));
        QCOMPARE(filesIn(folder), QStringList{name});
        QCOMPARE(archive.lastKept(), folder + "/" + name);
        QCOMPARE(fileBytes(archive.lastKept()), stream + "\r\n");
    }

    void twoInOneSecondBothStay()
    {
        QTemporaryDir dir;
        UploadArchive archive(dir.path());
        // Without STX there is no ID in the name, so both uploads want 20240517-123456.raw and the
        // second moves on to -2.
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
        // The number stands before "-partial". The complete upload gets none, though it comes
        // third, since its name without "-partial" is still free.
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
        // With a default verdict keep() returns false and leaves no trace: the folder is not made
        // and lastKept() stays empty.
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
        // One hundred kept uploads and the three foreign files. The uploads are a second apart,
        // from 12:34:56 to 12:36:35, so each has a name without a number.
        QCOMPARE(filesIn(dir.path()).size(), 103);

        // The 101st upload pushes out the oldest, n = 0 at 12:34:56, and the total stays at 103.
        // The partial one at 12:34:57 is now the oldest and stays.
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
        // A plain file stands where the parent folder would have to be, so the folder cannot be
        // made whatever rights the test runs with.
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
        // Without the write right the folder can be entered and listed, but no file can be made in
        // it. It stays empty, so the temporary folder around it can still be removed at the end.
        QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        // Root may write in spite of the permissions. The probe finds that out, as keep() would
        // then succeed and the checks below would fail.
        if (QFile(dir.filePath("locked/probe")).open(QIODevice::WriteOnly))
            QSKIP("running with rights that ignore folder permissions");
        UploadArchive locked(dir.filePath("locked"));
        QVERIFY(!locked.keep(kStream, kComplete, kNoon, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(locked.lastKept().isEmpty());
    }

    // A name of the program's making that is taken (a file, a link to a file elsewhere, a dangling
    // link, a folder) gets the next free suffix, the same for every file of the set; nothing is
    // written through a link, and nothing that was there changes.
    void freshFilesTakeTheNextFreeName_data()
    {
        QTest::addColumn<QStringList>("taken"); // "NAME=file", "NAME->TARGET", "NAME/" (a folder)
        QTest::addColumn<QString>("suffix");
        QTest::newRow("all free") << QStringList() << "";
        QTest::newRow("a file there") << QStringList{"up.raw=old"} << "-2";
        QTest::newRow("a link to a file elsewhere") << QStringList{"up.raw->victim"} << "-2";
        QTest::newRow("a dangling link") << QStringList{"up.raw->absent"} << "-2";
        QTest::newRow("a folder") << QStringList{"up.raw/"} << "-2";
        // up.raw is free here, but a set shares one suffix, so both files become up-2.
        QTest::newRow("only the second of the set") << QStringList{"up.csv->victim"} << "-2";
        // Each candidate is blocked by one file of the set: up.raw for no suffix, up-2.csv for -2,
        // up-3.raw for -3. Suffix -4 is the first with both names free.
        QTest::newRow("links at the next names too")
            << QStringList{"up.raw->victim", "up-2.csv->absent", "up-3.raw=old"} << "-4";
    }
    void freshFilesTakeTheNextFreeName()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim");
        QVERIFY(putFile(victim, "mine"));
        for (const QString &what : taken) {
            if (what.endsWith('/')) {
                QVERIFY(QDir(dir.path()).mkdir(what.chopped(1)));
            } else if (what.contains("->")) {
                // The part after the arrow is the target and the part before it the link's name.
                // Nothing makes "absent", so a link to it dangles.
                QVERIFY(QFile::link(outside.filePath(what.section("->", 1)), dir.filePath(what.section("->", 0, 0))));
            } else {
                QVERIFY(putFile(dir.filePath(what.section('=', 0, 0)), what.section('=', 1).toLatin1()));
            }
        }
        // QDir::System is needed for dangling links, which QDir otherwise leaves out.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const Result<QStringList> written = writeFreshFiles(dir.path(), "up", {{".raw", "raw"}, {".csv", "csv"}});
        // The message may be built even when the check passes, so failure() is asked for only if
        // the result is not ok.
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.failure().message()));
        QCOMPARE(written.value(), (QStringList{dir.filePath("up" + suffix + ".raw"), dir.filePath("up" + suffix + ".csv")}));
        for (const QString &path : written.value())
            QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(fileBytes(written.value().at(0)), QByteArray("raw"));
        QCOMPARE(fileBytes(written.value().at(1)), QByteArray("csv"));
        QCOMPARE(fileBytes(victim), QByteArray("mine"));
        // Writing through a dangling link would have created "absent" here.
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::System), QStringList{"victim"});
        // What was there stays, and only the two new files (no temporary one) came beside it.
        QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
        // Hidden files are listed only this second time, so a leftover temporary file with a
        // leading dot would make the lists differ. Once the two new names are out, the rest must
        // equal the first listing.
        for (const QString &path : written.value())
            after.removeOne(QFileInfo(path).fileName());
        QCOMPARE(after, before);
        for (const QString &what : taken)
            if (what.contains('='))
                QCOMPARE(fileBytes(dir.filePath(what.section('=', 0, 0))), what.section('=', 1).toLatin1());
    }

    // A folder that cannot take the files: nothing of them stays, and the failure names the folder.
    void freshFilesIntoWhatIsNoFolder()
    {
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("plain"), "x"));
        const Result<QStringList> written = writeFreshFiles(dir.filePath("plain"), "up", {{".raw", "raw"}});
        QVERIFY(!written.ok());
        QCOMPARE(written.failure().where, dir.filePath("plain"));
        QVERIFY(!written.failure().text.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
    }

    // The archive passes over a link planted at its next name, dangling or not, as over a file.
    void archiveNeverFollowsALink()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        QVERIFY(QFile::link(outside.filePath("absent"), dir.filePath("20240517-123456-ORVIX001.raw")));
        QVERIFY(putFile(outside.filePath("victim"), "mine"));
        // The plain name is a dangling link and -2 a link to a real file, so -3 is the first free
        // one.
        QVERIFY(QFile::link(outside.filePath("victim"), dir.filePath("20240517-123456-ORVIX001-2.raw")));
        UploadArchive archive(dir.path());
        QVERIFY(archive.keep(kStream, kComplete, kNoon));
        QCOMPARE(archive.lastKept(), dir.filePath("20240517-123456-ORVIX001-3.raw"));
        QCOMPARE(fileBytes(archive.lastKept()), kStream + "\r\n");
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim"});
        QCOMPARE(fileBytes(outside.filePath("victim")), QByteArray("mine"));
    }

    // The machine ID as the header gives it, for scripts and the records database: only trailing
    // blanks go; the scanner's bytes stay, UTF-8 read as such and any other byte as itself.
    void machineIdAsTheHeaderGivesIt_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << QByteArray("ORVIX001") << "ORVIX001"
                               << "ORVIX001";
        QTest::newRow("trailing blanks") << QByteArray("AB1     ") << "AB1"
                                         << "AB1";
        QTest::newRow("a blank inside, one in front") << QByteArray(" A B   x") << " A B   x"
                                                      << "ABx";
        QTest::newRow("comma") << QByteArray("NASTY,1 ") << "NASTY,1"
                               << "NASTY1";
        QTest::newRow("path characters") << QByteArray("A/B =x  ") << "A/B =x"
                                         << "ABx";
        QTest::newRow("all blanks") << QByteArray("        ") << ""
                                    << "";
        QTest::newRow("an escape") << QByteArray("\x1b[31mX  ") << "\x1b[31mX"
                                   << "31mX";
        // These eight bytes are valid UTF-8, with two bytes for each of the two non-ASCII letters.
        // The file name keeps ASCII letters and digits only, hence "Gr1".
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f 1") << QString::fromUtf8("Grüß 1") << "Gr1";
        // 0xFC and 0xDF do not form UTF-8 here, so each becomes the character with its own number,
        // as in Latin-1.
        QTest::newRow("an 8-bit byte") << QByteArray("Gr\xfc\xdf 1  ") << QString::fromLatin1("Gr\xfc\xdf 1") << "Gr1";
    }
    void machineIdAsTheHeaderGivesIt()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, expected);
        QFETCH(QString, fileName);
        // The ID field has a fixed width: a shorter row would pull digits of the count into the
        // ID, a longer one would push ID bytes into the count.
        QCOMPARE(id.size(), 8);
        const QByteArray stream = "\x02" + id + "00001" + QByteArray("\x1C\x15\x17\x19\x13\x10") + "AX,\r";
        QCOMPARE(machineIdOf(stream), expected);
        QCOMPARE(machineIdForFileName(stream), fileName);
        QVERIFY(machineIdOf(id).isEmpty());
    }

    void defaultFolderIsTheUsersDataFolder()
    {
        QTemporaryDir dir;
        // XDG_DATA_HOME names the per-user data folder on Linux. It is set before defaultFolder()
        // is called, so the expected path does not depend on who runs the test.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QCOMPARE(UploadArchive::defaultFolder(), dir.path() + "/Orvix850/uploads");
        qunsetenv("XDG_DATA_HOME");
    }
};

QTEST_GUILESS_MAIN(TestUploadArchive)
#include "tst_uploadarchive.moc"
