// orvixctl records as a process: raw data files imported into a records database, and asked.
#include "orvixctlprocess.h"
#include "storetestdata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the read-only cases run orvixctl as: a user that file modes hold back, never root.
constexpr uid_t kNobody = 65534;

const QByteArray kBarcode("4006381333931");

QByteArray stampedRecord(int day, int hour, int minute, const QByteArray &barcode)
{
    return stamp(24, 5, day, hour, minute, 0) + 'B' + barcode + kEnd;
}

QByteArray header(const QByteArray &id, int count)
{
    return "\x02" + id + QByteArray::number(count).rightJustified(5, '0');
}

} // namespace

class tst_orvixctl_records : public QObject
{
    Q_OBJECT

private:
    QString write(const QString &name, const QByteArray &stream)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(stream + "\r\n") != stream.size() + 2)
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    // Three uploads: one of ORVIX001, the next from it without an erase between, and an
    // incomplete one of ORVIX002.
    QStringList knownFiles()
    {
        const QByteArray first = stampedRecord(17, 8, 1, kBarcode) + stampedRecord(17, 8, 2, "=SUM(A1)");
        return {write(QStringLiteral("20240517-090000-ORVIX001.raw"), header("ORVIX001", 2) + first),
                write(QStringLiteral("20240518-090000-ORVIX001.raw"),
                      header("ORVIX001", 3) + first + stampedRecord(18, 7, 0, kBarcode)),
                write(QStringLiteral("20240518-100000-ORVIX002-partial.raw"),
                      header("ORVIX002", 2) + stampedRecord(18, 9, 30, "X1"))};
    }

    QString db() const { return QStringLiteral("sqlite:") + m_files.filePath(QStringLiteral("records.sqlite")); }

    OrvixctlRun records(const QStringList &arguments) const
    {
        return m_orvixctl.run(QStringList{QStringLiteral("records")} + arguments);
    }

    Orvixctl m_orvixctl;
    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        m_orvixctl.setEnvironmentValue(QStringLiteral("TZ"), QStringLiteral("UTC"));
        const OrvixctlRun imported =
            records(QStringList{QStringLiteral("import"), QStringLiteral("--db"), db()} + knownFiles());
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.err, QByteArray());
        const QString folder = m_files.path() + QLatin1Char('/');
        QCOMPARE(QString::fromUtf8(imported.out),
                 folder + "20240517-090000-ORVIX001.raw: upload 1, 2 records\n" + folder
                     + "20240518-090000-ORVIX001.raw: upload 2, 3 records, 2 repeated from the scanner's previous "
                       "upload\n"
                     + folder
                     + "20240518-100000-ORVIX002-partial.raw: upload 3, 1 records, incomplete: 1 of 2 records\n");
    }

    void asked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("count") << QStringList{"count"}
                               << QByteArray("barcode\tquantity\n4006381333931\t2\n=SUM(A1)\t1\n");
        QTest::newRow("count with repeats") << QStringList{"count", "--with-repeats"}
                                            << QByteArray("barcode\tquantity\n4006381333931\t3\n=SUM(A1)\t2\n");
        QTest::newRow("count with incomplete, CSV")
            << QStringList{"count", "--with-incomplete", "--csv"}
            << QByteArray("barcode,quantity\r\n4006381333931,2\r\n'=SUM(A1),1\r\nX1,1\r\n");
        QTest::newRow("count by scanner") << QStringList{"count", "--by", "scanner", "--with-incomplete"}
                                          << QByteArray("scanner\tquantity\nORVIX001\t3\nORVIX002\t1\n");
        QTest::newRow("count by day") << QStringList{"count", "--by", "day"}
                                      << QByteArray("day\tquantity\n2024-05-17\t2\n2024-05-18\t1\n");
        QTest::newRow("count by day, JSON") << QStringList{"count", "--by", "day", "--json", "--since", "2024-05-18"}
                                            << QByteArray("[\n{\"day\":\"2024-05-18\",\"quantity\":1}\n]\n");
        QTest::newRow("list, CSV") << QStringList{"list", "--csv"}
                                   << QByteArray(
                                          "scan_time,scanner,barcode,upload_time,upload_id\r\n"
                                          "2024-05-17T08:01:00,ORVIX001,4006381333931,2024-05-17T09:00:00Z,1\r\n"
                                          "2024-05-17T08:02:00,ORVIX001,'=SUM(A1),2024-05-17T09:00:00Z,1\r\n"
                                          "2024-05-18T07:00:00,ORVIX001,4006381333931,2024-05-18T09:00:00Z,2\r\n");
        QTest::newRow("list one barcode of one day")
            << QStringList{"list", "--barcode", "4006381333931", "--since", "2024-05-18", "--until", "2024-05-18"}
            << QByteArray("scan_time\tscanner\tbarcode\tupload_time\tupload_id\n"
                          "2024-05-18T07:00:00\tORVIX001\t4006381333931\t2024-05-18T09:00:00Z\t2\n");
        QTest::newRow("list like, one scanner")
            << QStringList{"list", "--like", "X%", "--scanner", "ORVIX002", "--with-incomplete"}
            << QByteArray("scan_time\tscanner\tbarcode\tupload_time\tupload_id\n"
                          "2024-05-18T09:30:00\tORVIX002\tX1\t2024-05-18T10:00:00Z\t3\n");
        QTest::newRow("list nothing") << QStringList{"list", "--scanner", "NOBODY", "--json"} << QByteArray("[]\n");
    }

    void asked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const OrvixctlRun run = records(arguments + QStringList{QStringLiteral("--db"), db()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, out);
    }

    // Importing the same files again adds no record; each counts as another try of its upload.
    void importTwice()
    {
        QTemporaryDir folder;
        const QString url = QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("twice.sqlite"));
        const QStringList files = knownFiles();
        QCOMPARE(records(QStringList{"import", "--db", url} + files).exitCode, 0);
        const OrvixctlRun again = records(QStringList{"import", "--db", url} + files);
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.contains("20240517-090000-ORVIX001.raw: kept before as upload 1; another try\n"), again.out);
        const OrvixctlRun uploads = records({"uploads", "--json", "--db", url});
        QCOMPARE(uploads.exitCode, 0);
        const QJsonArray rows = QJsonDocument::fromJson(uploads.out).array();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].toObject().value("repeats").toInt(), 2);
        QCOMPARE(rows[1].toObject().value("tries").toInt(), 2);
        QCOMPARE(rows[2].toObject().value("verdict").toString(), QStringLiteral("incomplete"));
        QCOMPARE(records({"count", "--db", url}).out, QByteArray("barcode\tquantity\n4006381333931\t2\n=SUM(A1)\t1\n"));
    }

    void exported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("content");
        const QByteArray csv("scan_time,scanner,barcode,upload_time,upload_id\r\n"
                             "2024-05-18T07:00:00,ORVIX001,4006381333931,2024-05-18T09:00:00Z,2\r\n");
        const QByteArray json(
            "[\n{\"barcode\":\"4006381333931\",\"scan_time\":\"2024-05-18T07:00:00\","
            "\"scanner\":\"ORVIX001\",\"upload_id\":2,\"upload_time\":\"2024-05-18T09:00:00Z\"}\n]\n");
        QTest::newRow("csv by name") << "out.csv" << QStringList() << csv;
        QTest::newRow("json by name") << "out.json" << QStringList() << json;
        QTest::newRow("json asked") << "out.txt" << QStringList{"--json"} << json;
    }

    void exported()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        const QString path = m_files.filePath(name);
        const OrvixctlRun run =
            records(QStringList{"export", "-o", path, "--since", "2024-05-18", "--db", db()} + arguments);
        QCOMPARE(run.exitCode, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // Without --db: the per-user store's Database=, else the file in the data folder.
    void chosenDatabase()
    {
        Orvixctl orvixctl;
        const QString file = m_files.filePath(QStringLiteral("20240517-090000-ORVIX009.raw"));
        QVERIFY(QFile::copy(knownFiles().first(), file));
        QCOMPARE(orvixctl.run({"records", "import", file}).exitCode, 0);
        QVERIFY(QFile::exists(QFileInfo(orvixctl.archive()).path() + QStringLiteral("/records.sqlite")));
        QDir().mkpath(orvixctl.configHome() + QStringLiteral("/Orvix850"));
        const QString other = m_files.filePath(QStringLiteral("configured.sqlite"));
        QFile conf(orvixctl.configHome() + QStringLiteral("/Orvix850/Orvix850.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Data]\nDatabase=sqlite:" + other.toUtf8() + "\n");
        conf.close();
        // Asking makes no database; importing does.
        const OrvixctlRun asked = orvixctl.run({"records", "count"});
        QCOMPARE(asked.exitCode, 2);
        QCOMPARE(asked.err, "orvixctl: no records database at " + QFile::encodeName(other) + "\n");
        QVERIFY(!QFile::exists(other));
        QCOMPARE(orvixctl.run({"records", "import", file}).exitCode, 0);
        QVERIFY(QFile::exists(other));
        QCOMPARE(orvixctl.run({"records", "count"}).out,
                 QByteArray("barcode\tquantity\n4006381333931\t1\n=SUM(A1)\t1\n"));
    }

    // A database file this user may only read: read commands read it, writes say which files to
    // make writable, and once it is writable again it is written (the -wal and -shm files that
    // SQLite made read-only beside it notwithstanding). A newer database is said to be newer, even
    // when it cannot be written. Run as a user whom the file modes hold back (not root).
    void readOnlyDatabase()
    {
        QTemporaryDir folder;
        const bool root = ::geteuid() == 0;
        QVERIFY(!root || ::chown(QFile::encodeName(folder.path()).constData(), kNobody, kNobody) == 0);
        const auto run = [&](const QStringList &arguments) {
            QProcess process;
            QProcessEnvironment env = m_orvixctl.environment();
            env.insert(QStringLiteral("HOME"), folder.path());
            process.setProcessEnvironment(env);
            if (root)
                process.setChildProcessModifier([] {
                    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                        ::_exit(99);
                });
            process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"),
                          QStringList{QStringLiteral("records")} + arguments);
            process.closeWriteChannel();
            process.waitForFinished(30000);
            return std::pair<int, QByteArray>(process.exitCode(), process.readAllStandardError());
        };
        const QString path = folder.filePath(QStringLiteral("records.sqlite"));
        const QString db = QStringLiteral("sqlite:") + path;
        const QStringList files = knownFiles();
        const QString first = folder.filePath(QStringLiteral("first.raw"));
        const QString second = folder.filePath(QStringLiteral("second.raw"));
        QVERIFY(QFile::copy(files[0], first) && QFile::copy(files[1], second));
        for (const QString &file : {first, second})
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(run({"import", "--db", db, first}).first, 0);

        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(run({"count", "--db", db}), (std::pair<int, QByteArray>(0, QByteArray())));
        const std::pair<int, QByteArray> refused = run({"import", "--db", db, second});
        QCOMPARE(refused.first, 2);
        QVERIFY2(refused.second.contains(QFile::encodeName(path) + " is read-only"), refused.second);
        QVERIFY2(!refused.second.contains("Unable to"), refused.second);

        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const std::pair<int, QByteArray> again = run({"import", "--db", db, second});
        QCOMPARE(again, (std::pair<int, QByteArray>(0, QByteArray())));

        QProcess newer;
        QVERIFY(QFile::remove(path) && (!QFile::exists(path + "-wal") || QFile::remove(path + "-wal"))
                && (!QFile::exists(path + "-shm") || QFile::remove(path + "-shm")));
        QCOMPARE(run({"import", "--db", db, first}).first, 0);
        {
            const QString connection = QStringLiteral("newer");
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                raw.setDatabaseName(path);
                QVERIFY(raw.open());
                QVERIFY(QSqlQuery(raw).exec(QStringLiteral("UPDATE store_schema SET version = 999")));
                raw.close();
            }
            QSqlDatabase::removeDatabase(connection);
        }
        if (root)
            QVERIFY(::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const std::pair<int, QByteArray> tooNew = run({"list", "--db", db});
        QCOMPARE(tooNew.first, 2);
        QVERIFY2(tooNew.second.contains("its schema version 999 is newer than this program's"), tooNew.second);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no time") << QStringList{"list", "--since", "soon"} << "'soon' is no time";
        QTest::newRow("barcode and like")
            << QStringList{"list", "--barcode", "a", "--like", "a%"} << "--barcode or --like";
        QTest::newRow("count by what") << QStringList{"count", "--by", "colour"}
                                       << "--by barcode, scanner, day or hour";
        QTest::newRow("a password in the URL")
            << QStringList{"list", "--db", "postgresql://scan:hunter2@db/stock"} << "a password is not taken";
        QTest::newRow("no server") << QStringList{"count", "--db", "postgresql://scan@/stock?host=/nonexistent"}
                                   << "the records database postgresql://scan@/stock?host=/nonexistent: connection";
        QTest::newRow("not an upload") << QStringList{"import", ORVIX_TEST_DATA "/../tst_orvixctl.cpp"}
                                       << "not an upload";
        QTest::newRow("export without -o") << QStringList{"export"} << "-o FILE is missing";
        QTest::newRow("no such subcommand") << QStringList{"forget"} << "say import, list, count, uploads or export";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        if (!arguments.contains(QStringLiteral("--db")))
            arguments << QStringLiteral("--db") << db();
        const OrvixctlRun run = records(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err);
        QVERIFY(!run.err.contains("hunter2"));
    }
};

QTEST_GUILESS_MAIN(tst_orvixctl_records)
#include "tst_orvixctl_records.moc"
