// orvixctl upload and watch against orvix-scanner-sim with the records database: every upload goes
// in, a further try is not counted twice, the erase waits for the commit, a database that cannot
// be written blocks the erase and says why, and two watches write into one PostgreSQL server at once.
#include "orvixctlprocess.h"
#include "postgresserver.h"
#include "simprocess.h"
#include "testfiles.h"
#include "watchprocess.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QByteArray kPassword = "ab12";

// What records count --by scanner says of the database, one "ID\tN" line a scanner.
QByteArray countByScanner(const Orvixctl &orvixctl, const QString &url)
{
    const OrvixctlRun run = orvixctl.run({"records", "count", "--by", "scanner", "--db", url});
    if (run.exitCode != 0)
        return "records count failed: " + run.err;
    return run.out;
}

// Each upload of the database as its CSV row: id,scanner,...; the header left out.
QList<QByteArray> uploadRows(const Orvixctl &orvixctl, const QString &url)
{
    const OrvixctlRun run = orvixctl.run({"records", "uploads", "--csv", "--db", url});
    QList<QByteArray> rows = run.out.split('\n');
    rows.removeAll(QByteArray());
    if (!rows.isEmpty())
        rows.removeFirst();
    return rows;
}

// A SQLite records database of a schema version later than this program's.
bool makeNewerDatabase(const QString &path)
{
    const QString connection = QStringLiteral("newer");
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            made = query.exec(QStringLiteral("CREATE TABLE store_schema (version INTEGER NOT NULL)"))
                   && query.exec(QStringLiteral("INSERT INTO store_schema VALUES (999)"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return made;
}

} // namespace

class TestOrvixctlStoreE2e : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A database of the test function's own.
    QString sqliteUrl() const
    {
        return QStringLiteral("sqlite:")
               + m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".sqlite");
    }

