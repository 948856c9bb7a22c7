// orvixctl watch against orvix-scanner-sim: a docked scanner uploaded and erased once, not again
// until it has been taken away and docked again; a cut stream kept as partial and never erased;
// a stop that ends the watch at once. Real waits, among them the erase's ten seconds.
#include "jsonschemacheck.h"
#include "orvixctlprocess.h"
#include "simprocess.h"
#include "testfiles.h"
#include "watchprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const QByteArray kPassword = "ab12";
// The watch's promise is a second. A stop that waited for the erase's ten seconds or the rest of an
// upload would take far longer; the rest is room for the process to end and be seen ending on a busy
// machine.
constexpr qint64 kStopWithinMs = 5000;

// Waits until the folder holds count files.
bool awaitFiles(const QString &folder, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (filesIn(folder).size() < count && !deadline.hasExpired())
        QTest::qWait(50);
    return filesIn(folder).size() >= count;
}

} // namespace

class TestOrvixctlWatchE2e : public QObject
{
    Q_OBJECT

private slots:
    void uploadsAndErasesADockedScanner()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "WATCH001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after", "--csv"});

        const QList<QByteArray> first = watch.awaitLines(1, 30000);
        QCOMPARE(first.size(), 1);
        QVERIFY2(
            QRegularExpression(
                "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d \\S+ WATCH001 30 records -> .+\\.raw, .+\\.csv; erased$")
                .match(QString::fromLocal8Bit(first.first()))
                .hasMatch(),
            first.first().constData());
        QCOMPARE(filesIn(out.path()).size(), 2);
        QCOMPARE(filesIn(watch.archive()).size(), 1);

        // Still in its cradle: not uploaded again.
        QTest::qWait(1000);
        QCOMPARE(watch.lines().size(), 1);
        QCOMPARE(filesIn(out.path()).size(), 2);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
    }

    // Taken away and docked again, the scanner is uploaded again; not before.
    void uploadsAgainOnlyAfterRedocking()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {});
        QCOMPARE(watch.awaitLines(1, 10000).size(), 1);
        QTest::qWait(1000);
        QCOMPARE(watch.lines().size(), 1);

        QVERIFY(sim.undock());
        // At least one of the watch's link checks goes unanswered meanwhile.
        QVERIFY(sim.awaitUnheard());
        QVERIFY(sim.dock());
        const QList<QByteArray> lines = watch.awaitLines(2, 10000);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().contains(" 30 records -> "), lines.last().constData());
        QCOMPARE(filesIn(out.path()).size(), 2);
        watch.stop();
    }

    // A stop ends the watch at once, even in the middle of an erase.
    void aStopEndsTheWatchAtOnce()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after"});
        // The erase follows the file at once.
        QVERIFY(awaitFiles(out.path(), 1, 10000));
        QTest::qWait(500);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
    }

    void aCutStreamIsKeptAsPartialAndNotErased()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "100", "--fault", "cut=800"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after", "--retries", "0"});

        const QList<QByteArray> lines = watch.awaitLines(1, 20000);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("; not erased: the upload is incomplete ("), lines.first().constData());
        const QStringList files = filesIn(out.path());
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith("-partial.raw"));
        QVERIFY(!watch.errors().contains("stored records erased"));
        watch.stop();
    }

    // Three ports at once: two scanners uploaded and erased, the third cut short and kept.
    void threePortsAtOnce()
    {
        QTemporaryDir out;
        SimProcess first({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "FIRST001"});
        SimProcess second({"--password", kPassword, "--full-speed", "--generate", "40", "--machine-id", "SECOND01"});
        SimProcess cut({"--password", kPassword, "--full-speed", "--generate", "100", "--machine-id", "CUT00001",
                        "--fault", "cut=800"});
        for (SimProcess *sim : {&first, &second, &cut})
            QVERIFY2(!sim->devicePath().isEmpty(), qPrintable(sim->errorOutput()));
        WatchProcess watch(QStringList{first.devicePath(), second.devicePath(), cut.devicePath()}, out.path(),
                           kPassword, {"--erase-after", "--retries", "0"});
        const QList<QByteArray> lines = watch.awaitLines(3, 30000);
        QCOMPARE(lines.size(), 3);
        const QByteArray all = lines.join('\n');
        for (const QByteArray &line : lines) {
            if (line.contains(" CUT00001 "))
                QVERIFY2(line.contains("; not erased: the upload is incomplete ("), line.constData());
            else
                QVERIFY2(line.endsWith("; erased"), line.constData());
        }
        QVERIFY2(all.contains(" FIRST001 30 records -> ") && all.contains(" SECOND01 40 records -> "), all.constData());
        QCOMPARE(watch.errors().count("stored records erased"), 2);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
        // The cut scanner still holds its records.
        const OrvixctlRun again =
            Orvixctl().run({"upload", "--port", cut.devicePath(), "--retries", "0"}, kPassword + "\n");
        QVERIFY2(again.err.contains("incomplete: "), again.err.constData());
    }

    // A stop in the middle of an upload: nothing is erased, no retry is announced, and the line
    // says why.
    void aStopMidUploadErasesNothing()
    {
        QTemporaryDir out;
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        // At the line rate: some seconds of stream.
        SimProcess sim({"--password", kPassword, "--generate", "400", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after"});
        QDeadlineTimer deadline(10000);
        while (!fileBytes(frameLog).contains("upload of") && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY(!deadline.hasExpired());
        // Half a second of the stream.
        QTest::qWait(500);
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
        const QList<QByteArray> lines = watch.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("; not erased: the collection was stopped"), lines.first().constData());
        const QByteArray errors = watch.errors();
        QVERIFY2(!errors.contains("trying again"), errors.constData());
        QVERIFY2(errors.contains("the upload was cut short by the stop"), errors.constData());
        QVERIFY(!errors.contains("stored records erased"));
        // Every record is still on the scanner.
        const OrvixctlRun again = Orvixctl().run({"upload", "--port", sim.devicePath()}, kPassword + "\n");
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.startsWith("400 record(s) received"), again.out.left(80).constData());
    }

    // A stop while the erase's answer is awaited says that whether the scanner erased is not known.
    void aStopDuringTheEraseSaysSo()
    {
        QTemporaryDir out;
        QTemporaryDir logs;
        const QString frameLog = logs.filePath("frames");
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5", "--frame-log", frameLog});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {"--erase-after"});
        QDeadlineTimer deadline(10000);
        while (!fileBytes(frameLog).contains("erase") && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY(!deadline.hasExpired());
        QVERIFY(watch.stopTimed() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
        const QList<QByteArray> lines = watch.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(
            lines.first().endsWith("; not erased: stopped during the erase; the scanner may or may not have erased"),
            lines.first().constData());
        QVERIFY(!watch.errors().contains("no answer to the erase command"));
    }

    // A second signal ends the watch at once with its own status.
    void aSecondSignalEndsAtOnce()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), kPassword, {});
        QCOMPARE(watch.awaitLines(1, 10000).size(), 1);
        // Held, so that both signals are there when it goes on.
        const pid_t pid = pid_t(watch.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QCOMPARE(::kill(pid, SIGINT), 0);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(watch.awaitEnd(5000));
        QCOMPARE(watch.exitCode(), 130);
    }

    // A folder it cannot write into ends the watch with 2 at the start.
    void aFolderThatCannotBeWrittenIsBadUsage()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        QTemporaryDir out;
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        WatchProcess watch(QStringList{QStringLiteral("/nonexistent/port")}, out.path(), kPassword, {});
        QVERIFY(watch.awaitEnd(5000));
        QCOMPARE(watch.exitCode(), 2);
    }

    // At the start one line per port: watching, or why not. A port that cannot be opened is
    // tried every interval, said again only when that changes, and watched once it is there.
    void aMissingPortIsSaidOnceAndRetried()
    {
        QTemporaryDir out;
        QTemporaryDir devices;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5", "--machine-id", "LATE0001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString late = devices.filePath("ttyLate");
        WatchProcess watch(QStringList{sim.devicePath(), late}, out.path(), kPassword, {});

        QVERIFY2(watch.awaitError(late.toLocal8Bit() + " " + late.toLocal8Bit() + " no such device\n", 10000),
                 watch.errors().constData());
        QVERIFY2(watch.awaitError(sim.devicePath().toLocal8Bit() + " " + sim.devicePath().toLocal8Bit() + " watching\n",
                                  10000),
                 watch.errors().constData());
        // Several intervals of retries, and the reason told once.
        QVERIFY(watch.awaitLines(1, 30000).size() == 1);
        QTest::qWait(1000);
        QCOMPARE(watch.errors().count("no such device"), 1);

        // The device comes: it is watched, and its scanner uploaded.
        QVERIFY(QFile::link(sim.devicePath(), late));
        QVERIFY2(watch.awaitError(late.toLocal8Bit() + " " + late.toLocal8Bit() + " watching\n", 10000),
                 watch.errors().constData());
        QCOMPARE(watch.errors().count("no such device"), 1);
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
    }

    // Standard input no terminal, no --password-file: its end is the empty password.
    void emptyStandardInputIsTheEmptyPassword()
    {
        QTemporaryDir out;
        SimProcess sim({"--full-speed", "--generate", "3", "--machine-id", "BLANK001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        // No password file: standard input an empty file, which is no terminal.
        WatchProcess watch(QStringList{sim.devicePath()}, out.path(), std::nullopt, {});
        const QList<QByteArray> lines = watch.awaitLines(1, 30000);
        QVERIFY2(lines.size() == 1, watch.errors().constData());
        QVERIFY2(lines.first().contains(" BLANK001 3 records -> "), lines.first().constData());
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
    }

    // --json: one object a line on standard output, each held to the summaries' schema: the start
    // of each port, why one cannot be watched, and the upload.
    void jsonLinesForScripts()
    {
        QTemporaryDir out;
        QTemporaryDir devices;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "4", "--machine-id", "JSON0001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString missing = devices.filePath("ttyMissing");
        WatchProcess watch(QStringList{sim.devicePath(), missing}, out.path(), kPassword, {"--json", "--erase-after"});
        // A slow start may say a port more than once; the upload's line comes in the end.
        QList<QByteArray> lines;
        QDeadlineTimer deadline(40000);
        do
            lines = watch.awaitLines(lines.size() + 1, int(deadline.remainingTime()));
        while (!lines.isEmpty() && !lines.last().contains("\"event\":\"upload\"") && !deadline.hasExpired());
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
        const QJsonObject schema = jsonschema::load(QStringLiteral(ORVIX_SOURCE_DIR "/tests/data/summary.schema.json"));
        QMultiHash<QString, QJsonObject> byEvent;
        for (const QByteArray &line : lines) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            QCOMPARE(jsonschema::problems(object, schema), QStringList());
            QCOMPARE(object.value("command").toString(), QStringLiteral("watch"));
            byEvent.insert(object.value("event").toString(), object);
        }
        const auto ports = [&byEvent](const char *event) {
            QStringList named;
            for (const QJsonObject &object : byEvent.values(QString::fromLatin1(event)))
                named.append(object.value("port").toString());
            return named;
        };
        QVERIFY2(ports("watching").contains(sim.devicePath()), qPrintable(ports("watching").join(' ')));
        QVERIFY2(ports("unavailable").contains(missing), qPrintable(ports("unavailable").join(' ')));
        for (const QJsonObject &unavailable : byEvent.values(QStringLiteral("unavailable"))) {
            if (unavailable.value("port").toString() == missing)
                QCOMPARE(unavailable.value("reason").toString(), QStringLiteral("no such device"));
        }
        QCOMPARE(byEvent.count(QStringLiteral("upload")), 1);
        const QJsonObject upload = byEvent.value("upload");
        QCOMPARE(upload.value("machineId").toString(), QStringLiteral("JSON0001"));
        QCOMPARE(upload.value("records").toInt(), 4);
        QCOMPARE(upload.value("headerCount").toInt(), 4);
        QCOMPARE(upload.value("status").toString(), QStringLiteral("done"));
        QCOMPARE(upload.value("erased").toBool(), true);
        QCOMPARE(upload.value("files").toArray().size(), 1);
    }

    // --quiet: no start lines and no upload lines; a port that cannot be opened is still said.
    void quietSaysOnlyProblems()
    {
        QTemporaryDir out;
        QTemporaryDir devices;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "3"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        const QString missing = devices.filePath("ttyMissing");
        WatchProcess watch(QStringList{sim.devicePath(), missing}, out.path(), kPassword, {"--quiet"});
        QVERIFY2(watch.awaitError("no such device\n", 10000), watch.errors().constData());
        QVERIFY(awaitFiles(out.path(), 1, 30000));
        QTest::qWait(500);
        watch.stop();
        QCOMPARE(watch.exitCode(), 0);
        QCOMPARE(watch.lines(), QList<QByteArray>());
        QVERIFY2(!watch.errors().contains("watching"), watch.errors().constData());
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlWatchE2e)
#include "tst_orvixctl_watch_e2e.moc"
