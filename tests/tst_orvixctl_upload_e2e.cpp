// orvixctl upload and convert against orvix-scanner-sim when the upload is not all there: exit
// status 5, partial names, the early end of a complete upload, and the wait for a line still busy.
#include "devicenode.h"
#include "jsonschemacheck.h"
#include "orvixctlprocess.h"
#include "simprocess.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

const QByteArray kPassword = "ab12";
// The silence that ends an incomplete upload.
constexpr qint64 kSilenceMs = 3500;

// Starts orvixctl in the per-user folders of orvixctl, the password on standard input.
void start(QProcess &process, const Orvixctl &orvixctl, const QStringList &arguments)
{
    process.setProcessEnvironment(orvixctl.environment());
    process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"), arguments);
    process.write(kPassword + "\n");
    process.closeWriteChannel();
}

// Waits until the simulator's frame log holds text.
bool awaitLogged(const QString &frameLog, const QByteArray &text)
{
    QDeadlineTimer deadline(30000);
    while (!fileBytes(frameLog).contains(text) && !deadline.hasExpired())
        QTest::qWait(10);
    return fileBytes(frameLog).contains(text);
}

} // namespace

class TestOrvixctlUploadE2e : public QObject
{
    Q_OBJECT

private slots:
    // --json: an incomplete upload's summary for a script, held to the schema.
    void incompleteUploadAsJson()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "500", "--fault", "cut=5000",
                        "--machine-id", "JSONUP01"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString raw = dir.filePath("a.raw");
        const OrvixctlRun run = Orvixctl().run(
            {"upload", "--json", "--port", sim.devicePath(), "--raw", raw, "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        QCOMPARE(run.out.count('\n'), 1);
        const QJsonObject summary = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(jsonschema::problems(
                     summary, jsonschema::load(QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json"))),
                 QStringList());
        QCOMPARE(summary.value("command").toString(), QStringLiteral("upload"));
        QCOMPARE(summary.value("port").toString(), sim.devicePath());
        QCOMPARE(summary.value("machineId").toString(), QStringLiteral("JSONUP01"));
        QCOMPARE(summary.value("status").toString(), QStringLiteral("incomplete"));
        QCOMPARE(summary.value("exitStatus").toInt(), 5);
        QCOMPARE(summary.value("headerCount").toInt(), 500);
        QVERIFY(summary.value("records").toInt() < 500);
        QCOMPARE(summary.value("files").toArray(), QJsonArray{raw});
        QCOMPARE(summary.value("erased").toBool(true), false);
        QVERIFY(!summary.value("notErased").toString().isEmpty());
    }

    // A cut line and a stall longer than the silence both end with exit 5; what came is written,
    // the archive keeps it as partial, and convert says the same of the file.
    void incompleteUpload_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("cut") << "cut=5000";
        QTest::newRow("stall of 4 s") << "stall=4";
        QTest::newRow("hang-up") << "hangup=5000";
    }
    void incompleteUpload()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "500", "--fault", fault});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const QString raw = dir.filePath("a.raw");
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", raw, "--csv", dir.filePath("a.csv")}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        const QRegularExpressionMatch said =
            QRegularExpression("^orvixctl: \\S+: incomplete: (\\d+) of 500 records; what came is in (.+)$",
                               QRegularExpression::MultilineOption)
                .match(QString::fromLocal8Bit(run.err));
        QVERIFY2(said.hasMatch(), run.err.constData());
        QVERIFY(said.captured(1).toInt() < 500);
        QCOMPARE(said.captured(2), raw);
        QCOMPARE(QByteArray(fileBytes(raw)).count(",\r"), said.captured(1).toInt());
        QVERIFY(QFile::exists(dir.filePath("a.csv")));
        const QStringList kept = filesIn(orvixctl.archive());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().endsWith("-partial.raw"), qPrintable(kept.first()));

        const OrvixctlRun convert = orvixctl.run({"convert", "-o", dir.filePath("a.txt"), raw});
        QCOMPARE(convert.exitCode, 5);
        QVERIFY2(convert.err.contains(": incomplete: " + said.captured(1).toLatin1() + " of 500 records"),
                 convert.err.constData());
        QVERIFY(fileBytes(dir.filePath("a.txt")).contains("500 record(s) received"));
    }

    // A scanner that cuts only its first answer: the second try is whole, and wins.
    void retriesUntilComplete()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "300", "--fault", "cut-once=2000"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", dir.filePath("a.raw"), "--retries", "1"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(": try 1 was incomplete ("), run.err.constData());
        QVERIFY2(run.err.contains("300 records -> " + dir.filePath("a.raw").toLocal8Bit() + " (on try 2)"),
                 run.err.constData());
        QCOMPARE(QByteArray(fileBytes(dir.filePath("a.raw"))).count(",\r"), 300);
        // Both tries are archived, the first as partial.
        const QStringList kept = filesIn(orvixctl.archive());
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.filter("-partial.raw").size(), 1);
    }

    // --out-dir names of an incomplete upload end in -partial.
    void partialNamesInTheFolder()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "200", "--fault", "cut=3000",
                        "--machine-id", "PART0001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const OrvixctlRun run =
            Orvixctl().run({"upload", "--port", sim.devicePath(), "--out-dir", dir.path(), "--text"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        const QStringList files = filesIn(dir.path());
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.filter(QRegularExpression("-PART0001-\\d{8}-\\d{6}-partial\\.(raw|txt)$")).size(), 2);
    }

    // A complete upload ends once the line has been quiet 0.3 s, not after the 3.5 s silence. Timed
    // from the scanner's taking the request, so that the program's start and the login do not count.
    void completeUploadEndsEarly()
    {
        QTemporaryDir dir;
        const QString frameLog = dir.filePath("frames");
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "300", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        QProcess upload;
        start(upload, orvixctl, {"upload", "--port", sim.devicePath()});
        QVERIFY(awaitLogged(frameLog, "upload of 300 records"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(upload.waitForFinished(Orvixctl::kTimeoutMs));
        const qint64 elapsedMs = timer.elapsed();
        QCOMPARE(upload.exitCode(), 0);
        QVERIFY(upload.readAllStandardOutput().contains("300 record(s) received"));
        // The whole stream comes at once; an end only after the silence would take longer than that alone.
        QVERIFY2(elapsedMs < kSilenceMs - 500, qPrintable(QString::number(elapsedMs)));
    }

    // --erase-after erases only after a complete upload written to the disk and the archive.
    void eraseAfterACompleteUpload()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "50"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl orvixctl;
        const OrvixctlRun run = orvixctl.run(
            {"upload", "--port", sim.devicePath(), "--raw", dir.filePath("a.raw"), "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(": stored records erased"), run.err.constData());
        QCOMPARE(QByteArray(fileBytes(dir.filePath("a.raw"))).count(",\r"), 50);
        const OrvixctlRun again = orvixctl.run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.startsWith("0 record(s) received"));
    }

    void nothingErasedAfterAnIncompleteUpload()
    {
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "200", "--fault", "cut=2000"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const OrvixctlRun run = Orvixctl().run(
            {"upload", "--port", sim.devicePath(), "--raw", dir.filePath("a.raw"), "--erase-after"}, kPassword + "\n");
        QCOMPARE(run.exitCode, 5);
        QVERIFY2(run.err.contains(": nothing was erased: the upload is incomplete ("), run.err.constData());
        QVERIFY(!run.err.contains("stored records erased"));
    }

    // Standard output is one of the files: its failure keeps the scanner's records, and a regular
    // file there is written and synced like any other, so the erase goes ahead.
    void eraseAfterDependsOnStandardOutput_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QStringList>("form");
        QTest::newRow("text onto a full device") << true << QStringList();
        QTest::newRow("CSV onto a full device") << true << QStringList{"--csv", "-"};
        QTest::newRow("text into a regular file") << false << QStringList();
    }
    void eraseAfterDependsOnStandardOutput()
    {
        QFETCH(bool, full);
        QFETCH(QStringList, form);
        QTemporaryDir dir;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "20"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Orvixctl orvixctl;
        const QString output = dir.filePath(full ? "full" : "out.txt");
        if (full && !makeFullNode(output))
            QSKIP("the system refuses to make a device node here");
        orvixctl.setOutputFile(output);
        const OrvixctlRun run =
            orvixctl.run(QStringList{"upload", "--port", sim.devicePath(), "--erase-after"} + form, kPassword + "\n");
        if (full) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(": nothing was erased: not every file could be written"), run.err.constData());
            QVERIFY(!run.err.contains("stored records erased"));
            QVERIFY2(run.err.endsWith("orvixctl: standard output: " + QByteArray(std::strerror(ENOSPC)) + "\n"),
                     run.err.constData());
        } else {
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.err.contains(": stored records erased"), run.err.constData());
            QCOMPARE(QByteArray(fileBytes(output)).count("\r\n") >= 20, true);
        }
        Orvixctl again;
        const OrvixctlRun after = again.run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(after.exitCode, 0);
        QCOMPARE(after.out.startsWith("0 record(s) received"), !full);
    }

    // An upload stopped halfway leaves the scanner sending; the next command waits for it.
    void waitsForAnEarlierUploadToEnd()
    {
        QTemporaryDir dir;
        const QString frameLog = dir.filePath("frames");
        // At the line rate some six seconds of stream: the next command starts while it still comes.
        SimProcess sim({"--password", kPassword, "--generate", "500", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const Orvixctl first;
        QProcess stopped;
        start(stopped, first, {"upload", "--port", sim.devicePath()});
        QVERIFY(awaitLogged(frameLog, "upload of 500 records"));
        ::kill(pid_t(stopped.processId()), SIGTERM);
        QVERIFY(stopped.waitForFinished(Orvixctl::kTimeoutMs));

        const OrvixctlRun next = Orvixctl().run({"clock", "--port", sim.devicePath()}, kPassword + "\n");
        QVERIFY2(next.err.contains("orvixctl: the scanner is still sending an earlier upload; waiting\n"),
                 next.err.constData());
        QCOMPARE(next.err.count("still sending"), 1);
        QCOMPARE(next.exitCode, 0);
        QVERIFY(next.out.contains("clock set and confirmed"));
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlUploadE2e)
#include "tst_orvixctl_upload_e2e.moc"