private slots:
    // One upload is its records once; the same stream uploaded again is a further try of it.
    void uploadPutsTheRecordsInOnce()
    {
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "STORE001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString url = sqliteUrl();
        for (int upload = 1; upload <= 2; ++upload) {
            const OrvixctlRun run =
                orvixctl.run({"upload", "--port", sim.devicePath(), "--raw", m_dir.filePath("a.raw"), "--db", url},
                             kPassword + "\n");
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(!run.err.contains("records database"), run.err.constData());
        }
        QCOMPARE(countByScanner(orvixctl, url), QByteArray("scanner\tquantity\nSTORE001\t30\n"));
        const QList<QByteArray> uploads = uploadRows(orvixctl, url);
        QCOMPARE(uploads.size(), 1);
        // The tries column: the second upload is the first's second try.
        QVERIFY2(uploads.first().contains(",2,"), uploads.first().constData());
        const OrvixctlRun listed = orvixctl.run({"records", "list", "--db", url, "--scanner", "STORE001"});
        QCOMPARE(listed.out.count('\n'), 31);
    }

    // With --erase-after the scanner is erased once its records are in; the next upload is empty.
    void eraseAfterTheCommit()
    {
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "20", "--machine-id", "STORE002"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString url = sqliteUrl();
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", m_dir.filePath("b.raw"), "--db", url, "--erase-after"},
            kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("; erased"), run.err.constData());
        QCOMPARE(countByScanner(orvixctl, url), QByteArray("scanner\tquantity\nSTORE002\t20\n"));
        const OrvixctlRun again = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", m_dir.filePath("b2.raw"), "--db", url}, kPassword + "\n");
        QVERIFY2(again.err.contains(" 0 records"), again.err.constData());
    }

    // A database that cannot be written: said on standard error, the upload's files and exit status
    // as they are, and the scanner not erased.
    void unwritableDatabaseBlocksTheErase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("why");
        QTest::newRow("a file where its folder should be") << "under a file" << QByteArray("could not be made");
        QTest::newRow("newer than the program") << "newer" << QByteArray("is newer than this program's");
        QTest::newRow("a server that is down") << "no server" << QByteArray("postgresql://");
    }
    void unwritableDatabaseBlocksTheErase()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, why);
        QTemporaryDir dir;
        QString url;
        if (kind == "under a file") {
            QVERIFY(putFile(dir.filePath("plain"), "x"));
            url = "sqlite:" + dir.filePath("plain/records.sqlite");
        } else if (kind == "newer") {
            QVERIFY(makeNewerDatabase(dir.filePath("newer.sqlite")));
            url = "sqlite:" + dir.filePath("newer.sqlite");
        } else {
            // A socket folder where no server listens.
            url = "postgresql://postgres@/records?host=" + dir.path();
        }
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "25", "--machine-id", "STORE003"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString raw = dir.filePath("c.raw");
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", raw, "--db", url, "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("orvixctl: the upload could not be kept in the records database: "),
                 run.err.constData());
        QVERIFY2(run.err.contains(why), run.err.constData());
        QVERIFY2(run.err.contains(": nothing was erased: the records store did not take the upload: "),
                 run.err.constData());
        QVERIFY(QFile::exists(raw));
        QCOMPARE(filesIn(orvixctl.archive()).size(), 1);
        // Still all on the scanner.
        const OrvixctlRun again = orvixctl.run({"upload", "--port", sim.devicePath(), "--raw", raw}, kPassword + "\n");
        QVERIFY2(again.err.contains(" 25 records"), again.err.constData());
    }

    // The watch records each upload before it erases the scanner.
    void watchPutsTheRecordsIn()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "40", "--machine-id", "STORE004"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString url = sqliteUrl();
        WatchProcess watch({sim.devicePath()}, out.path(), kPassword, {"--erase-after", "--db", url});
        const QList<QByteArray> lines = watch.awaitLines(1, 30000);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith("; erased"), lines.first().constData());
        QCOMPARE(watch.stop(), 0);
        QVERIFY2(!watch.errors().contains("records database"), watch.errors().constData());
        const Orvixctl orvixctl;
        QCOMPARE(countByScanner(orvixctl, url), QByteArray("scanner\tquantity\nSTORE004\t40\n"));
    }

    // Two watches, two scanners each, into one server at once; every scanner docked twice without
    // an erase: each upload is kept once and its records counted once.
    void twoWatchesIntoOneServer()
    {
        PostgresServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(server.createDatabase(QStringLiteral("site"), &error), qPrintable(error));
        const QString url = server.url(QStringLiteral("site"));
        constexpr int kRecords = 400;
        std::vector<std::unique_ptr<SimProcess>> sims;
        for (int i = 1; i <= 4; ++i) {
            sims.push_back(std::make_unique<SimProcess>(QStringList{"--password", kPassword, "--full-speed",
                                                                    "--generate", QString::number(kRecords),
                                                                    "--machine-id", QStringLiteral("SITE%1").arg(i)}));
            QVERIFY2(!sims.back()->devicePath().isEmpty(), qPrintable(sims.back()->errorOutput()));
        }
        QTemporaryDir out;
        WatchProcess first({sims[0]->devicePath(), sims[1]->devicePath()}, out.path(), kPassword, {"--db", url});
        WatchProcess second({sims[2]->devicePath(), sims[3]->devicePath()}, out.path(), kPassword, {"--db", url});
        QCOMPARE(first.awaitLines(2, 30000).size(), 2);
        QCOMPARE(second.awaitLines(2, 30000).size(), 2);
        for (const std::unique_ptr<SimProcess> &sim : sims)
            QVERIFY(sim->undock());
        // At least one of each watch's link checks goes unanswered meanwhile.
        for (const std::unique_ptr<SimProcess> &sim : sims)
            QVERIFY(sim->awaitUnheard());
        for (const std::unique_ptr<SimProcess> &sim : sims)
            QVERIFY(sim->dock());
        QCOMPARE(first.awaitLines(4, 30000).size(), 4);
        QCOMPARE(second.awaitLines(4, 30000).size(), 4);
        QCOMPARE(first.stop(), 0);
        QCOMPARE(second.stop(), 0);
        QVERIFY2(!first.errors().contains("records database"), first.errors().constData());
        QVERIFY2(!second.errors().contains("records database"), second.errors().constData());

        const Orvixctl orvixctl;
        QByteArray expected = "scanner\tquantity\n";
        for (int i = 1; i <= 4; ++i)
            expected += QStringLiteral("SITE%1\t%2\n").arg(i).arg(kRecords).toLatin1();
        QCOMPARE(countByScanner(orvixctl, url), expected);
        const OrvixctlRun all = orvixctl.run({"records", "count", "--by", "scanner", "--with-repeats", "--db", url});
        QCOMPARE(all.out, expected);
        QCOMPARE(uploadRows(orvixctl, url).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlStoreE2e)
#include "tst_orvixctl_store_e2e.moc"
